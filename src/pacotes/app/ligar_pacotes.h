#pragma once
// Joins the content packs to the application: the app's engine with its match guard, the asset
// rules' and the match art's hooks, and the start at launch.
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class ConteudoBaixavel;

// Awaited once by the entry point before the interface starts; `baseApi` is the game API's base
// address (the packs live under its "/pacotes/").
QCoro::Task<> ligarPacotes(std::function<QString()> idioma, std::function<QString()> versaoApp, QString baseApi);
void ligarArteAosPacotes(ConteudoBaixavel& motor);
// What the app runs at every content change: caches dropped, tables read again.
void aoMudarConteudoDoApp();
// The engine's mobile-data probe: mobile and neither Wi-Fi nor Ethernet (no backend: not mobile).
QCoro::Task<bool> emDadosMoveis();
// The manifest key built into this application (Base64; empty refuses every manifest).
QString chavePublicaDosPacotes();
