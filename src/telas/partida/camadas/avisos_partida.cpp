/*
 * Decides which notices the match screen shows and lays them out as pieces of one layer.
 * avisosAtivos() turns the state into a list of names, and CamadaAvisos::atualizar() adds the
 * pieces for those names between comecar() and terminar(). Notices at the top centre share a list
 * of occupied bands, so each is placed with regard to the ones before it, and the resulting
 * positions are written back to the state. Taps on the pieces send messages or open the shop
 * through a guarded pointer to the screen.
 */
#include "src/telas/partida/camadas/avisos_partida.h"

#include "src/partida/hud/momentos_combate.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/pilha_topo.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/telas/partida/camadas/barra_topo.h"
#include "src/telas/partida/camadas/chat_partida.h"
#include "src/telas/partida/camadas/hud_taticas.h"
#include "src/telas/partida/jogo_tela.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {

// The common frame of the notices: a chamfered panel in the field colour, where the caller chooses
// the border and, if needed, another opacity.
void painel(QPainter& p, const QRectF& r, const QColor& borda, double opacidade = 0.88)
{
    EstiloPainel e;
    e.cor = paleta().campo;
    e.borda = borda;
    e.chanfro = 12;
    e.opacidade = opacidade;
    pintarPainel(p, r, e);
}

// Chat, idle and surrender notices concern a player in an online match, so offline matches and
// observers get none of them.
bool social(const VistaPartida& v) { return v.online() && !v.observador(); }
// Shown while the match clock is before the deadline and the idle time is above zero; at the
// deadline itself it is already gone.
bool mostraAfk(const EstadoCliente& e) { return e.relogio < e.avisos().avisoAfkAte && e.avisos().paradoS > 0; }
// Registering a vote hides the invitation at once, even with time left on its deadline.
bool mostraRender(const EstadoCliente& e) { return e.relogio < e.avisos().conviteRenderAte && !e.avisos().votoRegistrado; }
} // namespace

// Maps the block reason to its text. An unknown reason, or the empty one passed when the state has
// none, ends in the general text.
QString textoBarrado(const TP& tp, const QString& motivo)
{
    if (motivo == QLatin1String("devagar"))
        return tp.chatDevagar();
    if (motivo == QLatin1String("sem_chat_livre"))
        return tp.semChatLivre();
    if (motivo == QLatin1String("silenciado"))
        return tp.chatSilenciado();
    return tp.chatBarrado();
}

// No error means the client is still reconnecting, and only that case words it differently for an
// observer. With an error the two known codes have their own text, and any other code gets the
// general failure to join.
QString textoConexao(const TP& tp, const std::optional<QString>& erro, bool observador)
{
    if (!erro)
        return observador ? tp.reconectandoObservador() : tp.reconectando();
    if (*erro == QLatin1String("partida_encerrada"))
        return tp.t(sim::TextoL { "Esta partida já terminou.", "This match has already ended.", "この試合は終了しています。" });
    if (*erro == QLatin1String("session_replaced"))
        return tp.sessaoSubstituida();
    return tp.t(sim::TextoL { "Não foi possível entrar na partida.", "Could not join the match.", "試合に参加できませんでした。" });
}

// Milliseconds as seconds with one decimal and a point in every language: 2340 gives "2.3". A
// negative time gives "0.0".
QString textoRetorno(int ms) { return QString::number(std::max(0, ms) / 1000.0, 'f', 1); }

// Scale and opacity of an announcement for t from 0 to 1 of its life. The scale grows from 0.7 to
// 0.7 + 3.75 * 0.08 = 1 and then stays, so there is no jump at 0.08. The opacity falls over the
// last fifth: t = 0.9 gives 0.5, and t = 1 gives 0. Without animation both are 1 throughout.
std::pair<double, double> movimentoAnuncio(double t, bool animado)
{
    if (!animado)
        return { 1, 1 };
    const double escala = t < 0.08 ? 0.7 + 3.75 * t : 1;
    const double opacidade = t >= 0.8 ? std::max(0.0, (1 - t) * 5) : 1;
    return { escala, opacidade };
}

// Lists the active notices by name and changes nothing. atualizar() looks the same strings up, so
// a name changed on one side alone would silently stop its notice from showing.
QStringList avisosAtivos(const VistaPartida& tela)
{
    const EstadoCliente& e = tela.estado();
    QStringList r;
    if (social(tela)) {
        // The idle warning and the surrender invitation start from the same height, so the first
        // excludes the second. The blocked-chat notice sits elsewhere and can join either.
        if (e.relogio < e.chat().barradoAte)
            r << QStringLiteral("aviso_chat_barrado");
        if (mostraAfk(e))
            r << QStringLiteral("aviso_afk");
        else if (mostraRender(e))
            r << QStringLiteral("aviso_render");
    }
    if (e.relogio < tela.compraRapidaAte() && !e.lojaAqui())
        r << QStringLiteral("aviso_loja_base");
    if (!e.avisos().anuncios.empty())
        r << QStringLiteral("aviso_anuncio");
    // The two names go in together, and atualizar() tests the first alone to draw both.
    if (e.mortoMs() > 0 && !tela.observador())
        r << QStringLiteral("faixa_morte") << QStringLiteral("dica_morte");
    if (e.retornoMs() > 0)
        r << QStringLiteral("aviso_retorno");
    // A lost connection no longer matters once the match has ended. This notice and the autopilot
    // one below are both drawn at y = 60; they cannot meet, as one needs the connection down and
    // the other needs it up.
    if (tela.online() && !tela.conectado() && !e.fim)
        r << QStringLiteral("aviso_conexao");
    if (e.automatico() && tela.conectado())
        r << QStringLiteral("aviso_piloto");
    if (!tela.online() && !tela.observador() && e.tempoPartidaS() < 6)
        r << QStringLiteral("aviso_treino");
    return r;
}

CamadaAvisos::CamadaAvisos(JogoTela& tela)
    : CamadaPecas(QStringLiteral("camada-avisos"), &tela)
    , tela_(tela)
    , falas_(new FalasNaTela(tela.estado(), tela.tp(), this))
{
}

// Size of a text panel: 16 of padding on each side, 11 above and below, 26 more for an icon and 2
// spare so that rounding does not wrap the text. A text of 200 x 18 with an icon gives 260 x 40.
// painelTexto() draws with the same margins, so the two must change together.
QSizeF CamadaAvisos::medidaPainelTexto(double largura, const QString& texto, double tamanho, int peso, bool icone)
{
    const double extra = icone ? 26 : 0;
    const QSizeF m = medirTexto(texto, corpoEstilo(tamanho, { .peso = peso }), largura - 32 - extra);
    return { std::min(largura, m.width() + 32 + extra + 2), m.height() + 22 };
}

// Adds a text panel centred across the box and returns its height. The box gives the largest width
// and an anchor, so its own height may be 0: with centroTopo the panel hangs from the top edge,
// otherwise it stands on the bottom edge and grows upward.
double CamadaAvisos::painelTexto(const QString& nome, QRectF caixa, bool centroTopo, const QString& texto, const QColor& borda, double tamanho,
    int peso, std::optional<Gx> icone)
{
    const EstiloTexto et = corpoEstilo(tamanho, { .peso = peso });
    const double extra = icone ? 26 : 0;
    const QSizeF m = medidaPainelTexto(caixa.width(), texto, tamanho, peso, icone.has_value());
    const double w = m.width();
    const double h = m.height();
    const double y = centroTopo ? caixa.top() : caixa.bottom() - h;
    // The painter runs after this method has returned, so it captures its values by copy.
    por(nome, QRect(int(caixa.center().x() - w / 2), int(y), int(std::ceil(w)), int(std::ceil(h))), [=](QPainter& p, const QSizeF& s) {
        painel(p, QRectF(QPointF(), s), borda);
        // With an icon the text starts at 16 + 26 = 42, leaving 8 between the 18 wide icon and the
        // text.
        double x = 16;
        if (icone) {
            pintarIcone(p, QRectF(x, s.height() / 2 - 9, 18, 18), *icone, borda);
            x += extra;
        }
        OpcoesTexto o;
        o.alinhamento = icone ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        pintarTexto(p, QRectF(x, 11, s.width() - x - 16, s.height() - 22), texto, et, o);
    });
    return h;
}

// Lays out the whole layer again from the current state and size. The order matters at the top
// centre: the target panel claims its band first, then the idle or surrender notice, and last the
// group that empilharTopo() places around them.
void CamadaAvisos::atualizar(const VistaPartida& vista)
{
    comecar();
    const EstadoCliente& e = vista.estado();
    const TP& tp = vista.tp();
    const double W = width(), H = height();
    const QStringList ativos = avisosAtivos(vista);
    // Tap handlers may run after the screen has gone, so they hold a guarded pointer and test it
    // before use.
    QPointer<JogoTela> t(&tela_);
    const auto tem = [&](const char* n) { return ativos.contains(QLatin1String(n)); };

    // The recent chat lines float at the left, a third of the way down.
    falas_->atualizar(tp);
    const QSize falas = falas_->sizeHint();
    falas_->setGeometry(10, int(0.3 * H), falas.width(), falas.height());
    falas_->setVisible(falas.height() > 0);
    incluir(falas_);

    if (tem("aviso_chat_barrado"))
        painelTexto(QStringLiteral("aviso_chat_barrado"), QRectF(0, 0.3 * H, W, 0), true, textoBarrado(tp, e.chat().motivoBarrado.value_or(QString())),
            paleta().erro, 13.5);
    // The top bar's target panel holds its place: the top-centre notices go below it.
    std::vector<FaixaVertical> ocupadas;
    if (alvoMostrado(e))
        ocupadas.push_back({ kTopoAlvo, kTopoAlvo + kAlturaAlvo });
    if (tem("aviso_afk")) {
        const QString texto = e.avisos().afkMarcado ? tp.afkMarcado() : tp.afkAviso(e.avisos().paradoS);
        // The height is needed to find a free place, so the text is measured before drawing, with
        // the same width, size and weight that painelTexto() gets below.
        const double y = livreAbaixo(0.2 * H, medidaPainelTexto(0.6 * W, texto, 14, 700, false).height(), ocupadas);
        const double h = painelTexto(QStringLiteral("aviso_afk"), QRectF(0.2 * W, y, 0.6 * W, 0), true, texto, paleta().erro, 14, 700);
        ocupadas.push_back({ y, y + h });
    } else if (tem("aviso_render")) {
        const QString texto = tp.renderConvite(e.avisos().votosRender, e.avisos().votantes);
        const EstiloTexto et = corpoEstilo(14, { .peso = 700 });
        const double w = std::min(0.6 * W, medirTexto(texto, et, 0.6 * W - 32).width() + 34);
        const double ht = medirTexto(texto, et, w - 32).height();
        // From the top: 12 of padding, the text, a gap of 10, the 40 high buttons and 12 of
        // padding. The buttons below repeat the 12 + text + 10 offset.
        const double h = 12 + ht + 10 + 40 + 12;
        const QRectF r(W / 2 - w / 2, livreAbaixo(0.2 * H, h, ocupadas), w, h);
        ocupadas.push_back({ r.top(), r.bottom() });
        por(QStringLiteral("aviso_render"), r.toAlignedRect(), [=](QPainter& p, const QSizeF& s) {
            painel(p, QRectF(QPointF(), s), paleta().ouro);
            OpcoesTexto o;
            o.alinhamento = Qt::AlignCenter;
            pintarTexto(p, QRectF(16, 12, s.width() - 32, ht), texto, et, o);
        });
        // Returns the tap handler for one answer. The vote is recorded in the state before the
        // rebuild, because mostraRender() drops the invitation on that record.
        const auto voto = [t](bool v) {
            return [t, v] {
                if (!t)
                    return;
                t->enviar(protocolo::cliente::render(v));
                t->estado().registrarVoto();
                t->reconstruir();
            };
        };
        // The same flag picks the look and the vote: the primary button is the yes. The 96 wide
        // buttons start at W / 2 - 100 and W / 2 + 4, which leaves 8 between them and centres the
        // pair.
        const auto botao = [&](const QString& nome, const QString& rotulo, bool primario, double x) {
            por(
                nome, QRect(int(x), int(r.top() + 12 + ht + 10), 96, 40),
                [=](QPainter& p, const QSizeF& s) {
                    const CoresBotao& cb = estilos().botao.de(primario ? VarianteBotao::primario : VarianteBotao::secundario);
                    pintarBotao(p, QRectF(QPointF(), s), cb, estilos().botao.chanfro);
                    OpcoesTexto o;
                    o.alinhamento = Qt::AlignCenter;
                    pintarTexto(p, QRectF(QPointF(), s), rotulo, tituloEstilo(13, { .cor = cb.texto }), o);
                },
                voto(primario))
                ->setAccessibleName(rotulo);
        };
        botao(QStringLiteral("render_sim"), tp.t(sim::TextoL { "SIM", "YES", "はい" }), true, W / 2 - 100);
        botao(QStringLiteral("render_nao"), tp.t(sim::TextoL { "NÃO", "NO", "いいえ" }), false, W / 2 + 4);
    }
    // Anchored by its bottom edge 110 above the layer's end, so a longer text grows upward.
    if (tem("aviso_loja_base"))
        painelTexto(QStringLiteral("aviso_loja_base"), QRectF(0, 0, W, H - 110), false, tp.lojaSoNaBase(), paleta().ouro, 13.5, 500, Gx::loja);
    // The top-centre notices are placed together so that none covers another.
    const double baseBarra = tem("aviso_treino") ? 56 : basePlacarTopo(e);
    // The ribbon goes below the top bar, never higher than 34. In training the bar's end is taken
    // as 56, the bottom of the label drawn at 38 with a height of 18.
    const double yFitaProprio = std::max(34.0, baseBarra + kFolgaTopo);
    std::vector<PedidoTopo> pedidos;
    // The kill banners are only placed here, not drawn; their position leaves through
    // posicoesTopo. With the death ribbon present they ask for the spot just below its 72.
    if (!e.avisos().faixas.empty()) {
        const double y = tem("faixa_morte") ? yFitaProprio + 72 + kFolgaTopo : 0.16 * H;
        pedidos.push_back({ AvisoTopo::faixas, y, FaixasAbate::alturaPilha(e) * 1.08 + 3, e.avisos().faixas.front().em });
    }
    // Style and options are shared by the measuring and the drawing, so that the height reserved
    // is the height the text takes.
    const EstiloTexto estiloAnuncio = tituloEstilo(18, { .espaco = 1 });
    OpcoesTexto opcoesAnuncio;
    opcoesAnuncio.alinhamento = Qt::AlignCenter;
    opcoesAnuncio.maxLinhas = 2;
    const double larguraAnuncio = 0.64 * W;
    double alturaAnuncio = 0;
    if (tem("aviso_anuncio")) {
        // Of the queued announcements the last one is shown. Its text loses 64 of the width to the
        // icon and padding, the same amount the painter takes off.
        alturaAnuncio = medirTexto(e.avisos().anuncios.back().texto, estiloAnuncio, larguraAnuncio - 32 - 32, opcoesAnuncio).height() + 24;
        pedidos.push_back({ AvisoTopo::anuncio, 0.18 * H, alturaAnuncio, e.avisos().anuncios.back().em });
    }
    if (tem("faixa_morte")) {
        // Without a recorded death the arrival time is worked out from the countdown: at clock
        // 100, with 10000 ms in total and 7000 left, it is 97.
        const double chegada = e.avisos().ultimaMorte ? e.avisos().ultimaMorte->em : e.relogio - (e.avisos().mortoMsTotal - e.mortoMs()) / 1000.0;
        pedidos.push_back({ AvisoTopo::fitaMorte, yFitaProprio, 72, chegada });
    }
    const std::vector<double> ys = empilharTopo(ocupadas, pedidos);
    PosicoesTopo pos;
    // ys runs parallel to pedidos, one position for each request in the same order. The
    // conditional picks the field to assign, and a notice that made no request keeps its field
    // unset.
    for (std::size_t i = 0; i < pedidos.size(); ++i)
        (pedidos[i].qual == AvisoTopo::faixas ? pos.faixas : pedidos[i].qual == AvisoTopo::anuncio ? pos.anuncio : pos.fitaMorte) = ys[i];
    // Stored even when nothing was requested, which clears the positions of the previous layout.
    tela_.estado().avisos().posicoesTopo = pos;
    if (tem("aviso_anuncio")) {
        const Anuncio& a = e.avisos().anuncios.back();
        // Share of the 3.2 seconds of life already spent, held to 0..1: 1.6 seconds after the
        // start gives 0.5.
        const double tt = std::clamp((e.relogio - a.em) / 3.2, 0.0, 1.0);
        // Three cases: gold when the announcement takes no side, cyan when it is good for the
        // player and the error colour when it is bad.
        const QColor c = !a.bom ? paleta().ouro : *a.bom ? paleta().ciano
                                                 : paleta().erro;
        Gx icone = Gx::estrela;
        if (a.tipo == QLatin1String("torre") || a.tipo == QLatin1String("nucleo") || a.tipo == QLatin1String("inibidor"))
            icone = Gx::torre;
        else if (a.tipo == QLatin1String("sentinela"))
            icone = Gx::olho;
        else if (a.tipo == QLatin1String("colosso"))
            icone = Gx::escudo;
        else if (a.tipo == QLatin1String("render"))
            icone = Gx::bandeira;
        // Plain names: clang before 16 cannot capture a structured binding in the lambda below.
        const std::pair<double, double> movimento = movimentoAnuncio(tt, FaixasAbate::animado(e));
        const double escala = movimento.first;
        const double opacidade = movimento.second;
        const EstiloTexto et = estiloAnuncio.comCor(c);
        const double w = larguraAnuncio;
        const OpcoesTexto o = opcoesAnuncio;
        const QString texto = a.texto;
        // The piece starts at 0.18 of the width and takes 0.64, so it is centred. The position can
        // be dereferenced because the same notice made a request above.
        PecaHud* pc = por(QStringLiteral("aviso_anuncio"), QRect(int(0.18 * W), int(*pos.anuncio), int(w), int(alturaAnuncio)),
            [=](QPainter& p, const QSizeF& s) {
                // Moving the origin to the centre and back makes the panel grow from its middle
                // rather than from its corner.
                p.translate(s.width() / 2, s.height() / 2);
                p.scale(escala, escala);
                p.translate(-s.width() / 2, -s.height() / 2);
                // The panel shrinks to a short text inside the wider piece. The text starts at 44,
                // after the icon that ends at 38.
                const double lt = std::min(s.width() - 64, larguraTexto(texto, et));
                const double lp = lt + 32 + 32;
                const QRectF r(s.width() / 2 - lp / 2, 0, lp, s.height());
                painel(p, r, c, 0.8);
                pintarIcone(p, QRectF(r.left() + 14, s.height() / 2 - 12, 24, 24), icone, c);
                pintarTexto(p, QRectF(r.left() + 44, 12, lt + 4, s.height() - 24), texto, et, o);
            });
        pc->opacidade = opacidade;
    }
    if (tem("faixa_morte")) {
        const double Wm = larguraMinimapa(H, e.controles.escalaMinimapa);
        // The ribbon keeps clear of a minimap's width plus 18 on both sides, within 240 to 430: a
        // width of 800 with a minimap of 200 gives 800 - 436 = 364.
        const double w = std::clamp(W - 2 * (Wm + 18), 240.0, 430.0);
        QPointer<JogoTela> tt2 = t;
        // Unlike the panels above, the ribbon and the hint read the state when they paint, hence
        // the guarded pointer in their painters too.
        por(QStringLiteral("faixa_morte"), QRect(int(W / 2 - w / 2), int(*pos.fitaMorte), int(w), 72), [tt2](QPainter& p, const QSizeF& s) {
            if (tt2)
                FaixaMorte::pintar(p, s, tt2->estado(), tt2->tp());
        });
        const double wd = std::min(0.72 * W, 540.0);
        PecaHud* d = por(
            QStringLiteral("dica_morte"), QRect(int(W / 2 - wd / 2), int(H - 126 - 48), int(wd), 48),
            [tt2](QPainter& p, const QSizeF& s) {
                if (tt2)
                    DicaMorte::pintar(p, s, tt2->estado(), tt2->tp());
            },
            [t] {
                if (t)
                    t->abrirLoja();
            });
        d->setAccessibleName(DicaMorte::rotuloLoja(tp));
    }
    if (tem("aviso_retorno")) {
        const QString texto = tp.retornando() + QLatin1Char(' ') + textoRetorno(e.retornoMs());
        const EstiloTexto et = tituloEstilo(13, { .cor = coresPartida().avisoRetorno });
        const double w = std::min(W - 40, larguraTexto(texto, et) + 32);
        OpcoesTexto o;
        o.alinhamento = Qt::AlignCenter;
        o.maxLinhas = 2;
        const double h = medirTexto(texto, et, w - 32, o).height() + 14;
        // Above the tactics row when it shows.
        double base = H - 150;
        // The row belongs to another layer, so its top is converted from the screen's coordinates
        // to this one's. The min() can only move the notice up from H - 150.
        if (const QWidget* taticas = tela_.camada(QStringLiteral("camada-hud-taticas")); taticas && taticas->isVisibleTo(&tela_))
            base = std::min(base, double(mapFrom(&tela_, QPoint(0, baseLinhaTaticas(tela_))).y() - kAlturaTaticas - 6));
        por(QStringLiteral("aviso_retorno"), QRect(int(W / 2 - w / 2), int(base - h), int(w), int(h)), [=](QPainter& p, const QSizeF& s) {
            QPainterPath f;
            // A radius of half the height makes a pill, and the half-pixel inset keeps the 1 wide
            // outline inside the piece.
            f.addRoundedRect(QRectF(QPointF(), s).adjusted(0.5, 0.5, -0.5, -0.5), s.height() / 2, s.height() / 2);
            p.fillPath(f, QColor(0, 0, 0, 179));
            p.setPen(QPen(comOpacidade(coresPartida().avisoRetorno, 0.6), 1));
            p.drawPath(f);
            pintarTexto(p, QRectF(16, 7, s.width() - 32, s.height() - 14), texto, et, o);
        });
    }
    if (tem("aviso_conexao"))
        painelTexto(QStringLiteral("aviso_conexao"), QRectF(0, 60, W, 0), true, textoConexao(tp, e.erro, vista.observador()), paleta().erro, 14);
    if (tem("aviso_piloto")) {
        const QString texto = tp.autoLigado();
        const QString link = tp.assumir();
        const EstiloTexto et = corpoEstilo(14);
        const EstiloTexto el = corpoEstilo(14, { .cor = paleta().ouro, .peso = 700 });
        const double lt = larguraTexto(texto, et), ll = larguraTexto(link, el);
        // 18 of padding on each side, the text, a gap of 12 and the link, limited to the layer's
        // width less 40.
        const double w = std::min(W - 40, lt + 12 + ll + 36);
        const QRect r(int(W / 2 - w / 2), 60, int(w), 46);
        por(QStringLiteral("aviso_piloto"), r, [=](QPainter& p, const QSizeF& s) {
            painel(p, QRectF(QPointF(), s), paleta().ouro);
            pintarTexto(p, QRectF(18, 0, lt + 2, s.height()), texto, et);
        });
        // The link is a piece of its own, so only it takes the tap. The tap just sends the
        // request; the notice stays for as long as the state reports the autopilot on.
        por(
            QStringLiteral("assumir_piloto"), QRect(int(r.right() - 18 - ll), 60 + 8, int(ll + 4), 30),
            [=](QPainter& p, const QSizeF& s) { pintarTexto(p, QRectF(QPointF(), s), link, el); },
            [t] {
                if (t)
                    t->enviar(protocolo::cliente::piloto(false));
            })
            ->setAccessibleName(link);
    }
    // This label's bottom edge, 38 + 18 = 56, is the value used above to place the death ribbon;
    // move both together.
    if (tem("aviso_treino"))
        por(QStringLiteral("aviso_treino"), QRect(int(W / 2 - 100), 38, 200, 18), [texto = tp.texto205(QStringLiteral("mobile_treino"))](QPainter& p, const QSizeF& s) {
            OpcoesTexto o;
            o.alinhamento = Qt::AlignCenter;
            pintarTexto(p, QRectF(QPointF(), s), texto, corpoEstilo(10, { .cor = paleta().apagado }), o);
        });
    // Closes the pass opened by comecar(); pieces for this layout must be added before it.
    terminar();
}

#include "moc_avisos_partida.cpp"
