#pragma once
// The kit's icon set: painted images (a tinted base, and for some icons an untinted accent on
// top) read through the application's asset bundle.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

// Each value's name is also its asset stem.
// clang-format off
enum class Gx {
    missoes, correio, amigos, grupo, sala, configuracoes, admin, herois, loja, passe, ranking, colecao,
    novidades, menu, perfil, temporada, replay, atualizar, guia, calendario, fechar, voltar, avancar,
    trocar, preparar, presente, estrela, escudo, sair, mais, som, musica, sino, idioma, info, suporte,
    cadeado, servidor, check, olho, raio, fogo, coracao, busca, baixo, tocar, pausa, mira, circulo, um,
    dois, google, facebook, apple, torre, tropa, espada, chat, mudo, bandeira, honra,
};
// clang-format on

// Every value, in declaration order.
const QList<Gx>& todosGx();
QString nomeGx(Gx g);
std::optional<Gx> gxDeNome(const QString& nome);
// Icons drawn with an accent image over the tinted base.
bool temAcento(Gx g);
QString caminhoBase(Gx g); // "assets/art/ui/icones/<name>_base.png"
QString caminhoAcento(Gx g); // "assets/art/ui/icones/<name>_acento.png"

// Decoded icon images, shared by every icon on screen. A key is read once; a failed read is
// remembered as missing (an empty box), until `esquecer`.
class CacheIcones : public QObject {
    Q_OBJECT
public:
    static CacheIcones& instancia();

    // The decoded image, a null image for a key known missing, or none while not read yet
    // (the read starts now).
    std::optional<QImage> imagem(const QString& chave);
    // Reads every icon of the set (base and accent images).
    QCoro::Task<> carregarTodos();
    // Reads what is being read and waits for it.
    QCoro::Task<> aguardarPendentes();
    void esquecer();

signals:
    void carregada(const QString& chave);

private:
    CacheIcones();
    QCoro::Task<> ler(QString chave);
    QHash<QString, QImage> imagens_;
    QSet<QString> pendentes_;
    int geracao_ = 0;
};

// The base image of `g` scaled into `r` (aspect kept, centred), multiplied by `cor` when given,
// with the accent image on top for accent icons. Draws nothing for an image not available;
// returns false while an image is still being read.
bool pintarIcone(QPainter& p, const QRectF& r, Gx g, const std::optional<QColor>& cor);

class IconeTarvix : public QWidget {
    Q_OBJECT
public:
    IconeTarvix(Gx icone, double tamanho, std::optional<QColor> cor = std::nullopt, QWidget* pai = nullptr);

    Gx icone() const { return icone_; }
    double tamanho() const { return tamanho_; }
    const std::optional<QColor>& cor() const { return cor_; }
    double opacidade() const { return opacidade_; }
    void definirIcone(Gx g);
    void definirCor(std::optional<QColor> cor);
    void definirOpacidade(double o);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Gx icone_;
    double tamanho_;
    std::optional<QColor> cor_;
    double opacidade_ = 1;
};

// A glyph of the toolkit's own icon set, at a size and in a colour.
class IconeGlifo : public QWidget {
    Q_OBJECT
public:
    IconeGlifo(QStyle::StandardPixmap glifo, QColor cor, double tamanho, QWidget* pai = nullptr);
    QStyle::StandardPixmap glifo() const { return glifo_; }
    const QColor& cor() const { return cor_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QStyle::StandardPixmap glifo_;
    QColor cor_;
    double tamanho_;
};

// An icon of the set or a glyph of the toolkit.
using IconeQualquer = std::variant<Gx, QStyle::StandardPixmap>;

// `IconeTarvix` for a set value, `IconeGlifo` for a glyph; 24 unless told.
QWidget* iconeDe(const IconeQualquer& icone, const QColor& cor, double tamanho = 24, QWidget* pai = nullptr);
