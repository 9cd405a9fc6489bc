/*
 * Paints the arena from above in arena units, which one scale factor fits to the target's width.
 * The background goes first, from the arena's thumbnail or else from a recorded vector drawing,
 * and over it come units, sentinel objectives, pings and the camera rectangle. Two stores shared
 * by the painters save work: recordings under the arena's drawing key, and one finished image at
 * device pixels. A new arena, thumbnail or pixel size redraws that image, while the marks are
 * painted again on each call.
 */
#include "src/partida/hud/minimapa.h"

#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/raster.h"
#include "src/partida/mundo/sentinela_icone.h"
#include "src/partida/sessao/estado_cliente.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/estado_pintor.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Recordings are in arena units, so one entry serves different minimap sizes.
QHash<QString, DesenhoPtr>& cacheFundos()
{
    static QHash<QString, DesenhoPtr> c;
    return c;
}

// Records the paths in list order and then the clearings, so a clearing's plain disc covers the
// lighter routes that run into it.
DesenhoPtr desenharFundo(const sim::ArenaDef& a)
{
    Gravador g;
    const CoresPartida& cp = coresPartida();
    const QColor base = a.id == "ponte" || a.id == "ponte_caos" ? cp.minimapaPonte : a.id == "ruina" ? cp.minimapaRuina
                                                                                                     : cp.minimapaChao;
    for (const sim::Caminho& c : a.caminhos) {
        if (c.pontos.empty() || !std::isfinite(c.largura))
            continue;
        // A river has its own colour, and routes and bridges go a quarter of the way to white;
        // other path types keep the ground colour.
        QColor k = base;
        if (c.tipo == "rio")
            k = cp.minimapaRio;
        else if (c.tipo == "rota" || c.tipo == "ponte")
            k = lerpCor(base, Qt::white, 0.25);
        QPen caneta(k, c.largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        g.tracar(CenaArena::linha(c.pontos), caneta);
    }
    for (const sim::Clareira& c : a.clareiras)
        g.disco(QPointF(c.x, c.y), c.raio, QBrush(base));
    return g.terminar();
}
// The last finished background: `chave` tells what it shows and the image's size for which pixels.
// There is a single one, so alternating between two sizes redraws it at each change.
struct FundoPronto {
    QString chave;
    QImage img;
};
FundoPronto& fundoPronto()
{
    static FundoPronto f;
    return f;
}
} // namespace

int MinimapaPintor::fundosEmCache() { return int(cacheFundos().size()); }
void MinimapaPintor::esquecerFundos()
{
    // Both stores are emptied together: with the recordings alone gone, the finished image would
    // still match its key and size and stay in use.
    cacheFundos().clear();
    fundoPronto() = {};
}

MinimapaPintor::MinimapaPintor(EstadoCliente& cliente_, double cameraX_, double cameraY_, double larguraVisao_, double alturaVisao_)
    : cliente(cliente_)
    , cameraX(cameraX_)
    , cameraY(cameraY_)
    , larguraVisao(larguraVisao_)
    , alturaVisao(alturaVisao_)
{
}

// Expects a painter already scaled to arena units, since the thumbnail is stretched over the
// arena's size and the paths use raw coordinates.
void MinimapaPintor::fundoCompleto(QPainter& p, const sim::ArenaDef& a, const std::optional<QImage>& mini)
{
    if (mini && !mini->isNull()) {
        {
            const EstadoPintorSalvo liso(p);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(QRectF(0, 0, a.largura, a.altura), *mini);
        }
        for (const sim::Caminho& c : a.caminhos) {
            if ((c.tipo != "rota" && c.tipo != "ponte") || c.pontos.empty())
                continue;
            p.setPen(QPen(comAlfa(Qt::white, 0.16), c.largura / 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(CenaArena::linha(c.pontos));
        }
    } else {
        fundo(p, a);
    }
}

void MinimapaPintor::fundo(QPainter& p, const sim::ArenaDef& a)
{
    const QString chave = QString::fromStdString(a.chaveDesenho());
    auto it = cacheFundos().constFind(chave);
    if (it == cacheFundos().constEnd()) {
        // another variant of this arena gives way to the new one
        const QString id = QString::fromStdString(a.id);
        for (auto k = cacheFundos().begin(); k != cacheFundos().end();)
            k = k.key().startsWith(id) ? cacheFundos().erase(k) : std::next(k);
        // The search above ended without a match and the loop may have changed the table, so the
        // iterator is taken from the insertion.
        it = cacheFundos().insert(chave, desenharFundo(a));
    }
    (*it)->reproduzir(p);
}

void MinimapaPintor::pintar(QPainter& p, const QSizeF& tamanho)
{
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!cliente.arena || !(cliente.arena->largura > 0) || !(tamanho.width() > 0) || !std::isfinite(tamanho.width()))
        return;
    const sim::ArenaDef& a = *cliente.arena;
    // The width alone sets the scale for both axes: 200 px for an arena 10000 wide gives 0.02, and
    // a hero's radius of 150 becomes 3 px.
    const double s = tamanho.width() / a.largura;
    if (!std::isfinite(s) || s <= 0)
        return;
    const EstadoPintorSalvo salvo(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    auto cena = CenaArena::de(cliente.arena, cliente.mapa, cliente.tema);
    const std::optional<QImage> mini = cena->miniatura();
    // The background only changes with the arena and the size: it is kept as one image at the
    // device's pixels and copied each frame under the marks.
    const QTransform m = p.deviceTransform();
    // Rounded up to cover a fractional size: 201 units at 1.5 pixels each is 301.5 and takes 302.
    const QSize px(int(std::ceil(tamanho.width() * m.m11())), int(std::ceil(tamanho.height() * m.m22())));
    // The thumbnail's cacheKey is part of the key, so a thumbnail that turns up later replaces the
    // vector background; 0 stands for none.
    const QString chave = QString::fromStdString(a.chaveDesenho()) + QLatin1Char('/')
        + QString::number(mini && !mini->isNull() ? mini->cacheKey() : 0);
    FundoPronto& pronto = fundoPronto();
    // A plain copy works only without rotation, shear or mirroring. Other transforms, and sizes
    // outside 1 to 2048 px, draw the background straight on the target.
    if (m.type() <= QTransform::TxScale && m.m11() > 0 && m.m22() > 0 && px.width() >= 1 && px.height() >= 1 && px.width() <= 2048
        && px.height() <= 2048) {
        if (pronto.chave != chave || pronto.img.size() != px) {
            pronto.img = QImage(px, QImage::Format_ARGB32_Premultiplied);
            pronto.chave = chave;
            if (!pronto.img.isNull()) {
                pronto.img.fill(Qt::transparent);
                QPainter f(&pronto.img);
                f.setRenderHint(QPainter::Antialiasing, true);
                f.scale(s * m.m11(), s * m.m22());
                fundoCompleto(f, a, mini);
            }
        }
        // Dividing the rounded size by the ratio keeps one image pixel per device pixel. This
        // rectangle is in widget units, so it has to come before the scale.
        if (!pronto.img.isNull())
            p.drawImage(QRectF(0, 0, px.width() / m.m11(), px.height() / m.m22()), pronto.img);
        p.scale(s, s);
    } else {
        p.scale(s, s);
        fundoCompleto(p, a, mini);
    }

    const bool r205 = json::verdade(cliente.eu, "r205");
    const auto& lista = cliente.unidadesAgora();
    for (const UnidadeR& u : lista) {
        if (!std::isfinite(u.x) || !std::isfinite(u.y))
            continue;
        const bool morto = u.vida <= 0;
        // Dead units vanish, except towers and inhibitors, which keep a darker mark where they
        // stood.
        if (morto && u.tipo != tipo_unidade::torre && u.tipo != tipo_unidade::inibidor)
            continue;
        QColor k;
        if (u.time == 2)
            k = coresPartida().neutro;
        else if (cliente.controles.coresAcessiveis)
            k = u.time == cliente.time ? coresPartida().aliadoAcessivel : coresPartida().inimigoAcessivel;
        else
            k = u.time == 0 ? paleta().ciano : paleta().rosa;
        const QPointF c(u.x, u.y);
        // The hero and inhibitor cases leave a pen set, which would outline the next unit's mark.
        p.setPen(Qt::NoPen);
        switch (u.tipo) {
        case tipo_unidade::heroi:
            p.setBrush(cliente.meuId && u.id == *cliente.meuId ? paleta().ouro : k);
            p.drawEllipse(c, 150, 150);
            p.setPen(QPen(Qt::black, 30));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 150, 150);
            break;
        case tipo_unidade::tropaCorpo:
        case tipo_unidade::tropaDistancia:
        case tipo_unidade::tropaCerco:
            p.setBrush(k);
            p.drawEllipse(c, 50, 50);
            break;
        case tipo_unidade::torre:
            p.fillRect(QRectF(u.x - 75, u.y - 75, 150, 150), morto ? QColor(0, 0, 0, int(0.54 * 255)) : k);
            break;
        case tipo_unidade::nucleo:
            p.setBrush(k);
            p.drawEllipse(c, 160, 160);
            break;
        case tipo_unidade::inibidor: {
            const QPolygonF d({ QPointF(u.x, u.y - 105), QPointF(u.x + 105, u.y), QPointF(u.x, u.y + 105), QPointF(u.x - 105, u.y) });
            p.setBrush(morto ? coresPartida().inibidorMorto : k);
            p.setPen(QPen(k, 18));
            p.drawPolygon(d);
            break;
        }
        case tipo_unidade::superTropa:
            p.fillRect(QRectF(u.x - 65, u.y - 65, 130, 130), k);
            break;
        case tipo_unidade::sentinela:
            // Under this rule the first extra picks the symbol, with 0 when there are no extras;
            // otherwise the sentinel falls through to the plain disc.
            if (r205) {
                pintarTipoSentinela(p, c, u.extras && !u.extras->empty() ? (*u.extras)[0] : 0, 135);
                break;
            }
            [[fallthrough]];
        default:
            p.setBrush(comAlfa(k, 0.8));
            p.drawEllipse(c, 70, 70);
        }
    }

    if (cliente.regras205())
        for (const ObjetivoTimer& o : cliente.objetivos())
            if (o.tipo == QLatin1String("sentinela") && std::isfinite(o.x) && std::isfinite(o.y))
                pintarTipoSentinela(p, QPointF(o.x, o.y), o.vivo ? cliente.tipoSentinelaAtual() : cliente.proximaSentinela(), 135);

    p.setBrush(Qt::NoBrush);
    for (const Ping& g : cliente.avisos().pings) {
        if (!std::isfinite(g.x) || !std::isfinite(g.y))
            continue;
        // The own pings show even when the setting hides those of other slots.
        if (cliente.controles.sinais || g.slot == cliente.slot) {
            p.setPen(QPen(paleta().ouro, 50));
            p.drawEllipse(QPointF(g.x, g.y), 260, 260);
        }
    }
    if (std::isfinite(cameraX) && std::isfinite(cameraY) && std::isfinite(larguraVisao) && std::isfinite(alturaVisao)) {
        p.setPen(QPen(comAlfa(Qt::white, 0.7), 30));
        p.drawRect(QRectF(cameraX - larguraVisao / 2, cameraY - alturaVisao / 2, larguraVisao, alturaVisao));
    }
}
