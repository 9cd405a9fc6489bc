#pragma once
// What the two watch-only screens (a live match as observer, a recorded one) share: the art
// preload at the stored quality and the rounded bar under their controls.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <utility>

class QVBoxLayout;

// Sets the match art quality from "tx_qualidade" (0..2, 1 when unset).
QCoro::Task<> aplicarQualidadeGuardada();
// Lists the match's art for the arena, roster (hero, skin variant) and theme, keeps its
// animations and preloads it.
QCoro::Task<> preCarregarArteDaPartida(QString arena, QList<std::pair<QString, int>> pares, QString tema);

// Names the screen, fills it with the watch screens' dark ground and gives it its margin-less
// root column.
QVBoxLayout* prepararTelaAssistir(QWidget* tela, const QString& nome);

// A rounded bar filled with one colour.
class BarraAssistir : public QWidget {
public:
    explicit BarraAssistir(QColor fundo, QWidget* pai = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fundo_;
};
