/*
 * Turns the rights in the identity reply into the tab list and keeps the panel's load state. A
 * load ends either in aplicar(), which replaces identity, rights and tabs together, or in the
 * failure branch, which clears rights and tabs; both notify the listeners. Loads may overlap, and
 * a generation number lets just the newest one touch the state.
 */
#include "src/telas/admin/acesso_admin.h"

#include <QPointer>

namespace {

// Tabs shown only with their right, in the panel's order; the mail tab takes either of two.
struct AbaCondicional {
    const char* id;
    const char* rotulo;
    const char* direito;
    const char* outroDireito = nullptr;
};

// The row order is the tab order, and a new conditional tab needs just a row here. Rows without a
// fourth value leave `outroDireito` null.
constexpr AbaCondicional abasComDireito[] = {
    { "contas", "adm_aba_contas", "jogadores" },
    { "conduta", "conduta_titulo", "conduta" },
    { "fotos", "admin_fotos", "fotos" },
    { "codigos", "admin_codigos", "codigos" },
    { "jogo_limpo", "adm_jogo_limpo", "jogo_limpo" },
    { "avaliacao_loja", "adm_aba_avaliacao", "avaliacao_loja" },
    { "correio", "adm_aba_correio", "comunicado", "presente_update" },
    { "loja_eventos", "adm_loja_eventos", "loja" },
    { "eventos", "adm_aba_eventos", "eventos" },
    { "agenda_liveops", "agenda_liveops", "eventos_encerrar" },
    { "balanceamento", "adm_aba_balanceamento", "balanceamento" },
    { "pedidos", "adm_aba_pedidos", "compras" },
    { "equipe", "adm_aba_equipe", "gms" },
};

AbaAdmin abaDe(const char* id, const char* rotulo) { return { QString::fromLatin1(id), QString::fromLatin1(rotulo) }; }

} // namespace

bool direitoAdmin(const DireitosAdmin& pode, std::string_view chave) { return pode.tem(chave); }

QList<AbaAdmin> abasAdmin(const DireitosAdmin& pode)
{
    // With "fotos" as the sole right the result is resumo, fotos, auditoria, partidas.
    QList<AbaAdmin> r { abaDe("resumo", "resumo") };
    for (const AbaCondicional& a : abasComDireito)
        if (direitoAdmin(pode, a.direito) || (a.outroDireito && direitoAdmin(pode, a.outroDireito)))
            r.append(abaDe(a.id, a.rotulo));
    r.append(abaDe("auditoria", "adm_aba_auditoria"));
    r.append(direitoAdmin(pode, "servidor") ? abaDe("servidor", "servidor") : abaDe("partidas", "partidas_recentes"));
    return r;
}

AcessoAdmin::AcessoAdmin(Api& api, QString abaInicial, QObject* pai)
    : Notificador(pai)
    , adm_(api)
    , aba_(std::move(abaInicial))
{
}

// A load that is still waiting then finds a newer number or no object, and leaves the state alone.
AcessoAdmin::~AcessoAdmin() { ++geracao_; }

QCoro::Task<IdentidadeAdmin> AcessoAdmin::carregar()
{
    // If a second load starts while the first waits, the first holds 1 against 2 and its reply
    // changes nothing here, though its own caller still receives it.
    const qint64 g = ++geracao_;
    QPointer<AcessoAdmin> eu(this);
    try {
        auto pedido = adm_.identidade();
        IdentidadeAdmin r = co_await std::move(pedido);
        if (eu && eu->geracao_ == g)
            eu->aplicar(r);
        co_return r;
    } catch (...) {
        // A refusal withdraws every tab: the reply alone grants them.
        if (eu && eu->geracao_ == g) {
            // The chosen tab is kept, so a later load that succeeds returns to it if the rights
            // still allow it.
            eu->fase_ = Fase::falhou;
            eu->erro_ = std::current_exception();
            eu->abas_.clear();
            eu->pode_ = DireitosAdmin();
            eu->notificar();
        }
        throw;
    }
}

void AcessoAdmin::aplicar(const IdentidadeAdmin& eu)
{
    nome_ = eu.nome;
    papeis_ = eu.papeis;
    pode_ = eu.pode;
    abas_ = abasAdmin(pode_);
    // A chosen tab whose right went away falls back to the summary.
    if (std::none_of(abas_.begin(), abas_.end(), [&](const AbaAdmin& a) { return a.id == aba_; }))
        aba_ = QStringLiteral("resumo");
    fase_ = Fase::pronto;
    erro_ = nullptr;
    notificar();
}

void AcessoAdmin::escolher(const QString& id)
{
    // While the tab list is empty, before a load or after a failure, no choice passes this test.
    if (id == aba_ || std::none_of(abas_.begin(), abas_.end(), [&](const AbaAdmin& a) { return a.id == id; }))
        return;
    aba_ = id;
    notificar();
}

QCoro::Task<NumerosResumoAdmin> AcessoAdmin::resumo() { return adm_.resumo(); }

#include "moc_acesso_admin.cpp"
