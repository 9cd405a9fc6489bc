#pragma once
// The store's side of the account: the cosmetics the player owns and wears (skins and their
// chromas), the purchases and equips of them, the card's daily benefits, the store's showcases,
// the offers on sale and the battle pass. It keeps the last cosmetics list it read; purchases
// leave refreshing the account to the caller.
#include "src/estado/documentos_cosmeticos.h"
#include "src/estado/documentos_loja.h"
#include "src/estado/servico_api.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Loja : public ServicoApi {
    Q_OBJECT
public:
    explicit Loja(Api& api, QObject* pai = nullptr);
    ~Loja() override;

    // The last good reply of GET "/cosmeticos", or null before the first one.
    const Json& cosmeticos() const { return cosmeticos_; }

    // GET "/cosmeticos": the reply, kept. A failure, a reply of an older session included,
    // propagates and the kept one stays.
    QCoro::Task<Json> carregarCosmeticos();
    // The same read into the cosmetics model.
    QCoro::Task<DocumentoCosmeticos> cosmeticosDaConta();
    // POST "/skins/comprar": the wallet after the purchase.
    QCoro::Task<Json> comprarSkin(QString skin);
    // POST "/skins/equipar".
    QCoro::Task<> equiparSkin(QString heroi, QString skin);
    // POST "/cosmeticos/croma/comprar": the wallet after the purchase.
    QCoro::Task<Json> comprarCroma(QString croma);
    // POST "/cosmeticos/croma/equipar"; none takes the chroma off the skin.
    QCoro::Task<> equiparCroma(QString skin, std::optional<QString> croma);
    // POST "/loja/cartao/coletar": today's benefits of the card.
    QCoro::Task<> coletarCartao();
    // GET "/loja": the showcases and the benefits.
    QCoro::Task<Json> documento();
    // GET "/arena-tatica/disponivel": true only when its "aberto" is exactly true.
    QCoro::Task<bool> arenaTaticaAberta();
    // GET "/ofertas".
    QCoro::Task<Json> ofertas();
    // The same as the lobby's airship reads it, in reply order.
    QCoro::Task<std::vector<OfertaVoo>> ofertasVoo();
    // POST "/ofertas/comprar" {"instancia" as it came, "preco_visto"}: the wallet and rewards.
    QCoro::Task<RespostaRecompensa> comprarOferta(Json instancia, qint64 precoVisto);
    // GET "/passe".
    QCoro::Task<Json> passe();
    // POST "/passe/coletar" {"nivel", "trilha"}: the wallet and rewards.
    QCoro::Task<RespostaRecompensa> coletarPasse(qint64 nivel, QString trilha);
    // POST "/passe/comprar": the wallet after the purchase.
    QCoro::Task<Json> comprarPasse();
    // Signed out: nothing of the last session stays.
    void esquecer();

private:
    Json cosmeticos_;
};
