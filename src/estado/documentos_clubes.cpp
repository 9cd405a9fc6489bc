/*
 * Turns the clubs replies and the staff rights from JSON into plain structs, keeping no state
 * between calls. Each list goes to `json::lerMapas` with its own cap and a reader for one entry,
 * and `ClubeVisto::ler` serves the player's own club, the search and the staff list alike. The
 * three `rotulo` methods share one formatter. `respondidaPor` works on an entry already read and
 * is given the player's id and role by its caller.
 */
#include "src/estado/documentos_clubes.h"

#include "plataforma/json_listas.h"

namespace {

// A count that does not read becomes 0, and the ceiling of 1e9 fits an int, so the cast loses
// nothing.
int contagemClube(const Json& m, std::string_view k) { return int(json::truncado(m, k, 0, 1'000'000'000).value_or(0)); }

QString rotuloDe(const QString& tag, const QString& nome) { return QStringLiteral("[") + tag + QStringLiteral("] ") + nome; }

MembroClube lerMembro(const Json& m)
{
    MembroClube r;
    // Assigning through the base reference fills just the `PessoaSocial` part; the club fields
    // follow.
    static_cast<PessoaSocial&>(r) = PessoaSocial::ler(m);
    r.papel = json::qtexto(m, "papel");
    r.presenca = presencaSocial(m);
    return r;
}

EntradaClube lerEntrada(const Json& e)
{
    return { idSocial(json::em(e, "id")), json::qtexto(e, "tag"), json::qtexto(e, "nome"), idSocial(json::em(e, "jogador")), json::qtexto(e, "jogador_nome"),
        json::qtexto(e, "tipo") };
}

LinhaRankingClube lerLinhaRanking(const Json& r) { return { json::qtexto(r, "tag"), json::qtexto(r, "nome"), contagemClube(r, "vitorias") }; }

} // namespace

QString ClubeVisto::rotulo() const { return rotuloDe(tag, nome); }
QString EntradaClube::rotulo() const { return rotuloDe(tag, nome); }
QString LinhaRankingClube::rotulo() const { return rotuloDe(tag, nome); }

ClubeVisto ClubeVisto::ler(const Json& c)
{
    return { idSocial(json::em(c, "id")), json::qtexto(c, "tag"), json::qtexto(c, "nome"), json::qtexto(c, "emblema"), contagemClube(c, "tamanho") };
}

bool EntradaClube::respondidaPor(const QString& meuId, const QString& meuPapel) const
{
    // An invitation goes by id alone, so a leader cannot answer one sent to somebody else. A type
    // that is neither of the two is answered by nobody.
    if (tipo == QLatin1String("convite"))
        return jogador == meuId;
    if (tipo == QLatin1String("pedido"))
        return meuPapel == QLatin1String("lider") || meuPapel == QLatin1String("oficial");
    return false;
}

DocumentoClubes DocumentoClubes::ler(const Json& r)
{
    DocumentoClubes d;
    // Without a map here `clube` stays empty, so `meuPapel()` is empty too and passes no role
    // test.
    if (const Json& c = json::em(r, "clube"); c.is_object()) {
        MeuClube m;
        static_cast<ClubeVisto&>(m) = ClubeVisto::ler(c);
        m.papel = json::qtexto(c, "papel");
        m.membros = json::lerMapas(c, "membros", maxMembros, lerMembro);
        d.clube = std::move(m);
    }
    d.mostrarTag = json::booleano(r, "mostrar_tag").value_or(true);
    d.lista = json::lerMapas(r, "lista", maxClubes, ClubeVisto::ler);
    d.entradas = json::lerMapas(r, "entradas", maxEntradas, lerEntrada);
    return d;
}

std::vector<LinhaRankingClube> DocumentoClubes::lerRanking(const Json& r) { return json::lerMapas(r, "lista", maxClubes, lerLinhaRanking); }

std::vector<ClubeVisto> DocumentoClubes::lerListaAdmin(const Json& r) { return json::lerMapas(r, "lista", maxClubesAdmin, ClubeVisto::ler); }

DireitosClubes DireitosClubes::ler(const Json& eu)
{
    const Json& pode = json::em(eu, "pode");
    // The two rights are read independently: "clubes_editar" alone gives `editar` true with `ver`
    // false.
    return { json::verdade(pode, "clubes"), json::verdade(pode, "clubes_editar") };
}
