/*
 * Shows a player's conduct band as a strip, as a tappable badge and as a scrolling page.
 * visualConduta turns the band string into a colour, a segment count and a text key, and the
 * strip, the badge's label and the page header all draw from that one result. The badge reads Jogo
 * afresh on each notification, and a tap on it runs abrirConduta. That opens a panel in which
 * CarregaApi asks ServicoConduta for the page and hands the reply to paginaConduta, which only
 * builds widgets and does no loading itself.
 */
#include "src/telas/social/conduta_perfil.h"

#include "src/estado/conduta.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/social/datas_social.h"
#include "src/telas/social/perfil_visao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include "plataforma/navegador.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace conduta_perfil {

const QColor verde(0x58, 0xE0, 0x8F);
const QColor ciano(0x27, 0xE8, 0xD2);
const QColor ouro(0xFF, 0xC6, 0x5C);
const QColor vermelho(0xFF, 0x5D, 0x5D);
const QColor neutro(0x2A, 0x4A, 0x68);

// The four segments of the strip, `cheios` of them in the band colour.
class SegmentosConduta : public QWidget {
public:
    SegmentosConduta(int cheios, QColor cor)
        : cheios_(cheios)
        , cor_(std::move(cor))
    {
        // Four segments of 7 and three gaps of 2 give a width of 34. paintEvent steps by 9 (7 +
        // 2), so the last segment runs from 27 to 34; a new segment size has to be changed in both
        // places.
        setFixedSize(4 * 7 + 3 * 2, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            // With cheios_ at 3, segments 0 to 2 take the band colour and segment 3 stays neutral.
            p.setBrush(i < cheios_ ? cor_ : neutro);
            p.drawRoundedRect(QRectF(i * 9, 0, 7, 12), 2, 2);
        }
    }

private:
    int cheios_;
    QColor cor_;
};

// One history row's dark strip.
class FaixaEvento : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paleta().campo);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

RotuloTarvix* rotulo(const QString& texto, const EstiloTexto& estilo, int linhas = 0)
{
    return new RotuloTarvix(texto, estilo, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = linhas });
}

} // namespace conduta_perfil

using namespace conduta_perfil;

VisualConduta visualConduta(const QString& faixa)
{
    if (faixa == QLatin1String("exemplar"))
        return { verde, 4, QStringLiteral("conduta_exemplar") };
    if (faixa == QLatin1String("boa"))
        return { ciano, 3, QStringLiteral("conduta_boa") };
    if (faixa == QLatin1String("atencao"))
        return { ouro, 2, QStringLiteral("conduta_atencao") };
    // Any other band, even an empty string, is drawn as the lowest: red with one segment. Its text
    // key is built from the string itself, so "xyz" asks for "conduta_xyz" and a new band needs a
    // text under that key.
    return { vermelho, 1, QStringLiteral("conduta_") + faixa };
}

DeltaConduta deltaConduta(const EventoConduta& evento)
{
    // An event without a delta counts as neutral: "0" in green, and deltaTexto is not looked at.
    if (!evento.delta)
        return { QStringLiteral("0"), verde };
    const double v = *evento.delta;
    // The number only decides the sign and the colour; the digits come from deltaTexto. A delta of
    // 2 with the text "2" gives "+2" in green, while a negative one gets nothing in front, so its
    // text must already carry the minus. Zero is green without a "+".
    return { (v > 0 ? QStringLiteral("+") : QString()) + evento.deltaTexto, v >= 0 ? verde : vermelho };
}

QString chaveEventoConduta(const QString& tipo)
{
    // Kinds outside the "denuncia" family keep their own name, so "afk" becomes "cd_afk" and each
    // new kind needs its own text.
    return QStringLiteral("cd_") + (tipo.startsWith(QLatin1String("denuncia")) ? QStringLiteral("denuncia") : tipo);
}

// Members are initialised in the order the class declares them, so visual_ has to stay declared
// before texto_, whose style uses its colour. The qualified conduta_perfil::rotulo is needed
// because the member rotulo() hides the helper. The label starts empty and is filled by
// atualizarTextos() at the end.
FaixaConduta::FaixaConduta(const QString& faixa, std::optional<int> nota, QWidget* pai)
    : QWidget(pai)
    , visual_(visualConduta(faixa))
    , nota_(nota)
    , texto_(conduta_perfil::rotulo(QString(), corpoEstilo(13, { .cor = visual_.cor, .peso = 700 }), 2))
{
    setObjectName(QStringLiteral("conduta-faixa"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new IconeTarvix(Gx::escudo, 22, visual_.cor));
    l->addSpacing(4);
    l->addWidget(new SegmentosConduta(visual_.cheios, visual_.cor));
    l->addSpacing(6);
    l->addWidget(texto_, 1);
    atualizarTextos();
}

void FaixaConduta::atualizarTextos()
{
    const Textos tx = Textos::de(this);
    const QString texto = tx.t(QStringLiteral("conduta")) + QStringLiteral(": ") + tx.t(visual_.chave);
    texto_->definirTexto(texto);
    // One element for assistive technology: the text, and the score when there is one.
    setAccessibleName(nota_ ? texto + QStringLiteral(" (%1/100)").arg(*nota_) : texto);
}

void FaixaConduta::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Qt also sends this event when the strip inherits another locale from a new parent, which
    // matters because strips are built here before they are placed.
    if (e->type() == QEvent::LocaleChange)
        atualizarTextos();
}

// The touch target is made once and stays; a rebuild only replaces what is inside corpo_. corpo_
// must be declared before coluna_, since the layout is created on it.
SeloConduta::SeloConduta(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , corpo_(new QWidget)
    , coluna_(new QVBoxLayout(corpo_))
{
    setObjectName(QStringLiteral("conduta-selo"));
    coluna_->setContentsMargins(0, 0, 0, 0);
    coluna_->setSpacing(2);
    // The task is let go because nothing here waits for the panel to close.
    auto* toque = new ToqueTarvix({ .filho = corpo_, .aoTocar = [this] { estadoApoio::soltar(abrirConduta(this, jogo_)); }, .tamanhoMinimo = 44 });
    toque->setObjectName(QStringLiteral("conduta-selo-toque"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(toque);
    reconstruir();
    jogo.observar(this, [this] { reconstruir(); });
}

void SeloConduta::reconstruir()
{
    esvaziarLayout(coluna_);
    const Textos tx(jogo_.lingua());
    const CondutaPropria& c = jogo_.proprio().conduta;
    auto* f = new FaixaConduta(c.faixa, c.nota);
    coluna_->addWidget(f);
    // Assigned on every rebuild, also when there is no block, so bloqueio() matches the line on
    // screen.
    bloqueio_ = jogo_.textoBloqueio(tx);
    if (bloqueio_) {
        auto* b = new RotuloTarvix(*bloqueio_, corpoEstilo(11.5, { .cor = vermelho, .peso = 600 }), { .alinhamento = Qt::AlignCenter });
        b->setObjectName(QStringLiteral("conduta-selo-bloqueio"));
        coluna_->addWidget(b);
    }
    // The target is found by its object name, so the constructor must name it and add it to the
    // layout before the first rebuild; otherwise the label would silently not be set.
    if (auto* t = findChild<ToqueTarvix*>(QStringLiteral("conduta-selo-toque")))
        t->definirSemantica(tx.t(QStringLiteral("conduta")) + QLatin1Char(' ') + tx.t(f->visual().chave));
}

QWidget* paginaConduta(const Textos& tx, const PaginaConduta& r)
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("conduta-pagina"));
    auto* raiz = new QVBoxLayout(pagina);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("conduta"))));

    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 6, 0);
    v->setSpacing(0);

    const bool temNota = r.nota.has_value();
    auto* topo = new QHBoxLayout;
    topo->setContentsMargins(0, 0, 0, 0);
    std::optional<int> inteira;
    // notaInteira is used only when a score came with the reply; without one the strip gets no
    // number.
    if (temNota)
        inteira = r.notaInteira;
    topo->addWidget(new FaixaConduta(r.faixa, inteira));
    topo->addStretch(1);
    auto* n = rotulo(tx.t(QStringLiteral("conduta_nota_x"), { { QStringLiteral("n"), r.notaTexto } }),
        corpoEstilo(13, { .cor = ouro, .peso = 700 }), 1);
    n->setObjectName(QStringLiteral("conduta-nota"));
    topo->addWidget(n);
    v->addLayout(topo);
    v->addSpacing(4);
    // A score of 87 fills 0.87 of the bar and 130 is cut to 1. Without a score the bar is full.
    const double fracao = temNota ? std::clamp(*r.nota / 100.0, 0.0, 1.0) : 1.0;
    // std::clamp lets NaN through, so the finite check turns it into an empty bar.
    auto* barra = new BarraProgresso(std::isfinite(fracao) ? fracao : 0.0, ciano, neutro, 8);
    barra->setObjectName(QStringLiteral("conduta-barra"));
    v->addWidget(barra);
    v->addSpacing(6);
    v->addWidget(rotulo(tx.t(QStringLiteral("conduta_explica"), { { QStringLiteral("n"), r.limiarTexto } }),
        corpoEstilo(12.5, { .altura = 1.4, .cor = paleta().apagado })));
    v->addSpacing(8);
    v->addWidget(new TituloSecao(tx.t(QStringLiteral("conduta_regras"))));
    for (const char* chave : { "conduta_regra_1", "conduta_regra_2", "conduta_regra_4", "conduta_regra_6", "conduta_regra_afk" }) {
        v->addWidget(rotulo(QStringLiteral("• ") + tx.t(QString::fromLatin1(chave)), corpoEstilo(12.5)));
        v->addSpacing(3);
    }
    v->addSpacing(8);
    v->addWidget(new TituloSecao(tx.t(QStringLiteral("conduta_historico"))));
    // Numbers the rows' object names from 0 and, still 0 after the loop, tells that the history is
    // empty.
    int i = 0;
    for (const EventoConduta& e : r.eventos) {
        auto* faixaEv = new FaixaEvento;
        faixaEv->setObjectName(QStringLiteral("conduta-evento-%1").arg(i++));
        auto* h = new QHBoxLayout(faixaEv);
        h->setContentsMargins(10, 7, 10, 7);
        h->setSpacing(0);
        h->addWidget(rotulo(tx.t(chaveEventoConduta(e.tipo)), corpoEstilo(12.5, { .peso = 700 }), 1), 1);
        h->addWidget(rotulo(dataCurta(e.em), corpoEstilo(11.5, { .cor = paleta().apagado }), 1));
        h->addSpacing(10);
        const DeltaConduta d = deltaConduta(e);
        auto* dl = new RotuloTarvix(d.texto, corpoEstilo(13, { .cor = d.cor, .peso = 800 }), { .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .maxLinhas = 1 });
        dl->setObjectName(QStringLiteral("conduta-delta"));
        // The fixed width lines up the dates of all rows, whatever the length of the delta.
        dl->setFixedWidth(40);
        h->addWidget(dl);
        v->addWidget(faixaEv);
        v->addSpacing(3);
    }
    if (i == 0) {
        auto* vazio = rotulo(tx.t(QStringLiteral("sem_registros")), corpoEstilo(12.5, { .cor = paleta().apagado }));
        vazio->setObjectName(QStringLiteral("conduta-sem-registros"));
        v->addWidget(vazio);
    }
    v->addStretch(1);
    auto* rolagem = new AreaRolavel(col);
    raiz->addWidget(rolagem, 1);
    return pagina;
}

QCoro::Task<> abrirConduta(QWidget* contexto, Jogo& jogo)
{
    if (!contexto)
        co_return;
    Jogo* j = &jogo;
    const Navegador* nav = navegadorRaiz(contexto);
    // Three quarters of the root navigator's height, or of the window's when there is no
    // navigator. It is measured once, before the panel opens, so a later resize does not change
    // it.
    const int altura = int(std::lround((nav ? nav->height() : contexto->window()->height()) * 0.75));
    auto painel = abrirPainel(
        contexto,
        [j, altura] {
            auto* c = new CarregaApi<PaginaConduta>(
                [j]() -> QCoro::Task<PaginaConduta> {
                    // The service lives in this coroutine's frame, so its task is awaited here.
                    // Returning the task directly would destroy the service while the request is
                    // still running.
                    ServicoConduta servico(*j);
                    auto t = servico.pagina();
                    co_return co_await std::move(t);
                },
                [](CarregaApi<PaginaConduta>* c, const PaginaConduta& r) { return paginaConduta(Textos::de(c), r); });
            c->setObjectName(QStringLiteral("conduta-carga"));
            // A height of 300 gives 225, which is raised to 240.
            c->setFixedHeight(std::max(altura, 240));
            return c;
        },
        OpcoesPainel { .fechavel = true, .largura = 620 });
    co_await std::move(painel);
}

#include "moc_conduta_perfil.cpp"
