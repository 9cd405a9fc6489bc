#pragma once
// App's one exported entry: the host calls it once the main window exists and its bridges are
// registered. It runs the client's start-up and puts the client's view into the window.
class QMainWindow;

extern "C" __attribute__((visibility("default"))) int tarvix_app_iniciar(QMainWindow* janela);
