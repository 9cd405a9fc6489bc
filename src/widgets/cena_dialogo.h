#pragma once
// The dialogue scene: a short story played over the current screen with portraits, a typewriter
// text box, choices, a history and a skip button; and the speaker medallion it shares with the
// onboarding guide.
#include "plataforma/relogio.h"
#include "src/historia/fala.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class Animacao;
class BotaoTarvix;
class ImagemArte;
class ImagemEsfumada;
class Navegador;
class QScrollArea;

// The typewriter steps by user-visible character (grapheme), so a surrogate pair or a joined
// emoji never shows half drawn.
// The UTF-16 end of each grapheme of `texto`, in order (its size is the number of steps).
QList<int> fimDosGrafemas(const QString& texto);
// The first `passos` graphemes of `texto` (clamped to 0..all).
QString textoDigitado(const QString& texto, qsizetype passos);

// Pushes the scene over the current screen (the screen stays drawn below). True when it played
// to its end or was skipped; false when closed any other way, and at once for no lines.
QCoro::Task<bool> abrirCena(QWidget* contexto, std::vector<Fala> falas, std::optional<QString> fundoArena = std::nullopt,
    std::optional<QString> titulo = std::nullopt);

// A square medallion showing one cell of the hero's expression sheet (3 x 2 cells), or the
// hero's icon while the sheet is missing.
class MedalhaoFala : public QWidget {
public:
    MedalhaoFala(QString heroi, int expressao, QColor cor, QWidget* pai = nullptr);
    void definir(const QString& heroi, int expressao, QColor cor);
    const QString& heroi() const { return heroi_; }
    int expressao() const { return expressao_; }
    bool mostrandoFolha() const;

    // The sheet's cell of an expression index (clamped to 0..5): column, row.
    static QPoint celula(int expressao);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString heroi_;
    int expressao_ = 0;
    QColor cor_;
    QPointF de_, para_; // cells the sheet slides between
    ImagemArte* folha_ = nullptr;
    ImagemArte* icone_ = nullptr;
    Animacao* deslize_;
};

class CenaDialogo : public QWidget {
public:
    CenaDialogo(std::vector<Fala> falas, std::optional<QString> fundoArena = std::nullopt,
        std::optional<QString> titulo = std::nullopt, QWidget* pai = nullptr);
    ~CenaDialogo() override;

    // What the scene holds, for its owners and tests.
    const std::vector<Fala>& fila() const { return fila_; }
    const std::vector<Fala>& historico() const { return historico_; }
    int indice() const { return indice_; }
    const Fala& atual() const { return fila_[size_t(indice_)]; }
    QString texto() const; // the current line in the scene's language
    QString textoMostrado() const;
    bool completo() const;
    bool historicoAberto() const { return historicoAberto_; }
    const QString& lingua() const { return lingua_; }
    const QString& falanteEsquerda() const { return esquerda_.falante; }
    const QString& falanteDireita() const { return direita_.falante; }
    QList<BotaoTarvix*> botoesEscolha() const { return escolhas_; }

    // A tap on the scene that no button takes.
    void tocar();
    void escolher(const Escolha& e);
    // Ends the scene (the skip button): the route closes with true.
    void fim();
    void alternarHistorico();

    // The box height for a scene height.
    static double alturaCaixa(double altura);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Lado {
        QString falante;
        ImagemEsfumada* retrato = nullptr;
        Animacao* ativo = nullptr; // 0 dimmed, 1 lit
        bool direita = false;
    };

    void comecar();
    void avancar();
    void digitar();
    void posicionar();
    void atualizarEscolhas();
    void atualizarHistorico();
    void trocarFalante(Lado& l, const QString& falante);
    void pintarFundo(QPainter& p);
    void pintarRetrato(QPainter& p, Lado& l);
    void pintarCartaSemRetrato(QPainter& p, const Lado& l);
    void pintarCaixa(QPainter& p);
    QRectF caixa() const;
    QRectF caixaRetrato(const Lado& l) const;
    QColor cor(const QString& falante) const;
    QString nome(const QString& falante) const;

    std::vector<Fala> fila_;
    std::vector<Fala> historico_;
    std::optional<QString> fundoArena_;
    std::optional<QString> titulo_;
    int indice_ = 0;
    qsizetype mostrados_ = 0;
    Temporizador digitacao_;
    bool historicoAberto_ = false;
    bool comecou_ = false;
    Lado esquerda_, direita_;
    QString lingua_ = QStringLiteral("pt");
    Animacao* entrada_;
    Animacao* tremor_;
    Animacao* camera_;
    Animacao* seta_;
    ImagemArte* arena_ = nullptr;
    MedalhaoFala* medalhao_;
    QWidget* botoesTopo_;
    QWidget* botaoHistorico_ = nullptr;
    QWidget* botaoPular_ = nullptr;
    QList<BotaoTarvix*> escolhas_;
    QScrollArea* historicoPainel_ = nullptr;
    QHash<qint64, QImage> mascaras_; // the tint of a portrait, per baked image
};
