/*
 * Turns the client state's timed buffs and the passive's memory into a small card: chips that wrap
 * by width, then a bar under them. Everything is worked out again from the state on each call, so
 * nothing here can go stale. The measuring and the painting walk the chips with the same width
 * function and the same wrap test; change one without the other and the drawing leaves the
 * measured size.
 */
#include "src/partida/hud/status_heroi.h"

#include "sim/src/dados/herois.h"
#include "src/partida/hud/peca_hud.h"
#include "src/partida/sessao/estado_cliente.h"
#include "ui/kit/icones.h"
#include "ui/tema/pintores.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
struct BuffConhecido {
    const char* id;
    sim::TextoL nome;
    sim::TextoL descricao;
    Gx icone;
    QColor cor;
};

const std::vector<BuffConhecido>& buffs()
{
    // Built on the first call and kept, so the colours are the ones paleta() gave at that moment.
    static const std::vector<BuffConhecido> t {
        { "lucidez", { "Lucidez", "Lucidity", "明晰" }, { "Velocidade de movimento aumentada.", "Increased movement speed.", "移動速度が上昇。" },
            Gx::olho, paleta().ciano },
        { "vigilia", { "Vigília", "Vigil", "守夜" }, { "Regeneração de vida.", "Health regeneration.", "体力再生。" }, Gx::coracao, paleta().verde },
        { "furia", { "Fúria", "Fury", "激怒" }, { "Ataque físico fortalecido.", "Stronger physical attack.", "物理攻撃が強化。" }, Gx::fogo,
            paleta().ouro },
        { "fluxo", { "Fluxo", "Flow", "流れ" },
            { "Recarga e regeneração fortalecidas.", "Improved cooldowns and regeneration.", "クールダウンと再生を強化。" }, Gx::coracao,
            paleta().violeta },
    };
    return t;
}

constexpr double kChipAlt = 22;
constexpr double kMemAlt = 16;

double larguraChip(const ChipBuff& c)
{
    // Left margin 3, icon 18, gap 2, text, right margin 5. The painter starts the text 23 from the
    // chip's left edge, which is the first three added up.
    return 3 + 18 + 2 + larguraTexto(QString::number(c.segundos) + "s", corpoEstilo(10, { .peso = 500 })) + 5;
}

int maxHp(const EstadoCliente& e)
{
    const UnidadeR* u = e.ultimoMeu();
    // At least 1, also with no unit yet, because the result goes into the divisor of the memory
    // bar.
    return u ? std::max(1, u->vidaMax) : 1;
}

double memoriaValor(const EstadoCliente& e)
{
    const auto it = e.eu.find("memoria");
    // A missing, non-numeric or non-finite value counts as 0, which hides the bar.
    return it != e.eu.end() && it->is_number() && std::isfinite(it->get<double>()) ? it->get<double>() : 0.0;
}
} // namespace

std::vector<ChipBuff> StatusHeroi::chips() const
{
    std::vector<ChipBuff> r;
    const std::string l = ss(lingua);
    for (const auto& [id, ms] : estado.buffsRestantes()) {
        // An expired buff is dropped here, so a chip never reads 0s.
        if (ms < 1)
            continue;
        for (const BuffConhecido& b : buffs()) {
            if (id != QLatin1String(b.id))
                continue;
            // Rounded up to whole seconds: 1 ms shows 1s and 2001 ms shows 3s. An id without a row
            // in the table gets no chip.
            ChipBuff c { id, (ms + 999) / 1000, qs(b.nome.em(l)), {}, b.cor, b.icone };
            c.dica = c.nome + QStringLiteral(": ") + qs(b.descricao.em(l)) + QLatin1Char(' ') + QString::number(c.segundos) + "s";
            r.push_back(std::move(c));
        }
    }
    return r;
}

std::optional<double> StatusHeroi::memoria() const
{
    const double m = memoriaValor(estado);
    const double cheio = maxHp(estado) * def.passiva.valorB;
    // Written as a negated test so that a NaN limit also hides the bar instead of reaching the
    // division.
    if (!(estado.memoriaMs() > 0 && m > 0 && cheio > 0))
        return std::nullopt;
    return std::clamp(m / cheio, 0.0, 1.0);
}

QString StatusHeroi::dicaMemoria() const
{
    const std::string l = ss(lingua);
    return qs(def.passiva.nome.em(l)) + QStringLiteral(": ") + QString::number(std::lround(memoriaValor(estado))) + QStringLiteral(" · ")
        + QString::number((estado.memoriaMs() + 999) / 1000) + QStringLiteral("s\n") + qs(def.passiva.descricao.em(l));
}

QSizeF StatusHeroi::tamanho(double largura) const
{
    const auto cs = chips();
    const bool mem = memoria().has_value();
    if (cs.empty() && !mem)
        return {};
    int linhas = cs.empty() ? 0 : 1;
    double x = 0;
    for (const ChipBuff& c : cs) {
        const double w = larguraChip(c);
        // The x > 0 part lets a chip wider than the card stay on its own row instead of leaving an
        // empty row before it.
        if (x > 0 && x + w > largura) {
            ++linhas;
            x = 0;
        }
        x += w + 4;
    }
    // Two rows of chips with the memory bar give 2 * 22 + 2 + 4 + 16 = 66; the bar alone gives 16,
    // without the gap of 4.
    const double h = linhas * kChipAlt + std::max(0, linhas - 1) * 2 + (mem ? (linhas ? 4 : 0) + kMemAlt : 0);
    return QSizeF(largura, h);
}

void StatusHeroi::pintar(QPainter& p, const QSizeF& t) const
{
    const auto cs = chips();
    double x = 0, y = 0;
    const EstiloTexto num = corpoEstilo(10, { .peso = 500 });
    for (const ChipBuff& c : cs) {
        const double w = larguraChip(c);
        if (x > 0 && x + w > t.width()) {
            x = 0;
            y += kChipAlt + 2;
        }
        const QRectF r(x, y, w, kChipAlt);
        QPainterPath fundo;
        fundo.addRoundedRect(r, 5, 5);
        p.fillPath(fundo, QColor(0, 0, 0, int(0.65 * 255)));
        const QRectF ic(r.left() + 3, r.top() + 2, 18, 18);
        const QImage img = imagemHud(QStringLiteral("assets/art/buffs/") + c.id + QStringLiteral(".png"));
        if (img.isNull()) {
            pintarIcone(p, ic, c.icone, c.cor);
        } else {
            p.save();
            QPainterPath canto;
            canto.addRoundedRect(ic, 3, 3);
            p.setClipPath(canto, Qt::IntersectClip);
            p.drawImage(ic, img);
            p.restore();
        }
        pintarTexto(p, QRectF(ic.right() + 2, r.top(), w - 23, kChipAlt), QString::number(c.segundos) + "s", num.comCor(c.cor));
        x += w + 4;
    }
    if (const auto m = memoria()) {
        // Here y is the top of the last chip row, so the bar lands right under it, at the height
        // the size calculation reserved.
        const double ym = cs.empty() ? 0 : y + kChipAlt + 4;
        pintarIcone(p, QRectF(0, ym + 2, 12, 12), Gx::estrela, paleta().ouro);
        const QString v = QString::number(std::lround(memoriaValor(estado)));
        const EstiloTexto ev = corpoEstilo(10, { .cor = paleta().ouro });
        // The number is measured first and set flush right; the bar takes what is left between 16
        // and 6 short of the number, never below zero.
        const double lv = larguraTexto(v, ev);
        pintarBarraProgresso(p, QRectF(16, ym + kMemAlt / 2 - 2, std::max(0.0, t.width() - 16 - lv - 6), 4), *m, paleta().ouro,
            QColor(0, 0, 0, int(0.54 * 255)));
        pintarTexto(p, QRectF(t.width() - lv, ym, lv, kMemAlt), v, ev);
    }
}
