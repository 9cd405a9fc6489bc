#include "ferramentas/servico_local/social_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "plataforma/relogio.h"

#include <QUrl>

namespace {

struct JogadorSemeado {
    const char* id;
    const char* nome;
    int nivel;
    const char* pais;
    int partidas, vitorias, mvps;
};
const JogadorSemeado semeados[] = { { "jog-aurora", "Aurora", 24, "BR", 310, 171, 42 }, { "jog-brisa", "Brisa", 12, "PT", 95, 48, 9 },
    { "jog-kenta", "Kenta", 31, "JP", 502, 260, 77 } };

const JogadorSemeado* semeado(const QString& id)
{
    for (const auto& j : semeados)
        if (id == QLatin1String(j.id))
            return &j;
    return nullptr;
}

// The channels every account sees, in order; "avisos" is read-only.
const char* const idsCanais[] = { "servidor", "avisos" };

QString isoHaMinutos(int minutos) { return Relogio::atual().agora().addSecs(-60 * minutos).toString(Qt::ISODateWithMs); }

} // namespace

SocialLocal::SocialLocal()
{
    falas_.push_back({ proximo_++, QStringLiteral("avisos"), {}, QStringLiteral("Bem-vindo ao chat social! Respeite todos os jogadores."), isoHaMinutos(120), true });
    falas_.push_back({ proximo_++, QStringLiteral("servidor"), QStringLiteral("jog-aurora"), QStringLiteral("Alguém para uma ranqueada?"), isoHaMinutos(30) });
    falas_.push_back({ proximo_++, QStringLiteral("servidor"), QStringLiteral("jog-aurora"), QStringLiteral("Preciso de um suporte."), isoHaMinutos(28) });
    falas_.push_back({ proximo_++, QStringLiteral("servidor"), QStringLiteral("jog-kenta"), QStringLiteral("今夜一緒にやろう！"), isoHaMinutos(12) });
}

Json SocialLocal::autorJson(const QString& id, const Conta* leitor) const
{
    Json a = { { "id", ss(id) } };
    if (const auto* s = semeado(id)) {
        a["nome"] = s->nome;
        a["nivel"] = s->nivel;
    } else {
        auto it = nomes_.find(id);
        a["nome"] = ss(it == nomes_.end() ? id : it->second);
        a["nivel"] = 1;
    }
    return a;
}

Json SocialLocal::falaJson(const Fala& f, const Conta* leitor) const
{
    Json j = { { "id", f.id }, { "texto", ss(f.removida ? QString() : f.texto) }, { "criadoEm", ss(f.criadoEm) } };
    if (f.sistema)
        j["sistema"] = true;
    else
        j["autor"] = autorJson(f.autor, leitor);
    if (f.removida)
        j["removida"] = true;
    if (f.autor == QLatin1String("jog-kenta"))
        j["idioma"] = "ja", j["traducoes"] = { { "pt", "Vamos jogar juntos hoje à noite!" }, { "en", "Let's play together tonight!" } };
    return j;
}

Json SocialLocal::canais(const Conta& c) const
{
    Json l = Json::array();
    auto lidos = lidos_.find(c.id);
    for (const char* id : idsCanais) {
        const QString canal = QString::fromLatin1(id);
        std::int64_t visto = 0;
        if (lidos != lidos_.end())
            if (auto it = lidos->second.find(canal); it != lidos->second.end())
                visto = it->second;
        int nao = 0;
        for (const Fala& f : falas_)
            if (f.canal == canal && f.id > visto && f.autor != c.id)
                ++nao;
        Json j = { { "id", id }, { "nao_lidas", nao } };
        if (canal == QLatin1String("avisos"))
            j["somente_leitura"] = true;
        l.push_back(std::move(j));
    }
    return { { "canais", l } };
}

Json SocialLocal::mensagens(const Conta& c, const QString& canal, std::int64_t depois) const
{
    Json l = Json::array();
    auto bloq = bloqueios_.find(c.id);
    for (const Fala& f : falas_) {
        if (f.canal != canal || f.id <= depois)
            continue;
        if (bloq != bloqueios_.end() && bloq->second.count(f.autor))
            continue;
        l.push_back(falaJson(f, &c));
        if (l.size() >= 50)
            break;
    }
    return { { "falas", l } };
}

std::pair<SocialLocal::Falha, Json> SocialLocal::enviar(const Conta& c, const Json& corpo, std::int64_t agoraMs)
{
    const QString canal = json::qtexto(corpo, "canal");
    if (std::find_if(std::begin(idsCanais), std::end(idsCanais), [&](const char* id) { return canal == QLatin1String(id); }) == std::end(idsCanais))
        return { { 404, "chat_canal_invalido" }, {} };
    if (canal == QLatin1String("avisos"))
        return { { 403, "chat_somente_leitura" }, {} };
    if (!regras_.count(c.id))
        return { { 403, "regras_comunidade" }, {} };
    const QString texto = json::qtexto(corpo, "texto").trimmed();
    if (texto.isEmpty())
        return { { 400, "chat_vazio" }, {} };
    if (texto.size() > limiteTexto)
        return { { 400, "chat_texto_invalido" }, {} };
    auto ultimo = ultimoEnvio_.find(c.id);
    if (ultimo != ultimoEnvio_.end() && agoraMs - ultimo->second < intervaloMinimoMs)
        return { { 429, "chat_rapido_demais" }, {} };
    ultimoEnvio_[c.id] = agoraMs;
    nomes_[c.id] = c.nome;
    falas_.push_back({ proximo_++, canal, c.id, texto, Relogio::atual().agora().toString(Qt::ISODateWithMs) });
    while (falas_.size() > 2000)
        falas_.pop_front();
    lidos_[c.id][canal] = falas_.back().id;
    return { {}, { { "fala", falaJson(falas_.back(), &c) } } };
}

void SocialLocal::lido(const Conta& c, const Json& corpo)
{
    const QString canal = json::qtexto(corpo, "canal");
    const std::int64_t ate = json::truncado(corpo, "ate", 0, std::int64_t(1) << 53).value_or(0);
    auto& v = lidos_[c.id][canal];
    v = std::max(v, ate);
}

SocialLocal::Falha SocialLocal::retirar(const Conta& c, std::int64_t id)
{
    for (Fala& f : falas_)
        if (f.id == id) {
            if (f.autor != c.id)
                return { 403, "sem_permissao" };
            f.removida = true;
            return {};
        }
    return { 404, "nao_encontrado" };
}

Json SocialLocal::jogador(const QString& id) const
{
    const auto* s = semeado(id);
    if (!s)
        return nullptr;
    return { { "id", s->id }, { "nome", s->nome }, { "nivel", s->nivel }, { "pais", s->pais }, { "partidas", s->partidas }, { "vitorias", s->vitorias },
        { "mvps", s->mvps }, { "amizade", "nenhuma" } };
}

Json SocialLocal::buscar(const QString& texto) const
{
    Json l = Json::array();
    for (const auto& s : semeados)
        if (QString::fromUtf8(s.nome).contains(texto, Qt::CaseInsensitive))
            l.push_back(jogador(QString::fromLatin1(s.id)));
    return { { "resultados", l } };
}

// ---- Routes ----

namespace {

ServicoLocal::Resposta okSocial(Json corpo = Json::object())
{
    Json r = { { "ok", true } };
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return { 200, std::move(r), {} };
}

ServicoLocal::Resposta erroSocial(int status, const char* codigo) { return { status, { { "ok", false }, { "codigo", codigo } }, {} }; }

} // namespace

void ServicoLocal::rotasSocial()
{
    auto rota = [this](const char* metodo, const char* caminho, bool sessao, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), sessao, std::move(f) });
    };
    social_ = std::make_shared<SocialLocal>();
    SocialLocal& s = *social_;
    rota("GET", "/chat-social/canais", true, [&s](Pedido& p) -> Resultado { return okSocial(s.canais(*p.conta)); });
    rota("GET", "/chat-social/mensagens", true, [&s](Pedido& p) -> Resultado {
        const std::int64_t depois = qBound<qint64>(0, p.consulta.queryItemValue(QStringLiteral("depois")).toLongLong(), qint64(1) << 53);
        return okSocial(s.mensagens(*p.conta, p.consulta.queryItemValue(QStringLiteral("canal"), QUrl::FullyDecoded), depois));
    });
    rota("POST", "/chat-social/mensagens", true, [&s](Pedido& p) -> Resultado {
        auto [falha, corpo] = s.enviar(*p.conta, p.corpo, Relogio::atual().monotonoMs());
        return falha.codigo ? erroSocial(falha.status, falha.codigo) : okSocial(corpo);
    });
    rota("POST", "/chat-social/mensagens/*", true, [&s](Pedido& p) -> Resultado {
        const QStringList partes = p.caminho.split(QLatin1Char('/'));
        if (partes.size() != 5 || partes[4] != QLatin1String("retirar"))
            return erroSocial(404, "nao_encontrado");
        const auto falha = s.retirar(*p.conta, partes[3].toLongLong());
        return falha.codigo ? erroSocial(falha.status, falha.codigo) : okSocial();
    });
    rota("POST", "/chat-social/lido", true, [&s](Pedido& p) -> Resultado {
        s.lido(*p.conta, p.corpo);
        return okSocial();
    });
    rota("POST", "/chat-social/regras", true, [&s](Pedido& p) -> Resultado {
        if (!json::verdade(p.corpo, "aceito"))
            return erroSocial(400, "pedido_invalido");
        s.aceitarRegras(*p.conta);
        return okSocial();
    });
    rota("POST", "/chat-social/denunciar", true, [](Pedido&) -> Resultado { return okSocial(); });
    rota("POST", "/amigos/bloquear", true, [&s](Pedido& p) -> Resultado {
        s.bloquear(*p.conta, json::qtexto(p.corpo, "id"));
        return okSocial();
    });
    rota("GET", "/amigos/buscar", true, [&s](Pedido& p) -> Resultado { return okSocial(s.buscar(p.consulta.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded))); });
    rota("GET", "/jogadores/*", true, [&s](Pedido& p) -> Resultado {
        const QString id = QUrl::fromPercentEncoding(p.caminho.mid(QStringLiteral("/jogadores/").size()).toUtf8());
        Json j = s.jogador(id);
        return j.is_null() ? erroSocial(404, "jogador_inexistente") : okSocial({ { "jogador", j } });
    });
    // Makes a guest count as a linked account, so the social features open for it.
    rota("POST", "/_local/social", false, [this](Pedido& p) -> Resultado {
        Conta* c = estado_.conta(json::qtexto(p.corpo, "conta"));
        if (!c)
            return erroSocial(404, "conta_inexistente");
        if (json::verdade(p.corpo, "vinculada"))
            c->convidado = false;
        return okSocial();
    });
}
