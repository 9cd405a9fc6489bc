/*
 * Decides when an offer banner may appear in the lobby, builds it, animates it and takes it down
 * again. Two timers call talvez through checar; when no banner is up, the page is on top and the
 * saved interval has passed, it fetches the offers, ranks them and hands the first to mostrar.
 * mostrar is the single place where a flight starts or ends, so the close button, a tap and the
 * end timer all go through it. The drawing code keeps no clock of its own: its motion derives from
 * the progress given by voo.
 */
#include "src/widgets/dirigivel_oferta.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/ticker.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/loja.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/som.h"
#include "src/widgets/beneficios_loja.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/alfa.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {

// Wall-clock milliseconds saved when a flight is about to start; talvez measures the interval
// between flights from it.
const QString chaveUltimo = QStringLiteral("tx_dirigivel_ultimo");
// List of "day:instance" entries, written by fechar and matched whole by candidatosOferta, so both
// must build the key the same way.
const QString chaveFechadas = QStringLiteral("tx_dirigivel_fechadas");
constexpr double pi = std::numbers::pi;

QColor misturarBranco(QColor c, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(c.redF() + (1 - c.redF()) * t, c.greenF() + (1 - c.greenF()) * t, c.blueF() + (1 - c.blueF()) * t, c.alphaF());
}

} // namespace

QString restaOferta(qint64 s)
{
    // An offer already past its end reads "0min" rather than a negative time.
    s = std::max<qint64>(0, s);
    // Each unit is the whole part of what the larger one leaves: 90000 s gives d = 1, h = 1, m = 0
    // and reads "1d 1h". Minutes are dropped once there are days, and seconds are dropped
    // throughout.
    const qint64 d = s / 86400, h = (s % 86400) / 3600, m = (s % 3600) / 60;
    if (d > 0)
        return QStringLiteral("%1d %2h").arg(d).arg(h);
    if (h < 1)
        return QStringLiteral("%1min").arg(m);
    return QStringLiteral("%1h %2min").arg(h).arg(m);
}

qint64 pesoOferta(const OfertaVoo& o)
{
    // The bases lie 100 apart, so for discounts below 100 the kind decides first and the discount
    // only orders offers of the same kind: "marco" at 0 weighs 300 and beats "iniciante" at 50
    // with 250.
    const qint64 base = o.tipo == QLatin1String("marco") ? 300 : o.tipo == QLatin1String("iniciante") ? 200
                                                                                                        : 0;
    return base + o.desconto;
}

std::vector<OfertaVoo> candidatosOferta(const std::vector<OfertaVoo>& ofertas, const QString& hoje, const QStringList& fechadas)
{
    std::vector<OfertaVoo> r;
    for (const OfertaVoo& o : ofertas)
        if (!o.comprada && !fechadas.contains(hoje + QLatin1Char(':') + o.instancia) && o.restante > 60)
            r.push_back(o);
    // The strict comparison together with a stable sort is what keeps equal weights in the order
    // of the reply.
    std::stable_sort(r.begin(), r.end(), [](const OfertaVoo& a, const OfertaVoo& b) { return pesoOferta(a) > pesoOferta(b); });
    return r;
}

// The ISO text starts with the ten characters of the date, so left(10) cuts off the time. The
// result is also the prefix of the closed-offer keys.
QString hojeLocal() { return QDateTime::fromMSecsSinceEpoch(Relogio::atual().agoraMs()).toLocalTime().toString(Qt::ISODate).left(10); }

void pintarDirigivel(QPainter& p, const QRectF& r, double v)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    const double w = r.width(), h = r.height();
    // Shapes are given as fractions of the target rectangle and scaled here; pen widths, the
    // propeller's length and its hub stay in fixed units.
    const auto oval = [&](double x, double y, double ow, double oh) { return QRectF(x * w, y * h, ow * w, oh * h); };
    p.setPen(Qt::NoPen);
    p.setBrush(comAlfa255(paleta().ciano, 0x55));
    p.drawEllipse(oval(0.1, 0.02, 0.82, 0.58));
    const QRectF envelope = oval(0.12, 0.05, 0.78, 0.5);
    QLinearGradient g(envelope.topLeft(), envelope.bottomLeft());
    g.setColorAt(0, coresLobby().balaoClaro);
    g.setColorAt(0.5, paleta().ciano);
    g.setColorAt(1, coresLobby().balaoEscuro);
    p.setBrush(g);
    p.drawEllipse(envelope);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(comAlfa255(coresLobby().costuraBalao, 0x55), 1.2));
    // Each seam is the right half of an ellipse half as wide as the envelope, centred at fraction
    // k of the envelope's width. For k = 0.5 it starts at 0.315 and its centre is 0.51, the
    // envelope's own. Qt counts arcs in sixteenths of a degree, and the negative span runs
    // clockwise from top to bottom.
    for (const double k : { 0.3, 0.5, 0.7 })
        p.drawArc(QRectF((0.12 + (k - 0.25) * 0.78) * w, 0.05 * h, 0.39 * w, 0.5 * h), 90 * 16, -180 * 16);
    p.setPen(QPen(coresLobby().contornoBalao, 1.6));
    p.drawEllipse(envelope);
    p.setPen(Qt::NoPen);
    p.setBrush(comAlfa255(paleta().branco, 0x88));
    p.drawEllipse(oval(0.3, 0.1, 0.35, 0.1));
    p.setPen(QPen(coresLobby().cordaDirigivel, 1.2));
    p.setBrush(paleta().ouro);
    p.drawPolygon(QPolygonF({ QPointF(0.86 * w, 0.3 * h), QPointF(0.99 * w, 0.14 * h), QPointF(0.97 * w, 0.46 * h) }));
    p.setPen(QPen(coresLobby().heliceDirigivel, 1.0));
    p.drawLine(QPointF(0.35 * w, 0.52 * h), QPointF(0.4 * w, 0.68 * h));
    p.drawLine(QPointF(0.65 * w, 0.52 * h), QPointF(0.6 * w, 0.68 * h));
    p.setPen(QPen(coresLobby().contornoCesto, 1.2));
    p.setBrush(coresLobby().bronze);
    p.drawRoundedRect(oval(0.33, 0.66, 0.34, 0.16), 4, 4);
    p.setPen(Qt::NoPen);
    // The sine makes five cycles per flight, and the share of white swings between 0.08 and 0.4.
    p.setBrush(misturarBranco(paleta().violeta, (0.6 + 0.4 * std::sin(10 * pi * v)) * 0.4));
    p.drawPolygon(QPolygonF({ QPointF(0.5 * w, 0.82 * h), QPointF(0.54 * w, 0.9 * h), QPointF(0.5 * w, 0.99 * h), QPointF(0.46 * w, 0.9 * h) }));
    p.setBrush(comAlfa255(paleta().violeta, 0x33));
    p.drawEllipse(QPointF(0.5 * w, 0.9 * h), 0.1 * w, 0.1 * w);
    // The half-length follows a cosine with 30 cycles per flight, so the blade seems to turn
    // edge-on and back. A negative value merely swaps the line's ends.
    const double helice = 10 * std::cos(60 * pi * v);
    p.setPen(QPen(paleta().texto, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.08 * w, 0.3 * h - helice), QPointF(0.08 * w, 0.3 * h + helice));
    p.setPen(Qt::NoPen);
    p.setBrush(paleta().ouro);
    p.drawEllipse(QPointF(0.08 * w, 0.3 * h), 2.4, 2.4);
    p.restore();
}

// The airship, bobbing three times per flight.
class DirigivelOferta::Aeronave : public QWidget {
public:
    explicit Aeronave(DirigivelOferta* dono)
        : dono_(dono)
    {
        setFixedSize(48, 44);
        // Lets taps on the airship reach the touch area around it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const double v = dono_->voo();
        pintarDirigivel(p, QRectF(0, 2 * std::sin(6 * pi * v), width(), height()), v);
    }

private:
    DirigivelOferta* dono_;
};

DirigivelOferta::DirigivelOferta(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QPointer<DirigivelOferta> eu(this);
    // The timer callbacks hold a QPointer, and checar tests it again before touching the widget.
    // Ticks come often, but the early exits in talvez keep most of them from reaching the store.
    primeira_ = Relogio::atual().depois(this, 6'000ms, [eu] { estadoApoio::soltar(checar(eu)); });
    periodica_ = Relogio::atual().aCada(this, 8'000ms, [eu] { estadoApoio::soltar(checar(eu)); });
    mostrar(std::nullopt);
}

DirigivelOferta::~DirigivelOferta()
{
    primeira_.cancelar();
    periodica_.cancelar();
    fimVoo_.cancelar();
}

double DirigivelOferta::voo() const
{
    if (!inicioVoo_)
        return 0;
    // Uses the monotonic clock, so changing the system time does not make the airship jump. 4000
    // ms into the flight gives 0.25; the clamp covers a frame painted after the end.
    return std::clamp(double(Relogio::atual().monotonoMs() - *inicioVoo_) / double(duracaoVoo.count()), 0.0, 1.0);
}

bool DirigivelOferta::paginaAtual() const
{
    // On top in every navigator that holds it: a page pushed on an outer one covers the lobby
    // as much as one pushed beside it.
    const QWidget* w = this;
    for (Navegador* nav = Navegador::de(w); nav; nav = Navegador::de(nav->parentWidget())) {
        const Rota* topo = nav->topo();
        const QWidget* c = topo ? topo->conteudo() : nullptr;
        // The top page must be this widget's branch at each level. A navigator without a top page
        // does not count as covering it.
        if (c && c != w && !c->isAncestorOf(w))
            return false;
        w = nav;
    }
    return true;
}

QCoro::Task<> DirigivelOferta::checar(QPointer<DirigivelOferta> eu)
{
    if (eu)
        co_await eu->talvez();
}

QCoro::Task<> DirigivelOferta::talvez()
{
    // Keeps one flight and one request at a time, since ticks go on while a reply is pending.
    if (oferta_ || checando_)
        co_return;
    const ConfigOfertaViva viva = ConfigOfertaViva::ler(jogo_.estado());
    if (!viva.ligada || !paginaAtual())
        co_return;
    const qint64 intervaloMin = viva.intervaloMin;
    const qint64 agora = Relogio::atual().agoraMs();
    qint64 ultimo = Preferencias::instancia().inteiro(chaveUltimo).value_or(0);
    // A flight time in the future (the clock was set back) counts as none.
    if (ultimo > agora)
        ultimo = 0;
    // With an interval of 30 minutes, a flight is allowed from 1,800,000 ms after the last one.
    // With nothing saved, ultimo is 0 and the test passes.
    if (agora - ultimo < intervaloMin * 60'000)
        co_return;
    // The widget may be destroyed while the coroutine is suspended, so after each co_await members
    // are reached only through this pointer.
    QPointer<DirigivelOferta> eu(this);
    Jogo& jogo = jogo_;
    checando_ = true;
    std::vector<OfertaVoo> resposta;
    try {
        resposta = co_await jogo.loja().ofertasVoo();
    } catch (const std::exception&) {
        // Without this reset the first test of talvez would turn away later checks for good. The
        // flight time stays unwritten, so a failure does not use up the interval.
        if (eu)
            eu->checando_ = false;
        co_return; // the next tick tries again
    }
    if (!eu)
        co_return;
    checando_ = false;
    const QStringList fechadas = Preferencias::instancia().listaTextos(chaveFechadas).value_or(QStringList());
    const auto candidatos = candidatosOferta(resposta, hojeLocal(), fechadas);
    if (candidatos.empty())
        co_return;
    // Saved only once there is something to show; an empty result leaves the interval open for the
    // next tick.
    co_await Preferencias::instancia().definirInteiro(chaveUltimo, Relogio::atual().agoraMs());
    // Saving suspends again, so the state is tested afresh: another page may have come on top
    // meanwhile. In that case the interval is spent without a flight.
    if (!eu || eu->oferta_ || !eu->paginaAtual())
        co_return;
    eu->mostrar(candidatos.front());
}

void DirigivelOferta::mostrar(std::optional<OfertaVoo> oferta)
{
    oferta_ = std::move(oferta);
    // The old end timer must go first, or it would cut short the flight started below.
    fimVoo_.cancelar();
    if (inscricao_) {
        if (auto* t = TickerQuadros::de(this))
            t->cancelar(inscricao_);
        inscricao_ = 0;
    }
    if (conteudo_) {
        conteudo_->hide();
        // Deletion is deferred because this can run from a tap handler of a button inside this
        // very panel. aeronave_ goes with the panel, so it is cleared too.
        conteudo_->deleteLater();
        conteudo_ = nullptr;
        aeronave_ = nullptr;
    }
    if (!oferta_) {
        inicioVoo_.reset();
        setAccessibleName({});
        return;
    }
    inicioVoo_ = Relogio::atual().monotonoMs();
    QPointer<DirigivelOferta> eu(this);
    fimVoo_ = Relogio::atual().depois(this, duracaoVoo, [eu] {
        if (eu)
            eu->mostrar(std::nullopt);
    });

    const Textos tx(jogo_.lingua());
    const OfertaVoo& o = *oferta_;
    const QString rotulo = tx.t(o.tipo == QLatin1String("semanal") ? QStringLiteral("of_viva_relampago") : QStringLiteral("of_viva_especial"));
    const qint64 desconto = o.desconto;
    // Only %1 is replaced and the last percent sign stays, so 20 gives " −20%". Below 1 the part
    // is left out.
    const QString parteDesconto = desconto >= 1 ? QStringLiteral(" \u2212%1%").arg(desconto) : QString();
    const QString titulo = o.titulo(jogo_.lingua());
    const QString resta = restaOferta(std::max<qint64>(0, o.restante));
    // The offer's title appears only in this spoken text; the drawn lines carry the kind, the
    // discount and the time left.
    const QString acessivel = rotulo + QLatin1Char(' ') + titulo + parteDesconto + QStringLiteral(" · ") + resta;

    // The painted box: radius 8, dark fill, gold border at 70 %.
    class Caixa : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QColor borda = paleta().ouro;
            borda.setAlphaF(0.7);
            p.setPen(QPen(borda, 1));
            p.setBrush(comAlfa255(coresLobby().fundoBanner, 0xEE));
            // The half-pixel inset centres the 1-pixel border on whole pixels, keeping it sharp
            // and inside the widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        }
    };
    auto* caixa = new Caixa;
    caixa->setObjectName(QStringLiteral("oferta-corredor-lobby"));
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(6, 2, 4, 2);
    auto* corpo = new QWidget;
    auto* lc = new QHBoxLayout(corpo);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(6);
    aeronave_ = new Aeronave(this);
    lc->addWidget(aeronave_);
    EstiloTexto e = corpoEstilo(10.5);
    e.cor = paleta().ouro;
    e.peso = 800;
    auto* linhas = new QVBoxLayout;
    linhas->setSpacing(0);
    // The lobby gives the banner a narrow slot: the words shrink to fit rather than lose their end.
    auto* texto = new RotuloTarvix(rotulo + parteDesconto, e, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1, .encolher = true });
    texto->setObjectName(QStringLiteral("oferta-texto"));
    auto* tempo = new RotuloTarvix(resta, e, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1, .encolher = true });
    tempo->setObjectName(QStringLiteral("oferta-resta"));
    linhas->addStretch();
    linhas->addWidget(texto);
    linhas->addWidget(tempo);
    linhas->addStretch();
    lc->addLayout(linhas, 1);
    auto* toque = new ToqueTarvix({ .filho = corpo, .aoTocar = [this] { abrir(); }, .semantica = acessivel, .tamanhoMinimo = 44 });
    toque->setObjectName(QStringLiteral("oferta-abrir"));
    linha->addWidget(toque, 1);
    auto* fecharBotao = new IconeToque({ .icone = Gx::fechar, .rotulo = tx.t(QStringLiteral("fechar")), .aoTocar = [this] { fechar(); }, .cor = paleta().apagado, .tamanho = 14 });
    fecharBotao->setObjectName(QStringLiteral("oferta-fechar"));
    linha->addWidget(fecharBotao);
    conteudo_ = caixa;
    layout()->addWidget(caixa);
    setAccessibleName(acessivel);
    // The airship moves on the window's frame clock, unless motion is reduced.
    if (!animacoesDesligadas())
        if (auto* t = TickerQuadros::de(this))
            inscricao_ = t->inscrever(aeronave_, [eu](std::chrono::microseconds) {
                if (eu && eu->aeronave_)
                    eu->aeronave_->update();
            });
}

void DirigivelOferta::fechar()
{
    if (!oferta_)
        return;
    const QString hoje = hojeLocal();
    QStringList fechadas;
    // Entries from other days are dropped here, so the saved list does not grow from day to day.
    for (const QString& f : Preferencias::instancia().listaTextos(chaveFechadas).value_or(QStringList()))
        if (f.startsWith(hoje))
            fechadas << f;
    fechadas << hoje + QLatin1Char(':') + oferta_->instancia;
    // The list is passed as a parameter because the coroutine keeps its own copy of it; a capture
    // would die with the temporary lambda at the end of the statement.
    estadoApoio::soltar([](QStringList l) -> QCoro::Task<> { co_await Preferencias::instancia().definirListaTextos(chaveFechadas, std::move(l)); }(fechadas));
    // Comes last because clearing the offer also discards the instancia read above.
    mostrar(std::nullopt);
}

void DirigivelOferta::abrir()
{
    if (!oferta_)
        return;
    Som::toque();
    // Takes the banner down without marking the offer as closed, so it may fly again once the
    // interval has passed.
    mostrar(std::nullopt);
    if (registroTelas::registrada(QStringLiteral("TelaLoja")))
        estadoApoio::soltar(Nav::loja(this, jogo_, QStringLiteral("ofertas")));
}
