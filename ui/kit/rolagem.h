#pragma once
// A vertical scroll area as tall as its content until its parent runs out of room: it reports
// the content's size (and height for a width) instead of a scroll area's small default.
#include <QScrollArea>

// Makes a scroll area show what is behind it, with no frame (call it after `setWidget`). Set on
// the widgets rather than through a style sheet of the area's own, under which its whole content
// would be styled a second time, and again each time the area is moved into a layout.
void semFundo(QScrollArea* a);

class AreaRolavel : public QScrollArea {
    Q_OBJECT
public:
    explicit AreaRolavel(QWidget* conteudo, QWidget* pai = nullptr);
    bool hasHeightForWidth() const override;
    int heightForWidth(int largura) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The least height it asks for (0 by default).
    void definirAlturaMinima(int h) { alturaMinima_ = h; }

private:
    int alturaMinima_ = 0;
};
