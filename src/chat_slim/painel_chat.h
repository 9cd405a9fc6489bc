#pragma once
// The social chat panel: a bottom-anchored modal with a column of channel tabs and, for the
// current channel, the conversation above a compose field or a read-only strip. It reaches
// messages only through its source and leaves every player action to the host.
#include "src/chat_slim/modelos_chat.h"
#include "src/chat_slim/tema_chat.h"

#include "plataforma/relogio.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>

class ConversaSlim;
class CampoChatSlim;
class QVBoxLayout;
class QHBoxLayout;
class AlvoToque;

// The panel's size for a screen of `tela` with a keyboard taking `teclado` at the bottom.
QSizeF tamanhoPainelChat(QSizeF tela, double teclado = 0);

struct EntradasPainelChat {
    FonteChatSlim* fonte = nullptr;
    // The source's owner: when it goes, the panel closes.
    QPointer<QObject> donoFonte;
    std::vector<CanalChat> canais;
    const TemaChatSlim* tema = &temaChatTarvix();
    const TextosChatSlim* textos = &TextosChatSlim::de(QStringLiteral("en"));
    LidoDoChat* lido = nullptr;
    std::function<QCoro::Task<bool>(QWidget*, FalaChat)> perfil;
    std::function<QCoro::Task<bool>(QWidget*, FalaChat)> acoes;
    std::function<QCoro::Task<bool>(QWidget*, FalaChat)> retirar;
    std::function<QCoro::Task<bool>(QWidget*)> aceitarRegras;
    std::function<void(QWidget*, const ErroChatSlim&)> avisar;
    std::function<QWidget*(QWidget*, const AutorChat&, double)> retrato;
    bool traduzir = true;
    std::chrono::milliseconds intervalo { 6000 };
};

class PainelChatSlim : public QWidget {
    Q_OBJECT
public:
    explicit PainelChatSlim(EntradasPainelChat e, QWidget* pai = nullptr);
    ~PainelChatSlim() override;

    // Lets go of everything that is not the panel's own, once: the lifecycle events, the read
    // markers' notices, the refresh timer, then the compose field. From then on the panel
    // touches neither the source nor its counters. Runs on removal, or first when the source's
    // owner goes while the panel is open.
    void liberar();
    bool liberado() const { return liberado_; }

    const QString& aba() const { return aba_; }
    bool enviando() const { return enviando_; }
    const std::map<QString, std::vector<FalaChat>>& falas() const { return falas_; }
    const std::map<QString, QString>& erros() const { return erros_; }
    QString textoComposto() const;
    void definirTextoComposto(const QString& t);
    ConversaSlim* conversa() const { return conversa_; }

    void trocarAba(const QString& id);
    QCoro::Task<> enviar(bool aceitouAgora = false);
    QCoro::Task<> buscar(QString canal, bool quieto);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const CanalChat& canal() const;
    QCoro::Task<> abrirCanal(QString id);
    void marcarLido();
    void ligarRelogio();
    void montarAbas();
    void atualizarAbas();
    void atualizarConteudo();
    // Drops the message view, so the next update builds it anew.
    void descartarConversa();
    void atualizarEnvio();
    QCoro::Task<> tocar(std::function<QCoro::Task<bool>(QWidget*, FalaChat)> op, FalaChat f);
    QCoro::Task<> retirar(FalaChat f);
    void esconderAutor(const QString& id);

    EntradasPainelChat e_;
    QString aba_;
    std::map<QString, std::vector<FalaChat>> falas_;
    std::map<QString, QString> rascunhos_;
    std::map<QString, qint64> lidoAoAbrir_;
    QSet<QString> buscando_;
    QSet<QString> bloqueados_;
    std::map<QString, QString> erros_;
    Temporizador relogio_;
    bool enviando_ = false;

    QVBoxLayout* colunaAbas_ = nullptr;
    std::map<QString, AlvoToque*> abas_;
    QWidget* area_ = nullptr;
    QVBoxLayout* layoutArea_ = nullptr;
    QWidget* mensagens_ = nullptr;
    ConversaSlim* conversa_ = nullptr;
    QString conversaDe_;
    QWidget* rodape_ = nullptr;
    CampoChatSlim* campo_ = nullptr;
    bool liberado_ = false;
    AlvoToque* botaoEnviar_ = nullptr;
};

// The compose field: up to 160 characters over a few lines; Enter sends, Shift+Enter breaks the
// line.
inline constexpr int maxTextoChat = 160;

// Shows the panel as a modal anchored to the window's bottom (60 % black barrier); resumes when
// it closes. `aberto`, when given, points at the panel while it lives.
QCoro::Task<> abrirPainelChatSlim(QWidget* contexto, EntradasPainelChat e, QPointer<PainelChatSlim>* aberto = nullptr);
