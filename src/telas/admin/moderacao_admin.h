#pragma once
// The conduct and photo moderation tabs: filters, summary counts, the automatic decisions and
// the staff reversals (photo, conduct case, AFK event, social-chat take-down).
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QPointer>
#include <QWidget>

class CampoTarvix;
class Jogo;
class Textos;
template <class T>
class CarregaApi;

// The summary lines of "estatistica" (a list, or a map holding "fotos").
QStringList estatisticaModeracaoAdmin(const Json& estatistica, const Textos& tx);

class ModeracaoAdmin : public QWidget {
    Q_OBJECT
public:
    ModeracaoAdmin(Jogo& jogo, const QString& aba, Json pode, QWidget* pai = nullptr);
    CarregaApi<Json>* carga() const;
    bool ocupado() const { return ocupado_.ocupado(); }

private:
    QWidget* montar(const Json& r);
    QWidget* cartao(const Textos& tx, const Json& registro);
    QWidget* evento(const Textos& tx, const Json& ev);
    // Reason, request, reload; `geracao` set: dropped when the session changed meanwhile.
    QCoro::Task<> agir(std::function<QCoro::Task<>(QString motivo)> enviar, std::optional<qint64> geracao);

    Administracao adm_;
    QString lingua_;
    bool fotos_;
    Json pode_;
    QList<CampoTarvix*> filtros_;
    QWidget* carga_;
    OcupadoAdmin ocupado_;
};
