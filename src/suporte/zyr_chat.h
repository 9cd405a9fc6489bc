/*
 * Declares a widget that keeps its conversation, attachments and progress flags in private fields
 * and shows some of them through const accessors. The lookups and services it needs come in
 * through the constructor: the API object, the function that picks an attachment and the one that
 * gives a text for a key. Sending, attaching, registering and listing are coroutines, so the event
 * loop goes on between their steps.
 */
#pragma once
// The assistant's side-sheet content: consent, the conversation with the intake service,
// attachments, registering the proposed report and the list of the player's reports.
#include "src/suporte/zyr_api.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class CampoTarvix;
class QScrollArea;
class QVBoxLayout;
class RotuloTarvix;

class ZyrChat : public QWidget {
    Q_OBJECT
public:
    using Escolher = std::function<QCoro::Task<std::optional<ZyrAnexo>>(QWidget* contexto)>;
    using Texto = std::function<QString(const QString& chave)>;

    ZyrChat(std::shared_ptr<ZyrApi> api, ZyrAmbiente ambiente, Escolher escolher, std::optional<QImage> captura,
        Texto texto, bool historico, QWidget* pai = nullptr);
    ~ZyrChat() override;

    // State the tests read.
    const QList<Json>& turnos() const { return turnos_; }
    const QList<ZyrAnexo>& anexos() const { return anexos_; }
    const QString& chaveIdempotencia() const { return chave_; }
    bool bloqueado() const { return bloqueado_; }
    bool ocupado() const { return ocupado_; }
    // Returned by value, unlike the reference accessors above, whose results hold only while the
    // widget lives.
    std::optional<QString> falha() const { return falha_; }
    CampoTarvix* campo() const { return campo_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reconstruir();
    QWidget* conversa();
    QWidget* lista();
    QWidget* rodape();
    bool conferir();
    void mostrarFalha(const std::exception_ptr& e);
    // Taken by value: the coroutine frame keeps its own copy of the function, so the closure lives
    // across suspensions.
    QCoro::Task<> executar(std::function<QCoro::Task<>()> acao);
    QCoro::Task<> enviar();
    QCoro::Task<> anexar(bool print);
    QCoro::Task<> registrar();
    QCoro::Task<> listar();
    void rolarAoFim();
    void iniciar(std::function<QCoro::Task<>()> acao);

    std::shared_ptr<ZyrApi> api_;
    ZyrAmbiente ambiente_;
    Escolher escolher_;
    std::optional<QImage> captura_;
    Texto t_;
    QString chave_;

    QList<Json> turnos_;
    QList<ZyrAnexo> anexos_;
    std::optional<Json> ticket_;
    std::optional<ZyrRecibo> recibo_;
    // The optional tells "no list yet" from a list that is there but empty.
    std::optional<QList<ZyrRelato>> relatos_;
    std::optional<QString> falha_;
    bool consentido_ = false;
    bool recusado_ = false;
    bool registroIniciado_ = false;
    bool ocupado_ = false;
    bool digitando_ = false;
    bool registrando_ = false;
    bool modoLista_ = false;
    bool bloqueado_ = false;
    bool respostaPendente_ = false;

    QVBoxLayout* topo_ = nullptr; // link, busy bar, failure
    QScrollArea* rolagem_ = nullptr;
    QVBoxLayout* baixo_ = nullptr;
    CampoTarvix* campo_ = nullptr;
    // A QPointer turns null when its widget is destroyed elsewhere; the plain pointers above do
    // not.
    QList<QPointer<QWidget>> montados_;
};
