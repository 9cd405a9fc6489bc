#pragma once
// The host's native bridges, each served on its own channel (names in plataforma/nomes_canais.h).
#include <QString>

class QMainWindow;

// All fifteen, in the host's registration order.
void registrarPontes(QMainWindow* janela);

void registrarPonteAudio();
void registrarPonteConectividade();
void registrarPonteSeletorArquivos(QMainWindow* janela);
void registrarPonteChaveiro(const QString& servico = QStringLiteral("Tarvix"));
// Run first, before any library of the process can reach D-Bus: with no session bus given, none
// is started (libdbus and GDBus would otherwise launch one, and a keyring with it, that outlive
// the client) and the keychain is unavailable, answering at once. True when there was none.
bool semSessaoDBusSemAutolancamento();
void registrarPonteControles();
void registrarPonteVersaoApp();
void registrarPonteTelas();
void registrarPontePreferencias(const QString& arquivoIni = {});
void registrarPonteAbrirUrl();
void registrarPonteJanela(QMainWindow* janela);
// Served, but always "unavailable" on this platform.
void registrarPonteIndisponivel(const QString& canal);
