#pragma once
// The lobby's preparation screen: the account's default spell and resonance with talent. Every
// spell and resonance of the game's tables is shown with its lock state (as the server says),
// the current choice and the hero's recommendation; each tap saves at once.
#include "plataforma/json.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Jogo;
template <class T>
class CarregaApi;
class QVBoxLayout;

class TelaPreparo : public QWidget {
    Q_OBJECT
public:
    TelaPreparo(Jogo& jogo, QString heroi, QWidget* pai = nullptr);

    Jogo& jogo;
    // Only chooses whose recommendations are starred.
    const QString heroi;

    const Json& pre() const { return pre_; }
    bool salvando() const { return salvando_; }
    CarregaApi<Json>* carregador() const { return carrega_; }

    // Saves one choice: {"spell": id} or {"ress": id, "talento": id}. Ignored while one runs.
    QCoro::Task<> salvar(Json corpo);

    // The server's entry for an id in one of the reply's lists, or null.
    static Json entradaDe(const Json& resposta, std::string_view lista, const QString& id);

private:
    static QCoro::Task<> salvarEm(QPointer<TelaPreparo> eu, Json corpo);
    void reconstruir();
    QWidget* colunaCentelhas(const Json& dados);
    QWidget* colunaRessonancias(const Json& dados);

    Json pre_ = Json::object();
    bool salvando_ = false;
    CarregaApi<Json>* carrega_;
    QPointer<QWidget> conteudo_;
    QVBoxLayout* caixa_ = nullptr;
};
