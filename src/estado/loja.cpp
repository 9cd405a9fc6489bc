/*
 * Wraps the store, offer and battle pass requests as coroutines that post a small JSON body or
 * read a path, then hand back the wallet, a typed document or the raw reply. The only reply this
 * class itself keeps is `cosmeticos_`, filled by `carregarCosmeticos` and cleared by `esquecer`.
 * Purchases and equips do not touch it, so a caller must read again to see them there. Nothing is
 * caught here: a failure reaches the caller.
 */
#include "src/estado/loja.h"

#include "src/rede/api.h"

Loja::Loja(Api& api, QObject* pai)
    : ServicoApi(api, pai)
{
}

Loja::~Loja() = default;

QCoro::Task<Json> Loja::carregarCosmeticos()
{
    // The lambda is what stores a good reply. This function is not a coroutine; it passes on the
    // task that `lerGuardando` returns.
    return lerGuardando(QStringLiteral("/cosmeticos"), [this](const Json& r) { cosmeticos_ = r; });
}

QCoro::Task<DocumentoCosmeticos> Loja::cosmeticosDaConta()
{
    auto t = carregarCosmeticos();
    // Going through `carregarCosmeticos` means that this typed read also renews the kept reply.
    const Json resposta = co_await std::move(t);
    co_return DocumentoCosmeticos::ler(resposta);
}

QCoro::Task<Json> Loja::comprarSkin(QString skin)
{
    Json corpo = Json::object();
    corpo["skin"] = ss(skin);
    auto t = api_.post(QStringLiteral("/skins/comprar"), std::move(corpo));
    const Json resposta = co_await std::move(t);
    co_return moedasDaCompra(resposta);
}

QCoro::Task<> Loja::equiparSkin(QString heroi, QString skin)
{
    Json corpo = Json::object();
    corpo["heroi"] = ss(heroi);
    corpo["skin"] = ss(skin);
    auto t = api_.post(QStringLiteral("/skins/equipar"), std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<Json> Loja::comprarCroma(QString croma)
{
    Json corpo = Json::object();
    corpo["croma"] = ss(croma);
    auto t = api_.post(QStringLiteral("/cosmeticos/croma/comprar"), std::move(corpo));
    const Json resposta = co_await std::move(t);
    co_return moedasDaCompra(resposta);
}

QCoro::Task<> Loja::equiparCroma(QString skin, std::optional<QString> croma)
{
    Json corpo = Json::object();
    corpo["skin"] = ss(skin);
    // The key is sent in both cases, as null is what takes the chroma off: skin "s1" with none
    // posts {"skin":"s1","croma":null}.
    corpo["croma"] = croma ? Json(ss(*croma)) : Json(nullptr);
    auto t = api_.post(QStringLiteral("/cosmeticos/croma/equipar"), std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<> Loja::coletarCartao()
{
    auto t = api_.post(QStringLiteral("/loja/cartao/coletar"), Json::object());
    co_await std::move(t);
}

QCoro::Task<Json> Loja::documento()
{
    auto t = api_.get(QStringLiteral("/loja"));
    // Not const, so that the reply can be moved out at the co_return instead of copied.
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<bool> Loja::arenaTaticaAberta()
{
    auto t = api_.get(QStringLiteral("/arena-tatica/disponivel"));
    const Json r = co_await std::move(t);
    co_return json::verdade(r, "aberto");
}

QCoro::Task<Json> Loja::ofertas()
{
    auto t = api_.get(QStringLiteral("/ofertas"));
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<std::vector<OfertaVoo>> Loja::ofertasVoo()
{
    auto t = ofertas();
    // `ofertas` does the request and its failures pass through; only the typed reading is added
    // here.
    const Json resposta = co_await std::move(t);
    co_return lerOfertasVoo(resposta);
}

QCoro::Task<RespostaRecompensa> Loja::comprarOferta(Json instancia, qint64 precoVisto)
{
    Json corpo = Json::object();
    // Kept as JSON and not turned into text, so a number goes back as a number and a text as a
    // text.
    corpo["instancia"] = std::move(instancia);
    // The price the caller passes in; it is not looked up or compared here.
    corpo["preco_visto"] = precoVisto;
    auto t = api_.post(QStringLiteral("/ofertas/comprar"), std::move(corpo));
    const Json r = co_await std::move(t);
    co_return RespostaRecompensa::ler(r);
}

QCoro::Task<Json> Loja::passe()
{
    auto t = api_.get(QStringLiteral("/passe"));
    Json r = co_await std::move(t);
    co_return r;
}

QCoro::Task<RespostaRecompensa> Loja::coletarPasse(qint64 nivel, QString trilha)
{
    Json corpo = Json::object();
    corpo["nivel"] = nivel;
    corpo["trilha"] = ss(trilha);
    auto t = api_.post(QStringLiteral("/passe/coletar"), std::move(corpo));
    const Json r = co_await std::move(t);
    co_return RespostaRecompensa::ler(r);
}

QCoro::Task<Json> Loja::comprarPasse()
{
    auto t = api_.post(QStringLiteral("/passe/comprar"), Json::object());
    const Json r = co_await std::move(t);
    co_return moedasDaCompra(r);
}

void Loja::esquecer()
{
    // Back to null, the state before the first read. Listeners are told only after that, so they
    // find it already empty.
    cosmeticos_ = Json();
    notificar();
}

#include "moc_loja.cpp"
