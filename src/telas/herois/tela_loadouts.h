#pragma once
// The loadout editor: per hero, the own sets (items, resonance with talent, spell) and which
// one is active, and on a second tab the phrases of the match's quick-chat wheel. It keeps no
// copy: every build reads the loadouts service, and every change is saved through it at once.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

struct ConjuntoLoadout;
struct LoadoutHeroi;
class Jogo;
class QVBoxLayout;

class TelaLoadouts : public QWidget {
    Q_OBJECT
public:
    TelaLoadouts(Jogo& jogo, std::optional<QString> heroi, QWidget* pai = nullptr);

    const QString& heroi() const { return heroi_; }
    int aba() const { return aba_; }
    bool carregando() const { return carregando_; }
    void escolherHeroi(const QString& id);
    void escolherAba(int aba);

    // The set to change: the active own set, made from the recommended one when the limit
    // allows (saved), else the limit toast and false.
    QCoro::Task<bool> editavel();
    // Makes the set editable, then applies the change to the active set as the service holds
    // it after that save, and saves.
    QCoro::Task<> mudarConjunto(std::function<void(ConjuntoLoadout&)> mudanca);
    // The set name, or "Loadout n" by its position among the hero's sets.
    QString nomeConjunto(const ConjuntoLoadout& c) const;

    QCoro::Task<> editarItens();
    // The spell and resonance pickers; a choice goes through `mudarConjunto`.
    QCoro::Task<> editarCentelha();
    QCoro::Task<> editarRess();
    QCoro::Task<> escolherConjunto();
    QCoro::Task<> renomear();
    QCoro::Task<> recomendado();
    // Quick chat: a new list of saved phrases (saved at once), or a tap on a phrase.
    QCoro::Task<> mudarFrases(QStringList ids);
    void tocarFrase(const QString& id);

    // Applies a rename panel's answer: none (dismissed), the deletion marker, or a name.
    static constexpr const char* marcaExcluir = "\x01excluir";

private:
    QCoro::Task<> carregar();
    QCoro::Task<> salvar(QString heroi, LoadoutHeroi loadout);
    LoadoutHeroi doHeroi() const;
    void reconstruir();
    QWidget* abaConjuntos();
    QWidget* abaChat();

    Jogo& jogo_;
    QString heroi_;
    int aba_ = 0;
    bool carregando_ = true;
    QVBoxLayout* corpo_ = nullptr;
};
