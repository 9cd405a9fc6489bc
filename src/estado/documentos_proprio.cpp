/*
 * Reads the player's own snapshot and, separately, the story progress into structs that start from
 * usable defaults. SnapshotProprio::ler takes each section out of the snapshot and hands it to
 * that section's own reader, then fills the simple lists, counters and flags itself. A section
 * that is missing or of the wrong kind leaves defaults behind instead of stopping the read. Order
 * matters for the heroes: the available list and the current hero are worked out from lists filled
 * just before them.
 */
#include "src/estado/documentos_proprio.h"

#include "src/estado/documentos_loja.h"
#include "src/estado/documentos_perfil.h"
#include "src/estado/estado_apoio.h"

#include "plataforma/json_listas.h"

#include <algorithm>
#include <utility>
#include <cmath>

double PerfilProprio::fracaoXp() const
{
    // A bar of 0 gives 0 without dividing. 30 of 120 gives 0.25 and 150 of 120 is held at 1; a
    // quotient too large for a double becomes 0, not 1.
    const double f = xpMeta == 0 ? 0 : xpFeito / xpMeta;
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

QString PerfilProprio::visual(const QString& tipo) const
{
    if (tipo == QLatin1String("avatar"))
        return avatar;
    if (tipo == QLatin1String("moldura"))
        return moldura;
    return {};
}

PerfilProprio PerfilProprio::ler(const Json& m)
{
    PerfilProprio p;
    if (!m.is_object())
        return p;
    // Assigns the base part alone, which includes the avatar and frame that visual() returns; the
    // fields PerfilProprio adds keep their defaults until set below.
    static_cast<PessoaSocial&>(p) = PessoaSocial::ler(m);
    p.mapa = m;
    p.fotoUrl = json::qtexto(m, "foto_url");
    // Looks at presence, not type, so it can be true when the value is not a text.
    p.temFoto = json::campo(m, "foto_url") && !json::em(m, "foto_url").is_null();
    p.fotoEnvio = json::booleano(m, "foto_envio").value_or(true);
    p.fotoRestrita = json::texto(m, "foto_estado") == "restrita";
    p.codigoAmigo = json::qtexto(m, "codigo_amigo");
    p.nivel = estadoApoio::inteiroTruncado(json::em(m, "nivel")).value_or(1);
    p.convidado = json::verdade(m, "convidado");
    if (const Json& papel = json::em(m, "papel_admin"); !papel.is_null())
        p.papelAdmin = estadoApoio::textoDe(papel);
    if (const Json& xp = json::em(m, "xp"); xp.is_array()) {
        // The index is checked before the entry is read, so short lists are fine: [50] gives 50
        // gathered and a bar of 0, for which fracaoXp() returns 0.
        auto entrada = [&xp](std::size_t i) { return i < xp.size() && xp[i].is_number() ? xp[i] : Json(0); };
        const Json feito = entrada(0), meta = entrada(1);
        p.xpFeito = feito.get<double>();
        p.xpMeta = meta.get<double>();
        p.xpFeitoTexto = comoEnviado(feito);
        p.xpMetaTexto = comoEnviado(meta);
        // Stricter than the reads above: [50, 100, 7] still yields 50 and 100, but xpPar stays
        // false.
        p.xpPar = xp.size() == 2 && xp[0].is_number() && xp[1].is_number();
    }
    return p;
}

LigaPropria LigaPropria::ler(const Json& m)
{
    LigaPropria l;
    if (!m.is_object())
        return l;
    l.mapa = m;
    l.id = json::qtexto(m, "id");
    return l;
}

CondutaPropria CondutaPropria::ler(const Json& m)
{
    CondutaPropria c;
    // The type check keeps the default band when the value is not a text.
    if (const Json& f = json::em(m, "faixa"); f.is_string())
        c.faixa = qs(f.get<std::string>());
    c.nota = int(json::truncado(m, "nota", -1'000'000, 1'000'000).value_or(100));
    return c;
}

PremiosNivel PremiosNivel::ler(const Json& valores)
{
    return { json::truncado(valores, "nivel_premio_lumens", 0, teto).value_or(0), json::truncado(valores, "nivel_premio_prismas_10", 0, teto).value_or(0) };
}

LimiteConvidado LimiteConvidado::ler(const Json& m) { return { json::truncado(m, "nivel_max", 0, 1'000'000).value_or(0) }; }

SnapshotProprio SnapshotProprio::ler(const Json& estado)
{
    // Values follow the field order of SnapshotProprio. The two empty braces hold the places of
    // skinsEquipadas and convidadoLimite, filled below, so a field added among these shifts the
    // rest.
    SnapshotProprio s { PerfilProprio::ler(json::em(estado, "perfil")), LigaPropria::ler(json::em(estado, "liga")),
        CondutaPropria::ler(json::em(estado, "conduta")), {}, PremiosNivel::ler(json::mapa(json::mapa(estado, "evento"), "valores")), {},
        json::mapa(estado, "loja_beneficios") };
    if (const Json& limite = json::em(estado, "convidado_limite"); limite.is_object())
        s.convidadoLimite = LimiteConvidado::ler(limite);
    // The limit counts stored skins, so heroes whose skin id reads as empty take no place.
    if (const Json& skins = json::em(estado, "skin_equipada"); skins.is_object())
        for (auto it = skins.begin(); it != skins.end() && s.skinsEquipadas.size() < maxSkinsEquipadas; ++it)
            if (const QString skin = idSocial(it.value()); !skin.isEmpty())
                s.skinsEquipadas.insert(qs(it.key()), skin);
    const Json& moedas = json::em(estado, "moedas");
    s.carteira = { estadoApoio::inteiroTruncado(json::em(moedas, "prismas")).value_or(0),
        estadoApoio::inteiroTruncado(json::em(moedas, "lumens")).value_or(0) };
    // Gives one text per element in the order sent, with no limit on length; a value that is not a
    // list gives an empty result.
    const auto textos = [](const Json& v) {
        QStringList r;
        if (v.is_array())
            for (const auto& e : v)
                r << estadoApoio::textoDe(e);
        return r;
    };
    s.herois = textos(json::em(estado, "herois"));
    s.rotacao = textos(json::em(estado, "rotacao"));
    // Owned heroes go first and repeats are dropped: owned [a, b] with rotation [b, c] gives [a,
    // b, c].
    for (const QStringList* l : { &s.herois, &s.rotacao })
        for (const QString& h : *l)
            if (!s.disponiveis.contains(h))
                s.disponiveis << h;
    s.centelhas = textos(json::em(estado, "centelhas"));
    s.ressonancias = textos(json::em(estado, "ressonancias"));
    s.pre = PrePartida::ler(json::em(estado, "pre"));
    // Needs herois already filled, since its first entry is the fallback when no hero was chosen
    // before.
    if (const Json& h = json::em(json::em(estado, "pre"), "heroi"); !h.is_null())
        s.heroiAtual = estadoApoio::textoDe(h);
    else if (!s.herois.isEmpty())
        s.heroiAtual = s.herois.first();
    // An unreadable value is still stored, as 0, so its key stays present and counts towards the
    // limit.
    if (const Json& b = json::em(estado, "badges"); b.is_object())
        for (auto it = b.begin(); it != b.end() && s.badges.size() < maxBadges; ++it)
            s.badges.insert(qs(it.key()), it.value().is_boolean() ? (it.value().get<bool>() ? 1 : 0) : estadoApoio::inteiroTruncado(it.value()).value_or(0));
    s.requisitos = RequisitosRanqueada::ler(json::mapa(estado, "requisitos"));
    s.bonusLigarConta = estadoApoio::inteiroTruncado(json::em(estado, "vincular_bonus_prismas")).value_or(0);
    // Kept optional, without the fallback its neighbours have, so that no number differs from 0.
    s.justificativaPendente = estadoApoio::inteiroTruncado(json::em(json::em(estado, "jogo_limpo"), "justificativa_pendente"));
    s.precisaEscolherNome = json::verdade(json::em(estado, "nome"), "precisa_escolher");
    s.precoTrocaNome = estadoApoio::inteiroTruncado(json::em(json::em(json::em(estado, "nome"), "troca"), "preco")).value_or(100);
    s.socialBloqueado = json::verdade(estado, "social_bloqueado_menor");
    return s;
}

ProgressoCapitulo ProgressoCapitulo::ler(const Json& c)
{
    ProgressoCapitulo p;
    const QString estado = json::qtexto(c, "estado");
    // An unknown state counts as completed here, whereas a chapter absent from the reply gets the
    // default, locked.
    p.estado = estado == QLatin1String("bloqueado") ? EstadoCapitulo::bloqueado
        : estado == QLatin1String("disponivel")     ? EstadoCapitulo::disponivel
                                                    : EstadoCapitulo::concluido;
    p.nivel = estadoApoio::textoDe(json::em(c, "nivel"));
    for (Json& r : recompensasDe(json::em(c, "recompensa"))) {
        // The count must be read before the map is moved on the next line; afterwards r no longer
        // holds it.
        const qint64 qtd = json::inteiroOu(r, "qtd", 0);
        p.recompensa.push_back({ std::move(r), qtd });
    }
    return p;
}

ProgressoCronicas ProgressoCronicas::ler(const Json& r)
{
    ProgressoCronicas d;
    const auto lidos = json::lerMapas(r, "capitulos", maxCapitulos, [](const Json& c) {
        const Json& id = json::em(c, "id");
        // Only texts and numbers can serve as ids; anything else gets an empty id, which the loop
        // below leaves out.
        return std::pair { id.is_string() || id.is_number() ? estadoApoio::textoDe(id) : QString(), ProgressoCapitulo::ler(c) };
    });
    for (const auto& [id, c] : lidos)
        if (!id.isEmpty())
            d.capitulos.insert(id, c);
    return d;
}
