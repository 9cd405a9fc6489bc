/*
 * Loads a player's cosmetic items and equipped profile pieces from the game service, matches their
 * ids against the cosmetics catalogue and caches the result for the signed-in player. Replies go
 * through the leituraAcervo readers, then PortaAcervoVosk resolves the ids in a limited number of
 * slots, and SessaoAcervoTarvix shares the outcome among its callers. The session's version number
 * rises with each invalidation, so a late reply for an earlier state is not stored. Coroutines
 * watch a weak pointer to vivo_ to learn whether their object went away while they waited.
 * LigacaoAcervoPerfil holds a port together with the session built on it.
 */
#include "src/conta_jogo/acervo_perfil.h"

#include "plataforma/tarefa_solta.h"
#include "src/cosmeticos/catalogo.h"
#include "src/cosmeticos/visual.h"
#include "src/rede/api.h"
#include "src/rede/config.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(logAcervo, "tarvix.acervo")

namespace {

// The service's slot keys, in the order equipped slots are resolved.
struct ChaveSlot {
    TipoItemPerfil tipo;
    const char* chave;
};
// These are the keys of "equipados" and "selecoes" on the wire. They differ from
// nomeTipoItemPerfil, which names the fields of "/perfil/visual": a moldura is "frame" here and
// "moldura" there.
constexpr ChaveSlot chavesSlot[] = {
    { TipoItemPerfil::moldura, "frame" },
    { TipoItemPerfil::avatar, "avatar" },
    { TipoItemPerfil::fundo, "theme" },
    { TipoItemPerfil::efeito, "effect" },
};

QString chaveServico(TipoItemPerfil t)
{
    for (const ChaveSlot& c : chavesSlot)
        if (c.tipo == t)
            return QString::fromLatin1(c.chave);
    return {};
}

// An item id as the service sent it; empty when it is not a usable text.
QString idDe(const Json& v)
{
    if (!v.is_string())
        return {};
    const QString id = qs(v.get<std::string>());
    // An id over the limit is dropped whole, since a shortened one could name another item.
    return id.size() <= leituraAcervo::maxTamanhoId ? id : QString();
}

// A value of another type reads as missing, but an empty text counts as present.
std::optional<QString> textoOpcional(const Json& j, const char* chave)
{
    const Json& v = json::em(j, chave);
    if (!v.is_string())
        return std::nullopt;
    return qs(v.get<std::string>());
}

// A list that is present must be a list; absent or null reads as empty.
const Json* listaOuNada(const Json& j, const char* chave)
{
    const Json& v = json::em(j, chave);
    if (v.is_null())
        return nullptr;
    if (!v.is_array())
        throw ErroFormatoAcervo(std::string("acervo: \"") + chave + "\" is not a list");
    // Points into the caller's document, so it may be used only while that document lives.
    return &v;
}

std::optional<TipoItemPerfil> tipoDe(CosmeticoTipo t)
{
    switch (t) {
    case CosmeticoTipo::avatar:
        return TipoItemPerfil::avatar;
    case CosmeticoTipo::moldura:
        return TipoItemPerfil::moldura;
    case CosmeticoTipo::fundo:
        return TipoItemPerfil::fundo;
    case CosmeticoTipo::efeito:
        return TipoItemPerfil::efeito;
    }
    // A kind without a case above gives none, and modelo then leaves the item out.
    return std::nullopt;
}

// Draws a catalogue item at the shorter side of the space it gets.
class VisualAcervo : public QWidget {
public:
    VisualAcervo(std::shared_ptr<const CosmeticoItem> item, QWidget* reserva, QNetworkAccessManager* rede, QWidget* pai)
        : QWidget(pai)
        , item_(std::move(item))
        , reserva_(reserva)
        , rede_(rede)
    {
        // The fallback becomes a child at once, so it is freed with this widget even if no resize
        // ever builds the visual.
        if (reserva_) {
            reserva_->setParent(this);
            reserva_->hide();
        }
    }
    QSize sizeHint() const override { return QSize(96, 96); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The visual is built here and not in the constructor, because its size is known only once
        // the widget is laid out. In a 120 x 80 space the side is 80 and the visual sits at x 20,
        // y 0; with an empty space the side falls back to 96.
        const double lado = std::min(width(), height());
        const double s = std::isfinite(lado) && lado > 0 ? lado : 96.0;
        // The visual takes its size at construction, so a changed side means a new one. A resize
        // that leaves the shorter side alone, such as 120 x 80 to 200 x 80, only moves the
        // existing visual.
        if (!visual_ || std::abs(s - lado_) >= 1.0) {
            if (reserva_)
                reserva_->setParent(this); // the old visual must not take it along
            delete visual_;
            lado_ = s;
            visual_ = new CosmeticoVisual(*item_, s, false, reserva_, rede_, this);
            visual_->show();
            soltarTarefa(contarDesenho(visual_, item_->id()));
        }
        const int l = int(s);
        visual_->setGeometry((width() - l) / 2, (height() - l) / 2, l, l);
    }

private:
    // One line once the picture settled: what the end-to-end runs wait for.
    static QCoro::Task<> contarDesenho(QPointer<CosmeticoVisual> v, QString id)
    {
        // Static, with the visual in a QPointer and the id by value, because a resize or the
        // widget's end can delete the visual while this waits.
        auto fim = v->carregado();
        co_await std::move(fim);
        if (v)
            qCInfo(logAcervo).noquote() << "item" << id << (v->mostraReserva() ? "fallback" : "drawn");
    }
    std::shared_ptr<const CosmeticoItem> item_;
    QPointer<QWidget> reserva_;
    QNetworkAccessManager* rede_;
    QPointer<CosmeticoVisual> visual_;
    double lado_ = 0;
};

class FonteCatalogoCosmetico final : public FonteCatalogoAcervo {
public:
    QCoro::Task<CosmeticoEdicao> edicao() override { return catalogo().edicao(); }
    QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao) override { return catalogo().edicaoPorVersao(std::move(versao)); }
    QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao e, QString id) override { return catalogo().resolver(std::move(e), std::move(id)); }

private:
    CosmeticoCatalogo& catalogo()
    {
        // Created at the first request and kept, so later lookups go through the same catalogue
        // object. A configured origin replaces the default one and gets a trailing slash.
        if (!c_) {
            const std::optional<QString> origem = Config::origemColecao();
            c_ = std::make_unique<CosmeticoCatalogo>(origem ? QUrl(*origem + QLatin1Char('/')) : CosmeticoCatalogo::origemPadrao());
        }
        return *c_;
    }
    std::unique_ptr<CosmeticoCatalogo> c_;
};

// Shared by the visuals and left without a parent, so no closing widget takes it along. Like any
// QNetworkAccessManager it belongs to the thread that first asked for it.
QNetworkAccessManager* redeVisuais()
{
    static auto* rede = new QNetworkAccessManager; // lives for the run, like the port
    return rede;
}

} // namespace

QString nomeTipoItemPerfil(TipoItemPerfil t)
{
    switch (t) {
    case TipoItemPerfil::avatar:
        return QStringLiteral("avatar");
    case TipoItemPerfil::moldura:
        return QStringLiteral("moldura");
    case TipoItemPerfil::fundo:
        return QStringLiteral("fundo");
    case TipoItemPerfil::efeito:
        return QStringLiteral("efeito");
    }
    return {};
}

// ---- Records ----

ItemPerfilAcervo::ItemPerfilAcervo(QString id, TipoItemPerfil tipo, std::optional<QString> exclusivoDe, QMap<QString, QString> nomes)
    : id_(std::move(id))
    , tipo_(tipo)
    , exclusivoDe_(std::move(exclusivoDe))
    , nomes_(std::move(nomes))
{
}

QString ItemPerfilAcervo::nome(const QString& lingua) const
{
    // The wanted language comes first, then English, then Portuguese: asking for "ja" on an item
    // named only in "pt" gives the Portuguese name. An item with none of the three shows its id.
    for (const QString& l : { lingua, QStringLiteral("en"), QStringLiteral("pt") })
        if (auto it = nomes_.find(l); it != nomes_.end())
            return *it;
    return id_;
}

// An item with no exclusivity is allowed; one with it must name this product.
bool ItemPerfilAcervo::permitidoEm() const { return !exclusivoDe_ || *exclusivoDe_ == SessaoAcervoTarvix::produto; }

std::optional<ItemPerfilAcervo> PerfilAcervo::item(TipoItemPerfil t) const
{
    // An equipped item that belongs to another product stays in equipados but reads as none here,
    // so callers need no check of their own.
    auto it = equipados.find(t);
    if (it == equipados.end() || it->tipo() != t || !it->permitidoEm())
        return std::nullopt;
    return *it;
}

// ---- Readers ----

namespace leituraAcervo {

Estado lerEstado(const Json& j)
{
    Estado e;
    if (!j.is_object())
        throw ErroFormatoAcervo("acervo: the state is not an object");
    const Json& v = json::em(j, "vinculado");
    // A missing or non-boolean flag reads as not linked. The early return below then skips the
    // lists, so a malformed list raises an error only for a linked account.
    e.vinculado = v.is_boolean() && v.get<bool>();
    if (!e.vinculado)
        return e;
    // Counts the ids taken from both lists together. If the owned items use up maxIds, the
    // showcase stays empty; an id that is both owned and showcased counts twice.
    int lidos = 0;
    QSet<QString> vistos;
    if (const Json* itens = listaOuNada(j, "itens")) {
        for (const Json& it : *itens) {
            if (!it.is_object())
                continue;
            const QString id = idDe(json::em(it, "id"));
            if (id.isEmpty())
                continue;
            // A repeated id is neither listed nor counted again, but its edition text is still
            // read, so the last one given wins.
            if (!vistos.contains(id)) {
                if (++lidos > maxIds)
                    break;
                vistos.insert(id);
                e.possuidos.append(id);
            }
            if (auto ed = textoOpcional(it, "edicao"))
                e.edicoes.insert(id, *ed);
        }
    }
    QSet<QString> naVitrine;
    if (const Json* vitrine = listaOuNada(j, "vitrine")) {
        for (const Json& it : *vitrine) {
            if (!it.is_object())
                continue;
            const QString id = idDe(json::em(it, "id"));
            if (id.isEmpty() || naVitrine.contains(id))
                continue;
            if (++lidos > maxIds)
                break;
            naVitrine.insert(id);
            e.vitrine.append(id);
        }
    }
    e.edicao = textoOpcional(j, "edicao");
    const Json& eq = json::em(j, "equipados");
    if (!eq.is_null() && !eq.is_object())
        throw ErroFormatoAcervo("acervo: \"equipados\" is not an object");
    // Slot keys are kept as sent, known or not. perfil looks up only the keys in chavesSlot, so an
    // unknown slot does no harm.
    if (eq.is_object())
        for (auto it = eq.begin(); it != eq.end(); ++it)
            if (const QString id = idDe(it.value()); !id.isEmpty())
                e.equipados.insert(qs(it.key()), id);
    return e;
}

QHash<QString, PerfilBruto> lerPerfis(const Json& j, const QStringList& ids)
{
    QHash<QString, PerfilBruto> r;
    if (!j.is_object())
        throw ErroFormatoAcervo("acervo: the profiles reply is not an object");
    const Json& perfis = json::em(j, "perfis");
    if (perfis.is_null())
        return r;
    if (!perfis.is_object())
        throw ErroFormatoAcervo("acervo: \"perfis\" is not an object");
    // Walks the ids that were asked for and not the keys of the reply, so profiles nobody
    // requested are ignored. A player absent from the reply gets no entry, while one with an empty
    // object gets an empty profile; enviarLote turns the first into none and the second into a
    // profile without items.
    for (const QString& id : ids) {
        const Json& p = json::em(perfis, id.toStdString());
        if (!p.is_object())
            continue;
        PerfilBruto b;
        for (auto it = p.begin(); it != p.end(); ++it) {
            const Json& valor = it.value();
            if (!valor.is_object())
                continue;
            const QString item = idDe(json::em(valor, "id"));
            if (item.isEmpty())
                continue;
            b.equipados.insert(qs(it.key()), item);
            if (auto ed = textoOpcional(valor, "edicao"))
                b.edicoes.insert(item, *ed);
        }
        r.insert(id, std::move(b));
    }
    return r;
}

} // namespace leituraAcervo

// ---- Port ----

struct PortaAcervoVosk::Pendente {
    Conclusao<> fim;
    // Stays empty when the reply has no profile for this player or the batch fails; the askers
    // then receive none.
    std::optional<PerfilAcervo> perfil;
};

std::unique_ptr<FonteCatalogoAcervo> fonteCatalogoPadrao() { return std::make_unique<FonteCatalogoCosmetico>(); }

PortaAcervoVosk::PortaAcervoVosk(Pedir pedir, std::unique_ptr<FonteCatalogoAcervo> fonte)
    : pedir_(std::move(pedir))
    , fonte_(std::move(fonte))
    , edicoes_(std::make_shared<QMap<QString, CosmeticoEdicao>>())
    , vivo_(std::make_shared<int>(0))
{
}

PortaAcervoVosk::~PortaAcervoVosk()
{
    temporizador_.cancelar();
    // Asks still waiting for a batch and lookups still queued for a slot are released here,
    // otherwise their coroutines would stay suspended for good. An ask released this way has no
    // profile and answers none.
    for (const auto& p : std::as_const(pendentes_))
        p->fim.concluir();
    for (auto& c : filaVez_)
        c.concluir();
}

QCoro::Task<> PortaAcervoVosk::vez()
{
    // Takes a free slot or joins the queue. A caller that returns from here holds one slot and
    // owes one liberarVez.
    if (emVoo_ < buscasSimultaneas) {
        ++emVoo_;
        co_return;
    }
    Conclusao<> c;
    filaVez_.push_back(c);
    auto espera = c.aguardar();
    co_await std::move(espera); // the slot is handed over by liberarVez
}

void PortaAcervoVosk::liberarVez()
{
    if (!filaVez_.empty()) {
        // Passing a slot on leaves emVoo_ as it is, because the slot stays in use. Lowering the
        // count here would let a newcomer in beside the woken waiter and exceed buscasSimultaneas.
        Conclusao<> c = filaVez_.front();
        filaVez_.pop_front();
        c.concluir();
    } else {
        --emVoo_;
    }
}

QCoro::Task<CosmeticoEdicao> PortaAcervoVosk::edicaoDe(std::optional<QString> versao)
{
    // Without a version the source is asked each time, so the current edition is not pinned in
    // this cache.
    if (!versao) {
        auto atual = fonte_->edicao();
        co_return co_await std::move(atual);
    }
    // A local share of the cache, which stays valid for the insert below even if the port is
    // destroyed during an await.
    auto cache = edicoes_;
    if (auto it = cache->find(*versao); it != cache->end()) {
        CosmeticoEdicao guardada = *it;
        co_return guardada;
    }
    std::weak_ptr<int> vivo = vivo_;
    auto pedidoAtual = fonte_->edicao();
    CosmeticoEdicao atual = co_await std::move(pedidoAtual);
    // Looked up again because another lookup for the same version may have stored it while this
    // one waited.
    if (auto it = cache->find(*versao); it != cache->end()) {
        CosmeticoEdicao guardada = *it;
        co_return guardada;
    }
    // fonte_ belongs to the port, so it must not be touched once the port has gone.
    if (vivo.expired())
        throw ErroFormatoAcervo("acervo: the port is gone");
    CosmeticoEdicao e = atual;
    // When the wanted version is the current one, the edition already in hand is used and a second
    // request is saved.
    if (atual.versao != *versao) {
        auto pedido = fonte_->edicaoPorVersao(*versao);
        e = co_await std::move(pedido);
    }
    cache->insert(*versao, e);
    co_return e;
}

QCoro::Task<std::optional<ItemPerfilAcervo>> PortaAcervoVosk::modelo(QString id, std::optional<QString> versao)
{
    // The slot is taken before the edition is fetched and kept until the item is resolved, so the
    // limit covers both steps.
    std::weak_ptr<int> vivo = vivo_;
    auto espera = vez();
    co_await std::move(espera);
    if (vivo.expired())
        co_return std::nullopt;
    std::optional<ItemPerfilAcervo> r;
    try {
        auto pedidoEdicao = edicaoDe(versao);
        CosmeticoEdicao edicao = co_await std::move(pedidoEdicao);
        std::optional<CosmeticoItem> c;
        if (!vivo.expired()) {
            auto busca = fonte_->resolver(std::move(edicao), id);
            c = co_await std::move(busca);
        }
        if (c) {
            if (auto tipo = tipoDe(c->tipo())) {
                QMap<QString, QString> nomes;
                for (const char* codigo : { "pt", "en", "ja" }) {
                    const QString l = QString::fromLatin1(codigo);
                    // A missing translation falls back to English and then to the id: an item
                    // named only in "en" carries that same name under "pt" and "ja" too.
                    nomes.insert(l, c->nomes().value(l, c->nomes().value(QStringLiteral("en"), c->id())));
                }
                ItemPerfilAcervo item(c->id(), *tipo, c->exclusivoDe(), std::move(nomes));
                // Moves the catalogue item away, so it must come after the id, the names and the
                // exclusivity were read from it. Without origem_, renderizar can only show the
                // fallback.
                item.origem_ = std::make_shared<const CosmeticoItem>(std::move(*c));
                r = std::move(item);
            }
        }
    } catch (const std::exception& e) {
        // A failed lookup costs only this item: the caller gets none, and the rest of the account
        // or profile still loads.
        qCDebug(logAcervo) << "item not resolved:" << e.what();
    }
    // Runs after success and failure alike, since a slot not returned would shrink the limit for
    // the rest of the run.
    if (!vivo.expired())
        liberarVez();
    co_return r;
}

QCoro::Task<PerfilAcervo> PortaAcervoVosk::perfil(leituraAcervo::Equipados equipados, QMap<QString, QString> edicoes)
{
    std::weak_ptr<int> vivo = vivo_;
    PerfilAcervo p;
    // One slot after another, in table order. With "frame" set to "f1" and edicoes holding "f1" at
    // version "3", this resolves "f1" in edition "3"; without that entry the current edition is
    // used.
    for (const ChaveSlot& s : chavesSlot) {
        if (vivo.expired())
            break; // whoever asked is gone with the port
        auto it = equipados.find(QString::fromLatin1(s.chave));
        if (it == equipados.end())
            continue;
        std::optional<QString> versao;
        if (auto ed = edicoes.find(*it); ed != edicoes.end())
            versao = *ed;
        auto busca = modelo(*it, versao);
        std::optional<ItemPerfilAcervo> item = co_await std::move(busca);
        // An item whose catalogue kind does not fit the slot is left out, such as an avatar sent
        // under "frame".
        if (item && item->tipo() == s.tipo)
            p.equipados.insert(s.tipo, std::move(*item));
    }
    co_return p;
}

QCoro::Task<ContaAcervo> PortaAcervoVosk::conta(QString jogadorId, Json resposta)
{
    const leituraAcervo::Estado e = leituraAcervo::lerEstado(resposta);
    ContaAcervo c { jogadorId, QStringLiteral("sem_vinculo"), {}, {}, {} };
    if (!e.vinculado)
        co_return c;
    std::weak_ptr<int> vivo = vivo_;
    // Owned ids come first, then showcased ones not already among them: owned [a, b] and showcase
    // [b, c] give [a, b, c]. Without the check b would be listed twice, which validar refuses.
    QStringList ids = e.possuidos;
    const QSet<QString> possuidos(e.possuidos.begin(), e.possuidos.end());
    for (const QString& id : e.vitrine)
        if (!possuidos.contains(id))
            ids.append(id);
    // Every lookup starts now; the port lets at most a few run at once.
    std::vector<QCoro::Task<std::optional<ItemPerfilAcervo>>> buscas;
    buscas.reserve(ids.size());
    for (const QString& id : ids) {
        // The item's own edition wins over the one given for the whole state; if neither exists,
        // the current edition is used.
        std::optional<QString> versao = e.edicao;
        if (auto it = e.edicoes.find(id); it != e.edicoes.end())
            versao = *it;
        buscas.push_back(modelo(id, std::move(versao)));
    }
    QSet<QString> resolvidos;
    // Awaited in the order they were started, so the list keeps the order of ids whichever lookup
    // ends first. Ids the catalogue could not resolve leave no gap.
    for (auto& b : buscas) {
        std::optional<ItemPerfilAcervo> item = co_await std::move(b);
        if (item) {
            resolvidos.insert(item->id());
            c.itens.append(std::move(*item));
        }
    }
    if (vivo.expired())
        throw ErroFormatoAcervo("acervo: the port is gone");
    // Owned is what the service sent and the catalogue gave back under the same id: an id sent
    // with the "acervo:" prefix resolves to an item without it, which is listed but not owned, so
    // it is never offered for equipping.
    for (const QString& id : e.possuidos)
        if (resolvidos.contains(id))
            c.possuidos.insert(id);
    auto equipados = perfil(e.equipados, e.edicoes);
    c.perfil = co_await std::move(equipados);
    c.status = QStringLiteral("vinculada");
    co_return c;
}

// Reads the whole account from the service. A failed request or a malformed state reaches the
// caller as an exception, whereas an item that does not resolve is just left out.
QCoro::Task<ContaAcervo> PortaAcervoVosk::carregar(QString jogadorId)
{
    std::weak_ptr<int> vivo = vivo_;
    auto pedido = pedir_(QStringLiteral("GET"), QStringLiteral("/acervo/estado"), std::nullopt);
    Json r = co_await std::move(pedido);
    if (vivo.expired())
        throw ErroFormatoAcervo("acervo: the port is gone");
    auto leitura = conta(std::move(jogadorId), std::move(r));
    co_return co_await std::move(leitura);
}

QCoro::Task<ContaAcervo> PortaAcervoVosk::equipar(QString jogadorId, TipoItemPerfil tipo, QString itemId)
{
    Json selecoes = Json::object();
    // Equipping the moldura "f1" sends {"selecoes": {"frame": "f1"}}.
    selecoes[chaveServico(tipo).toStdString()] = itemId.toStdString();
    std::weak_ptr<int> vivo = vivo_;
    auto pedido = pedir_(QStringLiteral("PUT"), QStringLiteral("/acervo/equipados"), Json { { "selecoes", selecoes } });
    Json r = co_await std::move(pedido);
    if (vivo.expired())
        throw ErroFormatoAcervo("acervo: the port is gone");
    // The reply has the same form as the GET state, so it is read directly and no second request
    // is needed.
    auto leitura = conta(std::move(jogadorId), std::move(r));
    co_return co_await std::move(leitura);
}

QCoro::Task<ContaAcervo> PortaAcervoVosk::equiparLocal(QString jogadorId, TipoItemPerfil tipo, QString id)
{
    Json corpo = Json::object();
    corpo[nomeTipoItemPerfil(tipo).toStdString()] = id.toStdString();
    std::weak_ptr<int> vivo = vivo_;
    auto pedido = pedir_(QStringLiteral("POST"), QStringLiteral("/perfil/visual"), corpo);
    // This reply is not read; the account is loaded afresh below to pick up the change.
    co_await std::move(pedido);
    if (vivo.expired())
        throw ErroFormatoAcervo("acervo: the port is gone");
    auto recarga = carregar(std::move(jogadorId));
    co_return co_await std::move(recarga);
}

QCoro::Task<std::optional<PerfilAcervo>> PortaAcervoVosk::perfilPublico(QString jogadorId)
{
    // Asks for the same player within one window share an entry: a, b and a again send the ids [a,
    // b] once, and both askers of a wake together. The local shared pointer keeps the entry alive
    // even if the port goes first.
    std::shared_ptr<Pendente> p = pendentes_.value(jogadorId);
    if (!p) {
        p = std::make_shared<Pendente>();
        pendentes_.insert(jogadorId, p);
        ordemPendentes_.append(jogadorId);
    }
    // Later asks do not restart a running timer, so a steady stream of them cannot hold the batch
    // back beyond janelaLote.
    if (!temporizador_.ativo()) {
        std::weak_ptr<int> vivo = vivo_;
        temporizador_ = Relogio::atual().depois(nullptr, janelaLote, [this, vivo] {
            if (!vivo.expired()) {
                soltarTarefa(enviarLote());
            }
        });
    }
    auto espera = p->fim.aguardar();
    co_await std::move(espera);
    std::optional<PerfilAcervo> r = p->perfil; // a copy: every asker gets the same answer
    co_return r;
}

QCoro::Task<> PortaAcervoVosk::enviarLote()
{
    // Cleared first, so that an ask arriving while this batch is on its way starts a timer of its
    // own.
    temporizador_ = {};
    // The queue is emptied before the first await. New asks therefore form the next batch and
    // cannot join this one after its ids were sent.
    const QList<QString> ordem = std::exchange(ordemPendentes_, {});
    const auto lote = std::exchange(pendentes_, {});
    std::weak_ptr<int> vivo = vivo_;
    try {
        // The service gets at most tamanhoLote ids per request, so twice that number plus one
        // takes three requests, sent one after the other.
        for (qsizetype i = 0; i < ordem.size(); i += tamanhoLote) {
            const QStringList ids = ordem.mid(i, tamanhoLote);
            Json lista = Json::array();
            for (const QString& id : ids)
                lista.push_back(id.toStdString());
            auto pedido = pedir_(QStringLiteral("POST"), QStringLiteral("/acervo/perfis"), Json { { "ids", lista } });
            const Json r = co_await std::move(pedido);
            if (vivo.expired())
                break;
            const auto perfis = leituraAcervo::lerPerfis(r, ids);
            for (const QString& id : ids) {
                auto it = perfis.find(id);
                if (it != perfis.end()) {
                    auto leitura = perfil(it->equipados, it->edicoes);
                    PerfilAcervo p = co_await std::move(leitura);
                    if (vivo.expired())
                        break;
                    lote.value(id)->perfil = std::move(p);
                }
                // Wakes this player's askers as soon as their answer is known, without waiting for
                // the rest of the batch.
                lote.value(id)->fim.concluir();
            }
        }
    } catch (const std::exception& e) {
        // Nobody asked for this batch in particular: every open ask gets none below.
        qCWarning(logAcervo) << "profile batch failed:" << e.what();
    }
    // Also passes over the entries concluded above, so concluir must accept a second call. For
    // those left open by a failure this is the only wake-up.
    for (const auto& p : lote)
        p->fim.concluir();
}

QWidget* PortaAcervoVosk::renderizar(const ItemPerfilAcervo& item, QWidget* reserva, QWidget* pai) const
{
    // An item that did not come from modelo has no catalogue data. The fallback itself is returned
    // then, which is null if the caller gave none.
    if (!item.origem_) {
        if (reserva && pai)
            reserva->setParent(pai);
        return reserva;
    }
    return new VisualAcervo(item.origem_, reserva, redeVisuais(), pai);
}

// ---- Session ----

template <class T>
struct SessaoAcervoTarvix::Pendente {
    Conclusao<> fim;
    T valor {};
    std::exception_ptr erro;
    QCoro::Task<T> aguardar() const
    {
        // Reads its members after the wait, so the awaiting caller must hold its shared pointer to
        // this object until the task ends.
        auto espera = fim.aguardar();
        co_await std::move(espera);
        // Each awaiter gets the same stored exception, just as each gets a copy of the same value.
        if (erro)
            std::rethrow_exception(erro);
        T copia = valor; // shared by every awaiter: never moved out
        co_return copia;
    }
};

SessaoAcervoTarvix::SessaoAcervoTarvix(PortaAcervoVosk& porta)
    : porta_(porta)
    , vivo_(std::make_shared<int>(0))
{
}

SessaoAcervoTarvix::~SessaoAcervoTarvix() = default;

void SessaoAcervoTarvix::invalidar()
{
    // Makes loads already running outdated: they see a different number and store nothing. Their
    // callers still hold the old entry and wake up with none, or with the error if the load
    // failed.
    ++versao_;
    conta_.reset();
    carregando_.reset();
    perfis_.clear();
    ordemPerfis_.clear();
}

void SessaoAcervoTarvix::vincular(std::optional<QString> jogadorId, std::optional<qint64> geracao)
{
    // Binding the same player and generation again keeps the caches. A new generation clears them
    // even if the player is the same.
    if (jogadorId == jogadorId_ && geracao == geracao_)
        return;
    jogadorId_ = std::move(jogadorId);
    geracao_ = geracao;
    invalidar();
}

void SessaoAcervoTarvix::validar(const ContaAcervo& c) const
{
    // Refuses an account answered for someone other than the bound player, so it cannot end up in
    // the cache.
    if (!jogadorId_ || c.jogadorId != *jogadorId_ || c.status.isEmpty())
        throw ErroEstadoAcervo("acervo_conta_divergente");
    QSet<QString> ids;
    for (const ItemPerfilAcervo& i : c.itens) {
        // Two ids as sent can resolve to one catalogue id, so uniqueness is checked on the
        // resolved items.
        if (ids.contains(i.id()))
            throw ErroEstadoAcervo("acervo_catalogo_duplicado");
        ids.insert(i.id());
    }
}

QCoro::Task<> SessaoAcervoTarvix::rodarCarga(std::shared_ptr<Pendente<std::optional<ContaAcervo>>> p, QString jogadorId, int versao)
{
    std::weak_ptr<int> vivo = vivo_;
    try {
        auto pedido = porta_.carregar(jogadorId);
        ContaAcervo c = co_await std::move(pedido);
        // The version was taken when the load began. If it has moved since, the account is dropped
        // without an error and the waiters get none.
        if (!vivo.expired() && versao_ == versao) {
            validar(c);
            conta_ = c;
            p->valor = std::move(c);
        }
    } catch (...) {
        p->erro = std::current_exception();
    }
    // Clears only its own entry, leaving a newer load in place. This happens after a failure too,
    // so the next carregar tries again.
    if (!vivo.expired() && versao_ == versao && carregando_ == p)
        carregando_.reset();
    // Comes last, so a woken caller finds conta_ and carregando_ already settled.
    p->fim.concluir();
}

QCoro::Task<std::optional<ContaAcervo>> SessaoAcervoTarvix::carregar(bool renovar)
{
    // A forced reload also drops the cached profiles and outdates a load in progress, so the
    // answer comes from a new request.
    if (renovar)
        invalidar();
    if (!jogadorId_)
        co_return std::nullopt;
    if (conta_) {
        std::optional<ContaAcervo> c = conta_; // a copy: the cached state stays
        co_return c;
    }
    std::shared_ptr<Pendente<std::optional<ContaAcervo>>> p = carregando_;
    if (!p) {
        p = std::make_shared<Pendente<std::optional<ContaAcervo>>>();
        // Stored before the load starts, because rodarCarga may finish at once and compares
        // carregando_ with its own entry to clear it.
        carregando_ = p;
        soltarTarefa(rodarCarga(p, *jogadorId_, versao_));
    }
    auto espera = p->aguardar();
    co_return co_await std::move(espera);
}

QList<ItemPerfilAcervo> SessaoAcervoTarvix::itens() const
{
    QList<ItemPerfilAcervo> r;
    // Gives an empty list until an account is loaded. Items exclusive to another product remain in
    // the account but are not offered.
    if (conta_)
        for (const ItemPerfilAcervo& i : conta_->itens)
            if (i.permitidoEm())
                r.append(i);
    return r;
}

QCoro::Task<bool> SessaoAcervoTarvix::concluirEquipar(QCoro::Task<ContaAcervo> pedido, int versao)
{
    std::weak_ptr<int> vivo = vivo_;
    ContaAcervo c = co_await std::move(pedido);
    // False means the answer came too late to be used here, not that the service refused the
    // change; a refusal arrives as an exception. Of two changes begun at version 5, the first to
    // finish raises it to 6 and the second returns false.
    if (vivo.expired() || versao_ != versao)
        co_return false;
    validar(c);
    // Must precede the assignment, since it clears conta_. It also drops cached profiles that
    // still show the old look and outdates loads begun before the change.
    invalidar();
    conta_ = std::move(c);
    co_return true;
}

QCoro::Task<bool> SessaoAcervoTarvix::equipar(ItemPerfilAcervo item)
{
    const auto autorizado = [&] {
        // Being listed is not enough: a showcased item the player does not own is in itens but not
        // in possuidos, and is refused.
        if (!jogadorId_ || !conta_ || !item.permitidoEm() || !conta_->possuidos.contains(item.id()))
            return false;
        // The kind must match the loaded account as well, because it decides which slot the
        // request fills.
        for (const ItemPerfilAcervo& i : conta_->itens)
            if (i.id() == item.id() && i.tipo() == item.tipo())
                return true;
        return false;
    };
    if (!autorizado())
        throw ErroEstadoAcervo("acervo_item_nao_autorizado");
    auto fim = concluirEquipar(porta_.equipar(*jogadorId_, item.tipo(), item.id()), versao_);
    co_return co_await std::move(fim);
}

QCoro::Task<bool> SessaoAcervoTarvix::equiparLocal(TipoItemPerfil tipo, QString id)
{
    // Only these two kinds can be set this way. Ownership is not checked here, and no loaded
    // account is needed.
    if (!jogadorId_ || id.isEmpty() || (tipo != TipoItemPerfil::avatar && tipo != TipoItemPerfil::moldura))
        throw ErroEstadoAcervo("acervo_item_local_invalido");
    auto fim = concluirEquipar(porta_.equiparLocal(*jogadorId_, tipo, std::move(id)), versao_);
    co_return co_await std::move(fim);
}

QCoro::Task<> SessaoAcervoTarvix::rodarPerfil(std::shared_ptr<Pendente<std::optional<PerfilAcervo>>> p, QString jogadorId, int versao)
{
    std::weak_ptr<int> vivo = vivo_;
    try {
        std::optional<PerfilAcervo> r;
        // The player's own profile comes from the account, loaded if necessary, so it agrees with
        // what conta_ holds. Other players go through the port's batched lookup.
        if (jogadorId_ && jogadorId == *jogadorId_) {
            auto carga = carregar();
            std::optional<ContaAcervo> c = co_await std::move(carga);
            if (c)
                r = c->perfil;
        } else {
            auto busca = porta_.perfilPublico(jogadorId);
            r = co_await std::move(busca);
        }
        if (!vivo.expired() && versao_ == versao)
            p->valor = std::move(r);
    } catch (...) {
        p->erro = std::current_exception();
    }
    // The finished entry stays in perfis_, so later asks receive the same answer, none or an error
    // included, until it is pushed out or the session is invalidated.
    p->fim.concluir();
}

QCoro::Task<std::optional<PerfilAcervo>> SessaoAcervoTarvix::perfil(QString jogadorId)
{
    if (!jogadorId_ || jogadorId.isEmpty())
        co_return std::nullopt;
    std::shared_ptr<Pendente<std::optional<PerfilAcervo>>> p = perfis_.value(jogadorId);
    if (!p) {
        // When full, the entry inserted first makes room; asking for a profile again does not move
        // it back. Whoever still waits on a removed entry holds a share of it and gets the answer.
        if (ordemPerfis_.size() >= limitePerfis)
            perfis_.remove(ordemPerfis_.takeFirst());
        p = std::make_shared<Pendente<std::optional<PerfilAcervo>>>();
        perfis_.insert(jogadorId, p);
        ordemPerfis_.append(jogadorId);
        soltarTarefa(rodarPerfil(p, jogadorId, versao_));
    }
    auto espera = p->aguardar();
    co_return co_await std::move(espera);
}

// ---- Binding ----

PortaAcervoVosk::Pedir pedidoAcervoPorApi(Api& api)
{
    // Hands back the api's own task and awaits nothing, so the captured reference is used only
    // during the call. The api itself must outlive the port that keeps this function.
    return [&api](QString metodo, QString caminho, std::optional<Json> corpo) -> QCoro::Task<Json> {
        if (metodo == QStringLiteral("GET"))
            return api.get(std::move(caminho));
        // A PUT without a body sends an empty object, a GET ignores the body, and any other method
        // name goes out as a POST.
        if (metodo == QStringLiteral("PUT"))
            return api.put(std::move(caminho), corpo.value_or(Json::object()));
        return api.post(std::move(caminho), std::move(corpo));
    };
}

LigacaoAcervoPerfil::LigacaoAcervoPerfil(Api& api, std::unique_ptr<PortaAcervoVosk> porta)
    : api_(api)
    , porta_(std::move(porta))
    , sessao_(std::make_unique<SessaoAcervoTarvix>(*porta_))
{
}

LigacaoAcervoPerfil::LigacaoAcervoPerfil(Api& api)
    : LigacaoAcervoPerfil(api, std::make_unique<PortaAcervoVosk>(pedidoAcervoPorApi(api), fonteCatalogoPadrao()))
{
}

LigacaoAcervoPerfil::~LigacaoAcervoPerfil() = default;

LigacaoAcervoPerfil* ligacaoAcervoVosk(Api& api) { return new LigacaoAcervoPerfil(api); }
