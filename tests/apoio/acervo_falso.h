/*
 * Tests fill `itens` with JSON such as `itemCatalogo` builds, keyed by ids without the prefix.
 * `resolver` ignores the edition it is given, so every edition shares that one table. The table is
 * read after any hold, so entries changed while a lookup waits still count.
 */
#pragma once
// An in-memory cosmetics catalogue for the profile collection's port: ids resolve from a fixed
// table (the "acervo:" prefix dropped, as the platform catalogue does); every lookup can be held
// until released, counting how many run at once.
#include "plataforma/conclusao.h"
#include "src/conta_jogo/acervo_perfil.h"
#include "src/cosmeticos/catalogo.h"

#include <QMap>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <string>

inline Json itemCatalogo(const std::string& id, const std::string& tipo, std::optional<std::string> exclusivo = std::nullopt)
{
    Json j {
        { "id", id }, { "tipo", tipo }, { "raridade", "rara" },
        { "previa", { { "largura", 64 }, { "altura", 64 }, { "arquivo", id + ".0123456789abcdef.webp" } } },
        { "tamanhos", Json::object() }, { "licenca", { { "autor", "x" } } }, { "tags", Json::array() },
        { "nomes", { { "pt", id + " pt" }, { "en", id + " en" } } }
    };
    if (exclusivo) {
        j["exclusivo_de"] = *exclusivo;
        // The braces make a one-element array, unlike the plain string above.
        j["produtos"] = { *exclusivo };
    }
    return j;
}

class FonteAcervoFalsa final : public FonteCatalogoAcervo {
public:
    QMap<QString, Json> itens;
    bool reter = false;
    Conclusao<> portao;
    int emCurso = 0, maximo = 0, buscas = 0, porVersao = 0;
    QUrl baseMidia { QStringLiteral("https://cdn.exemplo/m/") };

    QCoro::Task<CosmeticoEdicao> edicao() override { co_return edicaoCom(QStringLiteral("2026.01")); }
    QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao) override
    {
        // Counts only requests for a named version; `edicao` leaves it alone.
        ++porVersao;
        co_return edicaoCom(versao);
    }
    QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao, QString id) override
    {
        ++buscas;
        // Counted before any wait, so two held lookups give `maximo` 2, which stays after
        // `emCurso` returns to 0.
        maximo = std::max(maximo, ++emCurso);
        // Read once on entry: clearing `reter` later does not free lookups already waiting on
        // `portao`.
        if (reter) {
            auto espera = portao.aguardar();
            co_await std::move(espera);
        }
        --emCurso;
        // 7 is the prefix's length, so "acervo:x" and "x" both find key "x".
        const QString limpo = id.startsWith(QStringLiteral("acervo:")) ? id.mid(7) : id;
        if (!itens.contains(limpo))
            co_return std::nullopt;
        co_return CosmeticoItem::ler(itens.value(limpo), baseMidia);
    }

private:
    static CosmeticoEdicao edicaoCom(const QString& v)
    {
        CosmeticoEdicao e;
        e.versao = v;
        e.origem = QUrl(QStringLiteral("https://cdn.exemplo/"));
        return e;
    }
};

