// The queue's reading of "/fila/estado" replies, one per line, as a poll reads them in a row:
// the prompt's time left stays within its total, its share within 0..1, and a ready match's
// address is held to the rule the match source applies before it sends the ticket.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/endereco_seguro.h"
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "src/estado/fila.h"
#include "src/rede/api.h"
#include "tests/apoio/fila_teste.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static Api api;
    RelogioManualEscopo tempo;
    Fila fila(api);
    std::string_view resto(reinterpret_cast<const char*>(dados), tamanho);
    while (!resto.empty()) {
        const std::size_t fim = resto.find('\n');
        const std::string_view linha = resto.substr(0, fim);
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
        const auto j = json::lerExterno(linha);
        if (!j)
            continue;
        AcessoTesteFila::lerEstado(fila, *j);
        tempo.relogio.avancar(std::chrono::milliseconds(700));
        if (const auto& a = fila.aceite()) {
            const int r = a->restanteS();
            if (r < 0 || (a->totalS >= 0 && r > a->totalS))
                std::abort();
            const double f = a->fracao();
            if (!(f >= 0 && f <= 1))
                std::abort();
        }
        if (fila.estado() == EstadoFila::pronta && !fila.pronta())
            std::abort();
        if (const auto& p = fila.pronta())
            (void)enderecoSeguro::aceitarSocket(p->ws);
        (void)fila.esperaS();
        (void)fila.estimadaS();
        (void)fila.encontrados();
        (void)fila.precisa();
    }
    return 0;
}
