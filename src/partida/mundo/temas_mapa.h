#pragma once
// Map themes: how an arena looks (textures, palette, decor, bushes, jungle shades, particles,
// light, base art) without changing its layout. A `TemaMapa` is a thin typed reader over its
// JSON block; `TemasMapa` is the registry, built in and replaced by the packs' theme document,
// read through the asset reader in use (tests put their own reader there).
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "plataforma/json.h"

struct DecorTema {
    QString arq;
    QString papel;
    int peso = 1;
    bool luz = false;
};

class TemaMapa {
public:
    TemaMapa() = default;
    TemaMapa(QString id, Json dados);

    const QString& id() const { return id_; }
    const Json& dados() const { return *dados_; }

    QString nome(const QString& lingua) const;
    QStringList plantas() const;
    QString pasta() const;
    // The theme folder + "/" + file; empty when the result is not a safe art path.
    QString caminho(const QString& arquivo) const;
    QString textura(const QString& tipo) const;
    std::optional<double> brilhoTex(const QString& tipo) const;
    QColor paleta(const QString& chave, QColor padrao) const;
    QString decorCodigo() const;
    const QList<DecorTema>& decor() const;
    QStringList arbustos() const;
    QColor corArbusto() const;
    std::pair<QColor, QColor> detalhes() const;
    std::pair<QColor, double> terra() const;
    std::optional<std::tuple<QColor, QColor, QColor>> mata() const;
    double veuMata() const;
    double veuParede() const;
    std::optional<std::pair<QColor, double>> luz() const;
    std::tuple<QString, QColor, double> clima() const;
    QString pecaBase(const QString& peca, const QString& time) const;
    QStringList arquivos() const;

private:
    QString id_;
    std::shared_ptr<const Json> dados_ = std::make_shared<const Json>(Json::object());
    std::shared_ptr<QList<DecorTema>> decor_ = std::make_shared<QList<DecorTema>>();
    std::shared_ptr<bool> decorFeito_ = std::make_shared<bool>(false);
};

class TemasMapa {
public:
    TemasMapa() = delete;

    static QCoro::Task<> carregar(bool recarregar = false);
    static const TemaMapa* porId(const QString& id);
    static TemaMapa nativo(const QString& arena);
    static TemaMapa de(const QString& tema, const QString& arena);
    static QCoro::Task<TemaMapa> garantir(QString tema, QString arena);
    static QString sortear(const QString& arena, qint64 semente);
    static double fpsBrilho();
    static std::pair<int, int> gradeBrilho();
    static const Json& base();
    static QStringList ids();

    // Reads a theme document into the registry; false (registry unchanged) when unreadable or
    // without themes. Public for the fuzz target and tests.
    static bool lerDocumentoTexto(const QByteArray& texto);
    // Tests: back to the built-in document.
    static void reiniciar();
};

// "#rrggbb" or "#aarrggbb" (any other digit count read as a number), else none.
std::optional<QColor> lerCor(const Json& v);
