#!/usr/bin/env python3
"""Asks the client's e2e probe (TARVIX_E2E_SONDA) where a named widget sits on the screen.

  sonda.py <socket> onde <name> [n] [seconds]  waits until the n-th reachable widget of that name
                                               holds still (the same rectangle twice, 100 ms
                                               apart; or a second of moving) and prints its
                                               centre "x y"; after the
                                               bound, prints what the window shows and fails.
                                               A name may be scoped ("Tela/aba-1"), end in "*"
                                               (any name of that beginning), or name a painted
                                               area ("loja-partida#item-0").
  sonda.py <socket> quieto [seconds]          waits until no screen transition runs (twice in a
                                               row, 100 ms apart); fails after the bound.
  sonda.py <socket> alvo <name> [n] [seconds]  "quieto", then "onde": what a click needs, in one go.
  sonda.py <socket> foto <name> [ja]           the window's picture into the client's pictures
                                               folder, once the screen holds still ("ja": at
                                               once); fails when none was saved.
  sonda.py <socket> em <x> <y>                 the object names under a screen point.
  sonda.py <socket> lista                      every reachable named widget with its rectangle.
"""
import socket
import sys
import time


def pedir(caminho, linha, prazo=2):
    try:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.settimeout(prazo)
        s.connect(caminho)
        s.sendall((linha + "\n").encode())
        partes = []
        while True:
            b = s.recv(65536)
            if not b:
                break
            partes.append(b)
        s.close()
        return b"".join(partes).decode(errors="replace")
    except OSError:
        return ""


def quieto(caminho, segundos):
    limite = time.monotonic() + segundos
    seguidas = 0
    while time.monotonic() < limite:
        seguidas = seguidas + 1 if pedir(caminho, "quieto").strip() == "sim" else 0
        if seguidas >= 2:
            return 0
        time.sleep(0.1)
    sys.stderr.write("a screen transition still runs (or the client does not answer)\n")
    return 1


def main():
    caminho, pedido = sys.argv[1], sys.argv[2]
    if pedido in ("lista", "em"):
        sys.stdout.write(pedir(caminho, " ".join(sys.argv[2:])))
        return 0
    if pedido == "quieto":
        return quieto(caminho, float(sys.argv[3]) if len(sys.argv) > 3 else 10)
    if pedido == "foto":
        r = pedir(caminho, " ".join(sys.argv[2:]), 30).strip()
        if r == "movendo":
            sys.stderr.write("note: %s taken while the screen still moved\n" % sys.argv[3])
        return 0 if r in ("ok", "movendo") else 1
    if pedido == "alvo" and quieto(caminho, 15):
        return 1
    nome = sys.argv[3]
    n = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    limite = time.monotonic() + (float(sys.argv[5]) if len(sys.argv) > 5 else 20)
    antes = None
    desde = None  # reachable since, while it still moves
    while time.monotonic() < limite:
        r = pedir(caminho, "onde %s %d" % (nome, n)).strip()
        achou = bool(r) and r != "nada"
        if achou and desde is None:
            desde = time.monotonic()
        # Still twice in a row; or reachable for a second while it keeps moving (a pulsing
        # button): its latest place.
        if achou and (r == antes or time.monotonic() - desde >= 1.0):
            x, y, w, h = (int(v) for v in r.split())
            print(x + w // 2, y + h // 2)
            return 0
        antes = r if achou else None
        desde = desde if achou else None
        time.sleep(0.1)
    sys.stderr.write("no reachable widget '%s' (#%d); the window shows:\n" % (nome, n))
    sys.stderr.write(pedir(caminho, "lista"))
    return 1


sys.exit(main())
