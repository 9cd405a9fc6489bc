#pragma once
// The fair-play tab: incidents by filter, each card with its trimmed fields, the player's
// justification and, with the right to decide, bug / cheating / unlock.
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class Jogo;
class Textos;
template <class T>
class CarregaApi;

// The card's border: neutral once decided, amber while undecided with "ok", red otherwise.
QColor bordaOcorrenciaAdmin(const OcorrenciaAdmin& ocorrencia);
// The card for one incident; the buttons are named "adm-jl-bug", "adm-jl-trapaca",
// "adm-jl-destravar". `agir` runs an action given its kind.
QWidget* cartaoOcorrenciaAdmin(const Textos& tx, const OcorrenciaAdmin& o, bool decidir, std::function<void(QString acao)> agir);

class JogoLimpoAdmin : public QWidget {
    Q_OBJECT
public:
    JogoLimpoAdmin(Jogo& jogo, bool decidir, QWidget* pai = nullptr);
    CarregaApi<ListaOcorrenciasAdmin>* carga() const;
    const QString& filtro() const { return filtro_; }
    void escolherFiltro(const QString& filtro);

private:
    void montarCarga();
    QCoro::Task<> agir(OcorrenciaAdmin ocorrencia, QString acao);

    Administracao adm_;
    QString lingua_;
    bool decidir_;
    QString filtro_ = QStringLiteral("pendentes");
    QPointer<QWidget> carga_;
    OcupadoAdmin ocupado_;
};
