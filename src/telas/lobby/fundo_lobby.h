#pragma once
// What the lobby screens stand on: the living menu scenery with their art, and the dark veil
// their content is laid on.
#include <QColor>
#include <QString>
#include <QWidget>

#include <initializer_list>

// The first of `candidatas` that exists, else the "vale" arena's background.
QString arteFundoLobby(std::initializer_list<QString> candidatas);

// Content layer over the scenery: a vertical gradient from `topo` to `baixo` (one colour when
// both are equal) that keeps text readable over moving art.
class VeuLobby : public QWidget {
public:
    explicit VeuLobby(QColor topo = Qt::transparent, QColor baixo = Qt::transparent, QWidget* pai = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor topo_, baixo_;
};
