#pragma once
// The static picture of one arena layout in one theme: ground, walls, jungle, rivers, bridges,
// lanes, base floors and far decor, recorded once and shown through raster tiles within a
// memory budget; plus the bushes picture, the live decor list and the thumbnail.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "sim/src/dados/arenas.h"
#include "src/partida/mundo/cenario_vivo.h"
#include "src/partida/mundo/decor_arena.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/raster.h"
#include "src/partida/mundo/telas_vista.h"
#include "src/partida/mundo/temas_mapa.h"

class QPainter;
namespace sim {
class Mapa;
}

class CenaArena {
public:
    static std::shared_ptr<CenaArena> de(const sim::ArenaPtr& arena, sim::Mapa& mapa, const QString& tema);
    static QString chave(const sim::ArenaDef& arena, const TemaMapa& tema);

    const sim::ArenaPtr def;
    const TemaMapa tema;
    const DesenhoPtr desenho;
    const DesenhoPtr desenhoArbustos;
    const QList<QRectF> retangulosArbustos;
    const QList<DecorArena> decorOrdenado;
    const QString chaveCena;

    const PaletaArena& paleta() const;
    CenarioVivo& vida();
    const QList<QPainterPath>& rios() const;
    const QList<QRectF>& limitesRios() const;
    // Nothing on the first call (which starts the rendering) and until it arrives.
    std::optional<QImage> miniatura();

    // Ground tiles and bushes.
    void pintarChao(QPainter& p, const QRectF& visao, int qualidade, TelasVista& telas);
    void pintarArbustos(QPainter& p, const QRectF& visao, int qualidade, double opacidade, TelasVista& telas);
    QCoro::Task<> preaquecer(int qualidade);

    // Shared recorded pieces.
    static Tinta tex(const TemaMapa& tema, const QString& tipo, QColor cor, double alfa = 1.0, double escala = 1.0);
    static Tinta texturaTema(const TemaMapa& tema, QColor cor, double escala, double alfa = 1.0);
    static void formaAndavel(QPainter& p, const sim::ArenaDef& a, QColor cor, double extra = 0.0);
    static QPainterPath linha(const std::vector<sim::V2>& pontos);

    // Tile cache state, for budgets and tests.
    struct EstadoTiles {
        qint64 bytes = 0;
        int tiles = 0;
        int pendentes = 0;
        int falhas = 0;
        int geracao = 0;
        QString chave;
        bool reserva = false;
    };
    static EstadoTiles estadoTiles();
    static constexpr qint64 orcamentoTiles = 160ll * 1024 * 1024;
    static constexpr double ladoTile = 1024;
    // Tests: forget every scene and tile.
    static void esquecerTudo();
    // Tests: drop the ground tiles (late ones too), keeping the whole-arena fallback.
    static void esquecerTiles();
    // Tests: the tile image of a key, if cached.
    static QImage tile(int coluna, int linha);

    CenaArena(sim::ArenaPtr def, TemaMapa tema, DesenhoPtr desenho, DesenhoPtr arbustos, QList<QRectF> rets,
        QList<DecorArena> decor, QString chave);

private:
    static std::shared_ptr<CenaArena> gravar(const sim::ArenaPtr& arena, sim::Mapa& mapa, const TemaMapa& tema, const QString& chave);
    void checarChaveTiles(int qualidade);
    // The tiles over v (the fallback where one is missing); false when any was missing.
    bool desenharTiles(QPainter& p, const QRectF& v, int qualidade);
    QCoro::Task<> gravarTile(QString chaveTile, QRectF r, int qualidade, int geracao);

    mutable std::optional<PaletaArena> paleta_;
    std::unique_ptr<CenarioVivo> vida_;
    mutable std::optional<QList<QPainterPath>> rios_;
    mutable std::optional<QList<QRectF>> limitesRios_;
    std::shared_ptr<std::optional<QImage>> miniatura_ = std::make_shared<std::optional<QImage>>();
    bool miniaturaPedida_ = false;
};

// Tile size in pixels and scale for a quality (any value outside 0..2 acts as 3).
double escalaQualidade(int qualidade);
// The tile level of the ground for a quality on a view that draws the world at
// `pixelsPorUnidade` device pixels per map unit (at its base zoom): the quality's own level (the
// ultra level counts as the high one), raised until its tiles are not magnified by more than a
// tenth, so a large window does not stretch coarse tiles into a blur. A view of unknown scale (0
// or less, not finite) keeps the quality.
int nivelChao(int qualidade, double pixelsPorUnidade);
