#pragma once
// The fair-play prompts the lobby runs on entry (the notice card, the pending justification, the
// mandatory name, the link invitation), the blocked-account screen and their date format. Each
// prompt decides by itself whether it is due and completes when what it opened has closed.
#include "src/estado/jogo_limpo.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class BotaoTarvix;
class CampoTarvix;
class Jogo;

QCoro::Task<> avisoJogoLimpoSePreciso(QWidget* contexto, Jogo& jogo);
// True when the invitation was shown.
QCoro::Task<bool> conviteLigarContaSePreciso(QWidget* contexto, Jogo& jogo);
// True only when the player chose to link now.
QCoro::Task<bool> abrirConviteLigarConta(QWidget* contexto, Jogo& jogo);
QCoro::Task<> nomeObrigatorioSePreciso(QWidget* contexto, Jogo& jogo);
QCoro::Task<> justificativaSePendente(QWidget* contexto, Jogo& jogo);
QCoro::Task<> abrirJustificativa(QWidget* contexto, Jogo& jogo, qint64 ocorrencia);
// Local time: the locale's full date, " · ", 24-hour hours and minutes.
QString dataJogoLimpo(const QWidget* contexto, const QDateTime& instante);
QString dataJogoLimpo(const QLocale& localidade, const QDateTime& instante);

// Runs of white space become one blank, both ends trimmed.
QString limparNomeJogador(const QString& nome);
// Unicode code points (a pair of surrogates is one).
int pontosDeCodigo(const QString& texto);

// The full-screen, mandatory name choice; only an accepted name closes it.
class TelaEscolherNome : public QWidget {
    Q_OBJECT
public:
    explicit TelaEscolherNome(Jogo& jogo, QWidget* pai = nullptr);
    CampoTarvix* campo() const { return campo_; }
    bool ocupado() const { return ocupado_; }
    QCoro::Task<> sugerir();
    QCoro::Task<> confirmar();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void definirOcupado(bool o);
    Jogo& jogo_;
    CampoTarvix* campo_ = nullptr;
    BotaoTarvix* ok_ = nullptr;
    bool ocupado_ = false;
    bool salvo_ = false; // the name was accepted: never posted again
};

// The account is banned or suspended: says so and offers only signing out.
class TelaContaBloqueada : public QWidget {
    Q_OBJECT
public:
    TelaContaBloqueada(Jogo& jogo, RespostaJogoLimpo bloqueio, QWidget* pai = nullptr);
};

// Sets the lobby's fair-play entry steps and the result screen's justification.
void ligarJogoLimpoAoLobby();
