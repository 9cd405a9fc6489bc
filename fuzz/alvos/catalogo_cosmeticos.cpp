// The shared cosmetics catalogue's documents (edition index, page, item document) and its SVG
// media check, as any origin may serve them.
#include "fuzz/apoio_fuzz.h"
#include "src/cosmeticos/catalogo.h"
#include "src/cosmeticos/visual.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

FUZZ_COM_APLICACAO(QGuiApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    visualCosmetico::decodificar(bytes, true, 64);
    const QUrl origem(QStringLiteral("https://acervo.example/"));
    try {
        const Json j = catalogoCosmeticos::lerDocumento(QString::fromUtf8(bytes));
        try {
            const CosmeticoEdicao e = CosmeticoEdicao::ler(j, origem);
            e.baseMidia();
        } catch (const ErroCatalogo&) {
        }
        // A page of an edition as large as the document claims, numbered as it says.
        CosmeticoEdicao e;
        e.versao = QString::fromStdString(json::texto(j, "versao"));
        e.origem = origem;
        e.facetas.insert(QStringLiteral("todos"), int(json::truncado(j, "total", 0, 9600).value_or(0)));
        try {
            const CosmeticoPagina p = CosmeticoPagina::ler(j, e, int(json::truncado(j, "pagina", 1, 400).value_or(1)));
            for (const CosmeticoItem& i : p.itens)
                for (int w : { 64, 200, 1024 })
                    i.imagem(w);
        } catch (const ErroCatalogo&) {
        }
        try {
            const CosmeticoItem i = CosmeticoItem::ler(json::em(j, "item"), e.baseMidia());
            i.disponivelEm(QStringLiteral("tarvix"));
            i.imagem(300);
        } catch (const ErroCatalogo&) {
        }
    } catch (const ErroCatalogo&) {
    }
    return 0;
}
