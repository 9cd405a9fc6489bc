#pragma once
// The sign-in screen: play as a new guest, sign in by e-mail or an outside provider, create an
// account, recover a password. Every action runs through one wrapper that keeps the screen busy
// and turns the errors that need a further step into that step.
#include "plataforma/json.h"
#include "src/estado/documentos_entrada.h"
#include "src/telas/entrada/provar_dono.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class DocumentosLegais;
class BotaoTarvix;
class Jogo;
class QVBoxLayout;

class TelaEntrada : public QWidget {
    Q_OBJECT
public:
    explicit TelaEntrada(Jogo& jogo, QWidget* pai = nullptr);

    bool ocupado() const { return ocupado_; }
    using Acao = std::function<QCoro::Task<>()>;
    // Runs one sign-in action; a second one while busy does nothing.
    QCoro::Task<> fazer(Acao acao);
    QCoro::Task<> social(QString provedor);

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarControles();
    void jogarAgora();
    void atualizarOcupado();
    QCoro::Task<> formEntrar();
    QCoro::Task<> formCadastro();
    QCoro::Task<> tratarErro(std::exception_ptr erro, Acao acao);
    Jogo& jogo_;
    bool ocupado_ = false;
    bool outrasOpcoes_ = false;
    bool avisoIniciado_ = false;
    QVBoxLayout* controles_ = nullptr;
    QList<QPointer<QWidget>> botoesAcao_;
    QPointer<BotaoTarvix> jogar_;
    QPointer<BotaoTarvix> criar_;
};

// The documents a sign-up accepts: null when the server has none (or answers 404), the usable
// map, or "legal_indisponivel" (503) for anything else.
QCoro::Task<std::optional<DocumentosAceite>> documentosDoCadastro(DocumentosLegais* docs);
// Collects a name, an e-mail and a password with the accepted documents and hands them to
// `acao` (e-mail, password, name, accepted documents or none); ends silently when the session
// changed meanwhile or the panel was closed.
using AcaoCadastro = std::function<QCoro::Task<>(QString email, QString senha, QString nome, std::optional<Json> documentos)>;
QCoro::Task<> abrirCadastro(QWidget* contexto, Jogo* jogo, AcaoCadastro acao, std::optional<QString> titulo = std::nullopt);
// Sends a reset code to an address and sets a new password with it.
QCoro::Task<> abrirRecuperarSenha(QWidget* contexto, Jogo* jogo, QString email, std::optional<QString> titulo = std::nullopt);
