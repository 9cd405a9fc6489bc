#include "src/telas/lobby/selecionar_modo.h"

#include "sim/src/dados/modos.h"
#include "src/api.h"
#include "src/estado.h"
#include "src/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao.h"
#include "src/servicos/som.h"
#include "src/telas/lobby/fundo_lobby.h"
#include "src/widgets/cenario_menu.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using estadoApoio::soltar;

// One picture card of the strip.
class CardModo : public AlvoToque {
public:
    CardModo(QString titulo, QString subtitulo, QString arena, bool aberto, bool selecionado, QWidget* pai = nullptr)
        : AlvoToque(pai)
        , titulo_(std::move(titulo))
        , subtitulo_(std::move(subtitulo))
        , arena_(std::move(arena))
        , aberto_(aberto)
        , sel_(selecionado)
    {
        definirSelecionado(selecionado);
        definirSemantica(titulo_);
        setMinimumSize(158, 98);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        // A sky per arena stands in for its art while that is not loaded.
        const uint h = qHash(arena_) % 360;
        QLinearGradient ceu(r.topLeft(), r.bottomRight());
        ceu.setColorAt(0, QColor::fromHsv(int(h), 150, 120));
        ceu.setColorAt(1, QColor::fromHsv(int(h + 40) % 360, 170, 45));
        QPainterPath corte;
        const double c = 12;
        corte.moveTo(r.left() + c, r.top());
        corte.lineTo(r.right(), r.top());
        corte.lineTo(r.right(), r.bottom() - c);
        corte.lineTo(r.right() - c, r.bottom());
        corte.lineTo(r.left(), r.bottom());
        corte.lineTo(r.left(), r.top() + c);
        corte.closeSubpath();
        p.fillPath(corte, ceu);
        QLinearGradient veu(r.topLeft(), r.bottomLeft());
        veu.setColorAt(0.18, QColor(6, 13, 22, aberto_ ? 22 : 120));
        veu.setColorAt(1, QColor(6, 13, 22, 255));
        p.fillPath(corte, veu);
        const QRectF faixa(r.left(), r.bottom() - 92, r.width(), 92);
        p.save();
        p.setClipPath(corte);
        p.fillRect(faixa, QColor(6, 13, 22, 235));
        p.restore();
        p.setPen(QPen(sel_ ? paleta().ouro : QColor::fromRgba(0xFF2A4A68), sel_ ? 2 : 1));
        p.drawPath(corte);
        pintarTexto(p, faixa.adjusted(12, 10, -12, -50), maiusculas(titulo_), tituloEstilo(17, { sel_ ? paleta().ouro : paleta().texto }),
            { Qt::AlignLeft | Qt::AlignTop, 1 });
        pintarTexto(p, faixa.adjusted(12, 36, -12, -6), subtitulo_, corpoEstilo(13, { 1.25, paleta().apagado }), { Qt::AlignLeft | Qt::AlignTop, 3 });
        if (!aberto_)
            pintarIcone(p, QRectF(r.right() - 28, r.top() + 10, 16, 16), Gx::cadeado, paleta().ouro);
    }

private:
    QString titulo_, subtitulo_, arena_;
    bool aberto_, sel_;
};

TelaSelecionarModo::TelaSelecionarModo(Jogo& jogo, bool escolher, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , escolher_(escolher)
    , aba_(abaDoModo(jogo.modo()))
{
    setObjectName(QStringLiteral("TelaSelecionarModo"));
    const Textos tx(jogo.lingua());
    const QColor veu = QColor::fromRgba(0x8C050B14);
    auto* fundo = new VeuLobby(veu, veu);
    auto* cenario = new CenarioMenu(arteFundoLobby({ QStringLiteral("assets/art/telas/fundo_modos.webp"), QStringLiteral("assets/art/telas/lobby.webp") }), 0.92, fundo, true, this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(cenario);
    auto* l = new QVBoxLayout(fundo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);

    auto* cabeca = new QHBoxLayout;
    cabeca->setContentsMargins(12, 8, 16, 0);
    auto* voltar = new BotaoIcone({ Gx::voltar, paleta().ciano, tx.t(QStringLiteral("voltar")), [this] { fecharRota(this); }, 0, 40 });
    voltar->setObjectName(QStringLiteral("voltar"));
    cabeca->addWidget(voltar);
    cabeca->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("modo200_titulo"))), tituloEstilo(22, { paleta().texto, 2 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 }));
    cabeca->addStretch(1);
    l->addLayout(cabeca);

    aviso_ = new RotuloTarvix(tx.t(QStringLiteral("servidores_cheios_modos")), corpoEstilo(14, { 1.3, paleta().ouro, 700 }), { Qt::AlignCenter });
    aviso_->hide();
    l->addWidget(aviso_);

    area_ = new QWidget;
    cartas_ = new QHBoxLayout(area_);
    cartas_->setContentsMargins(12, 0, 12, 0);
    cartas_->setSpacing(10);
    giro_ = new Carregando(40);
    // The strip scrolls sideways when the cards do not fit.
    rolagem_ = new QScrollArea;
    rolagem_->setFrameShape(QFrame::NoFrame);
    rolagem_->setWidgetResizable(true);
    rolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The backdrop shows through the strip.
    rolagem_->setAutoFillBackground(false);
    rolagem_->viewport()->setAutoFillBackground(false);
    rolagem_->viewport()->setAttribute(Qt::WA_NoSystemBackground);
    area_->setAutoFillBackground(false);
    area_->setAttribute(Qt::WA_NoSystemBackground);
    rolagem_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"));
    rolagem_->setWidget(area_);
    l->addWidget(rolagem_, 1);
    l->addWidget(giro_, 1, Qt::AlignCenter);

    auto* fCorpo = new QWidget;
    auto* fl = new QHBoxLayout(fCorpo);
    fl->setContentsMargins(0, 0, 0, 0);
    auto* textos = new QVBoxLayout;
    descricao_ = new RotuloTarvix({}, corpoEstilo(14), { Qt::AlignLeft | Qt::AlignVCenter, 2 });
    resumo_ = new RotuloTarvix({}, corpoEstilo(14, { 1.3, paleta().apagado, 600 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    textos->addWidget(descricao_);
    textos->addWidget(resumo_);
    fl->addLayout(textos, 1);
    confirmar_ = new BotaoTarvix({ .rotulo = tx.t(escolher ? QStringLiteral("modo200_escolher") : QStringLiteral("modo200_confirmar")),
        .aoTocar = [this] { confirmar(selecionado()); },
        .variante = VarianteBotao::ouro });
    confirmar_->setObjectName(QStringLiteral("confirmar_modo"));
    fl->addWidget(confirmar_);
    faixa_ = new PainelTarvix(fCorpo, QMarginsF(16, 10, 16, 10));
    auto* margem = new QHBoxLayout;
    margem->setContentsMargins(16, 0, 16, 0);
    margem->addWidget(faixa_);
    l->addLayout(margem);

    QStringList rotulos;
    for (const char* k : { "ranqueada", "modo200_aba_normal", "modo200_aba_treino", "modo200_aba_personalizado" })
        rotulos << tx.t(QString::fromLatin1(k));
    abas_ = new Abas({ rotulos, aba_, [this](int i) { definirAba(i); } });
    l->addWidget(abas_);

    reconstruir();
    soltar(carregar(this));
}

QCoro::Task<> TelaSelecionarModo::carregar(QPointer<TelaSelecionarModo> eu)
{
    Json r;
    try {
        r = co_await eu->jogo_.api().get(QStringLiteral("/modos"));
    } catch (...) {
        // Server-governed modes then read as closed.
        if (eu) {
            eu->carregado_ = true;
            eu->reconstruir();
        }
        co_return;
    }
    if (!eu)
        co_return;
    eu->modos_ = mapaModos(r);
    const auto verdade = [&r](const char* a, const char* b) {
        if (!r.is_object() || !r.contains(a))
            return false;
        const Json& v = b ? (r[a].is_object() && r[a].contains(b) ? r[a][b] : Json()) : r[a];
        return v.is_boolean() && v.get<bool>();
    };
    eu->lotado_ = verdade("servidores", "lotado");
    eu->tatica_ = verdade("arena_tatica", nullptr);
    eu->carregado_ = true;
    eu->reconstruir();
}

QStringList TelaSelecionarModo::modosDaAba(int aba) const
{
    QStringList l = abasModos().value(aba);
    const Json evento = modos_.value(QStringLiteral("evento"), Json::object());
    if (!(evento.contains("aberto") && evento["aberto"] == true))
        l.removeAll(QStringLiteral("evento"));
    if (aba == 1) {
        if (modos_.contains(QStringLiteral("ponte_caos")))
            l << QStringLiteral("ponte_caos");
        if (tatica_)
            l << QStringLiteral("tatica");
    }
    return l;
}

QString TelaSelecionarModo::selecionado() const
{
    const QStringList l = modosDaAba(aba_);
    if (tocado_ && l.contains(*tocado_))
        return *tocado_;
    if (l.contains(jogo_.modo()))
        return jogo_.modo();
    return l.value(0);
}

void TelaSelecionarModo::definirAba(int aba)
{
    aba_ = std::clamp(aba, 0, 3);
    tocado_.reset();
    reconstruir();
}

void TelaSelecionarModo::tocar(const QString& modo)
{
    if (modo != QLatin1String("treino") || escolher_) {
        if (tocado_ != modo) {
            Som::toque();
            tocado_ = modo;
            reconstruir();
            return;
        }
    }
    confirmar(modo);
}

void TelaSelecionarModo::confirmar(const QString& modo)
{
    const Textos tx(jogo_.lingua());
    const InfoModo i = infoModo(contaModo(jogo_), tx, modo, modos_);
    if (!i.aberto) {
        toast(this, i.resumo, true);
        return;
    }
    if (escolher_) {
        fecharRota(this, QVariant(QVariantList { modo }));
        return;
    }
    if (modo == QLatin1String("personalizada") && jogo_.convidado()) {
        toast(this, tx.t(QStringLiteral("modo_motivo_precisa_vincular")), true);
        return;
    }
    soltar(seguirComModo(this, jogo_, modo));
}

void TelaSelecionarModo::reconstruir()
{
    const Textos tx(jogo_.lingua());
    aviso_->setVisible(lotado_);
    giro_->setVisible(!carregado_);
    rolagem_->setVisible(carregado_);
    faixa_->setVisible(carregado_);
    abas_->definirAtual(aba_);
    while (QLayoutItem* it = cartas_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    if (!carregado_)
        return;
    const QString sel = selecionado();
    const QStringList l = modosDaAba(aba_);
    const int largura = std::clamp(int(0.31 * (width() > 0 ? width() : 1280)), 158, 285);
    cartas_->addStretch(1);
    for (const QString& m : l) {
        const InfoModo i = infoModo(contaModo(jogo_), tx, m, modos_);
        QString titulo = m == QLatin1String("treino") ? tx.t(QStringLiteral("treino_contra_ia")) : nomeModo(m, tx.lingua);
        if (m == QLatin1String("tatica"))
            titulo = i.resumo.section(QStringLiteral(" \u00b7 "), 0, 0);
        const QString sub = i.aberto ? i.descricao : i.aviso;
        const auto& def = sim::modoPorId(m.toStdString());
        auto* card = new CardModo(titulo, sub, m == QLatin1String("tatica") ? QStringLiteral("ponte") : qs(def.arena), i.aberto, m == sel);
        card->setObjectName(QStringLiteral("modo_") + m);
        card->definirAoTocar([this, m] { tocar(m); });
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); // fills its frame
        auto* moldura = new SuperficieCenario(m == sel ? paleta().ouro : paleta().teal, 12, true, card);
        moldura->setFixedWidth(largura);
        moldura->setMaximumHeight(245);
        moldura->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        cartas_->addWidget(moldura);
        if (m == sel) {
            // The selected card in view once the strip is laid out (the frames settle over a few
            // posted layout requests, so those go first).
            QPointer<QWidget> c(moldura);
            QMetaObject::invokeMethod(
                this, [this, c] {
                    if (!c)
                        return;
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    if (c)
                        rolagem_->ensureWidgetVisible(c, 12, 0);
                },
                Qt::QueuedConnection);
        }
    }
    cartas_->addStretch(1);
    const InfoModo i = infoModo(contaModo(jogo_), tx, sel, modos_);
    descricao_->definirTexto(i.descricao);
    resumo_->definirTexto(i.resumo);
    resumo_->setVisible(!i.resumo.isEmpty());
    resumo_->definirEstilo(corpoEstilo(14, { 1.3, i.aberto ? paleta().apagado : paleta().ouro, 600 }));
    auto e = static_cast<PainelTarvix*>(faixa_)->estilo();
    e.borda = i.aberto ? comAlfa(paleta().ciano, 0.5) : comAlfa(paleta().ouro, 0.6);
    static_cast<PainelTarvix*>(faixa_)->definirEstilo(e);
}

QCoro::Task<> seguirComModo(QWidget* contexto, Jogo& jogo, QString modo)
{
    Som::toque();
    QPointer<QWidget> ctx(contexto);
    if (modo == QLatin1String("ia") && (!jogo.logado() || jogo.convidado())) {
        toast(contexto, Textos(jogo.lingua()).t(QStringLiteral("treino_exige_conta")), true);
        co_return;
    }
    if (modo == QLatin1String("treino")) {
        co_await Nav::treino(contexto, jogo);
        co_return;
    }
    if (modo == QLatin1String("personalizada")) {
        co_await Nav::sala(contexto, jogo);
        co_return;
    }
    co_await jogo.escolherModo(modo);
    if (ctx)
        co_await Nav::salaPartida(ctx, jogo, modo, true);
}

void TelaSelecionarModo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (e->oldSize().width() != e->size().width())
        reconstruir();
}

static const QStringList& modosTrocaveis()
{
    static const QStringList m { QStringLiteral("ranqueada"), QStringLiteral("classica"), QStringLiteral("alternada"), QStringLiteral("caos"),
        QStringLiteral("ponte"), QStringLiteral("gelo"), QStringLiteral("captura"), QStringLiteral("evento"), QStringLiteral("ia") };
    return m;
}

QCoro::Task<std::optional<QString>> abrirTrocarModo(QWidget* contexto, Jogo& jogo, QString atual)
{
    QPointer<QWidget> ctx(contexto);
    QMap<QString, Json> modos;
    try {
        const Json r = co_await jogo.api().get(QStringLiteral("/modos"));
        modos = mapaModos(r);
    } catch (...) {
        // Nothing known: every server mode shows as closed.
    }
    if (!ctx)
        co_return std::nullopt;
    const Textos tx(jogo.lingua());
    const ContaModo conta = contaModo(jogo);
    QList<InfoModo> infos;
    for (const QString& m : modosTrocaveis()) {
        if (m == QLatin1String("evento") && !json::verdade(modos.value(m), "aberto"))
            continue;
        infos.append(infoModo(conta, tx, m, modos));
    }
    // Named locals: g++ 12 destroys a closure built inside co_await twice.
    std::function<QWidget*()> construtor = [infos, tx, atual]() -> QWidget* {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setSpacing(12);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("modo200_trocar"))));
        auto* fluxo = new LayoutFluxo(10, 10);
        for (const InfoModo& i : infos) {
            const QString sub = i.aberto ? formatoModo(i.modo) : i.aviso;
            auto* b = new BotaoTarvix({ .rotulo = nomeModo(i.modo, tx.lingua),
                .aoTocar = [w, i] {
                    if (i.aberto)
                        fecharRota(w, i.modo);
                    else
                        toast(w, i.resumo, true);
                },
                .variante = i.modo == atual ? VarianteBotao::ouro : VarianteBotao::secundario,
                .subtitulo = sub });
            b->setObjectName(QStringLiteral("trocar_") + i.modo);
            fluxo->addWidget(b);
        }
        auto* caixa = new QWidget;
        caixa->setLayout(fluxo);
        l->addWidget(caixa);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 900;
    const QVariant r = co_await abrirPainel(ctx, construtor, opcoes);
    if (r.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return r.toString();
}
