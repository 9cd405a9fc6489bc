#pragma once
// Pictures of HUD widgets kept between frames, and the keys that say when to paint them again.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

class QPainter;

// What a piece's picture is made of, written out value by value: a piece given the same key as
// on the last tick keeps its picture. Every value the painting reads must be in it.
class ChaveHud {
public:
    template <typename... T>
    explicit ChaveHud(const T&... v)
    {
        (somar(v), ...);
    }
    const QByteArray& bytes() const { return b_; }

private:
    void somar(const QString& v);
    void somar(const QColor& v) { somar(v.rgba64().toArgb32()); }
    void somar(bool v) { b_.append(char(v ? 1 : 0)); }
    void somar(int v) { b_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void somar(unsigned v) { b_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void somar(double v) { b_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void somar(qint64 v) { b_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    template <typename T>
    void somar(const std::optional<T>& v)
    {
        somar(v.has_value());
        if (v)
            somar(*v);
    }
    template <typename E>
        requires std::is_enum_v<E>
    void somar(E v) { somar(int(v)); }
    QByteArray b_;
};

// A widget's picture kept between repaints while its key stays the same: the world below
// repaints every frame and takes every HUD widget above it along. Blitted only on whole device
// pixels, where that matches painting in place; elsewhere (and for pictures over a megapixel)
// it paints in place.
class FiguraGuardada {
public:
    void pintar(QPainter& p, QSize tamanho, const ChaveHud& chave, const std::function<void(QPainter&)>& pintura);
    void esquecer() { imagem_ = QImage(); }

private:
    QImage imagem_;
    QByteArray chave_;
};
