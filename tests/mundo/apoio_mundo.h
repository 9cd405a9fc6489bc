#pragma once
// Shared pieces of the world-art suites: output folder, art served from memory, the test view.
#include "sim/src/dados/arenas.h"
#include "sim/src/mapa.h"
#include "sim/src/variacao_arena.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/base_desenhada.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/temas_mapa.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

inline QString saida()
{
    // The test main fills TARVIX_SAIDA_TESTES in when the environment does not.
    const QByteArray e = qgetenv("TARVIX_SAIDA_TESTES");
    const QString d = (e.isEmpty() ? QDir::tempPath() : QString::fromUtf8(e)) + "/mundo";
    QDir().mkpath(d);
    return d;
}

inline QByteArray png(const QImage& img)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Art served from memory, counting reads.
struct ArteFalsa {
    std::map<QString, QByteArray> arquivos;
    std::map<QString, int> leituras;
    void instalar()
    {
        ArtePartida::pacotes().ler = [this](QString c) -> QCoro::Task<QByteArray> {
            ++leituras[c];
            auto it = arquivos.find(c);
            if (it == arquivos.end())
                throw std::runtime_error("missing");
            QByteArray copia = it->second; // co_return of an lvalue moves it out
            co_return copia;
        };
    }
};

// The static view in the world painter's order: ground after the warm-up, fountain glow,
// living scenery, decor by y, bushes.
inline QImage vista(const sim::ArenaPtr& arena, const QString& tema, int qualidade)
{
    sim::Mapa mapa(arena);
    auto cena = CenaArena::de(arena, mapa, tema);
    esperar(cena->preaquecer(qualidade));
    const TelasVistaPtr telas = novasTelasVista();
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double zoom = std::min(1280 / arena->largura, 720 / arena->altura);
    p.translate(640, 360);
    p.scale(zoom, zoom);
    p.translate(-arena->largura / 2, -arena->altura / 2);
    const QRectF visao(arena->largura / 2 - 640 / zoom, arena->altura / 2 - 360 / zoom, 1280 / zoom, 720 / zoom);
    // Margin tiles render on demand, two at a time: a few frames bring them all in.
    for (int quadro = 0; quadro < 12; ++quadro) {
        QImage rascunho(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter r(&rascunho);
        cena->pintarChao(r, visao, qualidade, *telas);
        r.end();
        ate([] { return CenaArena::estadoTiles().pendentes == 0; });
    }
    cena->pintarChao(p, visao, qualidade, *telas);
    if (qualidade > 0) {
        BaseDesenhada::viva(p, *arena, cena->tema, 0);
        cena->vida().pintar(p, visao, qualidade, cena->paleta().brilho, false, 3.0, cena->tema.corArbusto());
    }
    for (const DecorArena& d : cena->decorOrdenado)
        d.desenhar(p, cena->tema.id());
    cena->pintarArbustos(p, visao, qualidade, 0.85, *telas);
    p.end();
    return img;
}

inline sim::ArenaPtr arenaDe(const QString& id)
{
    if (id == "vale_variado")
        return sim::arenaDaPartida("vale", true, true, false, 12345);
    return sim::arenaPorId(id.toStdString());
}

class CenaTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArtePartida::reiniciar();
        TemasMapa::reiniciar();
        CenaArena::esquecerTudo();
    }
};
