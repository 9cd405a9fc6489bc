#pragma once
// One channel's messages inside the chat panel: blocks of one author, day and new-messages
// lines, staying at the newest message while the reader is there, a pill counting arrivals
// below otherwise. A right-click (or holding the button) is the long press; a wheel turn past
// the top refreshes. The whole conversation is painted by one widget: each message's text is
// laid out once per width and kept until its text changes; only the authors' pictures and
// headers near the view are widgets.
#include "src/chat_slim/modelos_chat.h"
#include "src/chat_slim/tema_chat.h"

#include <QScrollArea>

#include <array>
#include <functional>
#include <unordered_map>

class QVariantAnimation;
class QLabel;
class CorpoConversa;
class AlvoToque;

// One entry of the built list.
struct ItemConversa {
    enum class Tipo { dia,
        novas,
        sistema,
        fala };
    Tipo tipo = Tipo::fala;
    int indice = -1; // into the messages; the day's first message for a day line
    bool meu = false;
    bool inicio = false; // block start
    bool fim = false; // block end
};

// The rows of `falas` (ascending ids) in order. `lidoAte` 0 shows no new-messages line.
std::vector<ItemConversa> montarConversa(const std::vector<FalaChat>& falas, const std::optional<QString>& meuId, qint64 lidoAte);
// "Today", "Yesterday", else the date in the reader's order (also for a day still to come).
QString textoDia(const QDate& dia, const QDate& hoje, const TextosChatSlim& tx);
// "HH:mm".
QString horaChat(const QDateTime& t);
// The widest a bubble may be for a screen this wide.
double larguraMaxBalao(double larguraTela);
// A bubble's corner radii (top left, top right, bottom right, bottom left): the block's edge is
// the sharper one, at the top left of someone else's first message and the bottom right of the
// player's last.
std::array<double, 4> raiosBalao(bool meu, bool inicio, bool fim);
// The unread badge's text: the count, "99+" from 100 on.
QString textoSeloChat(int n);

// The player's own bubble content: the text wrapped to `largura` and the time after it, on the
// last text line when it fits there, else on a line of its own.
struct FormaBalaoMeu {
    QSizeF conteudo;
    bool horaNaLinha = true;
};
FormaBalaoMeu formaBalaoMeu(const QString& texto, const QFont& fonte, const QString& hora, const QFont& fonteHora, double largura);

struct EntradasConversa {
    std::optional<QString> meuId;
    const TemaChatSlim* tema = &temaChatTarvix();
    const TextosChatSlim* textos = &TextosChatSlim::de(QStringLiteral("en"));
    qint64 lidoAte = 0;
    std::function<void(const FalaChat&)> aoTocarAutor;
    std::function<void(const FalaChat&)> aoAcoes;
    std::function<void(const FalaChat&)> aoRetirar;
    std::function<QWidget*(const AutorChat&, double)> retrato;
    bool traduzir = true;
    std::function<void()> aoAtualizar;
};

class ConversaSlim : public QScrollArea {
    Q_OBJECT
public:
    ConversaSlim(EntradasConversa e, std::vector<FalaChat> falas, QWidget* pai = nullptr);
    ~ConversaSlim() override;

    // A new held list from the panel: arrivals below either follow the end or count up.
    void definirFalas(std::vector<FalaChat> falas);
    const std::vector<FalaChat>& falas() const { return falas_; }
    bool noFim() const { return noFim_; }
    int novas() const { return novas_; }
    QWidget* pilula() const;
    void irParaOFim(bool animado = true);

    // The painted surface, and where a drawn item lies on it (empty when it is not drawn), by
    // its key: "chat-slim-fala-", "chat-slim-balao-", "chat-slim-retrato-", "chat-slim-nome-",
    // "chat-slim-original-" and the message id, "chat-slim-separador-novas", "chat-slim-dia-"
    // and the day's first message id.
    QWidget* corpo() const;
    QRect areaDe(const QString& chave) const;
    // Message texts laid out so far (a list that changes lays out only what is new).
    int diagramacoes() const { return diagramacoes_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class CorpoConversa;
    struct Medida;
    struct Peca;
    void diagramar();
    const Medida& medida(const FalaChat& f, bool meu, double largura);
    void pintar(QPainter& p, const QRect& area);
    void tocar(QPoint ponto, Qt::MouseButton botao, bool longo);
    bool tocavel(QPoint ponto) const;
    void atualizarAutores();
    void aoRolar();
    void encostarNoFim(int tentativas);
    void posicionarPilula();

    EntradasConversa e_;
    std::vector<FalaChat> falas_;
    std::vector<Peca> pecas_;
    std::unordered_map<qint64, std::unique_ptr<Medida>> medidas_;
    // Over each block start near the view: the author's picture and header as tappable targets
    // (what assistive technology is told), with the host's picture inside.
    struct Autor {
        AlvoToque* foto = nullptr;
        AlvoToque* nome = nullptr;
        QWidget* retrato = nullptr;
    };
    std::unordered_map<qint64, Autor> autores_;
    QSet<qint64> originais_; // messages whose reader switched back to the text as written
    CorpoConversa* corpo_;
    QWidget* pilula_;
    QLabel* textoPilula_;
    QVariantAnimation* animacao_;
    double alturaTotal_ = 0;
    int diagramacoes_ = 0;
    bool noFim_ = true;
    int novas_ = 0;
};
