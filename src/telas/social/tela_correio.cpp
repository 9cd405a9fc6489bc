/*
 * Loads the letters through a CarregaApi, splits them into inbox and history, and draws the list
 * column beside the chosen letter. The last reply stays in resposta_, so a tab change, a new
 * selection or a claim starting redraws from it through reconstruir without a request. ler,
 * resgatar and resgatarTudo await the server first and then recarregarEAtualizar, which loads the
 * list again and refreshes the central state. The screen may be gone after an await, so these
 * coroutines go on with a QPointer to it and a plain pointer to Jogo.
 */
#include "src/telas/social/tela_correio.h"

#include "src/estado/correio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/som.h"
#include "src/telas/social/carta_correio.h"
#include "src/widgets/festa.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/tela.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

TelaCorreio::TelaCorreio(Jogo& jogo, std::optional<QString> mailId, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , correio_(new Correio(jogo.api(), this))
    , selecionada_(std::move(mailId))
    , ocupado_([eu = QPointer<TelaCorreio>(this)](bool) {
        // The busy value is read only while preencher builds the buttons, so a change shows only
        // after this redraw.
        if (eu)
            eu->reconstruir();
    })
{
    setObjectName(QStringLiteral("TelaCorreio"));
    const Textos tx(jogo.lingua());
    Correio* c = correio_;
    // The request captures the service alone; the second function turns a reply into widgets and
    // also stores that reply for later redraws.
    carga_ = new CarregaApi<DocumentoCorreio>([c]() -> QCoro::Task<DocumentoCorreio> { return c->cartas(); },
        [this](CarregaApi<DocumentoCorreio>*, const DocumentoCorreio& r) { return conteudo(r); });
    carga_->setObjectName(QStringLiteral("correio-carga"));
    QPointer<TelaCorreio> eu(this);
    Jogo* j = &jogo;
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("correio")), .corpo = carga_, .moedas = fonteMoedas(jogo), .aoTocarMoeda = [eu, j] {
                                     if (eu)
                                         estadoApoio::soltar(Nav::loja(eu, *j));
                                 } });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
    // The connection ends with the screen.
    jogo.observar(this, [this] { jogoMudou(); });
}

// Takes 40 % of the window within 240..380: a window of 500 gives 200 and so 240, 800 gives 320,
// and 1000 gives 400 and so 380.
int TelaCorreio::larguraColuna(int janela) { return std::clamp(int(janela * 0.4), 240, 380); }

void TelaCorreio::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // No column exists before the first reply; preencher gives it the same width when it makes
    // one.
    if (coluna_)
        coluna_->setFixedWidth(larguraColuna(window()->width()));
}

void TelaCorreio::jogoMudou()
{
    const qint64 n = jogo_.proprio().badges.value(QStringLiteral("correio"));
    // -1 means no badge seen yet, so the first notice only records the count. With 3 recorded,
    // another notice of 3 does nothing and one of 2 reloads the list.
    if (ultimoSelo_ != -1 && ultimoSelo_ != n)
        estadoApoio::soltar(recarregar());
    ultimoSelo_ = n;
}

QCoro::Task<> TelaCorreio::recarregar()
{
    // A load already running may have left before the change: this one asks again after it.
    auto t = carga_->carregarDeNovo();
    co_await std::move(t);
}

// Static, with both pointers passed in, so that it can finish after the screen is destroyed.
// recarregar reads its members only before its own await, which keeps that call valid too.
QCoro::Task<> TelaCorreio::recarregarEAtualizar(QPointer<TelaCorreio> eu, Jogo* jogo)
{
    // The list only while the screen lives; the central state in any case, since the change was made.
    if (eu) {
        auto r = eu->recarregar();
        co_await std::move(r);
    }
    auto a = jogo->atualizar();
    co_await std::move(a);
}

QWidget* TelaCorreio::conteudo(const DocumentoCorreio& r)
{
    // preencher reads this copy and not the argument, since later redraws run without a new reply.
    resposta_ = r;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("correio-conteudo"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(12);
    // Set before preencher, which adds its widgets to this widget's layout.
    conteudo_ = w;
    preencher();
    return w;
}

void TelaCorreio::reconstruir()
{
    // Before the first reply there is nothing to redraw; a selection or tab set by then is picked
    // up when conteudo runs.
    if (!conteudo_)
        return;
    auto* l = conteudo_->layout();
    // A tap of a child may be what asked for this: it goes once its event ends.
    esvaziarLayout(l);
    preencher();
}

void TelaCorreio::trocarAba(int aba)
{
    aba_ = aba;
    reconstruir();
}

// Expects conteudo_ to exist with an empty horizontal layout, and adds the column first and the
// letter side second. The callers, conteudo and reconstruir, see to both.
void TelaCorreio::preencher()
{
    const Textos tx(jogo_.lingua());
    const QString lingua = jogo_.lingua();
    QPointer<TelaCorreio> eu(this);
    std::vector<Carta> inbox, historico;
    const Carta* selecionada = nullptr;
    int pendentes = 0;
    for (const Carta& c : resposta_.cartas) {
        (c.noHistorico() ? historico : inbox).push_back(c);
        pendentes += c.pendente() ? 1 : 0;
    }
    // Searches the whole reply, not the shown tab, so an open letter stays on the right when the
    // tab changes. An id that the reply lacks selects nothing and the hint is shown, but
    // selecionada_ keeps it for the next load.
    for (const Carta& c : resposta_.cartas)
        if (selecionada_ && c.id == *selecionada_) {
            selecionada = &c;
            break;
        }
    std::vector<Carta>& mostrada = aba_ == 0 ? inbox : historico;

    auto* coluna = new QWidget;
    coluna->setObjectName(QStringLiteral("correio-coluna"));
    coluna->setFixedWidth(larguraColuna(window()->width()));
    coluna_ = coluna;
    auto* lc = new QVBoxLayout(coluna);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(8);
    const int naoLidas = resposta_.naoLidas;
    // The badge count comes from the reply, while the claim-all button counts the pending letters
    // itself: 5 unread with 2 to claim show as 5 on the tab and 2 on the button.
    seloCaixa_ = naoLidas;
    auto* abas = new Abas({ .rotulos = { tx.t(QStringLiteral("caixa")), tx.t(QStringLiteral("historico")) }, .atual = aba_, .aoMudar = [eu](int i) {
                               if (eu)
                                   eu->trocarAba(i);
                           },
        .selos = naoLidas > 0 ? QMap<int, int> { { 0, naoLidas } } : QMap<int, int> {} });
    abas->setObjectName(QStringLiteral("correio-abas"));
    lc->addWidget(abas);
    if (mostrada.empty()) {
        auto* vazio = new EstadoVazio(tx.t(aba_ == 0 ? QStringLiteral("correio_vazio") : QStringLiteral("historico_correio_vazio")), Gx::correio);
        vazio->setObjectName(QStringLiteral("correio-lista-vazia"));
        lc->addWidget(vazio, 1);
    } else {
        // Rows are made as the list scrolls.
        const auto linhas = std::make_shared<const std::vector<Carta>>(std::move(mostrada));
        // The row maker runs later, during scrolling, so it holds the shared vector and copies of
        // the selection and language instead of references to locals. A new selection reaches the
        // rows by a full redraw.
        const std::optional<QString> sel = selecionada_;
        auto* rolagem = new ListaPreguicosa(int(linhas->size()), [eu, linhas, sel, lingua](int i) -> QWidget* {
            const Carta& c = (*linhas)[std::size_t(i)];
            return new ItemCarta(c, sel && c.id == *sel, lingua, [eu, c] {
                if (eu)
                    estadoApoio::soltar(eu->ler(c));
            });
        });
        rolagem->setObjectName(QStringLiteral("correio-lista"));
        lc->addWidget(rolagem, 1);
    }
    if (aba_ == 0 && pendentes > 0) {
        auto* tudo = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("resgatar_tudo_x"), { { QStringLiteral("n"), QString::number(pendentes) } }), .aoTocar = [eu] {
                                          if (eu)
                                              estadoApoio::soltar(eu->resgatarTudo());
                                      },
            .variante = VarianteBotao::ouro, .largo = true, .carregando = ocupado_.ocupado() });
        tudo->setObjectName(QStringLiteral("correio-resgatar-tudo"));
        lc->addWidget(tudo);
    }
    conteudo_->layout()->addWidget(coluna);

    QWidget* direita;
    if (selecionada) {
        // Copied because the claim callback can run after a reload has replaced resposta_, where
        // the pointer would no longer hold.
        const Carta carta = *selecionada;
        Jogo* j = &jogo_;
        direita = new CartaCorreio(
            carta, ocupado_.ocupado(), lingua,
            [eu, carta] {
                if (eu)
                    estadoApoio::soltar(eu->resgatar(carta));
            },
            [eu, j](const QString& acao) {
                // Only the "amigos" action leads anywhere; other values are ignored.
                if (eu && acao == QLatin1String("amigos"))
                    estadoApoio::soltar(Nav::amigos(eu, *j));
            });
    } else {
        direita = new EstadoVazio(tx.t(QStringLiteral("escolha_carta")), Gx::correio);
        direita->setObjectName(QStringLiteral("correio-escolha"));
    }
    // The cast is needed for the stretch argument, which QLayout's addWidget lacks; conteudo
    // always makes this layout a QHBoxLayout.
    static_cast<QHBoxLayout*>(conteudo_->layout())->addWidget(direita, 1);
}

QCoro::Task<> TelaCorreio::ler(Carta carta)
{
    const QString id = carta.id;
    // Selecting and redrawing come before the request, so the letter opens at once whatever the
    // server answers.
    selecionada_ = id;
    reconstruir();
    if (!carta.nova() || lendo_.count(id))
        co_return;
    QPointer<TelaCorreio> eu(this);
    Jogo* j = &jogo_;
    // The id stays in the set until the list has been reloaded as well, because until then a
    // second tap still carries the letter marked as new and would send the request again. It is
    // erased after a failure too, so a later tap can retry.
    lendo_.insert(id);
    try {
        auto t = correio_->ler(id);
        co_await std::move(t);
        auto d = recarregarEAtualizar(eu, j);
        co_await std::move(d);
    } catch (...) {
        // Marking read is a courtesy: a failure shows nothing and keeps the selection.
    }
    if (eu)
        lendo_.erase(id);
}

QCoro::Task<> TelaCorreio::resgatar(Carta carta)
{
    // resgatarTudo takes the same ocupado_, so a single claim and a claim of all exclude each
    // other and the second call is dropped. The token stays in the coroutine through the
    // celebration and the reload.
    auto fim = ocupado_.tomar();
    if (!fim)
        co_return;
    QPointer<TelaCorreio> eu(this);
    const Textos tx(jogo_.lingua());
    Jogo* j = &jogo_;
    try {
        auto t = correio_->resgatar(carta.id);
        const ResgateCarta r = co_await std::move(t);
        // Two statuses are told apart and any other counts as a successful claim. All three go on
        // to the reload below, since the list on screen is out of date in each case.
        if (r.status == QLatin1String("expired")) {
            if (eu)
                toast(eu, tx.erro(QStringLiteral("carta_expirada")), true);
        } else if (r.status == QLatin1String("already_claimed")) {
            if (eu)
                toast(eu, tx.t(QStringLiteral("ja_resgatada")));
        } else {
            Som::moeda();
            // The balance is applied even when the screen has gone; only the celebration needs it.
            // If the reply does not say what came in, the gift written on the letter is shown.
            j->aplicarMoedas(r.depois);
            if (eu) {
                auto f = mostrarFesta(eu, r.entrou.value_or(carta.presente), tx.t(QStringLiteral("voce_recebeu")), r.antes, r.depois);
                co_await std::move(f);
            }
        }
        auto d = recarregarEAtualizar(eu, j);
        co_await std::move(d);
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
}

QCoro::Task<> TelaCorreio::resgatarTudo()
{
    auto fim = ocupado_.tomar();
    if (!fim)
        co_return;
    QPointer<TelaCorreio> eu(this);
    const Textos tx(jogo_.lingua());
    Jogo* j = &jogo_;
    try {
        auto t = correio_->resgatarTudo();
        const ResgateTudo r = co_await std::move(t);
        j->aplicarMoedas(r.depois);
        if (eu) {
            // The number in the title is the server's count of claimed letters, which can differ
            // from the count on the button.
            auto f = mostrarFesta(eu, r.entrou, tx.t(QStringLiteral("resgatou_x_cartas"), { { QStringLiteral("n"), QString::number(r.cartas) } }), r.antes, r.depois);
            co_await std::move(f);
        }
        auto d = recarregarEAtualizar(eu, j);
        co_await std::move(d);
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
}

#include "moc_tela_correio.cpp"
