/*
 * Shows the opening screen as stacked layers and starts the game behind it. The constructor builds
 * the widgets, starts the tip clock and asks for the next scene; the first show event schedules
 * the loading. Steps, scenes, tips and resizes store what changed and then call one update method,
 * which redraws everything from the members, so it needs all the widgets to exist. The intro is a
 * separate layer: its end is reported to the game state on its own, and the loading goes on
 * beneath it.
 */
#include "src/telas/entrada/abertura.h"

#include "plataforma/preferencias.h"
#include "plataforma/primeiro_quadro.h"
#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "src/casa/vinheta.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/widgets/intro.h"
#include "src/widgets/logo_tarvix.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>

#include <cmath>

namespace {

using ms = std::chrono::milliseconds;

QString lingua(const QWidget* w) { return Textos::de(w).lingua; }

void brilhoPreto(QWidget* w)
{
    auto* e = new QGraphicsDropShadowEffect(w);
    e->setBlurRadius(10);
    // With no offset the blur spreads evenly and forms a dark halo, which keeps light text
    // readable over any picture.
    e->setOffset(0, 0);
    e->setColor(Qt::black);
    w->setGraphicsEffect(e);
}

} // namespace

// ---- Abertura

std::vector<Abertura::Cena> Abertura::cenas(const std::function<bool(const QString&)>& existe)
{
    std::vector<Cena> r;
    const auto por = [&](const QString& arte, std::optional<QString> heroi) {
        if (arte.isEmpty() || !existe(arte))
            return;
        // A repeated art would get two turns in the rotation, so the first entry wins and later
        // ones are dropped.
        for (const Cena& c : r)
            if (c.arte == arte)
                return;
        r.push_back({ arte, std::move(heroi) });
    };
    por(Arte::fundoCarregamento(), std::nullopt);
    por(QStringLiteral("assets/art/telas/key_art.webp"), std::nullopt);
    const QString lobby = QStringLiteral("assets/art/telas/lobby.webp");
    // The arena stands in only when the lobby picture is missing, and it passes the same existence
    // test.
    por(existe(lobby) ? lobby : Arte::arena(QStringLiteral("vale")), std::nullopt);
    for (const sim::HeroiDef& h : sim::herois()) {
        const QString id = QString::fromStdString(h.id);
        // A hero without a splash picture gets no entry, so the length of the list, and with it
        // the scene a counter selects, depends on the art present.
        por(QStringLiteral("assets/art/herois/%1/splash.webp").arg(id), id);
    }
    return r;
}

Abertura::Cena Abertura::cenaDe(const std::vector<Cena>& lista, qint64 contador)
{
    // An empty list must leave here, or the remainder below would divide by zero.
    if (lista.empty())
        return { Arte::fundoCarregamento(), std::nullopt };
    const qint64 n = qint64(lista.size());
    // The remainder in C++ keeps the sign, so n is added before a second one. With 5 scenes, -1
    // gives -1, then 4, the last scene; 7 gives 2.
    return lista[size_t(((contador % n) + n) % n)];
}

// Wraps to 1..12: 0 gives dica_1, 11 gives dica_12, 12 gives dica_1 again and -1 gives dica_12.
QString Abertura::chaveDica(qint64 contador) { return QStringLiteral("dica_%1").arg(((contador % 12) + 12) % 12 + 1); }

// The clock's seconds choose the first scene, so one can be drawn without waiting for the
// preferences. They stay in use if the stored counter cannot be read.
Abertura::Abertura(Jogo& jogo, bool intro, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , contadorCena_(Relogio::atual().agoraMs() / 1000)
    , intro_(intro)
{
    setObjectName(QStringLiteral("Abertura"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, paleta().fundo);
    setPalette(p);
    auto* pilha = new QStackedLayout(this);
    // StackAll shows all the layers at once; the default mode would show only the current one.
    pilha->setStackingMode(QStackedLayout::StackAll);

    // The centre column over the backdrop.
    auto* centro = new QWidget;
    centro->setObjectName(QStringLiteral("abertura-centro"));
    auto* col = new QVBoxLayout(centro);
    col->setContentsMargins(24, 24, 24, 24);
    // The three stretches share the spare height 3:4:1. With 240 pixels to spare, about 90 go
    // above the logo, 120 below it and 30 under the progress block.
    col->addStretch(3);
    logo_ = new LogoTarvix(120);
    col->addWidget(logo_);
    col->addStretch(4);
    auto* bloco = new QWidget;
    bloco->setMaximumWidth(620);
    auto* b = new QVBoxLayout(bloco);
    b->setSpacing(8);
    auto* linha = new QHBoxLayout;
    textoPasso_ = new RotuloTarvix(QString(), corpoEstilo(13, { .cor = paleta().apagado }));
    textoPasso_->setObjectName(QStringLiteral("abertura-passo"));
    porcento_ = new RotuloTarvix(QString(), tituloEstilo(15, { .cor = paleta().ciano }));
    porcento_->setObjectName(QStringLiteral("abertura-porcento"));
    linha->addWidget(textoPasso_, 1);
    linha->addWidget(porcento_);
    b->addLayout(linha);
    barra_ = new BarraProgresso(0, paleta().ciano, paleta().campo, 10);
    b->addWidget(barra_);
    QColor claro = paleta().texto;
    claro.setAlphaF(0.85);
    dica_ = new RotuloTarvix(QString(), corpoEstilo(13.5, { .cor = claro }));
    dica_->setObjectName(QStringLiteral("abertura-dica"));
    b->addWidget(dica_, 0, Qt::AlignHCenter);
    col->addWidget(bloco, 0, Qt::AlignHCenter);
    col->addStretch(1);

    auto* base = new QWidget;
    auto* camadas = new QStackedLayout(base);
    camadas->setStackingMode(QStackedLayout::StackAll);
    camadas_ = camadas;
    arteFundo_ = Arte::fundoCarregamento();
    fundo_ = new FundoArena({ .imagem = arteFundo_, .escurecer = 0.45, .animar = true, .particulas = 12 });
    // The first widget added becomes the current one, which StackAll keeps on top, so the centre
    // goes in before the backdrop.
    camadas->addWidget(centro);
    camadas->addWidget(fundo_);
    fundo_->lower();

    // The caption and the version label are children of base but belong to none of its layouts, so
    // atualizar() has to size and raise them by hand.
    legendaHeroi_ = new QWidget(base);
    auto* lh = new QVBoxLayout(legendaHeroi_);
    lh->setContentsMargins(24, 20, 0, 0);
    nomeHeroi_ = new RotuloTarvix(QString(), tituloEstilo(18));
    nomeHeroi_->setObjectName(QStringLiteral("abertura-heroi"));
    tituloHeroi_ = new RotuloTarvix(QString(), corpoEstilo(12.5, { .cor = paleta().texto }));
    brilhoPreto(nomeHeroi_);
    brilhoPreto(tituloHeroi_);
    lh->addWidget(nomeHeroi_);
    lh->addWidget(tituloHeroi_);
    legendaHeroi_->hide();

    QColor apagado = paleta().apagado;
    apagado.setAlphaF(0.7);
    versao_ = new RotuloTarvix(QString(), corpoEstilo(11, { .cor = apagado }), {}, base);
    versao_->setObjectName(QStringLiteral("abertura-versao"));

    pilha->addWidget(base);
    if (intro_) {
        // The intro gets the clock's counter, because the stored one is only asked for at the end
        // of this constructor.
        introW_ = new IntroTarvix([this] { fimDaIntro(); }, ms(3400), int(contadorCena_), [](double altura) -> QWidget* { return new LogoTarvix(altura); });
        pilha->addWidget(introW_);
        introW_->raise();
        // Marked quietly: the root keeps the splash until the intro ends.
        jogo_.definirIntroPendente(true);
    }
    relogioDicas_ = Relogio::atual().aCada(this, ms(4000), [this] {
        ++dicas_;
        atualizar();
    });
    // Must stay after the widgets are built: the coroutine runs at once up to its first real wait
    // and may reach atualizar() within this call.
    proximaCena();
    atualizar();
}

// The tip callback uses this directly, so its clock is stopped with the screen.
Abertura::~Abertura() { relogioDicas_.cancelar(); }

void Abertura::showEvent(QShowEvent*)
{
    // Qt sends a show event each time the widget is shown again; the flag lets the loading start
    // once.
    if (carregou_)
        return;
    carregou_ = true;
    // The loading (art, the central state's start, its first requests) begins once the splash
    // is on screen: the first frame waits for none of it.
    QPointer<Abertura> eu(this);
    primeiroQuadro::depois(this, [eu] {
        Relogio::atual().depois(eu, ms(0), [eu] {
            if (eu)
                eu->carregar();
        });
    });
}

void Abertura::resizeEvent(QResizeEvent*) { atualizar(); }

QCoro::Task<> Abertura::proximaCena()
{
    QPointer<Abertura> eu(this);
    // The scene is only decoration, so a failure of the preferences is swallowed and the counter
    // from the clock remains.
    try {
        auto& prefs = Preferencias::instancia();
        if (!prefs.carregada())
            co_await prefs.carregar();
        // With nothing stored, -1 + 1 gives 0, the first scene; a stored 4 gives 5.
        const qint64 n = prefs.inteiro(QStringLiteral("tx_cena_abertura")).value_or(-1) + 1;
        co_await prefs.definirInteiro(QStringLiteral("tx_cena_abertura"), n);
        if (!eu)
            co_return;
        contadorCena_ = n;
        // The tips start from the same counter, so successive starts also open with different
        // tips.
        dicas_ = n;
        atualizar();
    } catch (...) {
    }
}

QCoro::Task<> Abertura::carregar()
{
    QPointer<Abertura> eu(this);
    co_await Arte::carregar();
    if (!eu)
        co_return;
    definirPasso(QStringLiteral("carregando_imagens"), 0.25);
    // The three images decode lazily from the shipped assets; nothing to wait for here.
    definirPasso(QStringLiteral("conectando"), 0.55);
    // The bar stays at 55% for the whole of this wait, as no step is set inside it.
    co_await jogo_.iniciar();
    if (!eu)
        co_return;
    // Reaching the end only updates the display; this coroutine does not close the screen.
    definirPasso(QStringLiteral("pronto"), 1.0);
}

void Abertura::definirPasso(const QString& chave, double valor)
{
    passo_ = chave;
    progresso_ = std::clamp(valor, 0.0, 1.0);
    atualizar();
}

void Abertura::definirCena(Cena c)
{
    // A scene set here takes precedence over the counter from now on, since nothing in this class
    // clears it.
    cenaFixa_ = std::move(c);
    atualizar();
}

void Abertura::fimDaIntro()
{
    intro_ = false;
    // The intro only reports its end: it goes here.
    if (introW_) {
        // Hidden at once but deleted later, because this runs inside a callback from the intro
        // itself, and a direct delete would destroy the object whose code is still running.
        introW_->hide();
        introW_->deleteLater();
        introW_ = nullptr;
    }
    jogo_.fimDaIntro();
}

void Abertura::atualizar()
{
    const Textos t = Textos::de(this);
    const Cena cena = cenaFixa_ ? *cenaFixa_ : cenaDe(cenas([](const QString& a) { return Arte::existe(a); }), contadorCena_);
    // A scene set by hand has not gone through the filter in cenas(), so its art is tested here
    // and replaced by the loading background if missing.
    const QString arte = Arte::existe(cena.arte) ? cena.arte : Arte::fundoCarregamento();
    // This method also runs on each tip and resize. Without the comparison a new backdrop would be
    // built each time and its animation would start over.
    if (arte != arteFundo_ && camadas_) {
        arteFundo_ = arte;
        auto* novo = new FundoArena({ .imagem = arte, .escurecer = 0.45, .animar = true, .particulas = 12 });
        // The new backdrop takes the old one's place in the stack before the old one leaves, and
        // is then lowered so that the centre stays above it.
        camadas_->insertWidget(camadas_->indexOf(fundo_), novo);
        camadas_->removeWidget(fundo_);
        fundo_->deleteLater();
        fundo_ = novo;
        fundo_->lower();
    }
    if (cena.heroi) {
        const sim::HeroiDef& h = sim::heroiPorId(cena.heroi->toStdString());
        const std::string l = lingua(this).toStdString();
        nomeHeroi_->definirTexto(maiusculas(QString::fromStdString(h.nome.em(l))));
        // The mask keeps the lower 24 bits: 0xFF3366CC becomes 0x3366CC.
        nomeHeroi_->definirEstilo(tituloEstilo(18, { .cor = QColor::fromRgb(h.cor & 0xFFFFFF) }));
        tituloHeroi_->definirTexto(QString::fromStdString(h.titulo.em(l)));
        legendaHeroi_->adjustSize();
        legendaHeroi_->show();
        legendaHeroi_->raise();
    } else {
        legendaHeroi_->hide();
    }
    textoPasso_->definirTexto(t.t(passo_));
    // Rounded, not cut: 0.29 * 100 is slightly under 29 in floating point and would otherwise show
    // as 28%.
    porcento_->definirTexto(QStringLiteral("%1%").arg(std::lround(progresso_ * 100)));
    barra_->definirValor(progresso_);
    dica_->definirTexto(t.t(chaveDica(dicas_)));
    const QString v = jogo_.versaoApp();
    versao_->setVisible(!v.isEmpty());
    versao_->definirTexto(QStringLiteral("v") + v);
    // Sized before the move, because the position is worked out from the label's own width and
    // height: in a window 1280 wide, a label of 40 starts at 1224.
    versao_->adjustSize();
    versao_->move(width() - versao_->width() - 16, height() - versao_->height() - 12);
    versao_->raise();
    // About a third of the height within limits: 400 gives 136, 720 would give 244.8 and stops at
    // 180, and 200 would give 68 and is raised to 70.
    logo_->definirAltura(std::clamp(0.34 * height(), 70.0, 180.0));
}

#include "moc_abertura.cpp"
