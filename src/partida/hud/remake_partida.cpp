/*
 * Shows a remake vote over the match: a panel with the votes and a countdown while it is open,
 * then a banner with the result. Messages from the stream replace the kept vote state, and every
 * change of state goes through `reconstruir`, which throws the old content away, builds the new
 * one and has it placed. A repeating timer rebuilds the open panel so the seconds move. A refused
 * or cancelled result removes itself after a delay, while an approved one stays up.
 */
#include "src/partida/hud/remake_partida.h"

#include "src/l10n/textos.h"
#include "src/servicos/widgets_arte.h"

#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor kVerde = paleta().verde;
const QColor kVermelho = paleta().erro;

// One person of the vote row: a 28-pt person icon with an exit mark for the players who left,
// in a 30-pt box whose label is what screen readers say.
QWidget* boneco(QColor cor, const QString& rotulo, bool saiu)
{
    auto* caixa = new QWidget;
    caixa->setFixedSize(30, 30);
    caixa->setAccessibleName(rotulo);
    caixa->setToolTip(rotulo);
    auto* pessoa = new IconeTarvix(Gx::perfil, 28, cor, caixa);
    pessoa->setGeometry(1, 1, 28, 28);
    pessoa->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (saiu) {
        auto* marca = new IconeTarvix(Gx::sair, 13, paleta().branco, caixa);
        marca->setGeometry(17, 17, 13, 13);
    }
    return caixa;
}

// The 1-pixel line leaves 4 pixels free on each side of the 9-pixel box. A plain child widget does
// not fill its own background, so auto fill is what makes the palette colour show.
QWidget* separador()
{
    auto* s = new QWidget;
    s->setFixedSize(9, 26);
    auto* linha = new QWidget(s);
    linha->setGeometry(4, 0, 1, 26);
    linha->setAutoFillBackground(true);
    QPalette p = linha->palette();
    p.setColor(QPalette::Window, comAlfa(paleta().apagado, 0.5));
    linha->setPalette(p);
    return s;
}

} // namespace


QString textoFimRefeita(const QWidget* contexto) { return maiusculas(Textos::de(contexto).t(QStringLiteral("fm_refeita"))); }

RemakePartida::RemakePartida(Fluxo<Json>& mensagens, std::function<void(const Json&)> enviar, int meuTime, QWidget* pai)
    : QWidget(pai)
    , mensagens_(mensagens)
    , enviar_(std::move(enviar))
    , meuTime_(meuTime)
{
    setObjectName(QStringLiteral("remake"));
    recebidoEm_ = Relogio::atual().monotonoMs();
    QPointer<RemakePartida> eu(this);
    // The guarded pointer covers a message delivered after the widget is gone. A message that
    // throws is logged and dropped, so the exception does not reach the stream that delivers it.
    assinatura_ = mensagens_.escutar(this, [eu](const Json& m) {
        if (!eu)
            return;
        try {
            eu->receber(m);
        } catch (const std::exception& e) {
            qCWarning(logPartida) << "remake message lost:" << e.what();
        }
    });
    reconstruir();
}

RemakePartida::~RemakePartida()
{
    // The timer callbacks hold a bare `this`, so both timers are cancelled here along with the
    // subscription.
    mensagens_.cancelar(assinatura_);
    atualizar_.cancelar();
    ocultar_.cancelar();
}

void RemakePartida::receber(const Json& m)
{
    const std::string t = json::texto(m, "t");
    if (t == "ola") {
        // The team is taken only when it is a number; otherwise the one from the constructor
        // stays. Nothing is rebuilt, because the team only affects the wording of an approved
        // banner.
        if (const Json& tm = json::em(m, "time"); tm.is_number())
            meuTime_ = protocolo::inteiro(m, "time");
        return;
    }
    if (t != "remake")
        return;
    // Both timers belong to the previous state. A hide timer left from a refused vote would wipe a
    // new vote off the screen, and an old refresh would go on rebuilding after the vote closed.
    ocultar_.cancelar();
    atualizar_.cancelar();
    remake_ = protocolo::Remake::de(m);
    recebidoEm_ = Relogio::atual().monotonoMs();
    if (remake_->aberta()) {
        // A null `meu_voto` leaves the local vote alone, so a choice just tapped is not forgotten
        // when a message arrives without it. A value that is not a string is kept as its JSON
        // text; the panel only checks that some vote exists. Closing the vote clears it, so the
        // next one offers the buttons again.
        if (const Json& v = json::em(m, "meu_voto"); !v.is_null())
            meuVoto_ = v.is_string() ? qs(v.get<std::string>()) : qs(v.dump());
    } else {
        meuVoto_.reset();
    }
    reconstruir();
    if (remake_->aberta()) {
        atualizar_ = Relogio::atual().aCada(this, std::chrono::milliseconds(refrescoMs), [this] { reconstruir(); });
    } else if (!remake_->aprovada()) {
        // Only a refused or cancelled result gets this timer. Dropping `remake_` makes `mostra`
        // answer `nada`, so the rebuild leaves nothing on screen.
        ocultar_ = Relogio::atual().depois(this, std::chrono::milliseconds(ocultarMs), [this] {
            remake_.reset();
            reconstruir();
        });
    }
}

void RemakePartida::votar(bool sim)
{
    // The vote is recorded and the panel rebuilt before sending, so the buttons are gone at once
    // and the same vote cannot be tapped twice. The counts do not move here; they change with the
    // next message.
    meuVoto_ = sim ? QStringLiteral("sim") : QStringLiteral("nao");
    reconstruir();
    if (enviar_)
        enviar_(protocolo::cliente::remake(sim));
}

RemakePartida::Mostra RemakePartida::mostra() const
{
    if (!remake_)
        return Mostra::nada;
    return remake_->aberta() ? Mostra::painel : Mostra::faixa;
}

int RemakePartida::restanteS() const
{
    if (!remake_)
        return 0;
    // The countdown runs from the arrival of the last message, using the time elapsed on the local
    // monotonic clock, so each new message restarts its base.
    return protocolo::segundosRestantes(remake_->ateMs, Relogio::atual().monotonoMs() - recebidoEm_);
}

RemakePartida::Icones RemakePartida::icones() const
{
    Icones i;
    if (!remake_)
        return i;
    i.sim = remake_->sim;
    i.nao = remake_->nao;
    // With 5 voters, 2 yes and 1 no, 2 are still missing, if `maxIcones` allows it. Should the
    // votes exceed the voters, the lower bound gives 0 instead of a negative count.
    i.faltam = std::clamp(remake_->eleitores - remake_->sim - remake_->nao, 0, maxIcones);
    i.ausentes = std::min(int(remake_->ausentes.size()), maxIcones);
    return i;
}

// Needs `remake_` set, as it is read without a check; `reconstruir` calls this only when `mostra`
// says the vote is open. The result has no parent until `reconstruir` adopts it.
QWidget* RemakePartida::painel()
{
    const Textos tx = Textos::de(this);
    const protocolo::Remake& r = *remake_;
    auto* corpo = new QWidget;
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    auto* topo = new QHBoxLayout;
    topo->setSpacing(10);
    auto* icone = new IconeTarvix(Gx::atualizar, 26, paleta().ouro);
    topo->addWidget(new ImagemArte(QStringLiteral("assets/art/ui/fim/remake.webp"), icone, AjusteImagem::conter, Qt::AlignCenter, 34.0, 34.0));
    topo->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("rm_titulo"))), tituloEstilo(18, { .cor = paleta().ouro })), 1);
    col->addLayout(topo);

    auto* regra = new QWidget;
    regra->setFixedHeight(1);
    regra->setAutoFillBackground(true);
    QPalette pr = regra->palette();
    pr.setColor(QPalette::Window, comAlfa(paleta().ouro, 0.6));
    regra->setPalette(pr);
    col->addWidget(regra);

    const int saiu = int(r.ausentes.size());
    // Zero or one absentee uses the fixed sentence; from two on, the text carries the number.
    const QString texto = saiu < 2 ? tx.t(QStringLiteral("rm_texto")) : tx.t(QStringLiteral("rm_texto_n"), { { QStringLiteral("n"), QString::number(saiu) } });
    auto* t = new RotuloTarvix(texto, corpoEstilo(13.5, { .cor = paleta().texto }));
    t->setObjectName(QStringLiteral("remake-texto"));
    col->addWidget(t);

    auto* linhaIcones = new QWidget;
    linhaIcones->setObjectName(QStringLiteral("remake-icones"));
    auto* fluxo = new LayoutFluxo(4, 4, Qt::AlignLeft, linhaIcones);
    const Icones n = icones();
    for (int i = 0; i < n.sim; ++i)
        fluxo->addWidget(boneco(kVerde, tx.t(QStringLiteral("rm_voto_sim")), false));
    for (int i = 0; i < n.nao; ++i)
        fluxo->addWidget(boneco(kVermelho, tx.t(QStringLiteral("rm_voto_nao")), false));
    for (int i = 0; i < n.faltam; ++i)
        fluxo->addWidget(boneco(comAlfa(paleta().apagado, 0.45), tx.t(QStringLiteral("rm_voto_falta")), false));
    // The separator depends on the true number of absentees, while the icons after it stop at the
    // capped one, so the sentence above may state more people than are drawn.
    if (saiu > 0) {
        fluxo->addWidget(separador());
        for (int i = 0; i < n.ausentes; ++i)
            fluxo->addWidget(boneco(paleta().rosa, tx.t(QStringLiteral("rm_saiu")), true));
    }
    col->addWidget(linhaIcones);

    auto* barraLinha = new QHBoxLayout;
    // The divisor is at least 1, so a message needing 0 votes does not divide by zero. With 3 of 4
    // votes the bar is at 0.75; 5 of 4 would be 1.25 and is clamped to full.
    const double fracao = double(r.sim) / double(std::max(1, r.precisa));
    barraLinha->addWidget(new BarraProgresso(std::clamp(fracao, 0.0, 1.0), paleta().ouro, comAlfa(paleta().linha, 0.8), 8), 1);
    auto* seg = new RotuloTarvix(tx.t(QStringLiteral("rm_segundos"), { { QStringLiteral("s"), QString::number(restanteS()) } }),
        corpoEstilo(13, { .cor = paleta().apagado, .peso = 700 }));
    seg->setObjectName(QStringLiteral("remake-segundos"));
    barraLinha->addWidget(seg);
    col->addLayout(barraLinha);

    col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("rm_votos"), { { QStringLiteral("s"), QString::number(r.sim) }, { QStringLiteral("p"), QString::number(r.precisa) } }),
        corpoEstilo(13, { .cor = paleta().apagado })));

    // The waiting line goes both to players who have voted and to those who may not vote.
    if (r.possoVotar && !meuVoto_) {
        auto* botoes = new QHBoxLayout;
        botoes->setSpacing(10);
        auto* nao = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("rm_nao")), .aoTocar = [this] { votar(false); }, .variante = VarianteBotao::secundario, .largo = true });
        nao->setObjectName(QStringLiteral("remake-nao"));
        auto* sim = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("rm_sim")), .aoTocar = [this] { votar(true); }, .variante = VarianteBotao::ouro, .largo = true });
        sim->setObjectName(QStringLiteral("remake-sim"));
        botoes->addWidget(nao, 1);
        botoes->addWidget(sim, 1);
        col->addLayout(botoes);
    } else {
        auto* espera = new RotuloTarvix(tx.t(QStringLiteral("rm_aguardando")), corpoEstilo(13, { .cor = paleta().ciano }), { .alinhamento = Qt::AlignCenter });
        espera->setObjectName(QStringLiteral("remake-aguardando"));
        col->addWidget(espera);
    }
    auto* p = new PainelTarvix(corpo, QMarginsF(18, 16, 18, 16), EstiloPainel { paleta().superficie, comAlfa(paleta().ouro, 0.7), 12, 0.95 });
    p->setAccessibleName(tx.t(QStringLiteral("rm_titulo")));
    return p;
}

QWidget* RemakePartida::faixa()
{
    const Textos tx = Textos::de(this);
    const protocolo::Remake& r = *remake_;
    QString texto;
    QColor cor;
    // The last branch takes every closed state that is neither approved nor cancelled. Like
    // `painel`, this needs `remake_` set.
    if (r.aprovada()) {
        texto = tx.t(r.time == meuTime_ ? QStringLiteral("rm_aprovada") : QStringLiteral("rm_aprovada_outro"));
        cor = paleta().ouro;
    } else if (r.cancelada()) {
        texto = tx.t(QStringLiteral("rm_cancelada"));
        cor = paleta().ciano;
    } else {
        texto = tx.t(QStringLiteral("rm_recusada"));
        cor = paleta().apagado;
    }
    auto* rotulo = new RotuloTarvix(texto, tituloEstilo(15, { .cor = cor }), { .alinhamento = Qt::AlignCenter });
    rotulo->setObjectName(QStringLiteral("remake-faixa"));
    auto* p = new PainelTarvix(rotulo, QMarginsF(20, 12, 20, 12), EstiloPainel { paleta().superficie, comAlfa(cor, 0.7), 12, 0.92 });
    p->setAccessibleName(texto);
    return p;
}

void RemakePartida::reconstruir()
{
    if (conteudo_) {
        // Its button may be the one being tapped: it goes on a later turn.
        conteudo_->hide();
        conteudo_->setParent(nullptr);
        conteudo_->deleteLater();
        conteudo_ = nullptr;
    }
    switch (mostra()) {
    case Mostra::nada:
        break;
    case Mostra::painel:
        conteudo_ = painel();
        break;
    case Mostra::faixa:
        conteudo_ = faixa();
        break;
    }
    if (conteudo_) {
        // Giving a widget a new parent hides it, so `show` has to come after.
        conteudo_->setParent(this);
        conteudo_->show();
    }
    posicionar();
    if (conteudo_ && QAccessible::isActive()) {
        QAccessibleEvent ev(conteudo_, QAccessible::Alert);
        QAccessible::updateAccessibility(&ev);
    }
}

void RemakePartida::posicionar()
{
    // With nothing to show, the mask shrinks to a single corner pixel, so taps elsewhere reach
    // what lies below.
    if (!conteudo_) {
        setMask(QRegion(0, 0, 1, 1));
        return;
    }
    const bool ehPainel = mostra() == Mostra::painel;
    // The width is settled first because wrapped text makes the height depend on it. A panel in a
    // 1000-wide widget gets 470 and x = 265; in a 400-wide one it gets 368, leaving 16 at each
    // side. Below 232 the width holds at 200. At height 800, a 300-high panel lands at y = 50 and
    // a banner at y = 100.
    const int largura = std::min(ehPainel ? 470 : 520, std::max(200, width() - 32));
    const int altura = conteudo_->hasHeightForWidth() ? conteudo_->heightForWidth(largura) : conteudo_->sizeHint().height();
    const int x = (width() - largura) / 2;
    // The panel sits in the upper half, the banner nearer the top.
    const int y = ehPainel ? std::max(16, (height() / 2 - altura) / 2) : std::max(12, height() / 8);
    conteudo_->setGeometry(x, y, largura, std::max(altura, conteudo_->minimumSizeHint().height()));
    // Taps outside the panel reach the match below.
    setMask(QRegion(conteudo_->geometry()));
}

// Only the placement depends on the size, so the content is kept and not rebuilt.
void RemakePartida::resizeEvent(QResizeEvent*) { posicionar(); }

#include "moc_remake_partida.cpp"
