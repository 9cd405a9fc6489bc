#pragma once
// The local game service's memory: accounts, sessions, the queue and the live-event log. No
// networking here; the server (servico_local.h) turns requests into calls on this.
#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <optional>

struct Conta {
    QString id;
    QString nome;
    bool convidado = false;
    QString email; // empty for guests
    QString senha; // empty for guests
    QStringList logins; // social providers linked ("google", ...)
    // Set through "/_local/conta": a fair-play occurrence awaiting a justification, a name to choose.
    std::optional<std::int64_t> justificativaPendente;
    bool precisaNome = false;
    int trocasNome = 0; // name changes made; only the first is free
    Json prefs = Json::object();
    // The settings: a minor's account (set through "/_local/conta"), the monthly spending limit
    // in centavos, and a deleted account (no sign-in, no session).
    bool menor = false;
    std::int64_t limiteCentavos = 10000;
    bool excluida = false;
    // The mode being searched for, and since when (ms since the epoch).
    std::optional<QString> modoFila;
    std::int64_t filaDesdeMs = 0;
    // Why the last search stopped ("recusou", "nao_aceitou", ...), and until when a new entry
    // is refused after declining.
    QString motivoFila;
    std::int64_t recusaAteMs = 0;
    QString encontro; // the found match awaiting answers
    // Progress, wallet and choices, changed by matches and by "/pre".
    int nivel = 1;
    int xp = 0;
    int lumens = 300;
    int prismas = 0;
    std::map<QString, int> maestria;
    Json pre = { { "heroi", "aegis" } };
    // Owned heroes and skins, and the skin each hero wears (none: the classic one).
    std::set<QString> herois { QStringLiteral("aegis"), QStringLiteral("kiro"), QStringLiteral("nyra") };
    std::set<QString> skins;
    std::map<QString, QString> skinEquipada;
    // Built-in avatar and frame in use and those earned beyond the starting ones; emotes bought;
    // the emote wheel.
    QString avatar = QStringLiteral("av_aurora");
    QString moldura = QStringLiteral("mo_bronze");
    std::set<QString> visuais;
    std::set<QString> emotes;
    QStringList roda { QStringLiteral("oi"), QStringLiteral("gg"), QStringLiteral("joinha"), QStringLiteral("coracao") };
    // Staff: a role ("" for players) and the rights map "/admin/eu" answers with.
    QString papelAdmin;
    // The profile photo: the stored JPEG, its review ("publica" or "restrita"), the URL it is
    // served at, and its version (a new upload gets a new URL).
    QByteArray foto;
    QString fotoEstado;
    QString fotoUrl;
    int fotoVersao = 0;
    Json podeAdmin = Json::object();
    // When the account was made and when its session was last used (ms since the epoch).
    std::int64_t criadaMs = Relogio::atual().agoraMs();
    std::int64_t vistaMs = criadaMs;
    // The maker's profile collection: linked or not, the items owned and those only shown, and
    // the equipped ones by the service's slot key ("avatar", "frame", "theme", "effect").
    bool acervoVinculado = false;
    QStringList acervoItens;
    QStringList acervoVitrine;
    Json acervoEquipados = Json::object();
    // The first-steps guide's gift was paid; the story chapters read to their end.
    bool premioGuiaPago = false;
    std::set<QString> capitulosLidos;
};

struct EventoLocal {
    std::int64_t id = 0;
    QString tipo;
    Json dados = Json::object();
    QString para; // a player id, or empty for every player
};

class EstadoLocal {
public:
    // Starts with one e-mail account under these credentials, and the staff account
    // `emailEquipe` (same password, role "gm", every staff right).
    EstadoLocal(QString email, QString senha, QString emailEquipe = QStringLiteral("equipe@tarvix.local"));

    // Every right the staff panel reads.
    static const QStringList& direitosAdmin();

    // The account of a live token, or none.
    Conta* contaDoToken(const QString& token);
    Conta* conta(const QString& id);
    // Every account id, in order.
    QStringList ids() const;
    // The account of these credentials (the address ignores case), or none.
    Conta* contaDe(const QString& email, const QString& senha);
    // A new guest account: "convidado-1", "convidado-2", ..., named in `lingua` ("pt", "en",
    // "ja"): "Convidado 1", "Guest 1", "ゲスト1".
    Conta& novoConvidado(const QString& lingua = QStringLiteral("pt"));
    // A new e-mail account; none when the address is taken.
    Conta* novaConta(const QString& email, const QString& senha, const QString& nome);
    bool emailEmUso(const QString& email) const;

    // A fresh random token bound to the account; none when the random source fails.
    std::optional<QString> abrirSessao(const Conta& c);
    void fecharSessao(const QString& token);
    // Every session of the account.
    void fecharSessoesDe(const QString& id);

    // The account snapshot of GET "/estado".
    Json snapshot(const Conta& c) const;
    // The default match balance at revision 1.
    static const Json& balanceamento();

    // Live events, oldest first; at most `maxEventos` are kept.
    static constexpr std::size_t maxEventos = 1000;
    std::int64_t publicar(QString tipo, Json dados, QString para);
    // Events for this player after `desde` (every kept one when none).
    Json eventosPara(const Conta& c, std::optional<std::int64_t> desde) const;
    std::int64_t cursor() const { return ultimoEvento_; }

    // Prefs keys an account may hold at most.
    static constexpr std::size_t maxPrefs = 64;

    // What a restart keeps (persistencia_local.cpp): accounts with their progress, and sessions
    // by the SHA-256 of their token, so the file holds no token. `restaurar` takes a document
    // `guardar` wrote; anything out of shape is skipped, numbers are clamped. The starter
    // accounts keep the credentials they were built with.
    Json guardar() const;
    void restaurar(const Json& doc);
    // Whether `senha` is the account's password (kept in the clear for this run, or as a salted
    // SHA-256 read back from the file).
    static bool senhaConfere(const Conta& c, const QString& senha);
    // The hex SHA-256 a token is kept under in the file.
    static QString hashToken(const QString& token);

private:
    std::map<QString, Conta> contas_;
    std::map<QString, QString> sessoes_; // token -> account id
    std::map<QString, QString> sessoesGuardadas_; // SHA-256 of a token read back -> account id
    int convidados_ = 0;
    std::deque<EventoLocal> eventos_;
    std::int64_t ultimoEvento_ = 0;
};
