#pragma once
// The game's own cosmetics: collections, skins, chromas (colour variants drawn through a colour
// matrix), emotes, the chroma price and the emote wheel's size. A compiled-in copy is in force
// until the data file ("dados/cosmeticos.json", a pack's copy first) is loaded.
#include "plataforma/json.h"
#include "ui/tema/tema.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

using NomesPorIdioma = QMap<QString, QString>;

struct SkinDados {
    QString id;
    QString heroi;
    QString raridade;
    QString colecao;
    NomesPorIdioma nomes;
    QRgb cor = paleta().ciano.rgba();
    QString pasta;
};

struct CromaDados {
    QString id;
    QString skin;
    NomesPorIdioma nomes;
    QRgb cor = paleta().ciano.rgba();
    double matiz = 0;
    double saturacao = 1.0;
    double brilho = 1.0;
    std::array<double, 20> matriz() const;
};

struct EmoteDados {
    QString id;
    NomesPorIdioma nomes;
    qint64 precoPrismas = 0;
    bool gratis = false;
};

// A map that keeps the document's order; a repeated id replaces the record in its first place.
template <class V>
struct TabelaOrdenada {
    QList<QString> ordem;
    QHash<QString, V> itens;
    const V* achar(const QString& id) const
    {
        auto it = itens.constFind(id);
        return it == itens.constEnd() ? nullptr : &*it;
    }
    void inserir(const QString& id, V v)
    {
        if (!itens.contains(id))
            ordem.append(id);
        itens.insert(id, std::move(v));
    }
};

class Cosmeticos {
public:
    Cosmeticos() = delete;

    static QCoro::Task<> carregar(bool recarregar = false);
    static const TabelaOrdenada<SkinDados>& skins();
    static const TabelaOrdenada<CromaDados>& cromas();
    static const TabelaOrdenada<EmoteDados>& emotes();
    static QList<QPair<QString, NomesPorIdioma>> colecoes();
    static qint64 precoCroma();
    static int rodaMax();
    static QList<CromaDados> cromasDe(const QString& skin);
    static QString nomeEm(const NomesPorIdioma& nomes, const QString& idioma, const QString& reserva);
    static QString nomeSkin(const QString& skin, const QString& idioma);
    static std::optional<QString> pastaSkin(const QString& skin);
    static std::array<double, 20> matriz(double matiz, double saturacao, double brilho);
    // The colour of a "cor" text: "#rrggbb", else the default accent.
    static QRgb corDe(const Json& v);

    // Reads a document as `carregar` would accept it (tests and fuzzing); none when refused.
    static std::optional<Json> aceitar(const QByteArray& texto);
    // Puts a document in force at once (tests).
    static void definirDocumento(Json doc);
    // The skin names built into the client (the first eighteen skins).
    static const QHash<QString, std::array<QString, 3>>& nomesEmbutidos();
};
