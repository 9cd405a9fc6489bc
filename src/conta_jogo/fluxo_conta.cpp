/*
 * Runs the account actions as coroutines: linking a login to the current session, entering an
 * existing account, swapping after a preview, leaving, and returning to a guest saved on the
 * device. Requests, sessions and provider credentials go through ponte_, and the saved guest is
 * one JSON record in armazenamento_. Both ways into an existing account, by e-mail or by provider,
 * can meet in previaETroca, which saves a guest before giving up its session. Since the screen or
 * the session may change during any wait, the steps hold the widget in a QPointer, and many also
 * compare identidadeAtual with the value taken at the start.
 */
#include "src/conta_jogo/fluxo_conta.h"

#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/conta_jogo/folha_previa_conta.h"
#include "src/conta_jogo/textos_conta.h"
#include "ui/kit/feedback.h"

// Binds the three storage operations to armazenamentoSeguro. The flow reaches storage through
// these functions alone, so the constructor can be given another set.
ArmazenamentoConta ArmazenamentoConta::chaveiro()
{
    return { [](QString c) { return armazenamentoSeguro::ler(std::move(c)); },
        [](QString c, QString v) { return armazenamentoSeguro::gravar(std::move(c), std::move(v)); },
        [](QString c) { return armazenamentoSeguro::remover(std::move(c)); } };
}

FluxoContaJogo::FluxoContaJogo(std::shared_ptr<PonteContaJogo> ponte, QString produto, QStringList provedores, ArmazenamentoConta armazenamento)
    : ponte_(std::move(ponte))
    , produto_(std::move(produto))
    , provedores_(std::move(provedores))
    , armazenamento_(std::move(armazenamento))
{
}

// Finds the texts through the widget, so callers check that their QPointer still holds one before
// asking.
QString FluxoContaJogo::t(const QWidget* contexto, const QString& chave, const QList<QPair<QString, QString>>& valores)
{
    return ContaJogoEscopo::de(contexto).texto(chave, valores);
}

// The wrong-credentials code is worded by the scope's texts; other codes are worded by the bridge.
QString FluxoContaJogo::erro(const QWidget* contexto, const ErroContaJogo& e) const
{
    if (e.codigo == QLatin1String("credenciais_invalidas"))
        return t(contexto, e.codigo);
    return ponte_->textoErro(e.codigo);
}

// Tells two cases apart: nullopt when nothing is stored, an exception when something is stored but
// is not a JSON object. convidadoGuardado turns both into "no guest", while voltarConvidado
// reports the second as a generic error.
QCoro::Task<std::optional<Json>> FluxoContaJogo::lerVolta()
{
    auto leitura = armazenamento_.ler(chaveVolta());
    const std::optional<QString> texto = co_await std::move(leitura);
    if (!texto)
        co_return std::nullopt;
    const auto j = json::lerExterno(texto->toUtf8());
    if (!j || !j->is_object())
        throw std::runtime_error("saved guest unreadable");
    co_return *j;
}

QCoro::Task<> FluxoContaJogo::limparVolta()
{
    auto r = armazenamento_.remover(chaveVolta());
    co_await std::move(r);
}

// Reads the saved record for display and lets no failure out: a storage error, unreadable text or
// a field of the wrong type all give nullopt.
QCoro::Task<std::optional<ResumoConta>> FluxoContaJogo::convidadoGuardado()
{
    try {
        auto leitura = lerVolta();
        const std::optional<Json> r = co_await std::move(leitura);
        if (!r)
            co_return std::nullopt;
        const Json* nome = json::campo(*r, "nome");
        const Json* nivel = json::campo(*r, "nivel");
        const Json* inicial = json::campo(*r, "inicial");
        const Json* cor = json::campo(*r, "cor");
        const auto textoOuNulo = [](const Json* v) { return !v || v->is_null() || v->is_string(); };
        // A missing field is accepted, and null is too except for the name. So {"nome":"Ana"}
        // gives a guest without a level, while {"nome":"Ana","nivel":"7"} is refused whole because
        // the level is a string.
        if ((nome && !nome->is_string()) || (nivel && !nivel->is_null() && !nivel->is_number()) || !textoOuNulo(inicial) || !textoOuNulo(cor))
            co_return std::nullopt;
        ResumoConta g;
        g.nome = nome ? qs(nome->get<std::string>()) : QString();
        if (nivel && nivel->is_number())
            g.nivel = json::truncadoDe(*nivel, -1'000'000'000, 1'000'000'000);
        if (inicial && inicial->is_string())
            g.inicial = qs(inicial->get<std::string>());
        if (cor && cor->is_string())
            g.cor = qs(cor->get<std::string>());
        g.convidado = true;
        co_return g;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Writes the record that lerVolta reads back. The keys must match on both sides: "volta" is what
// voltarConvidado sends, and name, level, initial and colour are what convidadoGuardado shows.
// Absent values are written as null, which that reader accepts.
QCoro::Task<> FluxoContaJogo::guardarVolta(QString volta, ResumoConta convidado)
{
    Json r = Json::object();
    r["volta"] = ss(volta);
    r["nome"] = ss(convidado.nome);
    r["nivel"] = convidado.nivel ? Json(*convidado.nivel) : Json(nullptr);
    r["inicial"] = convidado.inicial ? Json(ss(*convidado.inicial)) : Json(nullptr);
    r["cor"] = convidado.cor ? Json(ss(*convidado.cor)) : Json(nullptr);
    r["em"] = ss(Relogio::atual().agora().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    bool gravou = false;
    try {
        auto g = armazenamento_.gravar(chaveVolta(), qs(r.dump()));
        gravou = co_await std::move(g);
    } catch (...) {
        gravou = false;
    }
    // A storage exception and a plain false end in the same ErroContaJogo, the type callers catch
    // and show. It is thrown outside the try, where catch (...) would have swallowed it.
    if (!gravou)
        throw ErroContaJogo(QStringLiteral("volta_indisponivel"), 0);
}

// Gets a return token for the current guest and stores it with the summary. It throws when either
// step fails, so callers run it before leaving the guest session and a failure stops the
// departure.
QCoro::Task<> FluxoContaJogo::guardarConvidado(ResumoConta resumo)
{
    auto pedido = ponte_->post(QStringLiteral("/auth/convidado/guardar"), Json::object());
    const Json resposta = co_await std::move(pedido);
    const QString volta = json::qtexto(resposta, "volta");
    // Checked before writing, so an earlier saved record is not replaced by one that cannot be
    // used.
    if (volta.isEmpty())
        throw ErroContaJogo(QStringLiteral("volta_indisponivel"), 0);
    auto g = guardarVolta(volta, std::move(resumo));
    co_await std::move(g);
}

// Exchanges the stored token for a session. The record is removed only after abrirSessao succeeds,
// so a failure before that leaves it for another try, unless the service answers that the token is
// invalid.
QCoro::Task<> FluxoContaJogo::voltarConvidado(QWidget* contexto_)
{
    QPointer<QWidget> contexto(contexto_);
    std::optional<ErroContaJogo> falha;
    bool generico = false;
    try {
        auto leitura = lerVolta();
        const std::optional<Json> r = co_await std::move(leitura);
        const Json* volta = r ? json::campo(*r, "volta") : nullptr;
        if (!volta || !volta->is_string() || !contexto)
            co_return;
        if (ponte_->convidado())
            co_return; // a guest cannot return to a saved guest
        auto pedido = ponte_->post(QStringLiteral("/auth/convidado/voltar"), Json { { "volta", *volta } });
        Json resposta = co_await std::move(pedido);
        auto abrir = ponte_->abrirSessao(std::move(resposta));
        co_await std::move(abrir);
        auto limpar = limparVolta();
        co_await std::move(limpar);
    } catch (const ErroContaJogo& e) {
        // Failures are kept and handled after the try because a coroutine may not co_await inside
        // a catch handler, and the busy case below has to wait.
        falha = e;
    } catch (...) {
        generico = true;
    }
    if (!contexto)
        co_return;
    if (generico) {
        toast(contexto, t(contexto, QStringLiteral("erro_generico")), true);
    } else if (falha && falha->status == 409 && falha->codigo == QLatin1String("session_busy")) {
        auto espera = ponte_->sessaoOcupada(contexto, falha->dados);
        co_await std::move(espera);
    } else if (falha && falha->codigo == QLatin1String("volta_invalida")) {
        // The service no longer accepts this token, so the record is dropped and convidadoGuardado
        // stops finding it. A failed removal is ignored, and the player is still told that the
        // saved guest expired.
        try {
            auto limpar = limparVolta();
            co_await std::move(limpar);
        } catch (...) {
        }
        if (contexto)
            toast(contexto, t(contexto, QStringLiteral("volta_expirou")), true);
    } else if (falha) {
        toast(contexto, erro(contexto, *falha), true);
    }
}

// E-mail linking is left entirely to the bridge. For a provider, the credential is requested for
// "link" and then sent by social with the intention "vincular"; no credential ends the action
// silently.
QCoro::Task<> FluxoContaJogo::vincular(QWidget* contexto_, QString provedor)
{
    QPointer<QWidget> contexto(contexto_);
    if (provedor == QLatin1String("email")) {
        auto t = ponte_->vincularEmail(contexto);
        co_await std::move(t);
        co_return;
    }
    auto pedido = ponte_->credencial(provedor, QStringLiteral("link"));
    const std::optional<Json> credencial = co_await std::move(pedido);
    if (!credencial || !contexto)
        co_return;
    auto s = social(contexto, provedor, *credencial, QStringLiteral("vincular"));
    co_await std::move(s);
}

// Asks for a login and enters its account. By e-mail it first requests a preview, and the session
// changes only if the player confirms in previaETroca; by provider the credential goes to social
// with the intention "entrar".
QCoro::Task<> FluxoContaJogo::entrarExistente(QWidget* contexto_)
{
    QPointer<QWidget> contexto(contexto_);
    const qint64 identidade = ponte_->identidadeAtual();
    auto folha = mostrarEntrarConta(contexto, provedores_);
    const std::optional<PedidoEntrada> pedido = co_await std::move(folha);
    // The choice counts only for the session that opened the sheet: if the identity was 7 then and
    // is 8 now, it is dropped without a message.
    if (!pedido || !contexto || ponte_->identidadeAtual() != identidade)
        co_return;
    if (pedido->provedor == QLatin1String("email")) {
        std::optional<Json> r;
        std::optional<ErroContaJogo> falha;
        try {
            auto envio = ponte_->post(QStringLiteral("/auth/previa"), Json { { "email", ss(pedido->email) }, { "senha", ss(pedido->senha) } });
            r = co_await std::move(envio);
        } catch (const ErroContaJogo& e) {
            falha = e;
        }
        if (!contexto)
            co_return;
        if (falha) {
            // A 404 here gets its own text, saying the preview is unavailable, instead of the
            // bridge's wording for the code.
            toast(contexto, falha->status == 404 ? t(contexto, QStringLiteral("previa_indisponivel")) : erro(contexto, *falha), true);
            co_return;
        }
        const Json* previa = json::campo(*r, "previa");
        const Json* vale = json::campo(*r, "vale");
        // "mesma" is tested first because the account is already the current one and there is
        // nothing to swap. Otherwise both the preview object and the voucher string are required,
        // as the sheet needs one and the swap request the other.
        if (json::verdade(*r, "mesma")) {
            toast(contexto, t(contexto, QStringLiteral("ja_nessa_conta")));
        } else if (previa && previa->is_object() && vale && vale->is_string()) {
            auto troca = previaETroca(contexto, *previa, qs(vale->get<std::string>()), QStringLiteral("email"));
            co_await std::move(troca);
        } else {
            toast(contexto, t(contexto, QStringLiteral("erro_generico")), true);
        }
        co_return;
    }
    auto obter = ponte_->credencial(pedido->provedor, QStringLiteral("login"));
    const std::optional<Json> credencial = co_await std::move(obter);
    if (!credencial || !contexto)
        co_return;
    auto s = social(contexto, pedido->provedor, *credencial, QStringLiteral("entrar"));
    co_await std::move(s);
}

// Sends a provider credential and acts on the answer for both linking and entering. Parameters are
// taken by value because the coroutine outlives the caller's arguments while it is suspended.
QCoro::Task<> FluxoContaJogo::social(QPointer<QWidget> contexto, QString provedor, Json credencial, QString intencao)
{
    const qint64 identidade = ponte_->identidadeAtual();
    // A credential that is not an object becomes an empty body, since a key can only be set on an
    // object. The intention is written last and replaces a field of the same name.
    Json corpo = credencial.is_object() ? credencial : Json::object();
    corpo["intencao"] = ss(intencao);
    std::optional<ErroContaJogo> falha;
    std::optional<Json> resposta;
    try {
        auto envio = ponte_->post(QStringLiteral("/auth/social"), corpo);
        resposta = co_await std::move(envio);
    } catch (const ErroContaJogo& e) {
        falha = e;
    }
    // An answer to a session that is gone is nobody's business, nor is its failure.
    if (!contexto || ponte_->identidadeAtual() != identidade)
        co_return;
    // The service wants terms accepted first. The error is copied because falha is cleared before
    // the wait; the acceptance step then supplies either the final answer or a new failure, and
    // both go on through the same code below.
    if (falha && falha->status == 428 && falha->codigo == QLatin1String("acceptance_required")) {
        const ErroContaJogo pedido = *falha;
        falha.reset();
        try {
            auto aceite = ponte_->concluirAceiteSocial(contexto, pedido);
            resposta = co_await std::move(aceite);
        } catch (const ErroContaJogo& e) {
            falha = e;
        }
        if (!contexto || ponte_->identidadeAtual() != identidade)
            co_return;
    }
    // The order decides when a reply has several marks: "mesma" wins over "vinculada", and that
    // over "token", so a session is opened only when neither of the first two holds. A failure
    // while reloading or opening is reported below like one from the request.
    if (!falha && resposta) {
        try {
            if (json::verdade(*resposta, "mesma")) {
                toast(contexto, t(contexto, QStringLiteral("ja_nessa_conta")));
            } else if (json::verdade(*resposta, "vinculada")) {
                auto recarga = ponte_->recarregarConta();
                co_await std::move(recarga);
                if (contexto)
                    toast(contexto, t(contexto, QStringLiteral("vinculado_ok"), { { QStringLiteral("p"), nomeProvedor(provedor) } }));
            } else if (json::campo(*resposta, "token")) {
                auto abrir = ponte_->abrirSessao(*resposta);
                co_await std::move(abrir);
            }
        } catch (const ErroContaJogo& e) {
            falha = e;
        }
    }
    if (!falha || !contexto)
        co_return;
    const ErroContaJogo& e = *falha;
    // The login belongs to another account. The error's data then carries the same preview and
    // voucher that the e-mail path gets, so the player is offered the same swap; without them the
    // plain error is shown.
    if (e.codigo == QLatin1String("social_de_outra_conta")) {
        const Json* previa = json::campo(e.dados, "previa");
        const Json* vale = json::campo(e.dados, "vale");
        if (previa && previa->is_object() && vale && vale->is_string()) {
            auto troca = previaETroca(contexto, *previa, qs(vale->get<std::string>()), provedor);
            co_await std::move(troca);
        } else {
            toast(contexto, erro(contexto, e), true);
        }
    } else if (e.codigo == QLatin1String("social_sem_conta")) {
        toast(contexto, t(contexto, QStringLiteral("sem_conta")));
    } else if (e.codigo == QLatin1String("vincular_com_prova") || e.codigo == QLatin1String("link_required")) {
        auto prova = ponte_->provaDeDono(contexto, e.dados);
        co_await std::move(prova);
    } else {
        toast(contexto, erro(contexto, e), true);
    }
}

// Shows the other account beside the current one and swaps if the player agrees. The voucher is
// spent only after that, by the request to "/auth/trocar".
QCoro::Task<> FluxoContaJogo::previaETroca(QPointer<QWidget> contexto, Json previa, QString vale, QString provedor)
{
    const qint64 identidade = ponte_->identidadeAtual();
    // Taken before the sheet opens; it is both the summary shown for comparison and the one stored
    // if a guest is saved below.
    const ResumoConta atual = ponte_->resumoLocal();
    const ResumoConta outra = ResumoConta::daPrevia(previa, ponte_->rotulosResumo());
    // The avatar callback holds its own share of the bridge, so it does not depend on this flow
    // object staying alive.
    auto ponte = ponte_;
    auto folha = mostrarPreviaConta(contexto, [ponte](const ResumoConta& r) { return ponte->avatarPrevia(r); }, outra, atual, provedor);
    const std::optional<EscolhaPrevia> escolha = co_await std::move(folha);
    if (!contexto || !escolha || ponte_->identidadeAtual() != identidade)
        co_return;
    // Staying changes nothing; a guest also gets a hint.
    if (*escolha == EscolhaPrevia::ficarAqui) {
        if (ponte_->convidado())
            toast(contexto, t(contexto, QStringLiteral("ficar_dica")));
        co_return;
    }
    std::optional<ErroContaJogo> falha;
    try {
        // The guest is saved while its session is still the current one. If that throws, the swap
        // request is not sent and the player stays where they were. A linked account has nothing
        // to save.
        if (ponte_->convidado()) {
            auto guardar = guardarConvidado(atual);
            co_await std::move(guardar);
        }
        if (!contexto || ponte_->identidadeAtual() != identidade)
            co_return;
        auto troca = ponte_->post(QStringLiteral("/auth/trocar"), Json { { "vale", ss(vale) } });
        Json resposta = co_await std::move(troca);
        auto abrir = ponte_->abrirSessao(std::move(resposta));
        co_await std::move(abrir);
    } catch (const ErroContaJogo& e) {
        falha = e;
    }
    // Only the widget is checked here: the identity is not compared, since abrirSessao may just
    // have opened another session.
    if (!contexto)
        co_return;
    if (!falha) {
        toast(contexto, t(contexto, QStringLiteral("trocou_ok"), { { QStringLiteral("n"), outra.nome } }));
    } else if (falha->status == 409 && (falha->codigo == QLatin1String("session_busy") || json::texto(falha->dados, "code") == "session_busy")) {
        // The busy mark is accepted either as the error's code or in the "code" field of its data,
        // both with status 409.
        auto espera = ponte_->sessaoOcupada(contexto, falha->dados);
        co_await std::move(espera);
    } else {
        toast(contexto, erro(contexto, *falha), true);
    }
}

// A linked account goes straight to encerrar, if one was given. A guest is asked first and may
// link a login instead; closing the question without an answer leaves the session as it is.
QCoro::Task<> FluxoContaJogo::sair(QWidget* contexto_, std::function<QCoro::Task<>()> encerrar)
{
    QPointer<QWidget> contexto(contexto_);
    if (!ponte_->convidado()) {
        if (encerrar) {
            auto e = encerrar();
            co_await std::move(e);
        }
        co_return;
    }
    const qint64 identidade = ponte_->identidadeAtual();
    auto painel = perguntarSairConvidado(contexto);
    const std::optional<QString> r = co_await std::move(painel);
    if (!contexto || !r || ponte_->identidadeAtual() != identidade)
        co_return;
    if (*r == QLatin1String("vincular")) {
        auto escolha = escolherProvedorConta(contexto, provedores_);
        const std::optional<QString> p = co_await std::move(escolha);
        if (!p || !contexto || ponte_->identidadeAtual() != identidade)
            co_return;
        auto v = vincular(contexto, *p);
        co_await std::move(v);
        co_return;
    }
    try {
        // Saving comes before ending the session, because the return token is requested as the
        // current guest. If saving fails, encerrar is not called and the error is shown, so the
        // guest is not left without a way back.
        auto guardar = guardarConvidado(ponte_->resumoLocal());
        co_await std::move(guardar);
        if (!contexto || ponte_->identidadeAtual() != identidade)
            co_return;
        if (encerrar) {
            auto e = encerrar();
            co_await std::move(e);
        }
    } catch (const ErroContaJogo& e) {
        if (contexto)
            toast(contexto, erro(contexto, e), true);
    }
}
