/*
 * Shows the account on this device beside another one and returns which of them the user picks.
 * The sheet builds two cards, a hidden notice and two buttons, and reports the pick through one
 * signal; the coroutine at the end pushes the sheet, turns that signal into the closing value and
 * awaits it. When the current account is a guest, the main button needs two taps: the first opens
 * the notice and swaps the button for a confirming one, the second emits the choice.
 */
#include "src/conta_jogo/folha_previa_conta.h"

#include "src/conta_jogo/folha_conta.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/conta_jogo/textos_conta.h"
#include "ui/kit/animacao.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// Mixes two colours into an opaque one: at alfa 0.09 the result is 9% cima and 91% baixo. The
// alpha of cima itself is ignored, so a caller with a translucent colour must multiply it into
// alfa.
QColor sobre(QColor cima, double alfa, const QColor& baixo)
{
    return QColor::fromRgbF(cima.redF() * alfa + baixo.redF() * (1 - alfa), cima.greenF() * alfa + baixo.greenF() * (1 - alfa),
        cima.blueF() * alfa + baixo.blueF() * (1 - alfa));
}

QColor alfaPrevia(QColor c, double a)
{
    c.setAlphaF(c.alphaF() * a);
    return c;
}

QString nomeExibicao(const EscopoConta& e, const QString& provedor)
{
    return provedor == QLatin1String("email") ? e.texto(QStringLiteral("email")) : nomeProvedor(provedor);
}

// Input for one card. When provedor is set its mark heads the card and icone is ignored; a null
// avatar leaves the name alone on its row.
struct CamposCartaoPrevia {
    QString chave, titulo;
    // A reference, not a copy: the summary must live until cartaoPrevia returns. The card's
    // callbacks and widgets do not hold on to this struct.
    const ResumoConta& resumo;
    bool destacado;
    std::optional<Gx> icone;
    std::optional<QString> provedor;
    QWidget* avatar;
};

QWidget* cartaoPrevia(const EscopoConta& e, const CamposCartaoPrevia& c)
{
    const TemaConta& t = e.t();
    auto* corpo = new QWidget;
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* cab = new QHBoxLayout;
    cab->setSpacing(5);
    if (c.provedor)
        cab->addWidget(new MarcaProvedor(*c.provedor, 13));
    else
        cab->addWidget(new IconeTarvix(c.icone.value_or(Gx::perfil), 13, t.textoSuave));
    auto* titulo = new RotuloTarvix(c.titulo, t.estilo(11.5, t.textoSuave, 700), { .maxLinhas = 1 });
    titulo->setObjectName(QStringLiteral("previa-titulo"));
    cab->addWidget(titulo, 1);
    col->addLayout(cab);
    col->addSpacing(8);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(8);
    if (c.avatar)
        linha->addWidget(c.avatar, 0, Qt::AlignVCenter);
    auto* nomes = new QVBoxLayout;
    nomes->setSpacing(0);
    nomes->addWidget(new RotuloTarvix(c.resumo.nome, t.estilo(13.5, std::nullopt, 800), { .maxLinhas = 1 }));
    if (c.resumo.nivel)
        nomes->addWidget(new RotuloTarvix(e.texto(QStringLiteral("nivel"), { { QStringLiteral("nivel"), QString::number(*c.resumo.nivel) } }), t.estilo(11.5, t.textoSuave)));
    linha->addLayout(nomes, 1);
    col->addLayout(linha);
    if (!c.resumo.progresso.isEmpty()) {
        col->addSpacing(6);
        // At most three progress rows, so five entries show the first three. The gap goes in only
        // between rows.
        for (int i = 0; i < std::min<qsizetype>(3, c.resumo.progresso.size()); ++i) {
            if (i)
                col->addSpacing(2);
            const auto& lp = c.resumo.progresso[i];
            auto* l = new QHBoxLayout;
            auto* r = new RotuloTarvix(lp.rotulo, t.estilo(11.5, t.textoSuave, 500), { .maxLinhas = 1 });
            r->setObjectName(QStringLiteral("previa-linha"));
            l->addWidget(r, 1);
            l->addWidget(new RotuloTarvix(lp.valor, t.estilo(12, std::nullopt, 800), { .maxLinhas = 1 }));
            col->addLayout(l);
        }
    }
    if (c.resumo.emailMascarado) {
        col->addSpacing(6);
        col->addWidget(new RotuloTarvix(*c.resumo.emailMascarado, t.estilo(11, t.textoSuave, 500), { .maxLinhas = 1 }));
    }
    // A guest shows the chip below in place of a creation date, even when its date is known.
    if (c.resumo.criadaEm && !c.resumo.convidado) {
        auto* desde = new RotuloTarvix(e.texto(QStringLiteral("desde"), { { QStringLiteral("d"), dataCurta(*c.resumo.criadaEm, e.idioma) } }), t.estilo(11, t.textoSuave, 500));
        desde->setObjectName(QStringLiteral("previa-desde"));
        col->addWidget(desde);
    }
    if (c.resumo.convidado) {
        col->addSpacing(4);
        col->addWidget(new ChipConta(e.texto(QStringLiteral("convidado")), std::nullopt, t.aviso), 0, Qt::AlignLeft);
    }
    // Takes up spare height at the bottom, so the shorter of two cards side by side keeps its
    // content at the top.
    col->addStretch();
    // The border colour may be translucent and sobre drops that alpha, so it is multiplied in
    // here: a border at 0.5 tints the background by 0.05.
    const QColor fundo = c.destacado ? sobre(t.destaque, 0.09, t.fundo) : sobre(t.borda, 0.10 * t.borda.alphaF(), t.fundo);
    auto* p = new PainelTarvix(corpo, QMarginsF(10, 10, 10, 10), EstiloPainel { .cor = fundo, .borda = c.destacado ? alfaPrevia(t.destaque, 0.6) : t.borda, .chanfro = 6, .opacidade = 0.88 });
    p->setObjectName(c.chave);
    return p;
}

} // namespace

// Any language code starting with "pt" gives day first, as in 05/03/2024; the others give
// 2024/03/05. The date is read as stored, with no time zone conversion.
QString dataCurta(const QDateTime& data, const QString& idioma)
{
    const QDate d = data.date();
    const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString aa = QString::number(d.year());
    if (idioma.startsWith(QLatin1String("pt")))
        return dd + QLatin1Char('/') + mm + QLatin1Char('/') + aa;
    return aa + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
}

FolhaPreviaConta::FolhaPreviaConta(Campos c, EscopoConta escopoDado, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
    , escopo_(std::move(escopoDado))
{
    setObjectName(QStringLiteral("previa-folha"));
    // The parameter has been moved from by now, so the body must read the member.
    const EscopoConta& escopo = escopo_;
    const TemaConta& t = escopo.t();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* alca = new QWidget;
    alca->setFixedSize(36, 4);
    alca->setAttribute(Qt::WA_StyledBackground);
    alca->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(t.borda.name(QColor::HexArgb)));
    col->addWidget(alca, 0, Qt::AlignHCenter);
    col->addSpacing(10);
    col->addWidget(new RotuloTarvix(escopo.texto(QStringLiteral("previa_titulo")), t.estilo(17, std::nullopt, 800), { .alinhamento = Qt::AlignCenter }));
    col->addSpacing(4);
    col->addWidget(new RotuloTarvix(escopo.texto(QStringLiteral("escolha_txt")), t.estilo(12.5, t.textoSuave, 500), { .alinhamento = Qt::AlignCenter }));
    col->addSpacing(12);

    // May be an empty function; both cards are then built without an avatar.
    const AvatarDe& av = c_.avatarDe;
    auto* local = cartaoPrevia(escopo, { QStringLiteral("previa-local"), escopo.texto(QStringLiteral("neste_aparelho")), c_.atual, false, Gx::servidor, std::nullopt, av ? av(c_.atual) : nullptr });
    auto* outra = cartaoPrevia(escopo, { QStringLiteral("previa-conta"), escopo.texto(QStringLiteral("conta_de"), { { QStringLiteral("p"), nomeExibicao(escopo, c_.provedor) } }), c_.outra, true, std::nullopt, c_.provedor, av ? av(c_.outra) : nullptr });
    // A plain QBoxLayout, because definirLarguraJanela changes its direction later.
    cartoes_ = new QBoxLayout(QBoxLayout::LeftToRight);
    cartoes_->setSpacing(6);
    cartoes_->addWidget(local, 1);
    seta_ = new IconeTarvix(Gx::avancar, 18, t.textoSuave);
    seta_->setObjectName(QStringLiteral("previa-seta"));
    cartoes_->addWidget(seta_, 0, Qt::AlignVCenter);
    cartoes_->addWidget(outra, 1);
    col->addLayout(cartoes_);
    col->addSpacing(12);

    aviso_ = new QWidget;
    aviso_->setObjectName(QStringLiteral("previa-aviso-guardado"));
    {
        auto* l = new QHBoxLayout(aviso_);
        l->setContentsMargins(10, 10, 10, 10);
        l->setSpacing(8);
        l->addWidget(new IconeTarvix(Gx::colecao, 16, t.aviso), 0, Qt::AlignTop);
        l->addWidget(new RotuloTarvix(escopo.texto(QStringLiteral("convidado_guardado_txt")), t.estilo(12.5, t.texto, 600), { .alinhamento = Qt::AlignLeft | Qt::AlignTop }), 1);
        QColor f = t.aviso, b = t.aviso;
        f.setAlphaF(0.10);
        b.setAlphaF(0.35);
        aviso_->setAttribute(Qt::WA_StyledBackground);
        // The selector names the box so that the border and background do not spread to the icon
        // and label inside it. HexArgb keeps the alpha set just above.
        aviso_->setStyleSheet(QStringLiteral("#previa-aviso-guardado{background:%1;border:1px solid %2;border-radius:%3px;}")
                                  .arg(f.name(QColor::HexArgb), b.name(QColor::HexArgb))
                                  .arg(t.raio));
    }
    // The notice keeps 10 clear below it.
    auto* areaAviso = new QWidget;
    auto* la = new QVBoxLayout(areaAviso);
    la->setContentsMargins(0, 0, 0, 10);
    la->addWidget(aviso_);
    // From here on the member means the outer area, not the styled box. Hiding it or limiting its
    // height therefore takes the bottom gap along, and a closed notice leaves no space behind.
    aviso_ = areaAviso;
    aviso_->hide();
    col->addWidget(aviso_);
    // The notice area grows from no height to its own.
    alturaAviso_ = new Animacao(aviso_, std::chrono::milliseconds(180));
    alturaAviso_->aoMudar = [this](double v) {
        const int alvo = aviso_->hasHeightForWidth() ? aviso_->heightForWidth(aviso_->width()) : aviso_->sizeHint().height();
        // Halfway through, a notice 60 high is capped at 30. At the end the cap is lifted
        // altogether, so the text can still grow taller when a narrower window wraps it. A
        // negative hint counts as zero.
        aviso_->setMaximumHeight(v >= 1 ? QWIDGETSIZE_MAX : int(std::lround(v * std::max(0, alvo))));
    };
    // The main button has a layout of its own so that a replacement lands in the same place, above
    // the other button.
    principal_ = new QVBoxLayout;
    principal_->setSpacing(0);
    col->addLayout(principal_);
    montarPrincipal();
    col->addSpacing(8);
    // Staying needs no confirmation: this emits at once, also while the main button is waiting for
    // its second tap.
    auto* ficar = new BotaoConta({ .rotulo = escopo.texto(QStringLiteral("ficar_aqui")),
        .aoTocar = [this] { emit escolheu(EscolhaPrevia::ficarAqui); },
        .icone = Gx::servidor,
        .tipo = TipoBotaoConta::secundario,
        .expandir = true,
        .chave = QStringLiteral("previa-ficar") });
    col->addWidget(ficar);
}

// Called once from the constructor and again when confirmation starts. Label and key follow
// confirmando_, so that flag must be set before the call; either button leads to aoPrincipal.
void FolhaPreviaConta::montarPrincipal()
{
    if (botaoPrincipal_) {
        // Hidden and detached at once so that the old button takes no room beside the new one,
        // while its deletion waits for the event loop.
        botaoPrincipal_->hide();
        botaoPrincipal_->setParent(nullptr);
        botaoPrincipal_->deleteLater();
    }
    const EscopoConta& e = escopo_;
    botaoPrincipal_ = new BotaoConta({ .rotulo = e.texto(confirmando_ ? QStringLiteral("confirmar_troca") : QStringLiteral("usar_conta")),
        .aoTocar = [this] { aoPrincipal(); },
        .icone = Gx::avancar,
        .tipo = TipoBotaoConta::primario,
        .expandir = true,
        .chave = confirmando_ ? QStringLiteral("previa-confirmar") : QStringLiteral("previa-usar-conta") });
    principal_->addWidget(botaoPrincipal_);
    // Shown now, not on the layout's next turn: until then the column would leave it out, the
    // sheet would shrink by its height and the cards would be squeezed when it appears.
    botaoPrincipal_->show();
}

void FolhaPreviaConta::aoPrincipal()
{
    // An account that is not a guest goes through on the first tap; a guest gets here twice, and
    // the second time confirmando_ is already true.
    if (!c_.atual.convidado || confirmando_) {
        emit escolheu(EscolhaPrevia::usarConta);
        return;
    }
    confirmando_ = true;
    // The cap must be zero before the notice is shown, or it could appear at full height before
    // the animation starts.
    aviso_->setMaximumHeight(0);
    aviso_->show();
    alturaAviso_->avancar();
    // Rebuilt after this tap returns: the button being tapped must outlive its handler.
    QMetaObject::invokeMethod(this, [this] { montarPrincipal(); }, Qt::QueuedConnection);
}

// From 0 to 1. isVisibleTo asks only whether the notice was hidden within this sheet, so the
// answer holds even if the sheet itself is not on screen.
double FolhaPreviaConta::aberturaAviso() const { return aviso_->isVisibleTo(this) ? alturaAviso_->valor() : 0.0; }

void FolhaPreviaConta::definirLarguraJanela(int largura)
{
    // At 340 the cards stand side by side with the arrow between them; at 339 they are stacked and
    // the arrow is hidden. An unchanged mode returns early, so ordinary resizes do not touch the
    // layout.
    const bool lado = largura >= 340;
    if (lado == ladoALado_)
        return;
    ladoALado_ = lado;
    cartoes_->setDirection(lado ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    cartoes_->setSpacing(lado ? 6 : 8);
    seta_->setVisible(lado);
}

void FolhaPreviaConta::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The whole window's width decides, not the sheet's, which is narrower by its margins and
    // limited in width.
    definirLarguraJanela(window()->width());
}

void FolhaPreviaConta::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Checked again on showing: before the sheet is placed in the real window, window() may be
    // another widget with another width.
    definirLarguraJanela(window()->width());
}

QCoro::Task<std::optional<EscolhaPrevia>> mostrarPreviaConta(QWidget* contexto, AvatarDe avatarDe, ResumoConta outra, ResumoConta atual, QString provedor)
{
    const EscopoConta escopo = ContaJogoEscopo::de(contexto);
    // Campos takes the current account first, whereas the parameters name the other one first.
    // Swapping them would put each account on the wrong card.
    auto* folha = new FolhaPreviaConta({ std::move(atual), std::move(outra), std::move(provedor), std::move(avatarDe) }, escopo);
    Rota* r = empilharFolhaConta(contexto, escopo, folha, { .larguraMaxima = 620, .margens = { 16, 10, 16, 16 }, .nome = QStringLiteral("previa-conta-folha") });
    // The sheet widget has already been deleted in this case and must not be used.
    if (!r)
        co_return std::nullopt;
    // The choice travels as an int inside the QVariant and is turned back into the enum below.
    // With the sheet as receiver, the connection ends together with it.
    QObject::connect(folha, &FolhaPreviaConta::escolheu, folha, [folha](EscolhaPrevia e) { fecharFolhaConta(folha, int(e)); });
    const auto v = co_await aguardarFolhaConta(r);
    // Dismissing the sheet gives none, which callers can tell apart from choosing to stay.
    if (!v)
        co_return std::nullopt;
    co_return EscolhaPrevia(v->toInt());
}

#include "moc_folha_previa_conta.cpp"
