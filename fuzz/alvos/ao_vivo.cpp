// The live-event channel's loop over a run of replies (one per line: a status byte, then the
// body), on a manual clock. Every delivered event has an id of at least 1 and comes once, and
// the cursor sent back is always null or a whole number.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/estado/ao_vivo.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

namespace {

QCoro::Task<> nada() { co_return; }

// Takes the reply by value so the coroutine owns it. It finishes without waiting, so only the
// channel's own timers hold the loop back.
QCoro::Task<AoVivoHttpResult> pronta(AoVivoHttpResult r) { co_return r; }

} // namespace

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    // Five of the eight slots are 200, so most byte values lead to a successful reply: '0' (48,
    // slot 0) gives 200, '5' (53, slot 5) gives 404.
    static constexpr int estados[] = { 200, 200, 200, 200, 200, 404, 500, 401 };
    std::vector<AoVivoHttpResult> respostas;
    std::string_view resto(reinterpret_cast<const char*>(dados), tamanho);
    while (!resto.empty() && respostas.size() < 64) {
        const std::size_t fim = resto.find('\n');
        const std::string_view linha = resto.substr(0, fim);
        // The last line may have no newline. `npos + 1` wraps to 0, which would read that same
        // line again until the cap of 64.
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
        if (linha.empty())
            continue;
        AoVivoHttpResult r;
        r.status = estados[static_cast<unsigned char>(linha[0]) % 8];
        // A body that doesn't parse or isn't an object leaves the default one, and the reply still
        // counts with its status.
        if (auto j = json::lerExterno(linha.substr(1)); j && j->is_object())
            r.corpo = std::move(*j);
        respostas.push_back(std::move(r));
    }

    // The preferences outlive a run, so they are cleared before and after to keep one input from
    // affecting the next.
    Preferencias::instancia().esquecer();
    // The clock, `proxima` and `entregues` are declared outside the block so that they outlive the
    // channel, whose callbacks hold references to the last two.
    RelogioManualEscopo tempo;
    std::size_t proxima = 0;
    std::set<qint64> entregues;
    {
        AoVivo canal(
            [] { return nada(); },
            [&entregues](std::vector<AoVivoEvento> eventos) -> QCoro::Task<> {
                for (const AoVivoEvento& e : eventos) {
                    // A repeated id is a failure only while fewer than `maxVistos` distinct ids
                    // have been delivered; beyond that a repeat is accepted.
                    if (e.id < 1 || (entregues.count(e.id) && entregues.size() < std::size_t(AoVivo::maxVistos)))
                        std::abort();
                    entregues.insert(e.id);
                    (void)e.texto(QStringLiteral("ja"));
                    (void)e.texto(QStringLiteral("xx"));
                }
                return nada();
            },
            [&](QString, Json corpo, std::optional<QString>, AoVivo::ms) -> QCoro::Task<AoVivoHttpResult> {
                const Json& desde = json::em(corpo, "desde");
                if (!desde.is_null() && !desde.is_number_integer())
                    std::abort();
                // Once the replies run out, each further request gets status 0 with an empty
                // object.
                if (proxima >= respostas.size())
                    return pronta(AoVivoHttpResult { 0, Json::object() });
                return pronta(respostas[proxima++]);
            },
            [] { return std::optional<QString>(QStringLiteral("tok")); });
        canal.iniciar(QStringLiteral("p"));
        // At most 200 steps of 10 s, or 2000 s of manual time, so the run ends even if the channel
        // stops asking before the replies are used up.
        for (int i = 0; i < 200 && proxima < respostas.size(); ++i)
            tempo.relogio.avancar(std::chrono::seconds(10));
        canal.parar();
        // Lets the stopped loop see it is over.
        tempo.relogio.avancar(std::chrono::seconds(120));
    }
    Preferencias::instancia().esquecer();
    return 0;
}
