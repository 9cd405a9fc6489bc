#pragma once
// The player's profile collection from the maker's account: a grid of the items usable in this
// game, a refresh, and a detail panel that equips an owned item.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ItemPerfilAcervo;
class LigacaoAcervoPerfil;
class QVBoxLayout;

class ColecaoPerfilAcervo : public QWidget {
    Q_OBJECT
public:
    // Runs after a successful equip, before the collection loads again.
    using AposEquipar = std::function<QCoro::Task<>()>;
    enum class Fase { nenhuma, carregando, falhou, pronta };

    ColecaoPerfilAcervo(QString lingua, AposEquipar aposEquipar, QWidget* pai = nullptr);

    // Looks at the scope again: a new binding or revision starts a load.
    void seguir();
    // The item's panel; "usar" equips unless the session's revision moved while it was open.
    QCoro::Task<> detalhe(ItemPerfilAcervo item);
    Fase fase() const { return fase_; }
    bool ocupado() const { return ocupado_; }

protected:
    bool event(QEvent* e) override;

private:
    // False when the load failed; a load overtaken by a newer one answers true.
    QCoro::Task<bool> carregar(bool renovar);
    void reconstruir();

    QString lingua_;
    AposEquipar aposEquipar_;
    QVBoxLayout* corpo_;
    LigacaoAcervoPerfil* ligacao_ = nullptr;
    std::optional<int> versao_;
    Fase fase_ = Fase::nenhuma;
    int geracao_ = 0; // of loads, so a late one does not overwrite a newer one
    bool ocupado_ = false;
};
