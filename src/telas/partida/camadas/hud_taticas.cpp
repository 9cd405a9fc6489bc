/*
 * Builds the row of tactic buttons above the HUD bar and runs the training tools menu. On a
 * refresh the match state becomes a list of button descriptions, which are measured, centred and
 * placed as pieces whose taps send a protocol message through the match screen. The training menu
 * is a coroutine that waits for a choice and then sends it. Both paths hold the screen through a
 * guarded pointer, because a tap or a choice can arrive after it is gone.
 */
#include "src/telas/partida/camadas/hud_taticas.h"

#include "sim/src/dados/itens.h"
#include "src/partida/hud/hud_desktop.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "ui/kit/formularios.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
} // namespace

std::vector<BotaoTatico> botoesTaticos(const VistaPartida& tela)
{
    const EstadoCliente& e = tela.estado();
    const std::string l = ss(tela.tp().lingua);
    std::vector<BotaoTatico> r;
    if (const auto f = e.frasco()) {
        const int ms = e.frascoMs();
        const QString nome = qs(sim::rotuloFrasco(*f).em(l));
        // The wait is rounded up to whole seconds: 1 ms shows 1 s and 1500 ms shows (1500 + 999) /
        // 1000 = 2 s. The sum is done in 64 bits so that adding 999 cannot overflow.
        r.push_back({ QStringLiteral("tatica_frasco"), nome,
            ms >= 1 ? QString::number((std::int64_t(ms) + 999) / 1000) + QStringLiteral(" s") : QStringLiteral("V"), paleta().ciano, ms == 0 });
    }
    if (e.beneficioTatico())
        for (sim::BeneficioTatico b : { sim::BeneficioTatico::vigor, sim::BeneficioTatico::guarda, sim::BeneficioTatico::impulso }) {
            const QString nome = qs(sim::rotuloBeneficio(b).em(l));
            r.push_back({ QStringLiteral("tatica_") + QString::fromLatin1(sim::chaveBeneficio(b).data(), int(sim::chaveBeneficio(b).size())), nome,
                nome, paleta().ouro, true });
        }
    return r;
}

CamadaHudTaticas::CamadaHudTaticas(JogoTela& tela)
    : CamadaPecas(QStringLiteral("camada-hud-taticas"), &tela)
    , tela_(tela)
{
}

int baseLinhaTaticas(const JogoTela& tela)
{
    if (const HudDesktop* hud = tela.hudDesktop(); hud && hud->painel()->isVisible())
        return hud->painel()->mapTo(&tela, QPoint(0, 0)).y() - 6;
    return tela.height() - 88;
}

void CamadaHudTaticas::atualizar(const VistaPartida& vista)
{
    comecar();
    const auto botoes = botoesTaticos(vista);
    const EstiloTexto et = corpoEstilo(11);
    double total = 0;
    std::vector<double> larguras;
    for (const BotaoTatico& b : botoes) {
        // Each entry is the button, at least 44 px wide, plus a 4 px gap. Two minimum buttons in a
        // 400 px layer total 96, so x starts at 8 + (384 - 96) / 2 = 152 and the pieces lie at 154
        // and 202.
        larguras.push_back(std::max(44.0, larguraTexto(b.texto, et) + 20) + 4);
        total += larguras.back();
    }
    double x = 8 + (width() - 16 - total) / 2;
    // The line is in screen coordinates while pieces are placed in this layer's, so it has to be
    // converted.
    const int baseLinha = mapFrom(&tela_, QPoint(0, baseLinhaTaticas(tela_))).y();
    QPointer<JogoTela> t(&tela_);
    for (std::size_t i = 0; i < botoes.size(); ++i) {
        const BotaoTatico b = botoes[i];
        std::function<void()> clique;
        if (b.chave == QLatin1String("tatica_frasco")) {
            if (b.ativo)
                clique = [t] {
                    if (t)
                        t->enviar(protocolo::cliente::frasco());
                };
        } else {
            // Drops the 7 characters of "tatica_" and leaves the benefit key that the message
            // takes; the prefix built in botoesTaticos must keep that length.
            const std::string k = ss(b.chave.mid(7));
            clique = [t, k] {
                if (t)
                    t->enviar(protocolo::cliente::beneficio(k));
            };
        }
        PecaHud* p = por(
            b.chave, QRect(int(x + 2), baseLinha - kAlturaTaticas, int(larguras[i] - 4), kAlturaTaticas),
            [b, et](QPainter& p, const QSizeF& s) {
                QPainterPath f;
                f.addRoundedRect(QRectF(QPointF(), s).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
                p.fillPath(f, comAlfa255(paleta().campo, 217));
                p.setPen(QPen(b.cor, 1));
                p.setBrush(Qt::NoBrush);
                p.drawPath(f);
                OpcoesTexto o;
                o.alinhamento = Qt::AlignCenter;
                o.encolher = true;
                pintarTexto(p, QRectF(QPointF(), s).adjusted(4, 0, -4, 0), b.texto, et.comCor(b.cor), o);
            },
            clique);
        p->setToolTip(b.rotulo.toHtmlEscaped());
        p->setAccessibleName(b.rotulo);
        x += larguras[i];
    }
    terminar();
}

QString rotuloFerramentasTreino(const TP& tp) { return tp.t(sim::TextoL { "Ferramentas de treino", "Training tools", "練習ツール" }); }

QList<std::pair<QVariant, QString>> opcoesFerramentasTreino(const TP& tp)
{
    // The first column is sent as the action; "instantanea" is also compared in
    // abrirFerramentasTreino, so both places must change together.
    static const std::pair<const char*, sim::TextoL> t[] = {
        { "boneco", { "Posicionar boneco", "Place target dummy", "練習用ダミーを配置" } },
        { "limpar", { "Recolher bonecos", "Remove target dummies", "ダミーを撤去" } },
        { "ouro", { "Adicionar 1.000 de ouro", "Add 1,000 gold", "1,000ゴールドを追加" } },
        { "nivel", { "Subir um nível", "Gain one level", "レベルを1上げる" } },
        { "recarga", { "Zerar recargas", "Reset cooldowns", "クールダウンをリセット" } },
        { "instantanea", { "Recarga instantânea", "Instant cooldowns", "即時クールダウン" } },
    };
    QList<std::pair<QVariant, QString>> r;
    for (const auto& [v, l] : t)
        r.append({ QString::fromLatin1(v), tp.t(l) });
    return r;
}

QCoro::Task<std::optional<QVariant>> escolherFerramentaNaLista(QWidget* ancora, QList<std::pair<QVariant, QString>> opcoes, QVariant atual)
{
    return escolherOpcaoAncorada(ancora, std::move(opcoes), std::move(atual));
}

QCoro::Task<> abrirFerramentasTreino(JogoTela& tela, EscolherFerramenta escolher)
{
    tela.limparEntradaDesktop();
    // After the co_await only t may be used: the screen can be destroyed while the list is open,
    // and tela would then dangle.
    QPointer<JogoTela> t(&tela);
    QWidget* ancora = &tela;
    if (QWidget* c = tela.camada(QStringLiteral("camada-barra-topo")))
        if (QWidget* b = c->findChild<QWidget*>(QStringLiteral("ferramentas_treino")))
            ancora = b;
    const QVariant atual = tela.recargaInstantanea() ? QVariant(QStringLiteral("instantanea")) : QVariant();
    auto escolha = escolher(ancora, opcoesFerramentasTreino(tela.tp()), atual);
    const std::optional<QVariant> v = co_await std::move(escolha);
    if (!t || !v)
        co_return;
    const QString acao = v->toString();
    if (acao == QLatin1String("instantanea")) {
        t->alternarRecargaInstantanea();
        t->reconstruir();
    }
    // The toggle above runs first, so the message carries the new state: picking the instant
    // option while it is off sends true. Other actions send the current state unchanged.
    t->enviar(protocolo::cliente::laboratorio(ss(acao), t->recargaInstantanea()));
}

#include "moc_hud_taticas.cpp"
