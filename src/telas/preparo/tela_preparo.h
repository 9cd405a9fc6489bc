#pragma once
// The lobby's preparation screen: the account's default spell and resonance with talent. Every
// spell and resonance of the game's tables is shown with its lock state (as the server says),
// the current choice and the hero's recommendation; each tap saves at once.
#include "src/estado/documentos_escolha.h"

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

    const PrePartida& pre() const { return pre_; }
    bool salvando() const { return salvando_; }
    CarregaApi<DocumentoPreparo>* carregador() const { return carrega_; }

    // Save one choice; ignored while one runs.
    QCoro::Task<> salvarCentelha(QString spell);
    QCoro::Task<> salvarRessonancia(QString ress, QString talento);

private:
    struct Escolha {
        QString spell; // a spell, or else
        QString ress, talento; // a resonance with its talent
    };
    static QCoro::Task<> salvarEm(QPointer<TelaPreparo> eu, Escolha escolha);
    void reconstruir();
    QWidget* colunaCentelhas(const DocumentoPreparo& dados);
    QWidget* colunaRessonancias(const DocumentoPreparo& dados);

    PrePartida pre_;
    bool salvando_ = false;
    CarregaApi<DocumentoPreparo>* carrega_;
    QPointer<QWidget> conteudo_;
    QVBoxLayout* caixa_ = nullptr;
};

// Puts the preparation screen into the navigation registry (the app's start calls it once).
void registrarTelaPreparo();
