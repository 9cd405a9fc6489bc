#pragma once
// The mode selection: the server's mode list by tab as a strip of cards, an information strip
// for the selected mode, and the way on to the mode's screen (or, as a picker, back to the
// caller with the chosen id).
#include "plataforma/json.h"
#include "src/telas/lobby/modos_texto.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class AbasModos;
class Animacao;
class BotaoTarvix;
class IconeToque;
class Jogo;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class RotuloTarvix;

class CardModo;

class TelaSelecionarModo : public QWidget {
    Q_OBJECT
public:
    TelaSelecionarModo(Jogo& jogo, bool escolher, QWidget* pai = nullptr);

    bool carregado() const { return carregado_; }
    int aba() const { return aba_; }
    void definirAba(int aba);
    // The modes the tab shows now, in order.
    QStringList modosDaAba(int aba) const;
    QString selecionado() const;
    // A tap on a card: the first selects it, a second (or one on training in the lobby
    // form) confirms it.
    void tocar(const QString& modo);
    void confirmar(const QString& modo);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    static QCoro::Task<> carregar(QPointer<TelaSelecionarModo> eu);
    void reconstruir();
    // One card step sideways (-1 back, +1 on).
    void rolar(int sentido);
    void atualizarSetas();

    Jogo& jogo_;
    bool escolher_;
    int aba_;
    std::optional<QString> tocado_;
    DocumentoModos modos_;
    bool lotado_ = false;
    bool tatica_ = false;
    bool carregado_ = false;

    RotuloTarvix* aviso_ = nullptr;
    QWidget* faixa_ = nullptr;
    QHBoxLayout* cartas_ = nullptr;
    QWidget* area_ = nullptr;
    QScrollArea* rolagem_ = nullptr;
    QWidget* giro_ = nullptr;
    RotuloTarvix* descricao_ = nullptr;
    RotuloTarvix* resumo_ = nullptr;
    BotaoTarvix* confirmar_ = nullptr;
    QHBoxLayout* botaoConfirmar_ = nullptr;
    AbasModos* abas_ = nullptr;
    IconeToque* anterior_ = nullptr;
    IconeToque* proxima_ = nullptr;
    Animacao* animRolagem_ = nullptr;
    double rolagemDe_ = 0, rolagemPara_ = 0;
    int passo_ = 0;
    int abaMostrada_ = -1;
};

// Leads from a chosen mode to its screen (training lobby, custom room, or the match room in
// place of the calling screen).
QCoro::Task<> seguirComModo(QWidget* contexto, Jogo& jogo, QString modo);

// The match room's compact mode change: the chosen available mode id, or none.
QCoro::Task<std::optional<QString>> abrirTrocarModo(QWidget* contexto, Jogo& jogo, QString atual);
