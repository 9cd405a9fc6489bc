// Measuring text: what the kit measures for a text is room enough for the line breaker.
#include "ui/tema/texto.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// The largest difference of one channel between two pictures of the same size.
int maiorDiferenca(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int maior = 0;
    for (int l = 0; l < x.height(); ++l)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, l), q = y.pixel(c, l);
            maior = std::max({ maior, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                std::abs(qAlpha(p) - qAlpha(q)) });
        }
    return maior;
}

class ContaPinturas : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        n += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST(TextoKit, SombraGuardadaPintaComoOEfeitoESoDeNovoQuandoMuda)
{
    // The same label over the same background, one with the plain drop-shadow effect (the kept
    // picture is blended once more: a level of rounding apart at most).
    const auto fundo = [](QWidget& w) {
        w.resize(360, 120);
        w.setAutoFillBackground(true);
        QPalette p = w.palette();
        p.setColor(QPalette::Window, QColor::fromRgba(0xFF3A5068));
        w.setPalette(p);
    };
    const EstiloTexto estilo = tituloEstilo(46);
    QWidget a, b;
    fundo(a);
    fundo(b);
    auto* ra = new RotuloTarvix(QStringLiteral("AEGIS SOL"), estilo, {}, &a);
    auto* rb = new RotuloTarvix(QStringLiteral("AEGIS SOL"), estilo, {}, &b);
    auto* efeito = new QGraphicsDropShadowEffect(ra);
    efeito->setColor(QColor(0, 0, 0, 200));
    efeito->setBlurRadius(12);
    efeito->setOffset(0, 2);
    ra->setGraphicsEffect(efeito);
    rb->definirSombra(QColor(0, 0, 0, 200), 12, QPointF(0, 2));
    for (RotuloTarvix* r : { ra, rb })
        r->setGeometry(30, 30, 300, 60);
    ContaPinturas contagem;
    rb->installEventFilter(&contagem);

    EXPECT_LE(maiorDiferenca(b.grab().toImage(), a.grab().toImage()), 1);
    const int depoisDaPrimeira = contagem.n;
    EXPECT_GT(depoisDaPrimeira, 0);
    b.grab();
    b.grab();
    EXPECT_EQ(contagem.n, depoisDaPrimeira); // repainted from the kept picture

    // Whatever the label shows draws the shadow anew.
    ra->definirTexto(QStringLiteral("NOX"));
    rb->definirTexto(QStringLiteral("NOX"));
    EXPECT_LE(maiorDiferenca(b.grab().toImage(), a.grab().toImage()), 1);
    EXPECT_GT(contagem.n, depoisDaPrimeira);
    const int depoisDoTexto = contagem.n;
    ra->definirOpacidade(0.5);
    rb->definirOpacidade(0.5);
    EXPECT_LE(maiorDiferenca(b.grab().toImage(), a.grab().toImage()), 1);
    EXPECT_GT(contagem.n, depoisDoTexto);
}
