/*
 * Draws the mail: a tappable row for the letter list and the full view of one letter, both
 * coloured from one shared style object and sharing the same icon lookup and short date format.
 * The row works out its unread and unclaimed-gift flags on construction, and they then drive its
 * text weight, icon colour, spoken label and painted edge. The letter view picks its footer from
 * the gift, claim and expiry state, and reports taps through the callbacks it was given instead of
 * acting itself.
 */
#include "src/telas/social/carta_correio.h"

#include "src/l10n/textos.h"
#include "src/telas/social/datas_social.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

const EstiloCorreio& estiloCorreio()
{
    // Built on first use and kept for the rest of the program, so callers may hold the reference.
    static const EstiloCorreio e;
    return e;
}

Gx iconeCarta(const QString& tipo)
{
    // Several types share an icon, so a new type only needs a row here. The match is exact and
    // case-sensitive.
    static const std::pair<const char*, Gx> tabela[] = { { "presente", Gx::presente }, { "evento", Gx::presente }, { "amigos", Gx::grupo },
        { "nivel", Gx::passe }, { "passe", Gx::passe }, { "missao", Gx::missoes }, { "conquista", Gx::missoes }, { "colecao", Gx::colecao },
        { "diario", Gx::calendario }, { "compra", Gx::loja }, { "loja", Gx::loja } };
    for (const auto& [nome, icone] : tabela)
        if (tipo == QLatin1String(nome))
            return icone;
    // An unknown or empty type still gets an icon, the plain mail one.
    return Gx::correio;
}

// ---- The list row ----

ItemCarta::ItemCarta(const Carta& carta, bool selecionada, const QString& lingua, std::function<void()> aoTocar, QWidget* pai)
    : AlvoToque(pai)
    , nova_(carta.nova())
    , presente_(carta.comPresente && !carta.resgatada())
    , selecionada_(selecionada)
{
    const EstiloCorreio& e = estiloCorreio();
    const Textos tx(lingua);
    setObjectName(QStringLiteral("correio-carta-") + carta.id);
    setMinimumHeight(int(e.alturaLinha));
    auto* l = new QHBoxLayout(this);
    // The left margin starts after the stripe that paintEvent draws, so the icon never sits on it:
    // a stripe 3 wide gives a margin of 13.
    l->setContentsMargins(int(e.larguraBorda) + 10, 6, 10, 6);
    l->setSpacing(10);
    // A claimed gift counts as no gift here, so its icon goes back to the read colour.
    l->addWidget(new IconeTarvix(iconeCarta(carta.icone), 22, presente_ ? e.iconePresente : e.iconeLida));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    const QString& titulo = carta.titulo;
    col->addWidget(new RotuloTarvix(titulo, corpoEstilo(14, { .peso = nova_ ? 800 : 500 }), { .maxLinhas = 1 }));
    col->addWidget(new RotuloTarvix(dataCurtaCorreio(lingua, carta.criadaEm), corpoEstilo(11, { .cor = paleta().apagado }), { .maxLinhas = 1 }));
    l->addLayout(col, 1);
    if (nova_)
        l->addWidget(new Selo(0));
    // Weight and colour say nothing to a screen reader, so the state is added as words: an unread
    // letter with an unclaimed gift reads as title, "nova" text, "com_presente" text, in that
    // order.
    QString rotulo = titulo;
    if (nova_)
        rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("nova"));
    if (presente_)
        rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("com_presente"));
    definirSemantica(rotulo);
    definirSelecionado(selecionada);
    definirAoTocar(std::move(aoTocar));
}

// Unread wins over gift: a new letter with a gift gets the new-letter edge, and only its icon
// colour shows the gift.
QColor ItemCarta::corBorda() const
{
    const EstiloCorreio& e = estiloCorreio();
    return nova_ ? e.bordaNova : presente_ ? e.bordaPresente : e.bordaLida;
}

QSize ItemCarta::sizeHint() const { return { 240, std::max(int(estiloCorreio().alturaLinha), AlvoToque::sizeHint().height()) }; }

void ItemCarta::paintEvent(QPaintEvent*)
{
    const EstiloCorreio& e = estiloCorreio();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Paint order matters: the background covers the whole row, so the stripe must follow it, and
    // the veil goes over both.
    p.fillRect(r, selecionada_ ? e.fundoSelecionado : comOpacidade(e.fundo, e.opacidadeFundo));
    p.fillRect(QRectF(r.left(), r.top(), e.larguraBorda, r.height()), corBorda());
    QPainterPath forma;
    forma.addRect(r);
    pintarVeu(p, forma);
}

// ---- The letter view ----

CartaCorreio::CartaCorreio(const Carta& carta, bool ocupado, const QString& lingua, std::function<void()> aoResgatar,
    std::function<void(const QString&)> aoAcao, QWidget* pai)
    : QWidget(pai)
{
    const EstiloCorreio& e = estiloCorreio();
    const Textos tx(lingua);
    setObjectName(QStringLiteral("correio-leitura"));
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(10);
    topo->addWidget(new IconeTarvix(iconeCarta(carta.icone), 28, e.iconeCarta));
    auto* titulo = new RotuloTarvix(carta.titulo, tituloEstilo(20), { .maxLinhas = 2 });
    titulo->setObjectName(QStringLiteral("correio-titulo"));
    topo->addWidget(titulo, 1);
    l->addLayout(topo);
    l->addWidget(new RotuloTarvix(dataCurtaCorreio(lingua, carta.criadaEm), corpoEstilo(12, { .cor = paleta().apagado })));
    auto* texto = new RotuloTarvix(carta.texto, corpoEstilo(14.5, { .altura = 1.45 }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop });
    texto->setObjectName(QStringLiteral("correio-texto"));
    // The stretch gives spare height to the scrolling text, so a long letter scrolls while the
    // title and footer stay in view.
    l->addWidget(new AreaRolavel(texto), 1);

    const Json& presente = carta.presente;
    const bool resgatada = carta.resgatada();
    // The rewards stay listed after they are claimed or the letter expires; only the footer
    // changes.
    if (!presente.empty()) {
        l->addWidget(new TituloSecao(tx.t(QStringLiteral("presente"))));
        l->addWidget(new ListaRecompensas(presente, 24, false, lingua));
    }
    auto* base = new QHBoxLayout;
    base->setSpacing(10);
    const QString vale = dataCurtaCorreio(lingua, carta.expiraEm);
    // An empty date text means there is no deadline to show. The stretch in the other branch takes
    // the label's place and keeps what follows at the right edge.
    if (!resgatada && !vale.isEmpty()) {
        auto* v = new RotuloTarvix(tx.t(QStringLiteral("vale_ate"), { { QStringLiteral("d"), vale } }), corpoEstilo(13, { .cor = paleta().ouro, .peso = 700 }));
        v->setObjectName(QStringLiteral("correio-vale"));
        base->addWidget(v, 1);
    } else
        base->addStretch(1);
    if (carta.link == QLatin1String("amigos")) {
        // The callback is captured by copy because the button can be tapped long after this
        // constructor returns.
        auto* amigos = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("ver_amigos")), .aoTocar = [aoAcao] {
                                            if (aoAcao)
                                                aoAcao(QStringLiteral("amigos"));
                                        },
            .variante = VarianteBotao::secundario });
        amigos->setObjectName(QStringLiteral("correio-ver-amigos"));
        base->addWidget(amigos);
    }
    // Claiming needs a gift that is neither claimed nor expired. This and the claimed stamp below
    // exclude each other, and an unclaimed expired gift gets neither.
    if (!presente.empty() && !resgatada && !carta.expirada) {
        resgatar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("resgatar")), .aoTocar = std::move(aoResgatar), .variante = VarianteBotao::ouro, .carregando = ocupado });
        resgatar_->setObjectName(QStringLiteral("correio-resgatar-") + carta.id);
        base->addWidget(resgatar_);
    }
    if (resgatada && !presente.empty()) {
        auto* feito = new RotuloTarvix(maiusculas(tx.t(carta.comprovante ? QStringLiteral("coletado_na_tela") : QStringLiteral("resgatada"))),
            tituloEstilo(14, { .cor = e.resgatada }));
        feito->setObjectName(QStringLiteral("correio-resgatada"));
        base->addWidget(feito);
    }
    l->addLayout(base);
    // The content was created without a parent and is handed to the panel, which the outer layout
    // then places under this widget.
    auto* painel = new PainelTarvix(dentro, QMarginsF(12, 12, 12, 12), EstiloPainel { .chanfro = 12, .opacidade = 0.88 });
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(painel);
}

#include "moc_carta_correio.cpp"
