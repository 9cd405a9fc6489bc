#pragma once
// The live balance history: each change with its author, time and reason, before and after
// values, and the undo of one change (with a reason, at the listed revision).
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QHash>
#include <QWidget>

class Textos;
template <class T>
class CarregaApi;

// "antes" or "depois" as shown: its value, else the text of "adm_padrao".
QString valorHistoricoAdmin(const Textos& tx, const std::optional<QString>& valor);

class HistoricoLiveOpsAdmin : public QWidget {
    Q_OBJECT
public:
    HistoricoLiveOpsAdmin(Administracao adm, QString lingua, QHash<QString, QString> rotulos, QWidget* pai = nullptr);
    CarregaApi<HistoricoBalanceamentoAdmin>* carga() const { return carga_; }
    bool ocupado() const { return ocupado_.ocupado(); }

private:
    QWidget* montar(const HistoricoBalanceamentoAdmin& r);
    QCoro::Task<> desfazer(EntradaHistoricoAdmin entrada, std::int64_t revisao);

    Administracao adm_;
    QString lingua_;
    QHash<QString, QString> rotulos_;
    CarregaApi<HistoricoBalanceamentoAdmin>* carga_;
    OcupadoAdmin ocupado_;
};
