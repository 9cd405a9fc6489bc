#pragma once
// The cosmetics collection: the built-in avatars and frames (rarity, ownership, share of
// players, a detail panel that equips), the skins grouped by collection, and the emotes with
// the match's emote wheel.
#include "src/estado/documentos_cosmeticos.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class Jogo;
class CarregaApiBase;
class QVBoxLayout;

// 0..4 for comum..mitico (feminine forms read as masculine); -1 for anything else.
int rankRaridade(const QString& raridade);
// The items of one list of "/colecao", by rarity rank (a stable order for ties).
std::vector<ItemVisual> itensColecao(const std::vector<ItemVisual>& lista);
// The wheel's slot count: the reply's, else the local one, within 1..12 (a row of circles is
// drawn per slot).
int tamanhoRoda(const DocumentoCosmeticos& dados);
// The tab's data without the game API: every local emote, free ones owned, the local wheel.
DocumentoCosmeticos emotesLocais();
// The skins tab's data without the game API: every local skin, none owned.
DocumentoCosmeticos skinsLocais();

class TelaColecao : public QWidget {
    Q_OBJECT
public:
    // Makes the profile-collection panel of the last tab (it refreshes the central state after
    // an equip); without one that tab is never offered.
    using FabricaPainelAcervo = std::function<QWidget*(Jogo&)>;
    TelaColecao(Jogo& jogo, int aba = 0, FabricaPainelAcervo painelAcervo = {}, QWidget* pai = nullptr);

    // The tab shown: the chosen one, kept below the last while the collection is not offered.
    int aba() const;
    void escolherAba(int aba);
    // The profile collection is offered: a panel, a binding above, and its session bound.
    bool ofereceAcervo() const;
    // The built-in item is the player's current one and no equipped collection item of that
    // slot takes its place.
    bool emUso(const QString& tipo, const QString& id) const;
    QCoro::Task<> detalhe(ItemVisual item, QString tipo);
    QCoro::Task<> detalheEmote(EmoteCosmetico emote, QStringList roda, int tamanho);
    QCoro::Task<> gravarRoda(QStringList roda);
    CarregaApiBase* carregador() const { return carga_; }
    // The skins or emotes tab's data once loaded; null on the other tabs.
    const DocumentoCosmeticos* cosmeticos() const;

protected:
    bool event(QEvent* e) override;

private:
    void reconstruir();
    QWidget* abaVisuais(const DocumentoColecao& dados, const QString& tipo);
    QWidget* abaSkins(const DocumentoCosmeticos& dados);
    QWidget* abaEmotes(const DocumentoCosmeticos& dados);
    QCoro::Task<> comprarEmote(QPointer<QWidget> painel, QString id, QString nome, qint64 preco);

    Jogo& jogo_;
    int aba_;
    FabricaPainelAcervo painelAcervo_;
    bool acervoOferecido_ = false; // as last built
    QVBoxLayout* corpo_ = nullptr;
    QPointer<QWidget> abas_; // the tab strip shown
    int abaMostrada_ = -1; // the tab whose content is shown
    CarregaApiBase* carga_ = nullptr;
    std::optional<DocumentoColecao> visuais_; // the reply the avatars and frames tabs share
};
