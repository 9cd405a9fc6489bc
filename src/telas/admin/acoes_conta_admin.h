#pragma once
// The staff actions on one account: photo removal, currency, ledger recalculation and the
// sanction sheet (mute, suspension, ban, progress reset).
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoTarvix;
class CampoTarvix;
class Jogo;
class SeletorTarvix;
template <class T>
class CarregaApi;

// The avatar and the action buttons the rights allow. `recarregar` reloads the account sheet.
QWidget* fichaAdminFoto(Jogo& jogo, const ContaAdmin& jogador, const DireitosAdmin& pode, std::function<QCoro::Task<>()> recarregar);

// The hours of a temporary sanction: a whole number from 1 to 8760 ("024" reads 24); none else.
std::optional<int> horasSancaoAdmin(const QString& campo);
// The preview line of one currency: "Lumens: 100 → 120 (20)".
QString linhaPreviaAdmin(const QString& rotulo, const PreviaRecalculoAdmin::Moeda& moeda);

class SancaoContaAdmin : public QWidget {
    Q_OBJECT
public:
    SancaoContaAdmin(Jogo& jogo, ContaAdmin jogador, QWidget* pai = nullptr);

    CarregaApi<SancoesContaAdmin>* carga() const { return carga_; }
    const QString& acao() const { return acao_; }
    bool enviando() const { return ocupado_.ocupado(); }
    const std::optional<PedidoSancaoAdmin>& corpoGuardado() const { return corpo_; }
    // The confirm step: hours, confirmation, the kept body (built once), the request.
    QCoro::Task<> aplicar();

private:
    QWidget* montar(const SancoesContaAdmin& r);
    void escolher(const QString& acao);
    void largarCorpo() { corpo_.reset(); }
    void atualizarBotao();

    Administracao adm_;
    QString lingua_;
    ContaAdmin jogador_;
    CarregaApi<SancoesContaAdmin>* carga_;
    QString acao_ = QStringLiteral("mute");
    QString horas_ = QStringLiteral("24");
    QString motivo_;
    std::optional<PedidoSancaoAdmin> corpo_;
    OcupadoAdmin ocupado_;
    QPointer<BotaoTarvix> confirmar_;
    QPointer<SeletorTarvix> seletor_;
    QPointer<CampoTarvix> campoHoras_;
    QPointer<CampoTarvix> campoMotivo_;
};
