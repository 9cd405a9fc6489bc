/*
 * Paints the loading screen of a match. atualizar() stores the latest loads and repaints only the
 * front widget, whose paintEvent calls back into pintar(); that draws the header, the own team's
 * row, the "VS", the other row and the tip. pintarFila() splits the roster by team and
 * pintarCarta() draws one player. pintar() refreshes tp_ before anything else because the cards
 * read it, and progressoCarta() feeds both the cards and percentual(), so the two agree on whose
 * load counts.
 */
#include "src/telas/partida/carregamento_tela.h"

#include "plataforma/relogio.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"
#include "src/cenario/cenario_menu.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/temas_mapa.h"
#include "src/partida/sessao/textos_herois.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/partida/camadas/paineis_apoio.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

const QColor kOuro = paleta().ouro;
const QColor kTeal = paleta().ciano;
const QColor kRosa = paleta().rosa;
const QColor kVerde = paleta().verde;
const QColor kClaro = paleta().texto;
const QColor kApagado = paleta().apagado;


} // namespace

int indiceDica(std::int64_t slot, int minuto)
{
    // The remainder takes the sign of the sum, so a negative one is shifted: slot -7 at minute 0
    // gives -1, then 5.
    const std::int64_t i = (slot + minuto) % 6;
    return int(i < 0 ? i + 6 : i);
}

QString linhaDica(const std::vector<JogadorSala>& roster, int slot, const TP& tp, int minuto)
{
    const JogadorSala* meu = JogadorSala::doSlot(roster, slot);
    const QString heroi = meu ? meu->heroiOuVazio() : QString();
    QString texto;
    if (const std::optional<TextoL> c = citacaoHeroi(heroi)) {
        texto = tp.t(*c);
    } else {
        const QStringList dicas = tp.dicas();
        // The index is 0 to 5 whatever the number of tips, so it wraps again: index 5 with 4 tips
        // shows tip 1. An empty list leaves the text empty.
        texto = dicas.isEmpty() ? QString() : dicas.value(indiceDica(slot, minuto) % int(dicas.size()));
    }
    return tp.dicaTitulo() + QStringLiteral(": ") + texto;
}

double progressoCarta(const JogadorSala& entrada, int slot, const std::map<int, int>& cargas, double progresso)
{
    const std::optional<int> s = entrada.slot;
    const auto it = s ? cargas.find(*s) : cargas.end();
    // Reported loads are whole percentages, limited to 0..100: 130 becomes 1.0. An entry without a
    // slot or without a report stays empty, which differs from a reported 0.
    const std::optional<double> reportado = it == cargas.end() ? std::nullopt : std::optional<double>(std::clamp(it->second, 0, 100) / 100.0);
    // The own card takes the larger of the local and the reported load, so 0.4 here with 55
    // reported shows 0.55. The local value has no upper limit here, which is why the bars clamp it
    // again.
    if (s == slot)
        return std::max(std::isfinite(progresso) ? progresso : 0.0, reportado.value_or(0));
    if (reportado)
        return *reportado;
    // With no report, a bot counts as fully loaded and a person as not started.
    return entrada.bot ? 1 : 0;
}

int lugaresDaFila(int jogadores) { return jogadores >= 3 ? std::max(jogadores, 5) : jogadores; }

// The cards, texts and bar over the scenery; it lets the scenery's pointer input through.
class FrenteCarregamento : public QWidget {
public:
    explicit FrenteCarregamento(CarregamentoTela& tela)
        : tela_(tela)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        tela_.pintar(p);
    }

private:
    CarregamentoTela& tela_;
};

CarregamentoTela::CarregamentoTela(std::vector<JogadorSala> roster, int slot, QString arena, std::optional<QString> tema, std::optional<TP> tp, QWidget* pai)
    : QWidget(pai)
    , roster_(std::move(roster))
    , slot_(slot)
    , arena_(std::move(arena))
    , tema_(std::move(tema))
    , tpFixo_(std::move(tp))
    , tp_(tpAtual())
{
    setObjectName(QStringLiteral("carregamento-tela"));
    frente_ = new FrenteCarregamento(*this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new CenarioMenu(Arte::fundoCarregamento(), 0.92, frente_, true));
}

TP CarregamentoTela::tpAtual() const { return tpFixo_ ? *tpFixo_ : TP::de(this); }

void CarregamentoTela::atualizar(const std::map<int, int>& cargas, double progresso)
{
    cargas_ = cargas;
    // A NaN or infinite value would spoil the bar's width, so it is stored as 0.
    progresso_ = std::isfinite(progresso) ? progresso : 0;
    frente_->update();
}

int CarregamentoTela::percentual(int slot) const
{
    const JogadorSala* e = JogadorSala::doSlot(roster_, slot);
    if (!e)
        return 0;
    // Clamped before rounding, since the own load may exceed 1; 0.554 gives 55.
    return int(std::lround(100 * std::clamp(progressoCarta(*e, slot_, cargas_, progresso_), 0.0, 1.0)));
}

QString CarregamentoTela::dica() const
{
    const int minuto = Relogio::atual().agora().toLocalTime().time().minute();
    return linhaDica(roster_, slot_, tpAtual(), minuto);
}

QString CarregamentoTela::rotuloTema() const
{
    const TP tp = tpAtual();
    const TemaMapa t = TemasMapa::de(tema_.value_or(QString()), arena_);
    return tp.temaDoMapa() + QStringLiteral(": ") + t.nome(tp.lingua);
}

void CarregamentoTela::pintar(QPainter& p)
{
    tp_ = tpAtual();
    setAccessibleDescription(rotuloTema());
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tudo(rect());
    p.fillRect(tudo, QColor(0, 0, 0, int(255 * 0.45)));
    const QRectF c = tudo.adjusted(14, 8, -14, -8);

    // Top row: arena 3, theme badge 2, space 1, loading text 2 parts; then the bar.
    const double barraW = 120;
    // The fixed gaps and the bar come off first and the rest is cut into 8 parts. A width of 938
    // leaves 800, so a part is 100: the badge starts at 310, the loading text at 610 and the bar
    // at 818, ending exactly at 938.
    const double livre = std::max(0.0, c.width() - 10 - 8 - barraW);
    const double parte = livre / 8;
    const double topoH = 30;
    const sim::ArenaPtr arena = sim::arenaPorId(arena_.toStdString());
    const QString nomeArena = arena ? maiusculas(tp_.t(arena->nome)) : QString();
    pintarTexto(p, QRectF(c.left(), c.top(), 3 * parte, topoH), nomeArena, tituloEstilo(18, { .cor = kOuro, .espaco = 3 }), { .maxLinhas = 1 });
    {
        const TemaMapa t = TemasMapa::de(tema_.value_or(QString()), arena_);
        const QColor brilho = t.paleta(QStringLiteral("brilho"), kTeal);
        const QString nome = t.nome(tp_.lingua);
        const EstiloTexto e = tituloEstilo(14, { .cor = kClaro, .espaco = 1 });
        // Around the name go a margin of 10 at each side, the diamond of 8 and a gap of 8, plus 2
        // of slack; a long name is held to 2 parts and pintarTexto gets the narrower box.
        const double w = std::min(2 * parte, 20 + 8 + 8 + larguraTexto(nome, e) + 2);
        const QRectF selo(c.left() + 3 * parte + 10, c.top() + 2, std::max(0.0, w), topoH - 4);
        p.setPen(QPen(comAlfa(brilho, 0.7), 1));
        p.setBrush(QColor(0, 0, 0, int(255 * 0.45)));
        p.drawRoundedRect(selo, 6, 6);
        p.save();
        // The origin moves to the diamond's centre so that the rotation turns the square in place.
        p.translate(selo.left() + 10 + 4, selo.center().y());
        p.rotate(45);
        p.fillRect(QRectF(-4, -4, 8, 8), brilho);
        p.restore();
        pintarTexto(p, QRectF(selo.left() + 10 + 8 + 8, selo.top(), std::max(0.0, selo.width() - 36), selo.height()), nome, e, { .maxLinhas = 1 });
    }
    const double xTexto = c.left() + 6 * parte + 10;
    pintarTexto(p, QRectF(xTexto, c.top(), 2 * parte, topoH), tp_.carregando(), corpoEstilo(13, { .cor = kApagado }), { .maxLinhas = 1 });
    const QRectF barra(xTexto + 2 * parte + 8, c.top() + topoH / 2 - 2, barraW, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(comAlfa255(paleta().preto, 115));
    p.drawRoundedRect(barra, 2, 2);
    p.setBrush(kTeal);
    p.drawRoundedRect(QRectF(barra.topLeft(), QSizeF(barraW * std::clamp(progresso_, 0.0, 1.0), 4)), 2, 2);

    // Rows, "VS" and the bottom line.
    const EstiloTexto vs = tituloEstilo(30, { .cor = Qt::white, .espaco = 6 });
    const double vsH = alturaLinhas(vs) + 8;
    const EstiloTexto ed = corpoEstilo(12, { .cor = kClaro });
    const double dicaH = alturaLinhas(ed, 2);
    // Both rows share the height left by the header, the "VS" band and two lines of tip. In a very
    // low window this is 0 and pintarCarta() then draws nothing.
    const double filasH = std::max(0.0, c.height() - topoH - 6 - vsH - 6 - dicaH);
    const double y0 = c.top() + topoH + 6;
    const JogadorSala* meu = JogadorSala::doSlot(roster_, slot_);
    // A viewer who is not in the roster sees team 0 as the own row.
    const int meuTime = meu ? meu->time.value_or(0) : 0;
    pintarFila(p, QRectF(c.left(), y0, c.width(), filasH / 2), meuTime, true);
    const QRectF vsR(c.left(), y0 + filasH / 2 + 4, c.width(), vsH - 8);
    // The glow comes from overlapping strokes, 18 down to 4.5 wide at 6 % each, which add up
    // towards the letters. It is drawn before the text so the white stays on top.
    for (const QColor& g : { kRosa, kTeal }) {
        p.save();
        QPainterPath caminho;
        caminho.addText(0, 0, vs.fonte(), QStringLiteral("VS"));
        p.translate(vsR.center() - caminho.boundingRect().center());
        for (int i = 4; i >= 1; --i)
            p.strokePath(caminho, QPen(comAlfa(g, 0.06), i * 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.restore();
    }
    pintarTexto(p, vsR, QStringLiteral("VS"), vs, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    pintarFila(p, QRectF(c.left(), y0 + filasH / 2 + vsH, c.width(), filasH / 2), meuTime, false);
    pintarTexto(p, QRectF(c.left(), c.bottom() - dicaH, c.width(), dicaH), dica(), ed, { .alinhamento = Qt::AlignCenter, .maxLinhas = 2 });
}

void CarregamentoTela::pintarFila(QPainter& p, const QRectF& r, int meuTime, bool propria)
{
    std::vector<const JogadorSala*> entradas;
    // Keeps roster order; a player without a team compares as -1, not as 0.
    for (const JogadorSala& j : roster_)
        if ((j.time.value_or(-1) == meuTime) == propria)
            entradas.push_back(&j);
    const int lugares = lugaresDaFila(int(entradas.size()));
    if (lugares == 0)
        return;
    // Places, not players, set the width: 3 players in 1000 get five places of 200, so cards of
    // 192 fill the left 600 and the rest stays free.
    const double w = r.width() / lugares;
    for (std::size_t i = 0; i < entradas.size(); ++i) {
        const int time = entradas[i]->time.value_or(0);
        pintarCarta(p, QRectF(r.left() + double(i) * w + 4, r.top(), w - 8, r.height()), *entradas[i], time);
    }
}

void CarregamentoTela::pintarCarta(QPainter& p, const QRectF& r, const JogadorSala& entrada, int time)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const double H = r.height();
    const bool propria = entrada.noSlot(slot_);
    const double prog = progressoCarta(entrada, slot_, cargas_, progresso_);
    const bool pronto = prog >= 1;
    // Team colour is absolute, not relative to the viewer: team 1 is pink on both sides' screens.
    const QColor cor = propria ? kOuro : (time == 1 ? kRosa : kTeal);
    const QString heroi = entrada.heroi.value_or(QStringLiteral("aegis"));
    const sim::HeroiDef& def = sim::heroiPorId(heroi.toStdString());

    p.save();
    QPainterPath forma;
    forma.addRoundedRect(r, 8, 8);
    for (int i = 3; i >= 1; --i)
        p.strokePath(forma, QPen(comAlfa(cor, 0.35 / 3), i * 4.0));
    p.fillPath(forma, comAlfa255(paleta().preto, 138));
    // The clip keeps portrait and shade inside the rounded corners. It is set after the glow,
    // which lies partly outside the card, and lifted before the border, whose outer half it would
    // cut.
    p.setClipPath(forma);
    // Ids from outside only reach the asset keys through the checked builders.
    const QImage retrato = imagemPainel(Arte::retrato(heroi, entrada.skin), this);
    // While there is no portrait, a painted fallback fills the upper 78 %; the lower part lies
    // under the text.
    if (retrato.isNull())
        pintarReservaHeroi(p, QRectF(r.left(), r.top(), r.width(), 0.78 * r.height()), heroi, tp_.lingua);
    else
        pintarCapa(p, r, retrato, QPointF(0, -0.5));
    QLinearGradient sombra(r.topLeft(), r.bottomLeft());
    sombra.setColorAt(0.45, Qt::transparent);
    sombra.setColorAt(1, QColor(0, 0, 0, int(255 * 0.9)));
    p.fillRect(r, sombra);

    const double x = r.left() + 6;
    const double largura = r.width() - 12;
    // y climbs from the bottom edge: load bar, name line, then hero name. Each block takes its
    // height off y before it is drawn, so the order of these steps is the layout.
    double y = r.bottom() - 6 - 4;
    const QColor corBarra = pronto ? kVerde : cor;
    const QRectF barra(x, y, largura, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(comAlfa255(paleta().branco, 31));
    p.drawRoundedRect(barra, 2, 2);
    p.setBrush(corBarra);
    p.drawRoundedRect(QRectF(barra.topLeft(), QSizeF(largura * std::clamp(prog, 0.0, 1.0), 4)), 2, 2);
    y -= 4;
    const EstiloTexto en = corpoEstilo(std::min(0.07 * H, 12.0), { .cor = propria ? kOuro : kClaro });
    // At least 18, the height of the spell icon, so the icon fits the line.
    const double linhaH = std::max(18.0, alturaLinhas(en));
    y -= linhaH;
    double xl = x;
    if (entrada.bot) {
        const EstiloTexto eb = tituloEstilo(10, { .cor = Qt::black });
        const double bw = larguraTexto(tp_.ia(), eb) + 8;
        p.setBrush(kApagado);
        p.drawRoundedRect(QRectF(xl, y + (linhaH - 14) / 2, bw, 14), 3, 3);
        pintarTexto(p, QRectF(xl + 4, y + (linhaH - 14) / 2, bw - 8, 14), tp_.ia(), eb, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        xl += bw + 4;
    } else {
        const QImage liga = imagemPainel(ArtePartida::liga(entrada.liga), this);
        const QRectF caixaLiga(xl, y + (linhaH - 16) / 2, 16, 16);
        if (!liga.isNull())
            pintarCapa(p, caixaLiga, liga);
        else
            pintarEmblema(p, caixaLiga, entrada.liga);
        xl += 16;
    }
    xl += 3;
    const bool temSpell = entrada.spell.has_value();
    // The name gets what is left between the leading badge and the spell icon with its gap of 2.
    const double nomeW = std::max(0.0, x + largura - xl - (temSpell ? 20 : 0));
    pintarTexto(p, QRectF(xl, y, nomeW, linhaH), entrada.nome, en, { .maxLinhas = 1 });
    if (temSpell) {
        const QImage spell = imagemPainel(ArtePartida::iconeCentelha(*entrada.spell), this);
        const QRectF caixaSpell(x + largura - 18, y + (linhaH - 18) / 2, 18, 18);
        if (!spell.isNull())
            pintarCapa(p, caixaSpell, spell);
        else
            pintarHex(p, caixaSpell, cor);
    }
    const EstiloTexto eh = tituloEstilo(std::min(0.09 * H, 16.0));
    const double heroiH = alturaLinhas(eh);
    y -= heroiH;
    pintarTexto(p, QRectF(x, y, largura, heroiH), tp_.t(def.nome), eh, { .maxLinhas = 1 });
    const QString pct = QString::number(std::lround(100 * prog)) + QLatin1Char('%');
    pintarTexto(p, QRectF(r.left(), r.top() + 4, r.width() - 6, 18), pct, tituloEstilo(12, { .cor = pronto ? kVerde : kClaro }),
        { .alinhamento = Qt::AlignRight | Qt::AlignTop, .maxLinhas = 1 });
    p.restore();
    p.save();
    p.setPen(QPen(cor, propria ? 2.5 : 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 8, 8);
    p.restore();
}

#include "moc_carregamento_tela.cpp"
