/*
 * Gives the watch screens their art loading, dark full-size ground and rounded bar.
 */
#include "src/telas/partida/observador/apoio_assistir.h"

#include "plataforma/preferencias.h"
#include "src/partida/mundo/arte_partida.h"
#include "ui/tema/tema.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>

QCoro::Task<> aplicarQualidadeGuardada()
{
    // The clamp runs on the 64-bit value before the cast, so a huge stored number cannot wrap into
    // the range: 7 gives 2, -3 gives 0.
    const int qualidade = int(std::clamp<qint64>(Preferencias::instancia().inteiro(QStringLiteral("tx_qualidade")).value_or(1), 0, 2));
    auto q = ArtePartida::definirQualidade(qualidade);
    co_await std::move(q);
}

QCoro::Task<> preCarregarArteDaPartida(QString arena, QList<std::pair<QString, int>> pares, QString tema)
{
    const QStringList lista = ArtePartida::listaDaPartida(arena, pares, tema);
    ArtePartida::conservarAnimacoes(lista);
    auto p = ArtePartida::preCarregar(lista);
    co_await std::move(p);
}

QVBoxLayout* prepararTelaAssistir(QWidget* tela, const QString& nome)
{
    tela->setObjectName(nome);
    // Qt paints a child widget's palette background only with this flag on; without it the colour
    // set below would not show.
    tela->setAutoFillBackground(true);
    QPalette pal = tela->palette();
    pal.setColor(QPalette::Window, paleta().fundo);
    tela->setPalette(pal);
    auto* raiz = new QVBoxLayout(tela);
    raiz->setContentsMargins(0, 0, 0, 0);
    return raiz;
}

BarraAssistir::BarraAssistir(QColor fundo, QWidget* pai)
    : QWidget(pai)
    , fundo_(fundo)
{
}

void BarraAssistir::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the rounded shape is filled, so the corners keep whatever lies behind the bar.
    QPainterPath f;
    f.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(f, fundo_);
}
