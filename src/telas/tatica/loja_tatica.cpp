/*
 * Builds the cosmetics shop and the ranking, and registers the tactics screens under their names.
 * Both lists come through a CarregaApi, which is given one function to fetch the data and another
 * to build widgets from it. A tap on a shop card buys the item, or equips or removes one already
 * owned, and then reloads the list, so the cards show what the service reports and are not patched
 * in place. Guarded pointers cover the waits, during which a card or the whole screen may
 * disappear.
 */
#include "src/telas/tatica/loja_tatica.h"

#include "plataforma/navegador.h"
#include "src/estado/arena_tatica.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/tatica/arena_tatica.h"
#include "src/telas/tatica/textos_tatica.h"
#include "src/widgets/avatar.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using estadoApoio::soltar;

namespace {

// Only how an item looks. chave points to a string literal, so copies of this struct can be kept
// without owning the text.
struct CosmeticoTatico {
    const char* chave; // its texts: name, and the key + "_d" for the description
    Gx icone;
    QColor cor;
};

// Any id the client does not know is shown as the trail.
CosmeticoTatico cosmeticoTatico(const QString& id)
{
    if (id == QLatin1String("tabuleiro_limiar"))
        return { "tabuleiro_limiar", Gx::torre, paleta().ouro };
    if (id == QLatin1String("mascote_quimera"))
        return { "mascote_quimera", Gx::estrela, paleta().violeta };
    // The fallback affects the look alone. Purchases and equipping use the item itself, so an
    // unknown id is still sent as it came.
    return { "efeito_rastro", Gx::fogo, paleta().rosa };
}

// Hands the empty column back through coluna. The caller fills it and adds the stretch that keeps
// the rows at the top.
QWidget* listaTatica(QVBoxLayout*& coluna, const QString& nome)
{
    auto* conteudo = new QWidget;
    conteudo->setAttribute(Qt::WA_TranslucentBackground);
    coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(16, 12, 16, 12);
    coluna->setSpacing(10);
    auto* r = new AreaRolavel(conteudo);
    r->setObjectName(nome);
    return r;
}

// Everything is taken by value because the coroutine outlives the tap that started it. The reload
// at the end may delete the card and its button, along with the copies held there, while
// recarregar is still running.
QCoro::Task<> tocarCosmeticoTatico(QPointer<QWidget> cartao, QPointer<Jogo> jogo, ArenaTatica servico, CosmeticoTaticoItem item, QString lingua,
    std::function<QCoro::Task<>()> recarregar)
{
    const QString id = item.id;
    const bool possui = item.possui;
    const CosmeticoTatico c = cosmeticoTatico(id);
    // A purchase asks first, showing the description and the price. Equipping and removing go
    // straight to the request.
    if (!possui) {
        const QString texto = textosTatica::t(lingua, (std::string(c.chave) + "_d").c_str()) + QStringLiteral(" \u00b7 ")
            + item.precoTexto() + QLatin1Char(' ') + Textos(lingua).t(QStringLiteral("m_prismas"));
        auto pergunta = confirmar(cartao, texto, textosTatica::t(lingua, c.chave));
        const bool sim = co_await std::move(pergunta);
        if (!sim)
            co_return;
    }
    // The card may have gone while the question was open. Then nothing is bought, even after a
    // yes.
    if (!cartao)
        co_return;
    try {
        if (!possui) {
            auto t = servico.comprar(item);
            co_await std::move(t);
        } else {
            // Switches from the state the card showed when tapped: an equipped item is sent as
            // false and one not equipped as true.
            auto t = servico.equipar(id, !item.equipado);
            co_await std::move(t);
        }
    } catch (...) {
        if (cartao)
            mostrarErro(cartao, std::current_exception());
        // After a failure the list is not reloaded, so the card stays as it was and can be tapped
        // again.
        co_return;
    }
    auto denovo = recarregar();
    co_await std::move(denovo);
    // possui still holds the value from before the request, so the game is refreshed after a
    // purchase but not after equipping. By now the card may be gone, so jogo is checked on its
    // own.
    if (!possui && jogo)
        soltar(jogo->atualizar());
}

QWidget* cartaoCosmeticoTatico(const CosmeticoTaticoItem& item, Jogo& jogo, ArenaTatica servico, std::function<QCoro::Task<>()> recarregar)
{
    const QString l = jogo.lingua();
    const QString& id = item.id;
    const CosmeticoTatico c = cosmeticoTatico(id);
    const QColor cor = c.cor;
    auto* dentro = new QWidget;
    auto* linha = new QHBoxLayout(dentro);
    linha->setSpacing(14);
    linha->addWidget(new IconeTarvix(c.icone, 34, cor));
    auto* textos = new QVBoxLayout;
    textos->addWidget(new RotuloTarvix(textosTatica::t(l, c.chave), tituloEstilo(19, { .cor = cor }), { .maxLinhas = 1 }));
    textos->addWidget(new RotuloTarvix(textosTatica::t(l, (std::string(c.chave) + "_d").c_str()), corpoEstilo(13)));
    linha->addLayout(textos, 1);
    const bool possui = item.possui;
    const bool equipado = item.equipado;
    // An item not owned shows its price in prisms; an owned one shows "remover" when equipped and
    // "equipar" otherwise.
    const QString rotulo = !possui ? item.precoTexto() + QLatin1Char(' ') + Textos(l).t(QStringLiteral("m_prismas"))
                                   : textosTatica::t(l, equipado ? "remover" : "equipar");
    auto* painel = new PainelTarvix(dentro, QMarginsF(16, 12, 16, 12), { .borda = cor });
    painel->setObjectName(QStringLiteral("tatica-cosmetico-") + id);
    QPointer<QWidget> cartao(painel);
    QPointer<Jogo> pj(&jogo);
    // item is a reference to the caller's list and the other arguments end with this call, so the
    // button keeps its own copies for a tap that may come much later.
    auto* botao = new BotaoTarvix({ .rotulo = rotulo,
        .aoTocar = [cartao, pj, servico, item, l, recarregar] { soltar(tocarCosmeticoTatico(cartao, pj, servico, item, l, recarregar)); },
        .variante = possui ? VarianteBotao::secundario : VarianteBotao::ouro,
        .maiusculas = false });
    botao->setObjectName(QStringLiteral("tatica-cosmetico-botao-") + id);
    linha->addWidget(botao);
    return painel;
}

} // namespace

TelaLojaTatica::TelaLojaTatica(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("TelaLojaTatica"));
    const QString l = jogo.lingua();
    ArenaTatica servico(jogo.api());
    QPointer<Jogo> pj(&jogo);
    using Itens = std::vector<CosmeticoTaticoItem>;
    // The coroutine reads servico from the lambda's capture, so the lambda object has to stay
    // alive until the reply has arrived.
    auto* carga = new CarregaApi<Itens>([servico]() mutable -> QCoro::Task<Itens> { co_return co_await servico.cosmeticos(); },
        [&jogo, servico](CarregaApi<Itens>* c, const Itens& itens) -> QWidget* {
            QVBoxLayout* coluna = nullptr;
            QWidget* lista = listaTatica(coluna, QStringLiteral("tatica-lista-cosmeticos"));
            QPointer<CarregaApi<Itens>> carga(c);
            // The cards share this way back to the loader. If the loader has been deleted by the
            // time a purchase is answered, reloading does nothing.
            const std::function<QCoro::Task<>()> recarregar = [carga]() -> QCoro::Task<> {
                if (carga)
                    co_await carga->recarregar();
            };
            for (const CosmeticoTaticoItem& item : itens)
                coluna->addWidget(cartaoCosmeticoTatico(item, jogo, servico, recarregar));
            coluna->addStretch(1);
            return lista;
        });
    carga->setObjectName(QStringLiteral("tatica-carga-loja"));
    auto* passe = new BotaoTarvix({ .rotulo = Textos(l).t(QStringLiteral("passe")), .aoTocar = [this, pj] {
        // The button may be tapped long after construction, so the game is checked before it is
        // dereferenced.
        if (pj)
            soltar(Nav::passe(this, *pj));
    } });
    passe->setObjectName(QStringLiteral("tatica-passe"));
    auto* tela = new TelaTarvix({ .titulo = textosTatica::t(l, "loja"), .corpo = carga, .moedas = fonteMoedas(jogo), .acoes = { passe } });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
}

TelaRankingTatico::TelaRankingTatico(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("TelaRankingTatico"));
    const QString l = jogo.lingua();
    ArenaTatica servico(jogo.api());
    using Ranking = std::vector<EntradaRankingTatico>;
    // l is captured by value because the constructor has returned by the time the reply is turned
    // into widgets.
    auto* carga = new CarregaApi<Ranking>([servico]() mutable -> QCoro::Task<Ranking> { co_return co_await servico.ranking(); },
        [l](CarregaApi<Ranking>*, const Ranking& ranking) -> QWidget* {
            QVBoxLayout* coluna = nullptr;
            QWidget* lista = listaTatica(coluna, QStringLiteral("tatica-lista-ranking"));
            const Textos tx(l);
            // An empty ranking gets a line of text; the loop below then adds no rows.
            if (ranking.empty()) {
                auto* vazio = new RotuloTarvix(textosTatica::t(l, "ranking_vazio"), corpoEstilo(15), { .alinhamento = Qt::AlignCenter });
                vazio->setObjectName(QStringLiteral("tatica-ranking-vazio"));
                coluna->addWidget(vazio);
            }
            // The position is the place in the reply, counted from 1. Nothing is sorted here, and
            // equal points still get different numbers.
            int posicao = 0;
            for (const EntradaRankingTatico& entrada : ranking) {
                ++posicao;
                auto* dentro = new QWidget;
                auto* linha = new QHBoxLayout(dentro);
                linha->setSpacing(12);
                linha->addWidget(new RotuloTarvix(QString::number(posicao), tituloEstilo(20, { .cor = paleta().ouro, .peso = 700 })));
                const QString& nome = entrada.nome;
                linha->addWidget(new AvatarTarvix(DadosAvatar { .id = entrada.id,
                    .nome = nome,
                    .avatar = entrada.avatar,
                    .moldura = entrada.moldura,
                    .tamanho = 44,
                    .usarAcervo = true }));
                linha->addWidget(new RotuloTarvix(nome, tituloEstilo(18, { .peso = 700 }), { .maxLinhas = 1 }), 1);
                // The league name is looked up by a composed key: a liga of "x" reads the text
                // "liga_x".
                linha->addWidget(new RotuloTarvix(entrada.pontos + QStringLiteral(" \u00b7 ")
                        + tx.t(QStringLiteral("liga_") + entrada.liga),
                    tituloEstilo(17, { .peso = 700 }), { .maxLinhas = 1 }));
                auto* painel = new PainelTarvix(dentro, QMarginsF(14, 8, 14, 8));
                painel->setObjectName(QStringLiteral("tatica-ranking-%1").arg(posicao));
                coluna->addWidget(painel);
            }
            coluna->addStretch(1);
            return lista;
        });
    carga->setObjectName(QStringLiteral("tatica-carga-ranking"));
    auto* tela = new TelaTarvix({ .titulo = textosTatica::t(l, "modo") + QStringLiteral(" \u00b7 AT"), .corpo = carga, .semMoedas = true });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
}

void registrarTelasTatica()
{
    // These factories return widgets without a parent, so whoever asks for one must take
    // ownership. They dereference p.jogo unchecked, so a request must carry a game.
    registroTelas::registrar(QStringLiteral("ArenaTatica"), [](const PedidoTela& p) -> QWidget* { return new TelaArenaTatica(*p.jogo); });
    registroTelas::registrar(QStringLiteral("LojaTatica"), [](const PedidoTela& p) -> QWidget* { return new TelaLojaTatica(*p.jogo); });
    registroTelas::registrar(QStringLiteral("RankingTatico"), [](const PedidoTela& p) -> QWidget* { return new TelaRankingTatico(*p.jogo); });
}

#include "moc_loja_tatica.cpp"
