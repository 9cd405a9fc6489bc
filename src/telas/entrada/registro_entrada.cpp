/*
 * Ties the entry screens and two panels to the names by which navigation opens them. Each builder
 * takes the game from the request and reads optional arguments with a default, so a request
 * without arguments is valid. The fair-play steps of the lobby are connected at the end of the
 * same call.
 */
#include "src/telas/entrada/registro_entrada.h"

#include "src/estado/estado.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/entrada/abertura.h"
#include "src/telas/entrada/conduta_auto.h"
#include "src/telas/entrada/confirmar_email.h"
#include "src/telas/entrada/jogo_limpo.h"
#include "src/telas/entrada/tela_entrada.h"

void registrarTelasEntrada()
{
    // The root opens the splash with its intro; "intro" false skips it.
    registroTelas::registrar(QStringLiteral("Abertura"), [](const PedidoTela& p) -> QWidget* {
        return new Abertura(*p.jogo, p.argumentos.value(QStringLiteral("intro"), true).toBool());
    });
    registroTelas::registrar(QStringLiteral("TelaEntrada"), [](const PedidoTela& p) -> QWidget* { return new TelaEntrada(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaContaBloqueada"), [](const PedidoTela& p) -> QWidget* {
        // The screen needs a block to describe; when the game holds none, it is given the
        // "suspensa" state with no further detail.
        return new TelaContaBloqueada(*p.jogo, p.jogo->bloqueioJogoLimpo().value_or(RespostaJogoLimpo { QStringLiteral("suspensa"), std::nullopt }));
    });
    // The root shows the blocking form; the profile opens the plain one.
    registroTelas::registrar(QStringLiteral("TelaCondutaAuto"), [](const PedidoTela& p) -> QWidget* {
        return new TelaCondutaAuto(*p.jogo, p.argumentos.value(QStringLiteral("bloqueante"), true).toBool());
    });
    // The settings open these two over themselves.
    registroTelas::registrarPainel(QStringLiteral("PainelConfirmarEmail"), [](QWidget* c, const PedidoTela& p) -> QCoro::Task<QVariant> {
        // The outcome goes back as a boolean to whoever opened the panel.
        const bool ok = co_await abrirConfirmarEmail(c, *p.jogo);
        co_return ok;
    });
    registroTelas::registrarPainel(QStringLiteral("PainelRecuperarSenha"), [](QWidget* c, const PedidoTela& p) -> QCoro::Task<QVariant> {
        const QString titulo = p.argumentos.value(QStringLiteral("titulo")).toString();
        // An absent or empty title is passed as no title, which makes the panel use its own
        // heading; an empty string passed on would leave the heading blank. The address field
        // starts empty.
        co_await abrirRecuperarSenha(c, p.jogo, QString(), titulo.isEmpty() ? std::nullopt : std::optional(titulo));
        co_return QVariant();
    });
    ligarJogoLimpoAoLobby();
}
