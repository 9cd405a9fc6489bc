/*
 * Turns each staff action into one or more HTTP requests through `Api` and each reply into a typed
 * document. Reads mostly go through `ler`, which checks and trims the reply before a document's
 * own `ler` parses it; changes build a JSON body and go through `enviar`, which drops the reply.
 * Failures travel as exceptions through the awaited task to the caller, except for the recent
 * matches in `servidor`. The object may be destroyed while a request is pending, so `api_` is read
 * before the first suspension, or copied to a local when a second request follows.
 */
#include "src/estado/admin.h"

#include "plataforma/consulta.h"
#include "plataforma/json_listas.h"
#include "src/rede/api.h"

namespace {

// Used twice, and both uses must agree: it is sent as "limite" in the account search and it caps
// "jogadores" when the reply is trimmed.
constexpr int limiteBusca = 60;

// The gate for replies that must be objects. It takes the reply by value so the trimmed result is
// moved on rather than copied.
Json objetoAdmin(Json r)
{
    // An array, text or null body is refused here, before a parser could read it as an empty
    // document. The error carries 200 because the request itself succeeded and only its content is
    // unusable.
    if (!r.is_object())
        throw ApiErro(QStringLiteral("resposta_invalida"), 200);
    return Administracao::apararListas(std::move(r));
}

// The starting body for changes that need a reason. Callers either send it as it is or add their
// own keys to it.
Json corpoMotivoAdmin(const QString& motivo)
{
    Json c = Json::object();
    c["motivo"] = ss(motivo);
    return c;
}

} // namespace

// Cuts lists by key name, whatever route the reply came from. A list under a name missing here
// keeps its full length, so a new list key has to be added to the loop.
Json Administracao::apararListas(Json r)
{
    json::aparar(r, "jogadores", limiteBusca);
    for (const char* k : { "compras", "registros", "equipe", "ocorrencias", "historico", "casos", "eventos", "carteira", "partidas", "lista" })
        json::aparar(r, k, maximoLinhasAdmin);
    return r;
}

// The request is created from `api_` before the coroutine suspends, and what follows the await is
// a free function. That is why the task can finish after this object is gone.
QCoro::Task<Json> Administracao::ler(QString caminho) const
{
    auto t = api_->get(std::move(caminho));
    co_return objetoAdmin(co_await std::move(t));
}

QCoro::Task<> Administracao::enviar(const char* metodo, QString caminho, Json corpo) const
{
    // Only the exact text "PUT" selects PUT; anything else is sent as POST. `metodo` is read
    // before the first suspension, so the pointer is not needed while the reply is pending.
    auto t = qstrcmp(metodo, "PUT") == 0 ? api_->put(std::move(caminho), std::move(corpo)) : api_->post(std::move(caminho), std::move(corpo));
    // The reply body is discarded, but the await is still needed: it makes the caller wait for the
    // outcome and lets a failed request throw.
    co_await std::move(t);
}

IdentidadeAdmin IdentidadeAdmin::ler(const Json& eu)
{
    IdentidadeAdmin r;
    r.nome = json::qtexto(eu, "nome").left(maxTexto);
    if (const Json& papeis = json::em(eu, "papeis"); papeis.is_array())
        for (const Json& p : papeis) {
            // The cap counts roles already kept, not entries seen, so entries that are not text
            // are skipped without using up a place.
            if (r.papeis.size() >= maxPapeis)
                break;
            if (p.is_string())
                r.papeis.append(qs(p.get<std::string>()).left(maxTexto));
        }
    r.pode = DireitosAdmin(json::em(eu, "pode"));
    return r;
}

DireitosAdmin::DireitosAdmin(const Json& pode)
{
    // Anything but an object leaves the set empty, so a missing or malformed "pode" grants
    // nothing.
    if (!pode.is_object())
        return;
    for (const auto& [chave, valor] : pode.items()) {
        // Only granted rights count towards the limit; false entries do not. Rights beyond it are
        // dropped, which can hide a right but never add one.
        if (concedidos_.size() >= maxDireitos)
            break;
        if (valor.is_boolean() && valor.get<bool>())
            concedidos_.insert(chave);
    }
}

NumerosResumoAdmin NumerosResumoAdmin::ler(const Json& r)
{
    NumerosResumoAdmin n;
    // This array fixes the display order, independent of the order in the reply. A key the reply
    // lacks gives no row at all, while a key holding null gives a row with "-".
    for (const char* k : { "contas", "convidados", "ativos1d", "ativos7d", "mau", "compras_reais", "partidas1d", "partidas_ao_vivo" }) {
        const Json* v = r.is_object() && r.contains(k) ? &r.at(k) : nullptr;
        if (!v)
            continue;
        // Text is taken directly because `dump` would add JSON quotes around it. Other values use
        // `dump`, so the number 12 becomes "12"; the result is then cut to 40 characters.
        const QString texto = v->is_null() ? QStringLiteral("-") : v->is_string() ? qs(v->get<std::string>()) : qs(v->dump());
        n.figuras.emplace_back(QString::fromLatin1(k), texto.left(40));
    }
    if (const std::optional<double> receita = json::numero(r, "receita30d"))
        n.receita30d = std::clamp(*receita, -1e15, 1e15) / 100.0;
    // The bounds passed are 0 and 31,536,000 seconds, which is 365 days; when no value comes back
    // the duration is 0.
    n.duracaoMediaS = json::truncado(r, "duracao_media_s", 0, 365LL * 86400).value_or(0);
    return n;
}

QCoro::Task<IdentidadeAdmin> Administracao::identidade() const
{
    auto t = ler(QStringLiteral("/admin/eu"));
    const Json r = co_await std::move(t);
    co_return IdentidadeAdmin::ler(r);
}

QCoro::Task<NumerosResumoAdmin> Administracao::resumo() const
{
    auto t = ler(QStringLiteral("/admin/resumo"));
    const Json r = co_await std::move(t);
    co_return NumerosResumoAdmin::ler(r);
}

QString Administracao::novoRequestId() { return Api::novoRequestId(); }

// Only the id is encoded. `recurso` is appended as it stands, so it must be a fixed path written
// in the code; "foto/remover" relies on its slash surviving. For example, id "abc" with "sancoes"
// gives "/admin/jogador/abc/sancoes", and a null `recurso` gives the account's own path.
QString Administracao::caminhoJogador(const QString& publicId, const char* recurso)
{
    QString r = QStringLiteral("/admin/jogador/") + codificarSegmento(publicId);
    if (recurso)
        r += QLatin1Char('/') + QLatin1String(recurso);
    return r;
}

QCoro::Task<std::vector<ContaAdmin>> Administracao::jogadores(QString busca) const
{
    auto t = ler(QStringLiteral("/admin/jogadores?")
        + codificarConsulta({ { QStringLiteral("q"), busca.trimmed() }, { QStringLiteral("limite"), QString::number(limiteBusca) } }));
    co_return ContaAdmin::lerBusca(co_await std::move(t));
}

QCoro::Task<FichaContaAdmin> Administracao::ficha(QString publicId) const
{
    auto t = ler(caminhoJogador(publicId));
    co_return FichaContaAdmin::ler(co_await std::move(t));
}

// Like the other senders that return `enviar` directly, this is not a coroutine: the body is
// complete before the call, and the returned task is the request itself.
QCoro::Task<> Administracao::suspender(QString publicId, QString motivo, bool suspender) const
{
    Json corpo = Json::object();
    corpo["motivo"] = ss(motivo);
    corpo["suspender"] = suspender;
    return enviar("POST", caminhoJogador(publicId, "suspender"), std::move(corpo));
}

// Shares its route with `comunicado`; the body alone tells a gift from an announcement.
QCoro::Task<> Administracao::presente(QString para, QString motivo, QString titulo, qint64 lumens, qint64 prismas, QString requestId) const
{
    return enviar("POST", QStringLiteral("/admin/correio"), corpoPresenteAdmin(para, motivo, titulo, lumens, prismas, requestId));
}

QCoro::Task<> Administracao::comunicado(QStringList titulos, QStringList textos, qint64 lumens, QString motivo, QString requestId) const
{
    return enviar("POST", QStringLiteral("/admin/correio"), corpoComunicadoAdmin(titulos, textos, lumens, motivo, requestId));
}

QCoro::Task<SancoesContaAdmin> Administracao::sancoes(QString publicId) const
{
    auto t = ler(caminhoJogador(publicId, "sancoes"));
    co_return SancoesContaAdmin::ler(co_await std::move(t));
}

QCoro::Task<> Administracao::sancionar(QString publicId, PedidoSancaoAdmin p) const
{
    return enviar("POST", caminhoJogador(publicId, "sancoes"), corpoSancaoAdmin(p.acao, p.motivo, p.requestId, p.ate));
}

QCoro::Task<> Administracao::removerFoto(QString publicId, QString motivo) const
{
    return enviar("POST", caminhoJogador(publicId, "foto/remover"), corpoMotivoAdmin(motivo));
}

// The caller supplies `requestId` and must pass the same one when repeating a failed attempt; a
// fresh one would make the repeat a separate change.
QCoro::Task<> Administracao::moedas(QString publicId, QString moeda, qint64 quantidade, bool remover, QString requestId, QString motivo) const
{
    Json corpo = corpoMoedasAdmin(moeda, quantidade, remover, requestId);
    corpo["motivo"] = ss(motivo);
    return enviar("POST", caminhoJogador(publicId, "moedas"), std::move(corpo));
}

QCoro::Task<PreviaRecalculoAdmin> Administracao::previaRecalculo(QString publicId) const
{
    // The empty object is what makes this a preview: `aplicarRecalculo` posts to the same route
    // with "aplicar" set.
    auto t = api_->post(caminhoJogador(publicId, "recalcular"), Json::object());
    co_return PreviaRecalculoAdmin::ler(co_await std::move(t));
}

QCoro::Task<> Administracao::aplicarRecalculo(QString publicId, Json conferencia, QString motivo) const
{
    Json corpo = Json::object();
    corpo["aplicar"] = true;
    // The preview's check value goes back unchanged, as JSON, so its type is kept.
    corpo["conferencia"] = std::move(conferencia);
    corpo["motivo"] = ss(motivo);
    return enviar("POST", caminhoJogador(publicId, "recalcular"), std::move(corpo));
}

QCoro::Task<PresenteUpdateAdmin> Administracao::presenteUpdate(QString versao, bool executar) const
{
    Json corpo = Json::object();
    corpo["versao"] = ss(versao);
    corpo["executar"] = executar;
    // Posts directly instead of using `enviar` because this reply is read, for the dry run as well
    // as for the real one.
    auto t = api_->post(QStringLiteral("/admin/presente-update"), std::move(corpo));
    co_return PresenteUpdateAdmin::ler(objetoAdmin(co_await std::move(t)));
}

QCoro::Task<DocumentoLojaEventosAdmin> Administracao::lojaEventos() const
{
    auto t = ler(QStringLiteral("/admin/loja/eventos"));
    co_return DocumentoLojaEventosAdmin::ler(co_await std::move(t));
}

QCoro::Task<> Administracao::salvarEventoLoja(QString sku, Json evento, QString motivo) const
{
    Json corpo = Json::object();
    corpo["evento"] = std::move(evento);
    corpo["motivo"] = ss(motivo);
    return enviar("PUT", QStringLiteral("/admin/loja/eventos/") + codificarSegmento(sku), std::move(corpo));
}

QCoro::Task<ListaOcorrenciasAdmin> Administracao::ocorrencias(QString filtro) const
{
    auto t = ler(QStringLiteral("/admin/jogo-limpo/ocorrencias?") + codificarConsulta({ { QStringLiteral("filtro"), filtro } }));
    co_return ListaOcorrenciasAdmin::ler(co_await std::move(t));
}

QCoro::Task<> Administracao::decidirOcorrencia(QString id, QString decisao, QString nota) const
{
    Json corpo = Json::object();
    corpo["decisao"] = ss(decisao);
    corpo["nota"] = ss(nota);
    return enviar("POST", QStringLiteral("/admin/jogo-limpo/ocorrencias/") + codificarSegmento(id) + QStringLiteral("/decidir"), std::move(corpo));
}

QCoro::Task<> Administracao::destravarConta(QString contaId, QString nota) const
{
    Json corpo = Json::object();
    corpo["nota"] = ss(nota);
    return enviar("POST", QStringLiteral("/admin/jogo-limpo/contas/") + codificarSegmento(contaId) + QStringLiteral("/destravar"), std::move(corpo));
}

QCoro::Task<DocumentoModeracaoAdmin> Administracao::moderacao(bool fotos, QStringList filtros) const
{
    ParesConsulta pares;
    // The filters are matched by position, so callers must fill the list in this order. The loop
    // bound of 4 has to follow this array's length.
    const char* chaves[] = { "jogador", "tipo", "desde", "ate" };
    for (int i = 0; i < 4; ++i)
        pares.emplace_back(QLatin1String(chaves[i]), filtros.value(i).trimmed());
    // `fotos` picks the route here and is handed to the parser below; both must agree, since the
    // two lists share one document type.
    auto t = api_->get((fotos ? QStringLiteral("/admin/fotos?") : QStringLiteral("/admin/conduta/casos?")) + codificarConsulta(pares));
    co_return DocumentoModeracaoAdmin::ler(objetoAdmin(co_await std::move(t)), fotos);
}

QCoro::Task<> Administracao::reverterFoto(Json ref, QString nova, QString motivo) const
{
    Json corpo = corpoMotivoAdmin(motivo);
    corpo["nova"] = ss(nova);
    corpo["ref"] = std::move(ref);
    return enviar("POST", QStringLiteral("/admin/fotos/reverter"), std::move(corpo));
}

QCoro::Task<> Administracao::reverterCaso(QString id, Json ref, QString motivo) const
{
    Json corpo = corpoMotivoAdmin(motivo);
    corpo["ref"] = std::move(ref);
    return enviar("POST", QStringLiteral("/admin/conduta/casos/") + codificarSegmento(id) + QStringLiteral("/reverter"), std::move(corpo));
}

QCoro::Task<> Administracao::reverterEvento(QString id, QString motivo) const
{
    return enviar("POST", QStringLiteral("/admin/conduta/eventos/") + codificarSegmento(id) + QStringLiteral("/reverter"), corpoMotivoAdmin(motivo));
}

QCoro::Task<> Administracao::retirarFala(QString id, QString motivo) const
{
    return enviar("POST", QStringLiteral("/admin/chat-social/") + codificarSegmento(id) + QStringLiteral("/retirar"), corpoMotivoAdmin(motivo));
}

qint64 Administracao::geracao() const { return api_->geracao(); }

QCoro::Task<DocumentoCodigosAdmin> Administracao::codigos() const
{
    // This is also why the function calls `api->get` rather than `ler`, which would go through
    // `this` for the second request.
    Api* api = api_; // this value may be gone once the first reply comes
    auto t = api->get(QStringLiteral("/admin/codigos"));
    const Json r = objetoAdmin(co_await std::move(t));
    // Sent only after the first reply has passed its check, so an error there means the catalogue
    // is never requested.
    auto c = api->get(QStringLiteral("/admin/codigos/catalogo"));
    const Json catalogo = co_await std::move(c);
    co_return DocumentoCodigosAdmin::ler(r, catalogo);
}

QCoro::Task<> Administracao::criarCodigo(FormCodigoAdmin form, QString motivo) const
{
    Json corpo = corpoMotivoAdmin(motivo);
    // `update` overwrites keys already present, so a key produced by the form would win over the
    // same key set before it.
    corpo.update(corpoCodigoAdmin(form, true, true));
    return enviar("POST", QStringLiteral("/admin/codigos"), std::move(corpo));
}

QCoro::Task<> Administracao::editarCodigo(QString id, FormCodigoAdmin form, bool comRecompensa, QString motivo) const
{
    Json corpo = corpoMotivoAdmin(motivo);
    // Here the first flag is false, unlike on creation, and the second follows `comRecompensa`, so
    // an edit can leave the rewards out of the body.
    corpo.update(corpoCodigoAdmin(form, false, comRecompensa));
    return enviar("POST", QStringLiteral("/admin/codigos/") + codificarSegmento(id), std::move(corpo));
}

QCoro::Task<> Administracao::encerrarCodigo(QString id, QString motivo) const
{
    Json corpo = corpoMotivoAdmin(motivo);
    // Ending a code uses the same route as editing it; this key is what sets the two apart.
    corpo["encerrar"] = true;
    return enviar("POST", QStringLiteral("/admin/codigos/") + codificarSegmento(id), std::move(corpo));
}

QCoro::Task<DocumentoAgenda> Administracao::agenda() const
{
    auto t = ler(QStringLiteral("/admin/liveops/agenda"));
    co_return DocumentoAgenda::ler(co_await std::move(t));
}

QCoro::Task<std::optional<EventoAgenda>> Administracao::previaAgenda(Json id, Json evento) const
{
    // The nested braces build an object with one key, such as {"id": 7}; a null id is sent as
    // {"id": null}. No reason is passed, since a preview changes nothing.
    auto t = api_->post(QStringLiteral("/admin/liveops/agenda"), corpoAgendaAdmin("previa", Json { { "id", std::move(id) } }, std::move(evento), std::nullopt));
    // Kept as a named local because `validado` is a reference that may point into it until the
    // event has been parsed.
    const Json r = co_await std::move(t);
    const Json& validado = json::em(r, "evento");
    co_return validado.is_object() ? std::optional(EventoAgenda::ler(validado)) : std::nullopt;
}

QCoro::Task<> Administracao::aplicarAgenda(Json id, Json evento, QString motivo) const
{
    // Must be decided before `id` is moved into the body below, because a moved-from value no
    // longer tells a new event from a stored one.
    const char* acao = id.is_null() ? "criar" : "editar";
    return enviar("POST", QStringLiteral("/admin/liveops/agenda"), corpoAgendaAdmin(acao, Json { { "id", std::move(id) } }, std::move(evento), std::move(motivo)));
}

QCoro::Task<> Administracao::encerrarAgenda(Json id, QString motivo) const
{
    return enviar("POST", QStringLiteral("/admin/liveops/agenda"), corpoAgendaAdmin("encerrar", Json { { "id", std::move(id) } }, std::nullopt, std::move(motivo)));
}

QCoro::Task<DocumentoEventosAdmin> Administracao::eventos() const
{
    auto t = ler(QStringLiteral("/admin/eventos"));
    co_return DocumentoEventosAdmin::ler(co_await std::move(t));
}

QCoro::Task<> Administracao::ligarEvento(NovoEventoAdmin n) const
{
    return enviar("POST", QStringLiteral("/admin/eventos"), corpoEventoAdmin(n.titulo, n.chave, n.valor, n.horas, n.motivo));
}

QCoro::Task<> Administracao::encerrarEvento(QString id, QString motivo) const
{
    return enviar("POST", QStringLiteral("/admin/eventos/") + codificarSegmento(id) + QStringLiteral("/encerrar"), corpoMotivoAdmin(motivo));
}

QCoro::Task<ResumoAvaliacaoLojaAdmin> Administracao::avaliacaoLoja() const
{
    // Both start now; either failing fails the whole load.
    auto resumo = api_->get(QStringLiteral("/admin/avaliacao-loja/resumo?dias=30"));
    // The last use of `api_`, made before the first await, so no local copy of the pointer is
    // needed here. If both requests fail, the caller gets the summary's error, since that one is
    // awaited first.
    auto config = api_->get(QStringLiteral("/admin/avaliacao-loja/config"));
    const Json r = objetoAdmin(co_await std::move(resumo));
    const Json c = objetoAdmin(co_await std::move(config));
    // The statistics are the whole first reply, while the policy sits one level down, under
    // "config" in the second.
    co_return ResumoAvaliacaoLojaAdmin::ler(r, json::mapa(c, "config"));
}

QCoro::Task<> Administracao::salvarAvaliacaoLoja(bool ligado, std::map<std::string, QString> politica) const
{
    return enviar("PUT", QStringLiteral("/admin/avaliacao-loja/config"), corpoPoliticaAvaliacaoLojaAdmin(ligado, politica));
}

QCoro::Task<DocumentoBalanceamento> Administracao::balanceamento() const
{
    auto t = ler(QStringLiteral("/admin/balanceamento"));
    co_return DocumentoBalanceamento::ler(co_await std::move(t));
}

QCoro::Task<PreviaBalanceamento> Administracao::previaBalanceamento(Json chave, Json valor, bool contrato) const
{
    Json corpo = Json::object();
    corpo["chave"] = std::move(chave);
    corpo["valor"] = std::move(valor);
    // Outside contract mode the key is left out altogether rather than sent as 0.
    if (contrato)
        corpo["contrato"] = 1;
    auto t = api_->post(QStringLiteral("/admin/balanceamento/previa"), std::move(corpo));
    co_return PreviaBalanceamento::ler(objetoAdmin(co_await std::move(t)));
}

QCoro::Task<> Administracao::salvarBalanceamento(Json chave, Json valor, QString motivo, std::optional<ContratoBalanceamento> contrato) const
{
    Json corpo = Json::object();
    corpo["chave"] = std::move(chave);
    corpo["valor"] = std::move(valor);
    corpo["motivo"] = ss(motivo);
    // The three contract keys are sent together or not at all; the revision lets the change be
    // tied to the state the preview showed.
    if (contrato) {
        corpo["contrato"] = 1;
        corpo["revisao"] = contrato->revisao;
        corpo["confirmo"] = contrato->confirmo;
    }
    return enviar("POST", QStringLiteral("/admin/balanceamento"), std::move(corpo));
}

QCoro::Task<HistoricoBalanceamentoAdmin> Administracao::historicoBalanceamento() const
{
    auto t = ler(QStringLiteral("/admin/balanceamento/historico"));
    co_return HistoricoBalanceamentoAdmin::ler(co_await std::move(t));
}

QCoro::Task<> Administracao::desfazerBalanceamento(Json versao, qint64 revisao, QString motivo) const
{
    Json corpo = Json::object();
    // `versao` is the history entry's id and `revisao` a separate number; swapping them would
    // still compile into a valid body, so keep the keys straight.
    corpo["versao"] = std::move(versao);
    corpo["revisao"] = revisao;
    corpo["motivo"] = ss(motivo);
    return enviar("POST", QStringLiteral("/admin/balanceamento/desfazer"), std::move(corpo));
}

QCoro::Task<ListaPedidosAdmin> Administracao::compras() const
{
    auto t = ler(QStringLiteral("/admin/compras"));
    co_return ListaPedidosAdmin::ler(co_await std::move(t));
}

QCoro::Task<EquipeAdmin> Administracao::equipe() const
{
    auto t = ler(QStringLiteral("/admin/equipe"));
    co_return EquipeAdmin::ler(co_await std::move(t));
}

QCoro::Task<AuditoriaAdmin> Administracao::auditoria() const
{
    auto t = ler(QStringLiteral("/admin/auditoria"));
    co_return AuditoriaAdmin::ler(co_await std::move(t));
}

QCoro::Task<> Administracao::papel(QString jogador, QString papel, QString motivo, bool remover) const
{
    Json corpo = Json::object();
    corpo["jogador"] = ss(jogador);
    corpo["papel"] = ss(papel);
    corpo["motivo"] = ss(motivo);
    corpo["remover"] = remover;
    return enviar("POST", QStringLiteral("/admin/papeis"), std::move(corpo));
}

QCoro::Task<ServidorAdmin> Administracao::servidor(bool completo) const
{
    Api* api = api_; // this value may be gone once the first reply comes
    ServidorAdmin r;
    if (completo) {
        auto t = api->get(QStringLiteral("/admin/servidor"));
        // Assigns the whole struct, so it has to come before `recentes` is filled or the matches
        // would be lost. It also stays outside the `try`: when the full figures were asked for,
        // their failure must reach the caller.
        r = ServidorAdmin::ler(objetoAdmin(co_await std::move(t)));
    }
    try {
        auto t = api->get(QStringLiteral("/admin/partidas"));
        r.recentes = ServidorAdmin::lerPartidas(co_await std::move(t));
    } catch (...) {
        // The recent matches are extra: without them the figures still show.
    }
    co_return r;
}
