#pragma once
// The in-match chat: the panel (channel, history, typed text, quick phrases, pings, muting and
// translation), one chat line as both the panel and the floating lines draw it, and the floating
// lines themselves.
#include "plataforma/json.h"
#include "src/partida/sessao/textos_partida.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Abas;
class CampoTarvix;
class EstadoCliente;
class JogoTela;
class QPainter;
class QScrollArea;
class QVBoxLayout;
struct MensagemChat;

// The text a typed message sends: trimmed, cut to its first 120 UTF-16 units without leaving
// half a surrogate pair; none when nothing is left.
std::optional<QString> textoParaEnviar(const QString& campo);
// The quick-phrase ids offered in a channel: all in "time", only praise in "todos".
std::vector<QString> frasesDoCanal(const QString& canal);
// The floating lines now: indices into `chatVisivel()` (oldest first, newest 3 younger than 9 s)
// with their opacity.
std::vector<std::pair<std::size_t, double>> falasFlutuantes(const EstadoCliente& estado);
double opacidadeFala(double idade);

// One chat line: channel tag, sender name in its team colour, the text or its translation, and
// the translation switch. Everything from outside is drawn as plain text.
struct LinhaFala {
    const MensagemChat& mensagem;
    const EstadoCliente& estado;
    const TP& tp;
    bool compacto = false;

    bool traduzida() const;
    bool alternavel() const;
    QColor corRemetente() const;
    // The spans of the paragraph: text, colour, weight, size.
    struct Trecho {
        QString texto;
        QColor cor;
        int peso;
        double tamanho;
    };
    std::vector<Trecho> trechos() const;
    QString textoCompleto() const;
    // Height of the line (box included) at `largura`, and its drawing.
    double altura(double largura) const;
    void pintar(QPainter& p, const QRectF& r) const;
};

// The floating lines over the match, rebuilt with the HUD.
class FalasNaTela : public QWidget {
    Q_OBJECT
public:
    FalasNaTela(EstadoCliente& estado, TP tp, QWidget* pai = nullptr);
    void atualizar(const TP& tp);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    EstadoCliente& estado_;
    TP tp_;
};

class PainelChatPartida : public QWidget {
    Q_OBJECT
public:
    struct Acoes {
        std::function<void(const Json&)> enviar;
        std::function<void()> fechar;
        std::function<void(const QString&)> sinal;
        std::function<void()> gravarPrefsChat;
    };
    PainelChatPartida(EstadoCliente& estado, TP tp, Acoes acoes, QWidget* pai = nullptr);

    const QString& canal() const { return canal_; }
    int aba() const { return aba_; }
    void definirCanal(const QString& canal);
    void definirAba(int aba);
    CampoTarvix* campo() const { return campo_; }
    // Sends the field's text (nothing when blank) and clears the field.
    void mandarTexto();
    void frase(const QString& id);
    QWidget* caixa() const { return caixa_; }
    QWidget* historico() const { return historico_; }
    QWidget* areaInferior() const { return inferior_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void mudou();
    void montarEntrada();
    void montarInferior();
    void descartar(QWidget* w);
    void dispor();

    EstadoCliente& estado_;
    TP tp_;
    Acoes acoes_;
    QString canal_ = QStringLiteral("time");
    int aba_ = 0;
    QWidget* caixa_ = nullptr;
    QVBoxLayout* coluna_ = nullptr;
    Abas* canais_ = nullptr;
    Abas* abas_ = nullptr;
    QWidget* historico_ = nullptr;
    QWidget* entrada_ = nullptr;
    CampoTarvix* campo_ = nullptr;
    QWidget* inferior_ = nullptr;
    bool chatLivre_ = false;
};

void instalarChat(JogoTela& tela);
