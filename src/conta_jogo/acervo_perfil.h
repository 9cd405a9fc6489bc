#pragma once
// The maker's profile collection as this client sees it: the records, the port over the game API
// and the cosmetics catalogue, the signed-in player's session with its caches, and the binding
// the app places above its screens.
#include "plataforma/conclusao.h"
#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class Api;
class CosmeticoItem;
struct CosmeticoEdicao;
class QWidget;

// The slots of a profile, in this order.
enum class TipoItemPerfil { avatar,
    moldura,
    fundo,
    efeito };
// "avatar", "moldura", "fundo" or "efeito".
QString nomeTipoItemPerfil(TipoItemPerfil t);

class ItemPerfilAcervo {
public:
    ItemPerfilAcervo(QString id, TipoItemPerfil tipo, std::optional<QString> exclusivoDe, QMap<QString, QString> nomes);
    const QString& id() const { return id_; }
    TipoItemPerfil tipo() const { return tipo_; }
    const std::optional<QString>& exclusivoDe() const { return exclusivoDe_; }
    const QMap<QString, QString>& nomes() const { return nomes_; }
    // That language, else "en", else "pt", else the id.
    QString nome(const QString& lingua) const;
    // Usable in this game: no exclusive game, or this one.
    bool permitidoEm() const;

private:
    friend class PortaAcervoVosk;
    QString id_;
    TipoItemPerfil tipo_;
    std::optional<QString> exclusivoDe_;
    QMap<QString, QString> nomes_;
    // The catalogue item it was made from; only the port sets it, so an item from anywhere else
    // draws its fallback.
    std::shared_ptr<const CosmeticoItem> origem_;
};

struct PerfilAcervo {
    QMap<TipoItemPerfil, ItemPerfilAcervo> equipados;
    // The slot's item when it really is of that slot and usable here.
    std::optional<ItemPerfilAcervo> item(TipoItemPerfil t) const;
};

struct ContaAcervo {
    QString jogadorId;
    QString status; // "vinculada" or "sem_vinculo"
    QList<ItemPerfilAcervo> itens; // owned, then shown only
    QSet<QString> possuidos;
    PerfilAcervo perfil;
};

// A refusal of the session itself (not the service's): its message is the code.
class ErroEstadoAcervo : public std::runtime_error {
public:
    explicit ErroEstadoAcervo(const char* codigo)
        : std::runtime_error(codigo)
    {
    }
    QString codigo() const { return QString::fromLatin1(what()); }
};

// A collection reply of the wrong shape.
class ErroFormatoAcervo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The replies as sent, before any catalogue lookup. Pure, so the fuzzer reaches them.
namespace leituraAcervo {
inline constexpr int maxIds = 2000; // owned plus shown ids read from one state
inline constexpr int maxTamanhoId = 256;

using Equipados = QMap<QString, QString>; // service slot key -> item id

struct Estado {
    bool vinculado = false;
    QStringList possuidos; // in order, without repeats
    QMap<QString, QString> edicoes; // item id -> edition version
    QStringList vitrine; // in order, without repeats
    std::optional<QString> edicao;
    Equipados equipados;
};
// GET "/acervo/estado" and the equip reply; throws ErroFormatoAcervo.
Estado lerEstado(const Json& j);

struct PerfilBruto {
    Equipados equipados;
    QMap<QString, QString> edicoes;
};
// POST "/acervo/perfis": the profile of each asked id the reply carries; throws ErroFormatoAcervo.
QHash<QString, PerfilBruto> lerPerfis(const Json& j, const QStringList& ids);
} // namespace leituraAcervo

// What the port needs of the cosmetics catalogue.
class FonteCatalogoAcervo {
public:
    virtual ~FonteCatalogoAcervo() = default;
    virtual QCoro::Task<CosmeticoEdicao> edicao() = 0;
    virtual QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao) = 0;
    virtual QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao edicao, QString id) = 0;
};
// The platform catalogue at its default origin, made at first need.
std::unique_ptr<FonteCatalogoAcervo> fonteCatalogoPadrao();

// The collection service's four paths, and the catalogue behind every item id.
class PortaAcervoVosk {
public:
    using Pedir = std::function<QCoro::Task<Json>(QString metodo, QString caminho, std::optional<Json> corpo)>;
    static constexpr int tamanhoLote = 50;
    static constexpr int buscasSimultaneas = 8;
    static constexpr std::chrono::milliseconds janelaLote { 40 };

    PortaAcervoVosk(Pedir pedir, std::unique_ptr<FonteCatalogoAcervo> fonte);
    ~PortaAcervoVosk();
    PortaAcervoVosk(const PortaAcervoVosk&) = delete;
    PortaAcervoVosk& operator=(const PortaAcervoVosk&) = delete;

    // The signed-in player's state, stamped with `jogadorId`.
    QCoro::Task<ContaAcervo> carregar(QString jogadorId);
    QCoro::Task<ContaAcervo> equipar(QString jogadorId, TipoItemPerfil tipo, QString itemId);
    // A built-in avatar or frame, then the state again.
    QCoro::Task<ContaAcervo> equiparLocal(QString jogadorId, TipoItemPerfil tipo, QString id);
    // Another player's equipped items, gathered with other asks for one batch; never fails.
    QCoro::Task<std::optional<PerfilAcervo>> perfilPublico(QString jogadorId);
    // The item drawn from the catalogue at the shorter side of its space (96 when unbounded), or
    // `reserva` itself for an item the port did not make. Never null when `reserva` is not.
    QWidget* renderizar(const ItemPerfilAcervo& item, QWidget* reserva, QWidget* pai = nullptr) const;

    // Catalogue lookups running now (tests).
    int buscasEmVoo() const { return emVoo_; }

private:
    struct Pendente;
    QCoro::Task<ContaAcervo> conta(QString jogadorId, Json resposta);
    QCoro::Task<PerfilAcervo> perfil(leituraAcervo::Equipados equipados, QMap<QString, QString> edicoes);
    QCoro::Task<std::optional<ItemPerfilAcervo>> modelo(QString id, std::optional<QString> versao);
    QCoro::Task<CosmeticoEdicao> edicaoDe(std::optional<QString> versao);
    QCoro::Task<> enviarLote();
    QCoro::Task<> vez();
    void liberarVez();

    Pedir pedir_;
    std::unique_ptr<FonteCatalogoAcervo> fonte_;
    std::shared_ptr<QMap<QString, CosmeticoEdicao>> edicoes_;
    QList<QString> ordemPendentes_;
    QHash<QString, std::shared_ptr<Pendente>> pendentes_;
    Temporizador temporizador_;
    int emVoo_ = 0;
    std::deque<Conclusao<>> filaVez_;
    std::shared_ptr<int> vivo_;
};

// The signed-in player's collection: one shared load, equips checked before sending, other
// players' profiles from a bounded cache. Each rebinding, forced reload and equip moves `versao`
// on, so late answers of older work are dropped.
class SessaoAcervoTarvix {
public:
    static constexpr int limitePerfis = 256;
    static inline const QString produto = QStringLiteral("tarvix");

    explicit SessaoAcervoTarvix(PortaAcervoVosk& porta);
    ~SessaoAcervoTarvix();

    // Called on every rebuild of the root with the signed-in player (none when signed out).
    void vincular(std::optional<QString> jogadorId, std::optional<qint64> geracao);
    const std::optional<QString>& jogadorId() const { return jogadorId_; }
    int versao() const { return versao_; }
    const std::optional<ContaAcervo>& conta() const { return conta_; }

    // None when nobody is bound or the binding changed meanwhile.
    QCoro::Task<std::optional<ContaAcervo>> carregar(bool renovar = false);
    // The loaded items usable in this game.
    QList<ItemPerfilAcervo> itens() const;
    // False when the binding changed meanwhile; ErroEstadoAcervo before sending when refused.
    QCoro::Task<bool> equipar(ItemPerfilAcervo item);
    QCoro::Task<bool> equiparLocal(TipoItemPerfil tipo, QString id);
    QCoro::Task<std::optional<PerfilAcervo>> perfil(QString jogadorId);
    // Player ids held by the profile cache, oldest first (tests).
    const QList<QString>& idsEmCache() const { return ordemPerfis_; }

private:
    template <class T>
    struct Pendente;
    void invalidar();
    void validar(const ContaAcervo& c) const;
    QCoro::Task<> rodarCarga(std::shared_ptr<Pendente<std::optional<ContaAcervo>>> p, QString jogadorId, int versao);
    QCoro::Task<> rodarPerfil(std::shared_ptr<Pendente<std::optional<PerfilAcervo>>> p, QString jogadorId, int versao);
    QCoro::Task<bool> concluirEquipar(QCoro::Task<ContaAcervo> pedido, int versao);

    PortaAcervoVosk& porta_;
    std::optional<QString> jogadorId_;
    std::optional<qint64> geracao_;
    int versao_ = 0;
    std::optional<ContaAcervo> conta_;
    std::shared_ptr<Pendente<std::optional<ContaAcervo>>> carregando_;
    QList<QString> ordemPerfis_;
    QHash<QString, std::shared_ptr<Pendente<std::optional<PerfilAcervo>>>> perfis_;
    std::shared_ptr<int> vivo_;
};

// The profile-collection binding: the session over its port, and the port's drawing of items.
class LigacaoAcervoPerfil {
public:
    LigacaoAcervoPerfil(Api& api, std::unique_ptr<PortaAcervoVosk> porta);
    // Over the game API with the platform catalogue.
    explicit LigacaoAcervoPerfil(Api& api);
    ~LigacaoAcervoPerfil();
    Api& api() const { return api_; }
    SessaoAcervoTarvix& sessao() { return *sessao_; }
    const SessaoAcervoTarvix& sessao() const { return *sessao_; }
    PortaAcervoVosk& porta() { return *porta_; }
    QWidget* renderizar(const ItemPerfilAcervo& item, QWidget* reserva, QWidget* pai = nullptr) const
    {
        return porta_->renderizar(item, reserva, pai);
    }

private:
    Api& api_;
    std::unique_ptr<PortaAcervoVosk> porta_;
    std::unique_ptr<SessaoAcervoTarvix> sessao_;
};

// The request function of a port over the game API.
PortaAcervoVosk::Pedir pedidoAcervoPorApi(Api& api);
// Builds the run's binding; makes no request. The caller owns it.
LigacaoAcervoPerfil* ligacaoAcervoVosk(Api& api);
