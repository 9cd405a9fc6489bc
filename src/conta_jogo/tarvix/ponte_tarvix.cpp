/*
 * Connects the account flow to this game: requests go to the account service, while sessions,
 * profile and dialogs come from the central `Jogo` object. Several operations catch the game's
 * `ApiErro` and rethrow it as `ErroContaJogo`, the type the flow decides on. The API's generation
 * number serves as the identity that must not change during a wait. The bridge keeps only a
 * reference to `Jogo`, which must therefore outlive it and its pending tasks.
 */
#include "src/conta_jogo/tarvix/ponte_tarvix.h"

#include "plataforma/data_hora.h"
#include "src/conta_jogo/login_social.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/conta_jogo/textos_conta.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"
#include "src/telas/entrada/confirmar_email.h"
#include "src/telas/entrada/provar_dono.h"
#include "src/telas/entrada/tela_entrada.h"
#include "src/widgets/avatar.h"
#include "src/widgets/documentos.h"
#include "ui/kit/feedback.h"

#include <QPointer>

namespace {

ErroContaJogo paraErroConta(const ApiErro& e) { return ErroContaJogo(e.codigo, e.status, e.corpo); }

// The co_return is never reached, but it makes this a coroutine, so the exception travels inside
// the task and surfaces at the co_await in `post`.
QCoro::Task<Json> recusar(QString rota)
{
    qWarning("account flow: no request for %s", qPrintable(rota));
    throw ApiErro(QStringLiteral("pedido_desconhecido"), 0);
    co_return Json();
}

} // namespace

// An account value that is not an object becomes an empty one, so the lookups in `resumoLocal`
// simply find nothing.
PonteContaTarvix::PonteContaTarvix(Jogo& jogo, Json conta)
    : jogo_(jogo)
    , conta_(conta.is_object() ? std::move(conta) : Json::object())
    , servico_(jogo)
{
}

// A guest at level 4 gives false and at level 5 true; a registered account gives false at any
// level.
bool PonteContaTarvix::progressoRelevante(const Jogo& jogo) { return jogo.perfil().convidado && jogo.perfil().nivel > 4; }

// The account flow names its requests by route; only these five reach the server.
QCoro::Task<Json> PonteContaTarvix::pedido(const QString& rota, Json corpo)
{
    // This is a plain function that hands back the service's task, so `rota` is read only before
    // it returns. Except for the social route, which forwards the whole body, just the named
    // fields are passed on.
    if (rota == QLatin1String("/auth/social"))
        return servico_.social(std::move(corpo));
    if (rota == QLatin1String("/auth/previa"))
        return servico_.previa(json::qtexto(corpo, "email"), json::qtexto(corpo, "senha"));
    if (rota == QLatin1String("/auth/convidado/guardar"))
        return servico_.guardarConvidado();
    if (rota == QLatin1String("/auth/convidado/voltar"))
        return servico_.voltarAoConvidado(json::qtexto(corpo, "volta"));
    if (rota == QLatin1String("/auth/trocar"))
        return servico_.trocarDeConta(json::qtexto(corpo, "vale"));
    return recusar(rota);
}

QCoro::Task<Json> PonteContaTarvix::post(QString rota, Json corpo)
{
    // The failure is copied out of the handler and thrown below in the module's own type, with
    // code, status and body kept. Exceptions other than `ApiErro` pass through unchanged.
    std::optional<ApiErro> falha;
    Json r;
    try {
        auto pedido = this->pedido(rota, std::move(corpo));
        r = co_await std::move(pedido);
    } catch (const ApiErro& e) {
        falha = e;
    }
    if (falha)
        throw paraErroConta(*falha);
    co_return r;
}

QCoro::Task<std::optional<Json>> PonteContaTarvix::credencial(QString provedor, QString finalidade)
{
    // Read before the provider's step and compared after it: if it was 7 and is now 8, the session
    // changed meanwhile and the credential is discarded with an error, even when the player gave
    // up. This error stays an `ApiErro`.
    const qint64 geracao = jogo_.api().geracao();
    auto obter = LoginSocial::obter(provedor, finalidade);
    std::optional<Json> c = co_await std::move(obter);
    if (jogo_.api().geracao() != geracao)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    co_return c;
}

QCoro::Task<> PonteContaTarvix::abrirSessao(Json resposta)
{
    std::optional<ApiErro> falha;
    try {
        auto t = jogo_.abrirSessaoDeConta(std::move(resposta));
        co_await std::move(t);
    } catch (const ApiErro& e) {
        falha = e;
    }
    if (falha)
        throw paraErroConta(*falha);
}

QCoro::Task<> PonteContaTarvix::sessaoOcupada(QWidget* contexto, Json dados)
{
    const Json* troca = json::campo(dados, "handoff");
    // Without a hand-off object there is nothing to wait for, so the player gets at most a short
    // notice and the task ends normally.
    if (!troca || !troca->is_object()) {
        if (contexto)
            toast(contexto, Textos::de(contexto).t(QStringLiteral("outro_aparelho_titulo")), true);
        co_return;
    }
    // The callback captures the game pointer rather than this bridge. `troca` points into `dados`,
    // which lives in this coroutine's frame and so stays valid across the wait.
    Jogo* jogo = &jogo_;
    auto t = esperarOutroAparelho(contexto, jogo, *troca, [jogo](Json r) { return jogo->abrirSessaoDeConta(std::move(r)); });
    co_await std::move(t);
}

QCoro::Task<> PonteContaTarvix::provaDeDono(QWidget* contexto, Json dados)
{
    auto t = abrirProvarDono(contexto, &jogo_, std::move(dados));
    co_await std::move(t);
}

QCoro::Task<> PonteContaTarvix::vincularEmail(QWidget* contexto_)
{
    // The widget may be destroyed while the form or a request is pending; the guarded pointer then
    // turns null, and the checks below rely on that.
    QPointer<QWidget> contexto(contexto_);
    Jogo* jogo = &jogo_;
    const QString titulo = Textos(jogo_.lingua()).t(QStringLiteral("salvar_progresso"));
    auto t = abrirCadastro(
        contexto, jogo,
        [jogo, contexto](QString email, QString senha, QString nome, std::optional<Json> documentos) -> QCoro::Task<> {
            // A failed registration is shown to the player and goes no further: the callback ends
            // normally, without the success notice or the e-mail confirmation.
            std::exception_ptr falha;
            try {
                auto c = jogo->cadastrar(email, senha, nome, documentos);
                co_await std::move(c);
            } catch (const ApiErro&) {
                falha = std::current_exception();
            }
            if (falha) {
                if (contexto)
                    mostrarErro(contexto, falha);
                co_return;
            }
            // The registration has already succeeded here; with the widget gone, only the notice
            // and the confirmation step are skipped.
            if (!contexto)
                co_return;
            toast(contexto, Textos::de(contexto).t(QStringLiteral("progresso_salvo")));
            if (jogo->confirmarEmail()) {
                auto c = abrirConfirmarEmail(contexto, *jogo);
                co_await std::move(c);
            }
        },
        titulo);
    co_await std::move(t);
}

QCoro::Task<std::optional<Json>> PonteContaTarvix::concluirAceiteSocial(QWidget* contexto, ErroContaJogo erro)
{
    std::optional<ApiErro> falha;
    std::optional<Json> r;
    try {
        // The leading `::` picks the free function; without it the name would resolve to this
        // method. The error is turned back into an `ApiErro` for the call, and a new failure is
        // converted the other way below.
        auto t = ::concluirAceiteSocial(contexto, &jogo_.documentosLegais(), ApiErro(erro.codigo, erro.status, erro.dados), jogo_.api().geracao());
        r = co_await std::move(t);
    } catch (const ApiErro& e) {
        falha = e;
    }
    if (falha)
        throw paraErroConta(*falha);
    co_return r;
}

// Combines two sources: the live profile, read anew on each call, and the account map given at
// construction, which does not follow later changes.
ResumoConta PonteContaTarvix::resumoLocal() const
{
    const PerfilProprio& perfil = jogo_.perfil();
    ResumoConta r;
    r.nome = perfil.nome;
    // Empty profile texts leave their fields unset, so "unknown" is not mistaken for a value;
    // `avatarPrevia` falls back to the name when the id is unset.
    if (!perfil.id.isEmpty())
        r.jogadorId = perfil.id;
    r.nivel = jogo_.perfil().nivel;
    const QString foto = AvatarTarvix::enderecoFoto(perfil.mapa);
    if (!foto.isEmpty())
        r.fotoUrl = foto;
    if (!perfil.avatar.isEmpty())
        r.avatar = perfil.avatar;
    if (!perfil.moldura.isEmpty())
        r.moldura = perfil.moldura;
    r.inicial = primeiroGrafema(r.nome);
    // Repeats are dropped: logins ["google", "google"] plus a password give "google", "email".
    for (const Json& l : json::lista(conta_, "logins"))
        if (l.is_string() && !r.provedores.contains(qs(l.get<std::string>())))
            r.provedores << qs(l.get<std::string>());
    if (json::verdade(conta_, "temSenha") && !r.provedores.contains(QStringLiteral("email")))
        r.provedores << QStringLiteral("email");
    if (const Json* m = json::campo(conta_, "emailMascarado"); m && m->is_string())
        r.emailMascarado = qs(m->get<std::string>());
    if (const Json* c = json::campo(conta_, "criadaEm"))
        if (const auto d = lerDataHoraIso(*c))
            r.criadaEm = *d;
    r.convidado = convidado();
    const Json resumo = json::mapa(conta_, "resumo");
    // Lines follow the label order, not the map's: {"xp": 900, "partidas": 12} shows 12 first,
    // then 900. A figure that is missing or not a number gets no line.
    for (const auto& [chave, rotulo] : rotulosResumo()) {
        const Json* v = json::campo(resumo, ss(chave));
        if (v && v->is_number()) {
            const QString valor = v->is_number_float() ? QString::number(v->get<double>(), 'g', 15) : QString::number(v->get<qint64>());
            r.progresso << LinhaProgresso { rotulo, valor };
        }
    }
    return r;
}

// The keys must match those in the account's "resumo" map, and their order here is the display
// order.
RotulosResumo PonteContaTarvix::rotulosResumo() const
{
    const Textos tx(jogo_.lingua());
    return { { QStringLiteral("partidas"), tx.t(QStringLiteral("est_partidas")) },
        { QStringLiteral("vitorias"), tx.t(QStringLiteral("est_vitorias")) },
        { QStringLiteral("xp"), QStringLiteral("XP") } };
}

// The widget is created without a parent, so the caller has to take ownership of it.
QWidget* PonteContaTarvix::avatarPrevia(const ResumoConta& resumo) const
{
    // A preview carries no player id, so its name stands in for one (colour and collection
    // lookup); this device's own summary keeps the real id, so the player looks the same here as
    // in the profile.
    return new AvatarTarvix(DadosAvatar { .id = resumo.jogadorId.value_or(resumo.nome),
        .nome = resumo.nome,
        .avatar = resumo.avatar.value_or(QString()),
        .moldura = resumo.moldura.value_or(QString()),
        .foto = resumo.fotoUrl.value_or(QString()),
        .tamanho = 36,
        .usarAcervo = true,
        .api = &jogo_.api() });
}

// Without a signed-in session this is false, whatever the profile says.
bool PonteContaTarvix::convidado() const { return jogo_.logado() && jogo_.perfil().convidado; }

// The same number `credencial` compares; an equal value before and after a wait means the session
// was not replaced.
qint64 PonteContaTarvix::identidadeAtual() const { return jogo_.api().geracao(); }

QString PonteContaTarvix::textoErro(const QString& codigo) const
{
    // These two codes take their text from the account module's own table; the rest use the game's
    // error texts.
    if (codigo == QLatin1String("volta_indisponivel") || codigo == QLatin1String("previa_indisponivel"))
        return TextosConta::t(codigo, jogo_.lingua());
    return Textos(jogo_.lingua()).erro(codigo);
}

QCoro::Task<> PonteContaTarvix::recarregarConta()
{
    auto t = jogo_.atualizar();
    co_await std::move(t);
}

// The flow receives shared ownership of the bridge, but `jogo` is held by reference and must
// outlive both.
std::shared_ptr<FluxoContaJogo> fluxoContaTarvix(Jogo& jogo, Json conta)
{
    return std::make_shared<FluxoContaJogo>(std::make_shared<PonteContaTarvix>(jogo, std::move(conta)), QStringLiteral("tarvix"), LoginSocial::provedores());
}
