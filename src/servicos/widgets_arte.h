#pragma once
// Artwork widgets: each takes an id, finds the asset key through `Arte`, and shows a drawn
// substitute when the file is absent or does not decode. The painters are plain functions so
// any state can be drawn into a QImage.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QPainter;
namespace sim {
enum class Papel;
}

// ---- Painters (draw into `r`; nothing outside it) ----
// Radial glow of the hero's colour with the first letter of its name ("?" when empty). An
// empty or unbounded side counts as 120.
void pintarReservaHeroi(QPainter& p, const QRectF& r, const QString& heroi, const QString& idioma);
// A tall portrait box's hero fallback: a column of the hero's light over a ground ring, its
// emblem (a hexagon with the initial) and its role under it. For boxes where a glyph filling the
// short side would read as a giant letter.
void pintarFiguraReserva(QPainter& p, const QRectF& r, const QString& heroi, const QString& idioma);
// The same stage while no hero is chosen yet: an empty emblem outline waiting on the ring.
void pintarVagaReserva(QPainter& p, const QRectF& r);
// A drawn scene for a missing landscape picture (mode cards, news): a sky lit in `acento`,
// ridges and a lane running to the horizon. Returns the horizon's bright point, where a caller
// may set a glyph.
QPointF pintarPaisagemReserva(QPainter& p, const QRectF& r, const QColor& acento);
// Dark gradient with a hexagon outline in `cor`; `texto` (may be empty) centred on it.
void pintarHex(QPainter& p, const QRectF& r, const QColor& cor, const QString& texto = {});
// Currency gem of a kind: "prisma", "ouro", anything else is "lumen".
void pintarGema(QPainter& p, const QRectF& r, const QString& tipo);
// League star: five points for the lowest tier up to eleven for the highest.
void pintarEmblema(QPainter& p, const QRectF& r, const QString& liga);
// Rarity frame outline (stroke only) in the rarity's colour; 40% opacity when dimmed.
void pintarRaridade(QPainter& p, const QRectF& r, const QString& raridade, bool apagado);

// "prismas"/"prisma" -> "prisma", "ouro" -> "ouro", anything else -> "lumen".
QString tipoMoeda(const QString& moeda);
// The hero's display name in a language ("ja", "en", else Portuguese); the id itself when the
// hero table does not hold it.
QString nomeHeroi(const QString& heroi, const QString& idioma);
// A hero role's display name in a language ("ja", "en", else Portuguese).
QString nomePapel(sim::Papel papel, const QString& idioma);

enum class AjusteImagem { cobrir,
    conter,
    preencher };

// The general artwork image. A key that does not exist shows `reserva` at once without any
// load; a key that fails to load or decode shows it too. Pack-delivered keys follow the pack
// engine and switch to the picture once its file arrives.
class ImagemArte : public QWidget {
    Q_OBJECT
public:
    ImagemArte(QString caminho, QWidget* reserva, AjusteImagem ajuste = AjusteImagem::cobrir,
        Qt::Alignment alinhamento = Qt::AlignCenter, std::optional<double> largura = std::nullopt,
        std::optional<double> altura = std::nullopt, QString semantica = {}, QWidget* pai = nullptr);
    ~ImagemArte() override;

    const QString& caminho() const { return caminho_; }
    // Another key: the current picture stays until the new one is read.
    void definirCaminho(const QString& caminho);
    // Where a cropped picture is anchored, -1..1 on each axis (0 is the centre); overrides the
    // alignment.
    void definirFoco(QPointF foco);

    bool mostrandoReserva() const;
    bool carregando() const { return carregando_; }
    const QImage& imagem() const { return imagem_; }
    QWidget* reserva() const { return reserva_; }

    QSize sizeHint() const override;

signals:
    // After every finished attempt (picture shown or fallback shown).
    void atualizada();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static QCoro::Task<> ler(QPointer<ImagemArte> eu, QString chave, int geracao);
    void reconstruir();
    void construirConteudo();
    void mostrarReserva(bool sim);

    QString caminho_;
    QPointer<QWidget> reserva_;
    AjusteImagem ajuste_;
    Qt::Alignment alinhamento_;
    std::optional<QPointF> foco_;
    std::optional<double> largura_, altura_;
    QImage imagem_;
    QString chaveImagem_;
    bool carregando_ = false;
    int geracao_ = 0;
    QMetaObject::Connection escuta_;
};

// The hero fallback as a widget.
class ReservaHeroi : public QWidget {
public:
    ReservaHeroi(QString heroi, QString idioma, QWidget* pai = nullptr);
    const QString& heroi() const { return heroi_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString heroi_, idioma_;
};

// Square hero icon, chamfered; `cinza` shows it greyed out.
class IconeHeroi : public QWidget {
public:
    IconeHeroi(QString heroi, std::optional<QString> skin, double tamanho, QString idioma, bool cinza = false, QWidget* pai = nullptr);
    ImagemArte* imagem() const { return imagem_; }
    bool cinza() const { return cinza_; }
    QSize sizeHint() const override;

private:
    ImagemArte* imagem_;
    double tamanho_;
    bool cinza_;
};

// Hero portrait filling what its parent gives it.
class RetratoHeroi : public QWidget {
public:
    RetratoHeroi(QString heroi, std::optional<QString> skin = std::nullopt, Qt::Alignment alinhamento = Qt::AlignCenter,
        QString idioma = QStringLiteral("pt"), QWidget* pai = nullptr);
    ImagemArte* imagem() const { return imagem_; }

private:
    ImagemArte* imagem_;
};

// Square icon of any key, with a hexagon and a short label as fallback.
class IconeQuadrado : public QWidget {
public:
    IconeQuadrado(QString caminho, QString texto, QColor cor, double tamanho, bool apagado = false, QWidget* pai = nullptr);
    ImagemArte* imagem() const { return imagem_; }
    QSize sizeHint() const override;

private:
    ImagemArte* imagem_;
    double tamanho_;
    bool apagado_;
};

// Currency icon ("prismas", "lumens", "ouro", ...).
class IconeMoeda : public QWidget {
public:
    IconeMoeda(QString moeda, double tamanho, QWidget* pai = nullptr);
    ImagemArte* imagem() const { return imagem_; }
    QSize sizeHint() const override;

private:
    ImagemArte* imagem_;
    double tamanho_;
};

// League emblem.
class EmblemaLiga : public QWidget {
public:
    EmblemaLiga(QString liga, double tamanho, QString semantica = {}, QWidget* pai = nullptr);
    ImagemArte* imagem() const { return imagem_; }
    QSize sizeHint() const override;

private:
    ImagemArte* imagem_;
    double tamanho_;
};

// Frames `filho` (clipped to an oval, inset by 16%) with the rarity outline in front.
class MolduraRaridade : public QWidget {
public:
    MolduraRaridade(QString raridade, QWidget* filho, double tamanho, bool apagado = false, QWidget* pai = nullptr);
    const QString& raridade() const { return raridade_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Frente;
    QString raridade_;
    QPointer<QWidget> filho_;
    Frente* frente_;
    double tamanho_;
    bool apagado_;
};
