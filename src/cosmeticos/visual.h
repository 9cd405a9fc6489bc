#pragma once
// Draws one catalogue item at a logical width, with the media file that fits its physical pixel
// width; the preview stands in when that fails, then the fallback widget.
#include "src/cosmeticos/catalogo.h"
#include "src/servicos/limpeza_imagem.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;

namespace visualCosmetico {
// Media from outside: at most this many bytes, no redirects.
inline constexpr qint64 tetoMidia = 2 * 1024 * 1024;
// An SVG is drawn only from memory and only when it refers to nothing outside itself (no
// external href or url(), no DTD).
bool svgAutocontido(const QByteArray& svg);
// A catalogue picture's bounds for the reader of pictures from outside, at `largura` wide.
LimitesLeitura limitesLeitura(int largura);
// Decodes media bytes at `largura` pixels wide; a null image when refused or broken.
QImage decodificar(const QByteArray& bytes, bool svg, int largura);
} // namespace visualCosmetico

class CosmeticoVisual : public QWidget {
    Q_OBJECT
public:
    // `movimento` is accepted for the callers' sake; this client always passes false and the
    // picture stays still.
    CosmeticoVisual(CosmeticoItem item, double larguraLogica, bool movimento, QWidget* reserva,
        QNetworkAccessManager* rede, QWidget* pai = nullptr);
    ~CosmeticoVisual() override;

    QSize sizeHint() const override;
    int larguraPx() const { return larguraPx_; }
    // The picture on show; null while loading or when the fallback is shown.
    const QImage& imagem() const { return imagem_; }
    bool mostraReserva() const;
    // Ends once the load settled (tests).
    QCoro::Task<> carregado();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static QCoro::Task<> carregar(QPointer<CosmeticoVisual> self);
    CosmeticoItem item_;
    double larguraLogica_;
    int larguraPx_;
    QPointer<QWidget> reserva_;
    QNetworkAccessManager* rede_;
    QImage imagem_;
    int duracaoRelogio_; // the still clock's period: the item's motion duration
    struct Estado;
    std::shared_ptr<Estado> estado_;
};
