#pragma once
// The match camera: the world point at the centre of the view, the view's scale and zoom, and
// what moves it (following the hero with a look-ahead, the player's pan and pinch, a point of the
// minimap held). Widget-free; the screen feeds it the view size and the arena's bounds.
#include <QPointF>
#include <QSizeF>

class CameraPartida {
public:
    double x() const { return x_; }
    double y() const { return y_; }
    QPointF centro() const { return { x_, y_ }; }
    // World-to-screen scale of the view (the zoom included, the ultimate's pulse not).
    double escala() const { return escala_; }
    double zoom() const { return zoom_; }
    QSizeF tamanho() const { return tamanho_; }
    // The player moved it off the hero.
    bool livre() const { return livre_; }
    bool pronta() const { return pronta_; }
    bool olhandoMapa() const { return olhandoMapa_; }
    bool emPinca() const { return pinca_; }
    // The look-ahead in front of a moving hero.
    QPointF olhar() const { return olhar_; }

    // A view of `tamanho` screen pixels; the scale follows it and the zoom.
    void dispor(QSizeF tamanho);
    // The scale of a view of `tamanho` at zoom 1 (0 for an empty or unusable size).
    static double escalaBase(QSizeF tamanho);
    // Puts the centre at `p`, as it is (tests and replays).
    void posicionar(QPointF p);
    void definirZoom(double zoom);
    // A pan by `d` screen pixels, kept inside the arena; the camera stops following.
    void pan(QPointF d, QSizeF arena);
    // A scroll of `dy` pixels (down positive) zooms out.
    void rolar(double dy);
    // One update of a two-finger gesture; false when it was not one (the gesture ends).
    void pinca(int ponteiros, double escalaGesto, QPointF focal, QSizeF arena, bool pausado);
    void fimPinca();
    // The accumulated scale of a native zoom gesture after a step of `fator`.
    double acumularGesto(double fator);
    // Back on the hero at the normal zoom.
    void centralizar();
    // One frame of following `foco` with the look-ahead of `mover` (none when dead).
    void seguir(double dt, QPointF foco, QPointF mover, bool vivo);
    // Held on a point (minimap, objective) until released.
    void olharPara(QPointF p);
    void soltarMapa() { olhandoMapa_ = false; }
    // Off the hero, as after a pan.
    void libertar() { livre_ = true; }

    // The centre nearest to `centro` whose view of `vista` pixels at `escala` stays on an arena
    // of `arena` units: nothing beyond the map is shown. An axis the view is wider than is
    // centred. Degenerate inputs give `centro` back.
    static QPointF dentroDoMapa(QPointF centro, QSizeF vista, double escala, QSizeF arena);

private:
    double x_ = 0;
    double y_ = 0;
    double escala_ = 1;
    double zoom_ = 1;
    double escalaPinca_ = 1;
    bool pinca_ = false;
    bool pronta_ = false;
    bool livre_ = false;
    bool olhandoMapa_ = false;
    QPointF olhar_;
    QSizeF tamanho_;
    QPointF focalPinca_;
    double gestoAcumulado_ = 1;
};
