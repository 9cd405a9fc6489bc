/*
 * Builds the shareable card and sends it. DadosPostal::convite and daPartida gather the player's
 * profile and, for a match, the parsed result; PostalPartida turns that data into child widgets
 * once, in its constructor, and PainelPostal shows the card beside the send button. Pressing the
 * button runs enviarEm, which renders that same card widget to a PNG, composes the text and hands
 * both to the platform's share channel, with the clipboard as the way out when that throws. The
 * string in `tipo` decides the colour, the heading and whether the card shows match numbers or an
 * invitation. The panel can close while the share call is awaited, so the coroutine reaches it
 * through a QPointer.
 */
#include "src/widgets/postal.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/modos.h"
#include "src/estado/documentos_widgets.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/avatar.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/painel.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Read once during static initialisation, so paleta() has to be usable before main() starts; a
// palette changed later would not reach the card's background or its shade bands.
const QColor fundoCartao = paleta().fundo;

// A hero id the simulation does not know is shown as it stands; heroiPorId is asked only after
// heroiExiste has said yes.
QString nomeHeroiPostal(const DadosPostal& d, const QString& lingua)
{
    return sim::heroiExiste(ss(d.heroi)) ? qs(sim::heroiPorId(ss(d.heroi)).nome.em(ss(lingua))) : d.heroi;
}

// A card without a mode yields an empty string, which textoDoPostal passes on as an empty
// placeholder value.
QString nomeModoPostal(const DadosPostal& d, const QString& lingua)
{
    return d.modo ? qs(sim::modoPorId(ss(*d.modo)).nome.em(ss(lingua))) : QString();
}

// Fills the part both kinds of card share: who the player is. The friend code goes through
// codigoParaConvite instead of being read from the profile here, so the rule about who may share
// one holds for invitations and match cards alike. `tipo`, the hero and the match fields are left
// to the caller.
void preencherPerfil(DadosPostal& d, const Jogo& jogo)
{
    const PerfilPostal perfil = PerfilPostal::ler(jogo.perfil().mapa);
    d.nome = perfil.nome;
    d.jogadorId = perfil.id;
    d.avatar = perfil.avatar;
    d.moldura = perfil.moldura;
    d.fotoMini = perfil.fotoMini;
    d.codigo = codigoParaConvite(jogo);
}

PainelTarvix* painelTexto(QWidget* filho, QMarginsF margens, QColor borda, double chanfro, double opacidade)
{
    return new PainelTarvix(filho, margens, { paleta().campo, borda, chanfro, opacidade });
}

// One number tile of a match card: the value over its label.
QWidget* numero(const QString& rotulo, const QString& valor, QColor cor)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new RotuloTarvix(valor, tituloEstilo(20, { .cor = cor }), { Qt::AlignCenter, 1, true, true }));
    l->addWidget(new RotuloTarvix(rotulo, corpoEstilo(10.5, { .cor = paleta().apagado }), { Qt::AlignCenter, 1 }));
    auto* p = new PainelTarvix(w, QMarginsF(6, 4, 6, 4), { paleta().superficie, paleta().linha, 8, 0.88 });
    p->setObjectName(QStringLiteral("postal-numero"));
    return p;
}

// The shade bands over the portrait.
class Sombras : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The portrait is 330 high: its last 100 pixels darken in two steps, 35 % from 230 and 70 %
    // from 280, so the title block that starts at 250 stays readable. The 64 pixel band at the top
    // does the same for the logo and the MVP tag.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRectF(0, 230, width(), 50), comAlfa(fundoCartao, 0.35));
        p.fillRect(QRectF(0, 280, width(), 50), comAlfa(fundoCartao, 0.70));
        p.fillRect(QRectF(0, 0, width(), 64), comAlfa(fundoCartao, 0.45));
    }
};

// Places the children of every nested layout now instead of when the event loop gets to it;
// imagem() needs the final geometry at once, even for a card that was just built.
void ativarLayouts(QWidget* w)
{
    for (QWidget* f : w->findChildren<QWidget*>())
        if (f->layout())
            f->layout()->activate();
}

} // namespace

// An empty stored code also becomes nullopt, so callers test only for presence: the code box on
// the card, the extra piece of the text and the panel's explanation all hang on that one check.
std::optional<QString> codigoParaConvite(const Jogo& jogo)
{
    if (jogo.perfil().convidado || jogo.proprio().socialBloqueado)
        return std::nullopt;
    const QString c = PerfilPostal::ler(jogo.perfil().mapa).codigoAmigo;
    if (c.isEmpty())
        return std::nullopt;
    return c;
}

// The match fields keep their defaults (no mode, no arena, duration 0), which is why an invitation
// gets no info line under the hero's name.
DadosPostal DadosPostal::convite(const Jogo& jogo, const QString& heroi)
{
    DadosPostal d;
    d.tipo = QStringLiteral("convite");
    preencherPerfil(d, jogo);
    d.heroi = heroi;
    return d;
}

// The match part comes from the stored result, `tipo` included, while name, avatar and code are
// those of the profile at the time of the call, not of the time the match was played.
DadosPostal DadosPostal::daPartida(const Jogo& jogo, const Json& r)
{
    const ResultadoPostal p = ResultadoPostal::ler(r);
    DadosPostal d;
    d.placar = p.placar;
    preencherPerfil(d, jogo);
    d.heroi = p.heroi;
    d.skin = p.skin;
    d.tipo = p.tipo;
    d.modo = p.modo;
    d.arena = p.arena;
    d.duracao = p.duracao;
    d.nota = p.nota;
    d.k = p.k;
    d.d = p.d;
    d.a = p.a;
    d.mvp = p.mvp;
    return d;
}

// Gold for a win, pink for a defeat; an invitation, a "refeita" and any other value share cyan.
QColor corDoPostal(const DadosPostal& d)
{
    if (d.tipo == QLatin1String("vitoria"))
        return paleta().ouro;
    if (d.tipo == QLatin1String("derrota"))
        return paleta().rosa;
    return paleta().ciano;
}

// Any `tipo` not tested here falls through to the invitation title.
QString rotuloDoPostal(const Textos& tx, const DadosPostal& d)
{
    if (d.tipo == QLatin1String("vitoria"))
        return tx.t(QStringLiteral("vitoria"));
    if (d.tipo == QLatin1String("derrota"))
        return tx.t(QStringLiteral("derrota"));
    if (d.tipo == QLatin1String("refeita"))
        return tx.t(QStringLiteral("fm_refeita"));
    return tx.t(QStringLiteral("postal_convite_titulo"));
}

// `codigo` is a whole translated piece or nothing, so the templates need no variant for players
// without a code. An empty value can leave a blank at either end of the sentence, which trimmed()
// removes. With 7, 2 and 9 the score reads "7/2/9".
QString textoDoPostal(const Textos& tx, const DadosPostal& d)
{
    const QString codigo = d.codigo ? tx.t(QStringLiteral("postal_texto_codigo"), { { QStringLiteral("c"), *d.codigo } }) : QString();
    if (d.ehConvite())
        return tx.t(QStringLiteral("postal_texto_convite"), { { QStringLiteral("codigo"), codigo }, { QStringLiteral("url"), enderecoLojaTarvix } }).trimmed();
    const QString kda = QString::number(d.k) + QLatin1Char('/') + QString::number(d.d) + QLatin1Char('/') + QString::number(d.a);
    return tx.t(QStringLiteral("postal_texto_partida"),
                 { { QStringLiteral("resultado"), rotuloDoPostal(tx, d) }, { QStringLiteral("modo"), nomeModoPostal(d, tx.lingua) },
                     { QStringLiteral("heroi"), nomeHeroiPostal(d, tx.lingua) }, { QStringLiteral("kda"), kda },
                     { QStringLiteral("codigo"), codigo }, { QStringLiteral("url"), enderecoLojaTarvix } })
        .trimmed();
}

// Most pieces sit at fixed coordinates, and siblings created later lie above earlier ones: the
// portrait must come first, then the shade, then logo, tag and texts. `dados` has been moved from
// by the time the body runs, so everything here reads dados_.
PostalPartida::PostalPartida(DadosPostal dados, QString lingua, QWidget* pai)
    : QWidget(pai)
    , dados_(std::move(dados))
{
    setObjectName(QStringLiteral("postal-partida"));
    setFixedSize(largura, altura);
    // Cuts the corners by 0.06 * 360 = 21.6 pixels. The mask clips the children too, and render()
    // honours it, so the corners of the exported image stay transparent.
    setMask(QRegion(caminhoChanfro(QRectF(0, 0, largura, altura), 0.06 * largura).toFillPolygon().toPolygon()));
    const Textos tx(lingua);
    const QColor cor = corDoPostal(dados_);

    auto* retrato = new RetratoHeroi(dados_.heroi, dados_.skin, Qt::AlignTop | Qt::AlignHCenter, lingua, this);
    retrato->setGeometry(0, 0, largura, 330);
    (new Sombras(this))->setGeometry(0, 0, largura, 330);

    auto* reservaLogo = new RotuloTarvix(QStringLiteral("TARVIX"), tituloEstilo(24, { .cor = paleta().ciano, .espaco = 5.0 }));
    auto* logo = new ImagemArte(Arte::logoDe(lingua), reservaLogo, AjusteImagem::conter, Qt::AlignLeft | Qt::AlignVCenter, 170.0, 44.0, {}, this);
    logo->setGeometry(14, 10, 170, 44);

    if (!dados_.ehConvite() && dados_.mvp) {
        auto* mvp = painelTexto(new RotuloTarvix(QStringLiteral("MVP"), tituloEstilo(16, { .cor = paleta().ouro, .espaco = 3.0 })),
            QMarginsF(10, 4, 10, 4), paleta().ouro, 8, 0.88);
        mvp->setParent(this);
        mvp->setObjectName(QStringLiteral("postal-mvp"));
        // The tag is in no layout, so it has to take its own size before it can be aligned right:
        // a width of 70 puts it at x = 360 - 12 - 70 = 278.
        mvp->adjustSize();
        mvp->move(largura - 12 - mvp->width(), 14);
    }

    auto* titulo = new QWidget(this);
    titulo->setObjectName(QStringLiteral("postal-titulo"));
    auto* tl = new QVBoxLayout(titulo);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    auto* rotulo = painelTexto(new RotuloTarvix(maiusculas(rotuloDoPostal(tx, dados_)), tituloEstilo(28, { .cor = cor, .espaco = 4.0 }),
                                   { Qt::AlignLeft | Qt::AlignVCenter, 1, true, true }),
        QMarginsF(14, 4, 14, 4), cor, 12, 0.92);
    rotulo->setObjectName(QStringLiteral("postal-resultado"));
    tl->addWidget(rotulo, 0, Qt::AlignLeft);
    tl->addSpacing(4);
    tl->addWidget(new RotuloTarvix(maiusculas(nomeHeroiPostal(dados_, lingua)), tituloEstilo(17, { .espaco = 2.0 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 }));
    // Each part joins only when it is known, so the separator never stands beside a gap, and with
    // no parts the line is not created. A duration of 0 counts as unknown.
    QStringList info;
    if (dados_.modo)
        info << nomeModoPostal(dados_, lingua);
    if (dados_.arena)
        info << qs(sim::arenaPorId(ss(*dados_.arena))->nome.em(ss(lingua)));
    if (dados_.duracao > 0)
        info << tx.duracao(dados_.duracao);
    if (!info.isEmpty()) {
        auto* linha = new RotuloTarvix(info.join(QStringLiteral(" · ")), corpoEstilo(12, { .cor = paleta().apagado }), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
        linha->setObjectName(QStringLiteral("postal-info"));
        tl->addWidget(linha);
    }
    titulo->setGeometry(16, 250, largura - 32, 88);

    // The rows below the portrait are fixed: the title block ends at 338, this one covers 340 to
    // 394, the coloured rule 400 to 402 and the footer 402 to 480. A taller row has to take its
    // space from a neighbour.
    auto* meio = new QWidget(this);
    meio->setGeometry(16, 340, largura - 32, 54);
    auto* ml = new QHBoxLayout(meio);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(8);
    if (dados_.ehConvite()) {
        ml->addWidget(new RotuloTarvix(tx.t(QStringLiteral("postal_convite_chamada")), corpoEstilo(14.5, { .peso = 700 }), { Qt::AlignCenter, 2 }));
    } else {
        // The tiles have equal stretch, so those present share the 328 pixels: about 104 each when
        // there are three with two gaps of 8, the full width when the KDA is alone.
        ml->addWidget(numero(QStringLiteral("KDA"), QString::number(dados_.k) + QLatin1Char('/') + QString::number(dados_.d) + QLatin1Char('/') + QString::number(dados_.a), paleta().texto), 1);
        if (dados_.placar)
            ml->addWidget(numero(tx.t(QStringLiteral("postal_placar")), *dados_.placar, paleta().ciano), 1);
        if (dados_.nota)
            ml->addWidget(numero(tx.t(QStringLiteral("postal_nota")), *dados_.nota, paleta().ouro), 1);
    }

    auto* rodape = new QWidget(this);
    rodape->setObjectName(QStringLiteral("postal-rodape"));
    rodape->setAutoFillBackground(true);
    QPalette pal = rodape->palette();
    pal.setColor(QPalette::Window, paleta().superficie);
    rodape->setPalette(pal);
    rodape->setGeometry(0, altura - 78, largura, 78);
    auto* rl = new QHBoxLayout(rodape);
    rl->setContentsMargins(14, 8, 14, 8);
    rl->setSpacing(0);
    // Without a player id the name stands in as the avatar's id.
    rl->addWidget(new AvatarTarvix(DadosAvatar { .id = dados_.jogadorId.isEmpty() ? dados_.nome : dados_.jogadorId,
        .nome = dados_.nome,
        .avatar = dados_.avatar.value_or(QString()),
        .moldura = dados_.moldura.value_or(QString()),
        .foto = dados_.fotoMini.value_or(QString()),
        .tamanho = 50 }));
    rl->addSpacing(10);
    auto* nomes = new QVBoxLayout;
    nomes->setSpacing(0);
    nomes->addStretch(1);
    nomes->addWidget(new RotuloTarvix(dados_.nome, tituloEstilo(15), { Qt::AlignLeft | Qt::AlignVCenter, 1 }));
    nomes->addWidget(new RotuloTarvix(tx.t(QStringLiteral("postal_jogue_comigo")), corpoEstilo(12, { .cor = paleta().apagado }), { Qt::AlignLeft | Qt::AlignVCenter, 1 }));
    nomes->addStretch(1);
    rl->addLayout(nomes, 1);
    if (dados_.codigo) {
        auto* cw = new QWidget;
        auto* cl = new QVBoxLayout(cw);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(0);
        cl->addWidget(new RotuloTarvix(tx.t(QStringLiteral("meu_codigo")), corpoEstilo(9.5, { .cor = paleta().apagado })));
        cl->addWidget(new RotuloTarvix(*dados_.codigo, tituloEstilo(16, { .cor = paleta().ciano, .espaco = 2.0 })));
        auto* cp = painelTexto(cw, QMarginsF(8, 4, 8, 4), paleta().ciano, 8, 0.88);
        cp->setObjectName(QStringLiteral("postal-codigo"));
        rl->addWidget(cp, 0, Qt::AlignVCenter);
    }
}

// Painted beneath all children. The background is filled here because imagem() renders with
// DrawChildren alone, which leaves out the widget's own window background. The rule lies directly
// on top of the footer, hence the same 78 in both places.
void PostalPartida::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), fundoCartao);
    p.fillRect(QRectF(0, altura - 78 - 2, largura, 2), comAlfa(corDoPostal(dados_), 0.8));
}

// The const_cast is needed since render() and the layout activation are not const; the card's data
// stays untouched. A ratio of 3 gives 1080 x 1440 pixels.
QImage PostalPartida::imagem(double razao) const
{
    auto* eu = const_cast<PostalPartida*>(this);
    ativarLayouts(eu);
    QImage img(qRound(largura * razao), qRound(altura * razao), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    // With the ratio set, the painter works in the card's own 360 x 480 coordinates and scales
    // text and art up as it draws. It goes back to 1 afterwards, so whoever receives the image
    // measures it in plain pixels.
    img.setDevicePixelRatio(razao);
    img.fill(Qt::transparent);
    eu->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    img.setDevicePixelRatio(1);
    return img;
}

PainelPostal::PainelPostal(DadosPostal dados, QString lingua, QWidget* pai)
    : QWidget(pai)
    , dados_(std::move(dados))
    , lingua_(std::move(lingua))
{
    setObjectName(QStringLiteral("painel-postal"));
    const Textos tx(lingua_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new CabecalhoPainel(tx.t(dados_.ehConvite() ? QStringLiteral("postal_convite_titulo") : QStringLiteral("postal_titulo"))));
    auto* linha = new QHBoxLayout;
    linha->setSpacing(14);
    cartao_ = new PostalPartida(dados_, lingua_);
    linha->addWidget(cartao_, 5, Qt::AlignTop);
    auto* direita = new QVBoxLayout;
    auto* explica = new RotuloTarvix(tx.t(dados_.codigo ? QStringLiteral("postal_explica") : QStringLiteral("postal_explica_sem_codigo")),
        corpoEstilo(12.5, { .cor = paleta().apagado }));
    explica->setObjectName(QStringLiteral("postal-explica"));
    direita->addWidget(explica);
    direita->addSpacing(12);
    QPointer<PainelPostal> eu(this);
    enviar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("postal_enviar")),
        .aoTocar = [eu] { estadoApoio::soltar(enviarEm(eu)); },
        .variante = VarianteBotao::ouro });
    enviar_->setObjectName(QStringLiteral("postal-enviar"));
    direita->addWidget(enviar_, 0, Qt::AlignLeft);
    direita->addStretch(1);
    linha->addLayout(direita, 6);
    // Attaching the row to the panel's layout makes the card, the text and the button children of
    // the panel; until then they have no parent.
    l->addLayout(linha);
}

QString PainelPostal::nomeArquivo() const
{
    return dados_.ehConvite() ? QStringLiteral("tarvix-convite.png") : QStringLiteral("tarvix-partida.png");
}

// The text is included in every case, while the image is optional: if the card cannot be rendered
// or encoded, "arquivos" is left out and the share goes ahead with text alone.
QVariantMap PainelPostal::argumentosEnvio() const
{
    QVariantMap args;
    // The rectangle is in global coordinates, x, y, width and height, and is given only while the
    // panel is on screen.
    if (isVisible()) {
        const QPoint canto = mapToGlobal(QPoint(0, 0));
        args.insert(QStringLiteral("ancora"), QVariantList { canto.x(), canto.y(), width(), height() });
    }
    args.insert(QStringLiteral("texto"), textoDoPostal(Textos(lingua_), dados_));
    QByteArray png;
    const QImage img = cartao_->imagem(3);
    if (!img.isNull()) {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        // A failed save can leave some bytes behind; clearing them lets the emptiness test below
        // decide alone whether a file is attached.
        if (!img.save(&b, "PNG"))
            png.clear();
    }
    if (!png.isEmpty())
        args.insert(QStringLiteral("arquivos"), QVariantList { QVariantMap { { QStringLiteral("nome"), nomeArquivo() }, { QStringLiteral("bytes"), png } } });
    return args;
}

// Static, with the QPointer held in the coroutine's frame, so that it never relies on `this` after
// a suspension. `enviando_` turns away a second press while the first share is still running.
QCoro::Task<> PainelPostal::enviarEm(QPointer<PainelPostal> eu)
{
    if (!eu || eu->enviando_)
        co_return;
    eu->enviando_ = true;
    eu->enviar_->definirCarregando(true);
    // Runs on every way out, an exception included, so the button cannot stay in its loading
    // state; it does nothing once the panel is gone.
    const auto limpar = qScopeGuard([eu] {
        if (eu) {
            eu->enviando_ = false;
            eu->enviar_->definirCarregando(false);
        }
    });
    // Everything needed after the await is copied out first, because the panel may be destroyed in
    // the meantime.
    const QVariantMap args = eu->argumentosEnvio();
    const QString texto = args.value(QStringLiteral("texto")).toString();
    const QString lingua = eu->lingua_;
    bool falhou = false;
    try {
        const CanalMetodo canal { QString(canais::compartilhar) };
        auto tarefa8 = canal.invocar(QStringLiteral("compartilhar"), args);
        co_await std::move(tarefa8);
    } catch (...) {
        falhou = true;
    }
    if (falhou) {
        // No share sheet here (always so on Linux): the text goes to the clipboard.
        QGuiApplication::clipboard()->setText(texto);
        // The copy to the clipboard happens even when the panel has closed; only the toast needs a
        // widget to appear on.
        if (eu)
            toast(eu, Textos(lingua).t(QStringLiteral("fm_copiado")));
    }
}

// The builder keeps its own copies of the data and the language, so it does not touch `jogo`. The
// task ends when the one from abrirPainel does.
QCoro::Task<> abrirPostal(QWidget* contexto, const Jogo& jogo, DadosPostal dados)
{
    const QString lingua = jogo.lingua();
    OpcoesPainel opcoes;
    opcoes.largura = 600;
    auto tarefa9 = abrirPainel(
        contexto, [dados, lingua]() -> QWidget* { return new PainelPostal(dados, lingua); }, opcoes);
    co_await std::move(tarefa9);
}

#include "moc_postal.cpp"
