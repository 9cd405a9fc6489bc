#pragma once
// The live balance tab: the version-2.0 pace reference, the Central's parameters by group, and
// the edit sheet (slider, server preview, safe-range confirmation, save with a reason; in
// contract mode a save carries the revision of a preview).
#include "plataforma/json.h"
#include "src/estado/admin.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <optional>

class Jogo;
class Textos;
template <class T>
class CarregaApi;

// The slider's divisions: (max - min) / passo rounded, within 1..1000; none without a positive step.
std::optional<int> divisoesBalanceamentoAdmin(double minimo, double maximo, std::optional<double> passo);
// The value sent: whole ("int") rounded half away from zero, else rounded to 4 decimals.
Json valorBalanceamentoAdmin(double valor, bool inteiro);
// The value shown beside the slider: whole, or exactly 2 decimals.
QString textoBalanceamentoAdmin(double valor, bool inteiro);
// The fixed rows of the version-2.0 pace reference (label, value).
QList<QPair<QString, QString>> ritmoReferenciaAdmin(const Textos& tx);

// The state of one edit sheet and the rule of its save button.
struct EdicaoBalanceamento {
    double valor = 0;
    QString motivo;
    bool ocupado = false;
    bool confirmado = false;
    std::optional<PreviaBalanceamento> previa;
    bool podeSalvar(bool contrato) const;
};

class BalanceamentoAdmin : public QWidget {
    Q_OBJECT
public:
    explicit BalanceamentoAdmin(Jogo& jogo, QWidget* pai = nullptr);
    CarregaApi<DocumentoBalanceamento>* carga() const { return carga_; }

private:
    QWidget* montar(const DocumentoBalanceamento& r);

    Administracao adm_;
    QString lingua_;
    CarregaApi<DocumentoBalanceamento>* carga_;
};
