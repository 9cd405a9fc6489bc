// An "/ofertas" reply through `lerOfertas` and what each card derives from an offer: capped
// lists, clamped numbers, daily offers first, and texts that never fail. The airship's reading
// of the same reply and a purchase's reply keep the caps too.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_loja.h"
#include "src/l10n/textos.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocOfertas d = lerOfertas(*j);
    if (d.ofertas.size() > docLoja::maxOfertas)
        std::abort();
    const Textos tx(QStringLiteral("pt"));
    bool outras = false;
    for (const Oferta& o : d.ofertas) {
        const bool diaria = o.tipo == QLatin1String("diaria");
        if (diaria && outras)
            std::abort();
        outras = outras || !diaria;
        if (o.conteudo.size() > docLoja::maxRecompensas || o.desconto < -100 || o.desconto > 100 || o.preco > docLoja::maxValor || o.valor > docLoja::maxValor)
            std::abort();
        const PreviaOferta p = previaOferta(o);
        if (p.icones.size() > 3 || p.lumens < 0)
            std::abort();
        for (const char* l : { "pt", "en", "ja" })
            (void)textoTri(o.titulo, QString::fromLatin1(l));
        if (o.restante)
            (void)tempoRestante(tx, *o.restante);
    }
    const std::vector<OfertaVoo> voo = lerOfertasVoo(*j);
    if (voo.size() > docLoja::maxOfertas)
        std::abort();
    for (const OfertaVoo& o : voo) {
        if (o.titulos.size() > OfertaVoo::maxTitulos || o.instancia.size() > 200 || o.desconto > OfertaVoo::limite || o.desconto < -OfertaVoo::limite)
            std::abort();
        (void)o.titulo(QStringLiteral("ja"));
    }
    (void)ConfigOfertaViva::ler(*j);
    // A purchase's reply.
    const RespostaRecompensa r = RespostaRecompensa::ler(*j);
    if (!r.moedas.is_object() || r.recompensas.size() > docLoja::maxRecompensas)
        std::abort();
    return 0;
}
