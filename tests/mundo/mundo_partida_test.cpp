// A ten-bot match on every arena, drawn at three moments (early, a teamfight, a core falling)
// from the snapshots the client receives; one moment with generated unit atlases and effect
// sheets; the minimap on its vector background and on the thumbnail. PNGs under
// saida-testes/mundo for people to look at.
#include "src/partida/hud/minimapa.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/temas_mapa.h"
#include "tests/apoio/esperar.h"
#include "tests/mundo/apoio_mundo.h"
#include "tests/mundo/apoio_pintor.h"

#include <QPainterPath>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using apoio_pintor::Espectador;

// One picture to take: whose snapshots feed it and where it looks. With no camera, the position is
// read from the slot's hero when the picture is drawn, not when the moment is chosen.
struct Momento {
    QString nome;
    int slot = 0;
    std::optional<QPointF> camera; // else the slot's hero
};

// Heroes of both teams close together: a teamfight around hero h.
int luta(const sim::Partida& p, const sim::Heroi* h)
{
    // Living heroes per team within 900 units; h counts itself, being 0 away. Three against two
    // gives 5, while four against one gives 0, so the result is either 0 or at least 4.
    int n[2] = { 0, 0 };
    for (const sim::Heroi* o : p.estado().herois)
        if (o->vida > 0 && std::hypot(o->x - h->x, o->y - h->y) < 900)
            ++n[std::clamp(o->time, 0, 1)];
    return std::min(n[0], n[1]) >= 2 ? n[0] + n[1] : 0;
}

// Drawn sheets for the atlas moment: a figure per cell, bobbing by frame, leaning by row.
QByteArray atlasHeroi(QColor cor, int anim)
{
    const int c = 96;
    QImage img(6 * c, 8 * c, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int col = 0; col < 6; ++col)
        for (int l = 0; l < 8; ++l) {
            const double cx = col * c + c / 2.0, base = l * c + c * 0.93;
            // The sine takes 60 degrees a column, so the six frames close a loop: 0, up, up, 0,
            // down, down, with twice the swing for the walk.
            const double bob = std::sin(col * M_PI / 3) * (anim == 1 ? 4 : 2);
            const double lado = std::cos(l * M_PI / 4) * 8;
            p.setPen(QPen(QColor(10, 12, 20), 2.5));
            p.setBrush(cor.darker(140));
            p.drawRoundedRect(QRectF(cx - 20, base - 60 + bob, 40, 58), 12, 12);
            p.setBrush(cor);
            p.drawEllipse(QPointF(cx, base - 40 + bob), 16, 20);
            p.setBrush(cor.lighter(140));
            p.drawEllipse(QPointF(cx + lado * 0.4, base - 72 + bob), 13, 13);
            // Only the attack draws this stroke, its tip 3 px higher each column. In the last one
            // it ends 85 px above the base, about 4 px below the cell's top, so it does not spill
            // into the neighbouring row.
            if (anim == 2) {
                p.setPen(QPen(QColor(240, 240, 255), 4, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(cx + lado, base - 48), QPointF(cx + lado * 3 + 20 * std::cos(col), base - 70 - col * 3));
            }
        }
    p.end();
    return png(img);
}

// The same six by eight layout in 64 px cells. The row only moves the figure down the sheet, so
// all eight directions look alike.
QByteArray atlasTropa(QColor cor)
{
    const int c = 64;
    QImage img(6 * c, 8 * c, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int col = 0; col < 6; ++col)
        for (int l = 0; l < 8; ++l) {
            const double cx = col * c + c / 2.0, base = l * c + c * 0.93, bob = std::sin(col * M_PI / 3) * 2;
            p.setPen(QPen(QColor(10, 12, 20), 2));
            p.setBrush(cor);
            p.drawEllipse(QPointF(cx, base - 24 + bob), 14, 22);
            p.setBrush(cor.lighter(150));
            p.drawEllipse(QPointF(cx, base - 46 + bob), 7, 7);
        }
    p.end();
    return png(img);
}

// A single row of six frames that grow and fade as k goes from 0 to 1; in the last one every alpha
// is 0. The ring ends at 0.47 of the cell, 60 px plus half its pen, and so stays inside its 128 px
// frame.
QByteArray folhaEfeito(QColor cor)
{
    const int c = 128;
    QImage img(6 * c, c, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int q = 0; q < 6; ++q) {
        const QPointF o(q * c + c / 2.0, c / 2.0);
        const double k = q / 5.0;
        QRadialGradient g(o, c * (0.2 + 0.3 * k));
        g.setColorAt(0, QColor(255, 255, 255, int(230 * (1 - k))));
        g.setColorAt(0.5, comAlfa(cor, 0.8 * (1 - k)));
        g.setColorAt(1, comAlfa(cor, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(o, c * 0.5, c * 0.5);
        p.setPen(QPen(comAlfa(cor.lighter(130), 1 - k), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(o, c * (0.15 + 0.32 * k), c * (0.15 + 0.32 * k));
    }
    p.end();
    return png(img);
}

// Puts a drawn sheet behind each path the match's heroes, three unit kinds and effects use, then
// waits for the preload, so the caller's next frame can already find them.
void instalarArteGerada(ArteFalsa& arte, const sim::ConfigPartida& cfg)
{
    for (const auto& j : cfg.jogadores) {
        const QColor k = QColor::fromRgba(sim::heroiPorId(j.heroi).cor);
        const QString id = QString::fromStdString(j.heroi);
        // The index picks both the file name and the drawing, so this order must match the anim
        // values tested in atlasHeroi: 1 walks, 2 attacks.
        for (int a : { 0, 1, 2 })
            arte.arquivos[ArtePartida::atlasHeroi(id, 0, QStringList { "idle", "walk", "attack" }[a])] = atlasHeroi(k, a);
    }
    for (int time : { 0, 1 })
        for (int tipo : { 1, 2, 3 })
            for (const char* anim : { "idle", "walk", "attack" })
                arte.arquivos[ArtePartida::atlasUnidade(tipo, time, 0, anim)] = atlasTropa(QColor::fromRgba(Cores::time(time).rgba()).darker(110 + tipo * 10));
    const std::pair<const char*, unsigned> folhas[] = { { "impacto_fisico", 0xFFFFE4A8 }, { "impacto_critico", 0xFFFFC65C },
        { "impacto_magico", 0xFFB48CFF }, { "impacto_verdadeiro", 0xFFFFFFFF }, { "cura", 0xFF58E08F }, { "escudo_ativo", 0xFF9FE6FF },
        { "escudo_quebra", 0xFF9FE6FF }, { "abate", 0xFFFF4FA3 }, { "queda_torre", 0xFFFFC65C } };
    for (const auto& [n, c] : folhas)
        arte.arquivos[ArtePartida::vfx(n)] = folhaEfeito(QColor::fromRgba(c));
    arte.instalar();
    QStringList caminhos;
    for (const auto& [c, b] : arte.arquivos)
        caminhos << c;
    esperar(ArtePartida::preCarregar(caminhos));
}

// Draws with one painter throughout, so what it keeps between frames settles. Nothing here steps
// the client clock: all thirteen frames show the same instant, and only the last is returned.
QImage pintarMomento(EstadoCliente& e, QPointF camera, int q, std::optional<int> alvo = {})
{
    MundoPintor m(nullptr, "pt", e, camera.x(), camera.y(), 0.62, QRectF(490, 90, 300, 60), std::nullopt, alvo, q, q == 0);
    // The view's ground tiles render on demand, a few at a time: a few frames bring them all in.
    for (int i = 0; i < 12; ++i) {
        apoio_pintor::quadro(m, QSize(1280, 720));
        ate([] { return CenaArena::estadoTiles().pendentes == 0; });
    }
    return apoio_pintor::quadro(m);
}

QImage minimapa(EstadoCliente& e, QPointF camera, bool miniatura)
{
    // The height follows the arena's proportions: 7200 x 4000 gives 392 x 218. The 16 extra pixels
    // leave a margin of 8 on each side.
    const double w = 392, h = std::round(w * e.arena->altura / e.arena->largura);
    QImage img(int(w) + 16, int(h) + 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(8, 12, 18));
    if (miniatura) {
        auto cena = CenaArena::de(e.arena, e.mapa, e.tema);
        // The first call asks for the thumbnail and the loop polls until it exists; drawing sooner
        // could catch the minimap without it.
        cena->miniatura();
        EXPECT_TRUE(ate([&] { return cena->miniatura().has_value(); }, 20000));
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath moldura;
    moldura.addRoundedRect(QRectF(8, 8, w, h), 10, 10);
    // The clip is set before the translate, so it is in image coordinates; afterwards (0, 0) is
    // the frame's own corner, where the minimap painter starts.
    p.setClipPath(moldura);
    p.fillRect(QRectF(8, 8, w, h), QColor(16, 22, 30));
    p.translate(8, 8);
    // The view's size in world units, about 2065 x 1161. The 0.62 must match the zoom in
    // pintarMomento, or the minimap would mark a different area from the one in the picture.
    MinimapaPintor(e, camera.x(), camera.y(), 1280 / 0.62, 720 / 0.62).pintar(p, QSizeF(w, h));
    p.end();
    return img;
}

class PartidaPintadaTeste : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        // These caches are static and outlive a test, so each arena starts by clearing what the
        // one before it loaded or drew.
        ArtePartida::reiniciar();
        TemasMapa::reiniciar();
        CenaArena::esquecerTudo();
        MundoPintor::reiniciarCaches();
    }
};

// Steps the match tick by tick and picks the moments in a fixed order: early, teamfight, core.
// Each pick creates a client that receives 14 ticks and is then drawn and dropped, so only one
// moment is ever open.
TEST_P(PartidaPintadaTeste, TresMomentos)
{
    const QString arenaId = GetParam();
    const sim::ArenaPtr arena = arenaDe(arenaId);
    const QString tema = TemasMapa::nativo(QString::fromStdString(arena->id)).id();
    const sim::ConfigPartida cfg = apoio_pintor::dezBots(arena, 3);
    ArteFalsa arte;
    const bool comAtlas = arenaId == "vale";
    sim::Partida p(cfg);
    {
        sim::Mapa mapa(p.estado().arena);
        esperar(CenaArena::de(p.estado().arena, mapa, tema)->preaquecer(2));
    }

    // Set and cleared together with esp: while it holds a value, a client is receiving and no
    // other moment can be picked.
    std::optional<Momento> ativo;
    std::optional<Espectador> esp;
    int restantes = 0;
    std::vector<QString> feitos;
    // At 15 ticks a second, this is the match's maximum time plus one minute, which bounds the
    // loop if no winner comes.
    const int limite = int(p.tempoMax() * 15) + 900;
    bool fezCedo = false, fezLuta = false, fezNucleo = false;
    // Lowest health fraction seen on any core; it serves only the final failure message, to tell
    // why no core moment came.
    double menorNucleo = 1;
    // Draws the moment from what the client has received so far.
    const auto pintar = [&] {
        EstadoCliente& e = *esp->estado;
        QPointF cam = ativo->camera.value_or(QPointF());
        if (!ativo->camera) {
            const sim::Heroi* h = p.heroiDoSlot(ativo->slot);
            cam = QPointF(h->x, h->y - 60);
        }
        const QString base = saida() + "/partida_" + arenaId + "_" + ativo->nome;
        // Taken from the units the client knows, not from the simulation. With several living
        // enemy heroes within 700 units the last one listed wins; with none there is no target.
        std::optional<int> alvo;
        for (const UnidadeR& u : e.unidadesAgora())
            if (u.heroi() && u.time != e.time && u.vida > 0 && std::hypot(u.x - cam.x(), u.y - cam.y()) < 700)
                alvo = u.id;
        const QImage q2 = pintarMomento(e, cam, 2, alvo);
        EXPECT_TRUE(q2.save(base + "_q2.png", "PNG", kQualidadePngTeste));
        feitos.push_back(ativo->nome);
        if (ativo->nome == "cedo") {
            EXPECT_TRUE(pintarMomento(e, cam, 0).save(base + "_q0.png", "PNG", kQualidadePngTeste));
            EXPECT_TRUE(minimapa(e, cam, false).save(saida() + "/minimapa_" + arenaId + "_vetor.png", "PNG", kQualidadePngTeste));
        }
        if (ativo->nome == "luta") {
            EXPECT_FALSE(e.efeitos().lista.empty()) << "a teamfight shows effects";
            EXPECT_TRUE(minimapa(e, cam, true).save(saida() + "/minimapa_" + arenaId + "_miniatura.png", "PNG", kQualidadePngTeste));
            if (comAtlas) {
                // The same moment once the unit atlases and effect sheets are in the art cache.
                instalarArteGerada(arte, cfg);
                const QImage comArte = pintarMomento(e, cam, 2, alvo);
                EXPECT_TRUE(comArte.save(base + "_atlas_q2.png", "PNG", kQualidadePngTeste));
                // State, camera and target are those of q2 and only the art differs, so equal
                // pictures would mean the sheets were not used.
                EXPECT_FALSE(comArte == q2);
            }
        }
        EXPECT_FALSE(e.unidadesAgora().empty());
        // Cleared last: e refers into esp, and the name in ativo is read up to here.
        ativo.reset();
        esp.reset();
    };
    // fezNucleo is set when the core moment is picked, so the loop also waits for ativo to be
    // cleared, which happens once that picture is drawn.
    while (!p.estado().vencedor && p.estado().tick < limite && !(fezNucleo && !ativo)) {
        p.passo();
        for (const sim::Torre* n : p.estado().nucleos)
            menorNucleo = std::min(menorNucleo, n->vida / n->vidaMax);
        if (!ativo) {
            if (!fezCedo && p.estado().tick >= 15 * 70) {
                ativo = Momento { "cedo", 2, std::nullopt };
                fezCedo = true;
            } else if (fezCedo && !fezLuta && p.estado().tick >= 15 * 100 && p.estado().tick % 5 == 0) {
                for (const sim::Heroi* h : p.estado().herois)
                    if (h->vida > 0 && luta(p, h) >= (p.estado().tick > 15 * 150 ? 4 : 5)) {
                        ativo = Momento { "luta", h->slot, std::nullopt };
                        fezLuta = true;
                        break;
                    }
            }
            // The core is considered only once a fight has been picked, so a match without one
            // yields neither picture and fails the count at the end.
            if (!ativo && fezLuta) {
                // In the last 20 ticks before the maximum time any living core is accepted,
                // damaged or not, which still leaves room for the 14 ticks of receiving.
                const bool tarde = p.estado().tick >= int(p.tempoMax() * 15) - 20;
                for (const sim::Torre* n : p.estado().nucleos)
                    if ((n->vida > 0 && n->vida < 0.6 * n->vidaMax) || (tarde && n->vida > 0)) {
                        int slot = 0;
                        // Watches from the side attacking this core: the last listed hero of the
                        // other team.
                        for (const sim::Heroi* h : p.estado().herois)
                            if (h->time != n->time)
                                slot = h->slot;
                        ativo = Momento { "nucleo", slot, QPointF(n->x, n->y - 120) };
                        fezNucleo = true;
                        break;
                    }
            }
            if (ativo) {
                esp.emplace(p, cfg, ativo->slot, tema);
                // The picking tick counts as the first of the 14, since the client receives it
                // just below: picked at tick 1050, the early moment is drawn after tick 1063.
                restantes = 14;
            }
        }
        if (ativo) {
            esp->receber(p);
            if (--restantes == 0)
                pintar();
        }
    }
    if (ativo) // the match ended while the core fell
        pintar();
    // Each moment adds its name once when drawn, so three means that none was missed.
    EXPECT_EQ(feitos.size(), 3u) << arenaId.toStdString() << " ended at tick " << p.estado().tick << ", weakest core at " << menorNucleo;
}

// The parameter also names the test and the picture files, so each value must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arenas, PartidaPintadaTeste, ::testing::Values("vale", "gelo", "ruina", "ponte", "ponte_caos", "vale_variado"),
    [](const auto& i) { return i.param.toStdString(); });

} // namespace
