#pragma once
// The lobby's live-offer slot: from time to time it picks a store offer worth advertising and
// flies a little airship with the offer's kind, discount and time left for 16 s. A tap opens the
// store's offers; closing hides that offer for the rest of the local day.
#include "src/estado/documentos_loja.h"
#include "plataforma/relogio.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class Jogo;
class QPainter;

// "1d 1h", "59min", "1h 1min".
QString restaOferta(qint64 segundos);
// 300 for "marco", 200 for "iniciante", plus the whole-number discount.
qint64 pesoOferta(const OfertaVoo& oferta);
// The offers worth a flight, heaviest first (ties keep the reply's order): not bought, not
// closed on `hoje`, more than 60 s left.
std::vector<OfertaVoo> candidatosOferta(const std::vector<OfertaVoo>& ofertas, const QString& hoje, const QStringList& fechadas);
// Today's local date on the program's clock, YYYY-MM-DD.
QString hojeLocal();
// The airship at flight progress `v` (0..1).
void pintarDirigivel(QPainter& p, const QRectF& r, double v);

class DirigivelOferta : public QWidget {
public:
    static constexpr std::chrono::milliseconds duracaoVoo { 16'000 };

    explicit DirigivelOferta(Jogo& jogo, QWidget* pai = nullptr);
    ~DirigivelOferta() override;

    const std::optional<OfertaVoo>& oferta() const { return oferta_; }
    // A check waiting for the offer list.
    bool checando() const { return checando_; }
    // Flight progress 0..1 (0 when idle).
    double voo() const;
    // One check; the timers run it at 6 s and then every 8 s.
    QCoro::Task<> talvez();
    // The close button and a tap on the banner.
    void fechar();
    void abrir();

private:
    class Aeronave;
    static QCoro::Task<> checar(QPointer<DirigivelOferta> eu);
    bool paginaAtual() const;
    void mostrar(std::optional<OfertaVoo> oferta);

    Jogo& jogo_;
    std::optional<OfertaVoo> oferta_;
    std::optional<qint64> inicioVoo_;
    bool checando_ = false;
    Temporizador fimVoo_, primeira_, periodica_;
    QWidget* conteudo_ = nullptr;
    Aeronave* aeronave_ = nullptr;
    int inscricao_ = 0;
};
