#pragma once
// One channel's messages inside the chat panel: blocks of one author, day and new-messages
// lines, staying at the newest message while the reader is there, a pill counting arrivals
// below otherwise. A right-click is the long press; a wheel turn past the top refreshes.
#include "src/chat_slim/modelos_chat.h"
#include "src/chat_slim/tema_chat.h"

#include <QScrollArea>

#include <functional>

class QVBoxLayout;
class QVariantAnimation;
class QLabel;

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
// "Today", "Yesterday", else the date in the reader's order.
QString textoDia(const QDate& dia, const QDate& hoje, const TextosChatSlim& tx);
// "HH:mm".
QString horaChat(const QDateTime& t);
// The widest a bubble may be for a screen this wide.
double larguraMaxBalao(double larguraTela);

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

    // A new held list from the panel: arrivals below either follow the end or count up.
    void definirFalas(std::vector<FalaChat> falas);
    const std::vector<FalaChat>& falas() const { return falas_; }
    bool noFim() const { return noFim_; }
    int novas() const { return novas_; }
    QWidget* pilula() const;
    void irParaOFim(bool animado = true);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void montar();
    void aoRolar();
    void encostarNoFim(int tentativas);
    void posicionarPilula();

    EntradasConversa e_;
    std::vector<FalaChat> falas_;
    QWidget* corpo_;
    QVBoxLayout* coluna_;
    QWidget* pilula_;
    QLabel* textoPilula_;
    QVariantAnimation* animacao_;
    bool noFim_ = true;
    int novas_ = 0;
};
