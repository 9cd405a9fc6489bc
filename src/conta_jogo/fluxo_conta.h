#pragma once
// The account flow: keep and return to a guest, link a login, sign in to another existing
// account after a preview, sign out. Product-independent: every request and session change goes
// through the port. Each screen builds its own flow; the flow keeps no busy flag (callers do).
#include "src/conta_jogo/modelos_conta.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The secure storage the saved guest lives in (the keychain in the game).
struct ArmazenamentoConta {
    std::function<QCoro::Task<std::optional<QString>>(QString chave)> ler;
    std::function<QCoro::Task<bool>(QString chave, QString valor)> gravar;
    std::function<QCoro::Task<bool>(QString chave)> remover;
    static ArmazenamentoConta chaveiro();
};

class FluxoContaJogo {
public:
    FluxoContaJogo(std::shared_ptr<PonteContaJogo> ponte, QString produto, QStringList provedores, ArmazenamentoConta armazenamento = ArmazenamentoConta::chaveiro());
    virtual ~FluxoContaJogo() = default;

    PonteContaJogo& ponte() const { return *ponte_; }
    const QString& produto() const { return produto_; }
    const QStringList& provedores() const { return provedores_; }
    QString chaveVolta() const { return produto_ + QStringLiteral("_conta_volta_v1"); }

    // None on any failure; an unreadable record stays in place.
    virtual QCoro::Task<std::optional<ResumoConta>> convidadoGuardado();
    // Throws ErroContaJogo "volta_indisponivel" when the record cannot be written.
    virtual QCoro::Task<> guardarVolta(QString volta, ResumoConta convidado);
    virtual QCoro::Task<> voltarConvidado(QWidget* contexto);
    virtual QCoro::Task<> vincular(QWidget* contexto, QString provedor);
    virtual QCoro::Task<> entrarExistente(QWidget* contexto);
    // `encerrar`: the host's sign-out.
    virtual QCoro::Task<> sair(QWidget* contexto, std::function<QCoro::Task<>()> encerrar);

protected:
    QCoro::Task<std::optional<Json>> lerVolta();
    QCoro::Task<> limparVolta();
    QCoro::Task<> guardarConvidado(ResumoConta resumo);
    QCoro::Task<> social(QPointer<QWidget> contexto, QString provedor, Json credencial, QString intencao);
    QCoro::Task<> previaETroca(QPointer<QWidget> contexto, Json previa, QString vale, QString provedor);
    QString erro(const QWidget* contexto, const ErroContaJogo& e) const;
    static QString t(const QWidget* contexto, const QString& chave, const QList<QPair<QString, QString>>& valores = {});

    std::shared_ptr<PonteContaJogo> ponte_;
    QString produto_;
    QStringList provedores_;
    ArmazenamentoConta armazenamento_;
};

// The sign-in sheet: a social provider, or "email" with the typed credentials; none when dismissed.
QCoro::Task<std::optional<PedidoEntrada>> mostrarEntrarConta(QWidget* contexto, QStringList provedores);
// The provider picker (the social ones, then "email"); none when dismissed.
QCoro::Task<std::optional<QString>> escolherProvedorConta(QWidget* contexto, QStringList provedores);
// The guest sign-out panel: "sair", "vincular" or none.
QCoro::Task<std::optional<QString>> perguntarSairConvidado(QWidget* contexto);
