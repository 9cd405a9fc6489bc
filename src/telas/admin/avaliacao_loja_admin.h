#pragma once
// The store-rating tab: how often the game asked for a rating and how often players tapped the
// settings button, per store, and the server's policy of when to ask.
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QPointer>
#include <QWidget>

class CampoTarvix;
class Jogo;
template <class T>
class CarregaApi;

class AvaliacaoLojaAdmin : public QWidget {
    Q_OBJECT
public:
    AvaliacaoLojaAdmin(Jogo& jogo, bool configurar, QWidget* pai = nullptr);
    CarregaApi<ResumoAvaliacaoLojaAdmin>* carga() const;
    bool ligado() const { return ligado_.value_or(true); }
    // The policy body: "ligado", then the six numbers (null for a field that is no whole number).
    Json corpo() const;
    QCoro::Task<> salvar();

private:
    QWidget* montar(const ResumoAvaliacaoLojaAdmin& r);
    void ler(const ResumoAvaliacaoLojaAdmin& r);

    Administracao adm_;
    QString lingua_;
    bool configurar_;
    QWidget* carga_;
    std::optional<bool> ligado_;
    std::map<std::string, QString> campos_;
    OcupadoAdmin ocupado_;
};
