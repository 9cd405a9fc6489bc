// The "/estado" snapshot through every getter the screens call on the central state, and the
// block text it may carry. A wrong type is a missing value, never a fault; the own profile,
// league, conduct, level rewards and guest limit stay within their bounds.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/l10n/textos.h"
#include "tests/apoio/jogo_teste.h"

#include <QApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

FUZZ_COM_APLICACAO(QApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static auto* j = new JogoDeTeste;
    static const Textos textos(QStringLiteral("pt"));
    auto e = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!e)
        return 0;
    j->definirEstado(std::move(*e));
    const Jogo& g = j->jogo;
    // The own snapshot is read once; whatever arrives, it stays within its bounds.
    const PerfilProprio& p = g.perfil();
    if (!p.mapa.is_object() || p.xpFeitoTexto.isEmpty() || p.xpMetaTexto.isEmpty() || !std::isfinite(p.fracaoXp()) || p.fracaoXp() < 0
        || p.fracaoXp() > 1)
        std::abort();
    const SnapshotProprio& s = g.proprio();
    if (!s.liga.mapa.is_object() || s.liga.idOuPadrao().isEmpty() || s.conduta.faixa.isEmpty() || std::abs(s.conduta.nota) > 1'000'000)
        std::abort();
    const auto fora = [](qint64 v, qint64 teto) { return v < 0 || v > teto; };
    if (fora(s.premiosNivel.lumens, PremiosNivel::teto) || fora(s.premiosNivel.prismas10, PremiosNivel::teto) || !s.lojaBeneficios.is_object()
        || (s.convidadoLimite && fora(s.convidadoLimite->nivelMax, 1'000'000)))
        std::abort();
    (void)s.perfil.admin();
    if (s.disponiveis.size() > s.herois.size() + s.rotacao.size() || s.badges.size() > SnapshotProprio::maxBadges)
        std::abort();
    (void)s.skinsEquipadas.value(QStringLiteral("aegis"));
    for (const char* k : { "correio", "loja", "missoes", "amigos", "" })
        (void)s.badges.value(QString::fromLatin1(k));
    (void)g.convidadoLimite();
    (void)g.logado();
    (void)g.textoBloqueio(textos);
    j->definirEstado(Json());
    return 0;
}
