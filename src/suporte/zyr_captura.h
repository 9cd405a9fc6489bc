#pragma once
// The screenshot of the app the assistant may attach: the boundary around the whole interface,
// the capture at logical resolution (at most 1920 px on the longest side), and the review in
// which the player covers parts of it before it becomes an attachment.
#include "src/l10n/zyr_textos.h"
#include "src/suporte/zyr_api.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

// Holds the whole interface (the navigator with every screen and dialog); layers laid over it
// elsewhere are never captured.
class ZyrCaptura : public QWidget {
    Q_OBJECT
public:
    explicit ZyrCaptura(QWidget* filho, QWidget* pai = nullptr);
    ~ZyrCaptura() override;
    // The boundary rendered at ratio clamp(1920 / longest logical side, 0.01, 1); none when there
    // is no boundary or it has no size yet.
    static std::optional<QImage> capturar();
};

// The covers drawn into the image: opaque black, no antialiasing, each cover (normalised 0..1)
// rounded outward to whole pixels.
QImage cobrirImagem(const QImage& imagem, const QList<QRectF>& coberturas);

// The covering review as a modal dialog: the attachment ("captura.png"), or none when the player
// cancels, closes or dismisses it, or the guard turns invalid.
QCoro::Task<std::optional<ZyrAnexo>> revisarCaptura(QWidget* contexto, QImage imagem, ZyrTextos textos, QPointer<ZyrSessao> sessao);
