#pragma once
// The single desktop window: the player's named size and full-screen choice restored at start,
// F11 toggling full screen, and the window kept inside the usable area of its display.
#include "plataforma/relogio.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <optional>

class JanelaDesktop : public QObject {
    Q_OBJECT
public:
    static JanelaDesktop& instancia();

    // The five named sizes in the settings screen's order ("1280×720", ...).
    static const QStringList nomes;
    static std::optional<QSize> tamanhoDe(const QString& nome);

    // Start-up: the window bridge must answer (its failure reaches the caller); then F11, the
    // stored size, the listeners and the stored full-screen state.
    static QCoro::Task<> iniciar();
    static QCoro::Task<> resolucao(QString nome);
    static QCoro::Task<> telaCheia(bool ativa);
    static QCoro::Task<> alternarTelaCheia();

    // Re-fits the window to the usable area of its display (at `tamanho` when given).
    QCoro::Task<> ajustar(std::optional<QSize> tamanho = std::nullopt);
    // The usable rectangle of the display holding the largest part of `limites`.
    static std::optional<QRect> areaUtil(const QRect& limites, const QVariantList& telas);

    static constexpr std::chrono::milliseconds atraso { 160 };

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    JanelaDesktop() = default;
    void agendarAjuste();
    Temporizador ajuste_;
    bool ouvindo_ = false;
};
