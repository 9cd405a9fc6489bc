#pragma once
// The party operations every lobby screen shares: a friend's presence and its colour, the count
// of open match rooms, inviting a friend into the party, answering an invitation, and the lane
// names and chooser.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "src/estado/documentos_sociais.h"
#include "src/widgets/avatar.h"

#include <QColor>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class Jogo;
class QWidget;
class Textos;

// The framed avatar's inputs for a player of a social reply.
DadosAvatar dadosAvatar(const PessoaSocial& p, double tamanho, const Api* api = nullptr);

// "online", "procurando", "em_partida", "ausente" or "offline" of a friend or member map.
QString presencaDe(const Json& m);
// The colour of a presence.
QColor corPresenca(const QString& presenca);
QColor corPresenca(const Json& m);
// The presence's text in the texts' language.
QString rotuloPresenca(const Textos& tx, const QString& presenca);
QString rotuloPresenca(const Textos& tx, const Json& m);
// A 10 x 10 dot in the presence colour with a dark edge; null for "offline".
QWidget* bolinhaPresenca(const QString& presenca);
QWidget* bolinhaPresenca(const Json& m);

// Match rooms open now; while above 0 the invitation operations open no room.
Observavel<int>& salasAbertas();

// Creates the party when there is none, invites the friend and toasts by the invitee's
// presence. The presence, or none when refused.
QCoro::Task<std::optional<QString>> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome,
    bool abrirSala = false, std::optional<QString> modo = std::nullopt);
// Accepts an invitation, leaving a running search first and asking before leaving a current
// party. True on success.
QCoro::Task<bool> aceitarConviteGrupo(QWidget* contexto, Jogo& jogo, ConviteGrupo convite, bool abrirSala = true);

// Declines an invitation; a failure is shown. The invitation list is read again either way.
QCoro::Task<> recusarConviteGrupo(QWidget* contexto, Jogo& jogo, ConviteGrupo convite);

// The party-invitation card the root lays over every screen, 50 px from the top and 8 px from
// the right edge of its parent: the first invitation not put off with "later", hidden while
// signed out, in a match, in a party room or past the queue's search.
class CartaoConviteGrupo : public QWidget {
public:
    // Gives the topmost screen, the context the card's actions run in (none: they do nothing).
    using Contexto = std::function<QWidget*()>;
    CartaoConviteGrupo(Jogo& jogo, Contexto contexto, QWidget* pai);
    // The invitation on show, or none.
    std::optional<ConviteGrupo> conviteMostrado() const;
    bool ocupado() const { return ocupado_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reconstruir();
    void posicionar();
    void executar(std::function<QCoro::Task<>(QWidget*)> acao);
    static QCoro::Task<> rodar(QPointer<CartaoConviteGrupo> eu, QPointer<QWidget> ctx, std::function<QCoro::Task<>(QWidget*)> acao);

    Jogo& jogo_;
    Contexto contexto_;
    QSet<QString> dispensados_;
    bool ocupado_ = false;
    QWidget* conteudo_ = nullptr;
};

// The lane ids in the order the chooser offers them.
const QStringList& rotasDisponiveis();
QString nomeRota(const Textos& tx, const QString& rota);
using ParRotas = std::pair<QString, QString>;
// The lane chooser, starting at `atual`: the (main, second) pair, or none when dismissed. A
// second lane equal to the main one becomes "qualquer".
QCoro::Task<std::optional<ParRotas>> escolherRotas(QWidget* contexto, QString lingua, ParRotas atual);
