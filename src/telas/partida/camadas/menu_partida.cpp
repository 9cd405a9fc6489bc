/*
 * Runs the in-match menu as a coroutine over the match screen. abrirMenuPartida finds the menu
 * widget and calls abrirAgora, which starts abrir in the background or merely pauses. abrir
 * brackets executar between abrirMenu and fecharMenu, and executar awaits the settings panel, then
 * carries out the chosen action. The screen can be destroyed during an await, so it is held by
 * QPointer and tested again after each one.
 */
#include "src/telas/partida/camadas/menu_partida.h"

#include "plataforma/tarefa_solta.h"
#include "src/telas/partida/camadas/camadas_hud.h"

#include "sim/src/dados/arenas.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_online.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/telas/partida/jogo_tela.h"

#include <QUrl>

#include <exception>

double limiarRender(const EstadoCliente& e)
{
    // Infinity keeps the time comparison in executar false, so surrender is not offered without an
    // arena.
    if (!e.arena)
        return std::numeric_limits<double>::infinity();
    // The limit is strict: under these rules a tempoLimite of 1200 gives 480, while exactly 1080
    // falls through to the arena's own tempoRendicao.
    if (e.regras200() && e.arena->tempoLimite > 1080)
        return 480;
    return e.arena->tempoRendicao;
}

QString hostServidor(FontePartida& fonte)
{
    auto* o = dynamic_cast<FonteOnline*>(&fonte);
    if (!o)
        return {};
    const QUrl u(o->endereco);
    return u.isValid() ? u.host() : QString();
}

MenuPartida::MenuPartida(JogoTela& tela, Paineis paineis)
    : QWidget(&tela)
    , tela_(tela)
    , paineis_(std::move(paineis))
{
    setObjectName(QStringLiteral("camada-menu"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    // Must be read before the defaults below fill the empty panels, or it would always be true.
    // Both panels have to be handed in to count.
    proprios_ = paineis_.painel && paineis_.pergunta;
    if (!paineis_.painel)
        paineis_.painel = [](QWidget* c, ConfigControles& k, EstadoCliente& e, std::function<double()> fps, bool online, bool render,
                              QString servidor) { return abrirConfigPartida(c, k, e, std::move(fps), online, render, std::move(servidor)); };
    if (!paineis_.pergunta)
        paineis_.pergunta = [](QWidget* c, QString titulo, QString texto, QList<OpcaoPergunta> opcoes) {
            return perguntarTarvix(c, std::move(titulo), std::move(texto), std::move(opcoes));
        };
}

QCoro::Task<> MenuPartida::abrir()
{
    JogoTela& t = tela_;
    if (t.observador()) {
        t.sair(std::nullopt);
        co_return;
    }
    if (t.menuAberto())
        co_return;
    t.abrirMenu();
    QPointer<JogoTela> eu(&t);
    std::exception_ptr erro;
    try {
        // executar is static and takes copies of the pointer and panels, so it needs nothing from
        // this widget, which dies with its parent screen.
        auto e = executar(eu, paineis_);
        co_await std::move(e);
    } catch (...) {
        // The error is kept so that fecharMenu runs first, then it is rethrown to the awaiting
        // caller.
        erro = std::current_exception();
    }
    // Resumed also after a failure; a removed screen is left alone.
    if (eu)
        eu->fecharMenu();
    if (erro)
        std::rethrow_exception(erro);
}

QCoro::Task<> MenuPartida::executar(QPointer<JogoTela> t, Paineis paineis)
{
    EstadoCliente& e = t->estado();
    const bool render = t->online() && e.tempoPartidaS() >= limiarRender(e);
    auto painelTask = paineis.painel(
        t, e.controles, e, [t] { return t ? t->fps() : 0.0; }, t->online(), render, hostServidor(t->fonte()));
    const std::optional<AcaoPartida> acao = co_await std::move(painelTask);
    if (!t)
        co_return;
    // Runs before the choice is examined, so it also happens when the panel closes without one.
    t->lerQualidade();
    t->reconstruir();
    if (!acao)
        co_return;
    const TP tp = t->tp();
    switch (*acao) {
    case AcaoPartida::piloto:
        t->enviar(protocolo::cliente::piloto(true));
        break;
    case AcaoPartida::render: {
        auto q = paineis.pergunta(t, tp.render(), tp.renderPergunta(),
            { { false, tp.nao(), VarianteBotao::secundario }, { true, tp.sim(), VarianteBotao::primario } });
        const std::optional<QVariant> v = co_await std::move(q);
        // A dismissed question sends no vote, whereas answering no sends render(false) and is
        // registered as a vote too.
        if (!t || !v)
            co_return;
        t->enviar(protocolo::cliente::render(v->toBool()));
        t->estado().registrarVoto();
        break;
    }
    case AcaoPartida::abandonar: {
        if (t->online() && !t->laboratorioTreino()) {
            auto q = paineis.pergunta(t, tp.abandonar(), tp.abandonarAviso(),
                { { false, tp.t(sim::TextoL { "VOLTAR", "BACK", "戻る" }), VarianteBotao::secundario },
                    { true, tp.sair(), VarianteBotao::perigo } });
            const std::optional<QVariant> v = co_await std::move(q);
            if (!t || !v || !v->toBool())
                co_return;
        }
        // The training exit message is sent before sair leaves the screen.
        if (t->online() && t->laboratorioTreino())
            t->enviar(protocolo::cliente::sairTreino());
        t->sair(std::nullopt);
        break;
    }
    case AcaoPartida::editarLayout:
        break;
    }
}

void MenuPartida::abrirAgora()
{
    if (tela_.observador() || !(proprios_ || navegadorRaiz(this))) {
        // Without an app around the screen no panel can show: the menu only pauses.
        tela_.abrirMenu();
        return;
    }
    soltarTarefa(abrir());
}

void abrirMenuPartida(JogoTela& tela)
{
    if (auto* m = tela.findChild<MenuPartida*>(QStringLiteral("camada-menu"), Qt::FindDirectChildrenOnly))
        m->abrirAgora();
    else
        tela.abrirMenu();
}

#include "moc_menu_partida.cpp"
