#pragma once
// The social chat over the game's API: the message source with its read markers and unread
// counters, and the lobby's chat entry that keeps the counts fresh and opens the panel.
#include "src/chat_slim/modelos_chat.h"
#include "src/estado/documentos_widgets.h"
#include "src/estado/chat_social/chat_social.h"

#include "plataforma/relogio.h"
#include "ui/kit/toque.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <map>
#include <memory>

class Jogo;
class Selo;
class PainelChatSlim;

class FonteChatTarvix : public QObject, public FonteChatSlim {
    Q_OBJECT
public:
    explicit FonteChatTarvix(Jogo& jogo, QObject* pai = nullptr);
    ~FonteChatTarvix() override;

    QCoro::Task<std::vector<FalaChat>> buscar(QString canal, qint64 depois) override;
    QCoro::Task<FalaChat> enviar(QString canal, QString texto) override;
    std::optional<QString> meuId() const override;
    // Once: later replies change nothing, the read markers and every unread counter go.
    void descartar();
    bool descartada() const { return descartada_; }

    // The panel's host operations.
    QCoro::Task<bool> perfil(QWidget* contexto, FalaChat fala);
    QCoro::Task<bool> acoes(QWidget* contexto, FalaChat fala);
    QCoro::Task<bool> retirarFala(QWidget* contexto, FalaChat fala);
    QWidget* retrato(QWidget* contexto, const AutorChat& autor, double tamanho) const;
    QCoro::Task<> denunciarFala(QWidget* contexto, FalaChat fala);
    // POST "/chat-social/regras" {"aceito": true}.
    QCoro::Task<> aceitarRegras();

    // Reads the channel list and the unread counts; nothing for a guest, a socially blocked
    // player or nobody signed in.
    QCoro::Task<> atualizar();
    // After the panel closed: posts every channel's read position, then refreshes.
    QCoro::Task<> marcarLidos();
    int naoLidas() const;
    Observavel<int>& contador(const QString& canal);

    const std::vector<CanalChatSocial>& canais() const { return canais_; }
    LidoDoChat& lido() const { return *lido_; }
    const QSet<QString>& bloqueados() const { return bloqueados_; }
    Jogo& jogo() const { return jogo_; }

private:
    template <class T>
    QCoro::Task<T> pedir(QCoro::Task<T> t);
    void aoMudarLido();
    ErroChatSlim erroDe(const class ApiErro& e) const;

    Jogo& jogo_;
    ChatSocial servico_;
    QSet<QString> bloqueados_;
    std::map<QString, Observavel<int>*> contadores_;
    std::vector<CanalChatSocial> canais_;
    std::map<QString, JogadorAvatar> autores_;
    LidoDoChat* lido_;
    std::map<QString, qint64> lidoEnviado_;
    bool descartada_ = false;
};

// The chat entry of the lobby's side column: a 44 x 44 button with the chat icon and the total
// unread count.
class EntradaChatSocial : public AlvoToque {
    Q_OBJECT
public:
    explicit EntradaChatSocial(Jogo& jogo, QWidget* pai = nullptr);
    ~EntradaChatSocial() override;

    Jogo& jogo() const { return jogo_; }
    FonteChatTarvix& fonte();
    bool abrindo() const { return abrindo_; }
    // The 20 s refresh; runs only in front, on top and when nothing else runs.
    QCoro::Task<> atualizar();
    QCoro::Task<> abrir();
    // The panel's host operations of this game.
    QCoro::Task<bool> aceitarRegras(QWidget* contexto);
    void avisar(QWidget* contexto, const ErroChatSlim& e);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    bool noTopo() const;
    void redesenhar();

    Jogo& jogo_;
    std::unique_ptr<FonteChatTarvix> fonte_;
    QPointer<PainelChatSlim> painel_;
    Temporizador relogio_;
    Selo* selo_;
    bool atualizando_ = false;
    bool abrindo_ = false;
    bool naFrente_ = true;
};
