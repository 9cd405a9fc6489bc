#pragma once
// Asset keys of the artwork, built from game ids, and whether a key can be shown at all.
// Nothing here reads files or fails: a missing asset only means the caller's drawn fallback.
#include <QColor>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class Notificador;

// True when `id` may go into an asset key: non-empty and only [a-z0-9_-]. Ids come from the
// server and from saved data; anything else ("../", capitals, slashes) builds no key at all.
bool idDeArteValido(QStringView id);

class Arte {
public:
    Arte() = delete;

    inline static const QString raiz = QStringLiteral("assets/art");

    // Reads the list of shipped assets once; any failure leaves it empty for the whole run.
    static QCoro::Task<> carregar();
    static bool carregado();

    // Shipped, or served by a downloaded pack file.
    static bool existe(const QString& chave);

    // Keys that need no file. An id outside [a-z0-9_-] gives the empty key, which never exists.
    static QString skill(const QString& heroi, const QString& skill);
    static QString item(const QString& id);
    static QString ressonancia(const QString& id);
    static QString centelha(const QString& id);
    static QString moeda(const QString& id);
    static QString liga(const QString& id);
    static QString splashHeroi(const QString& heroi, const QString& skin = {});
    static QString retratoSkin(const QString& skin, const QString& heroi);

    // Keys chosen by which files exist (first existing candidate, else a fixed last resort).
    static QString retrato(const QString& heroi, const QString& skin = {});
    static QString icone(const QString& heroi, const QString& skin = {});
    static QString arena(const QString& id);
    static QString fundoLobby();
    static QString fundoCarregamento();
    static QString logoDe(const QString& idioma);
    static QString logo();

    // The hero's own colour, or the brand cyan for an id the hero table does not hold.
    static QColor corHeroi(const QString& heroi);

    // What the content packs answer, set once when the packs are linked: whether a file was
    // downloaded, and whether it is one the packs deliver.
    struct Pacotes {
        std::function<bool(const QString&)> baixado;
        std::function<bool(const QString&)> doPacote;
    };
    static Pacotes& pacotes();
    // The pack engine whose changes mean that files appeared or went away (none until linked).
    static QPointer<Notificador> conteudo;

    // Tests: replace the shipped list (marks it loaded), or forget it and the hooks.
    static void definirAssets(QSet<QString> assets);
    static void esquecer();
};

QColor corLiga(const QString& liga);
// "rara" -> "raro", "epica" -> "epico", "lendaria" -> "lendario", "mitica" -> "mitico".
QString normalizarRaridade(const QString& raridade);
QColor corRaridade(const QString& raridade);

// The league tiers in ascending order.
const QStringList& ligasEmOrdem();
