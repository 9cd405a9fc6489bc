#include "src/telas/lobby/rotas_preferidas.h"

#include "plataforma/preferencias.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/rotas_jogador.h"

namespace {

// Outside lane ids are shown and sent back: only the known ones are taken.
QString qualquer() { return QStringLiteral("qualquer"); }
QString rotaValida(const QString& r) { return rotasDisponiveis().contains(r) ? r : qualquer(); }

QCoro::Task<> gravarLocal()
{
    const QStringList par { RotasPreferidas::atual().first, RotasPreferidas::atual().second };
    co_await Preferencias::instancia().definirListaTextos(RotasPreferidas::chave, par);
}

} // namespace

ParRotas& RotasPreferidas::atual()
{
    static ParRotas par { QStringLiteral("qualquer"), QStringLiteral("qualquer") };
    return par;
}

QCoro::Task<ParRotas> RotasPreferidas::carregar(Jogo& jogo)
{
    if (const auto l = Preferencias::instancia().listaTextos(chave); l && l->size() == 2)
        atual() = { rotaValida(l->at(0)), rotaValida(l->at(1)) };
    try {
        auto t = jogo.rotas().documento();
        const DocumentoRotas r = co_await std::move(t);
        if (r.preferidas)
            atual() = { rotaValida(r.preferidas->first), rotaValida(r.preferidas->second) };
    } catch (...) {
        // The local pair stands while the API cannot be reached.
    }
    // A copy: returning the shared pair itself would move it out.
    const ParRotas r = atual();
    co_return r;
}

QCoro::Task<> RotasPreferidas::salvar(Jogo& jogo, QString principal, QString secundaria)
{
    principal = rotaValida(principal);
    secundaria = rotaValida(secundaria);
    if (secundaria == principal)
        secundaria = qualquer();
    atual() = { principal, secundaria };
    estadoApoio::soltar(gravarLocal());
    auto t = jogo.rotas().preferir(principal, secundaria);
    co_await std::move(t);
}
