// Measuring text: what the kit measures for a text is room enough for the line breaker.
#include "ui/tema/texto.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TextoKit, MedidaCabeNaPropriaLargura)
{
    // Spaced titles and glyphs whose ink passes their advance (Y, Ó, W) at sizes in use.
    const char* textos[] = { "REPLAY", "VITÓRIA", "WAVY", "Hello world", "リプレイ" };
    for (const char* t : textos)
        for (double espaco : { 0.0, 2.0, 4.0 })
            for (double tamanho : { 10.0, 13.0, 30.0 }) {
                const QString texto = QString::fromUtf8(t);
                const EstiloTexto estilo = tituloEstilo(tamanho, { .espaco = espaco });
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(texto).arg(espaco).arg(tamanho).toStdString());
                const double umaLinha = alturaLinhas(estilo);
                const double largura = std::ceil(larguraTexto(texto, estilo));
                EXPECT_EQ(medirTexto(texto, estilo, largura).height(), umaLinha);
                RotuloTarvix r(texto, estilo);
                EXPECT_EQ(r.heightForWidth(r.sizeHint().width()), int(std::ceil(umaLinha)));
            }
}

TEST(TextoKit, QuebraDeLinhaDoTextoAbreLinhaNova)
{
    // Descriptions joined with blank lines keep them, wrapped or not, and never run the parts together.
    const EstiloTexto estilo = corpoEstilo(12);
    const double linha = alturaLinhas(estilo);
    struct Caso {
        const char* texto;
        double largura;
        OpcoesTexto opcoes;
        int linhas;
    } casos[] = {
        { "Fits your role.\n\n+15% attack speed.", 0, {}, 3 },
        { "Fits your role.\n\n+15% attack speed.", 400, {}, 3 },
        { "one\ntwo", 400, {}, 2 },
        { "one\ntwo\nthree", 400, { .maxLinhas = 2 }, 2 },
        { "one\ntwo", 400, { .maxLinhas = 1 }, 1 },
        { "one\ntwo", 400, { .encolher = true }, 1 },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(medirTexto(texto, estilo, c.largura, c.opcoes).height(), linha * c.linhas);
    }
    // Unwrapped, the block is as wide as its widest line, not as the parts run together.
    const QString duas = QStringLiteral("Fits your role.\n+15% attack speed.");
    EXPECT_EQ(medirTexto(duas, estilo).width(), std::ceil(larguraTexto(QStringLiteral("+15% attack speed."), estilo)));
}
