# Asks a window to close as a window manager does: a WM_DELETE_WINDOW client message.
# Usage: python3 fechar_janela.py <window id>
import ctypes
import sys

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]


class MensagemCliente(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class Evento(ctypes.Union):
    _fields_ = [("xclient", MensagemCliente), ("pad", ctypes.c_long * 24)]


tela = x.XOpenDisplay(None)
if not tela:
    sys.exit("no display")
janela = int(sys.argv[1], 0)
e = Evento()
e.xclient.type = 33  # ClientMessage
e.xclient.window = janela
e.xclient.message_type = x.XInternAtom(tela, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.l[0] = x.XInternAtom(tela, b"WM_DELETE_WINDOW", 0)
e.xclient.l[1] = 0  # CurrentTime
x.XSendEvent(tela, janela, 0, 0, ctypes.byref(e))
x.XFlush(tela)
x.XCloseDisplay(tela)
