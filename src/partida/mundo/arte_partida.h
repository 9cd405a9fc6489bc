#pragma once
// Match art: asset paths by rule, one process-wide cache of decoded images, one read per path,
// decode sizes by quality, preload with progress, animation pivots and the cosmetics of the match.
//
// The content packs fill the `ler`, `faltando` and `croma` hooks at start-up; tests fill them with
// their own.
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "plataforma/json.h"

class ArtePartida {
public:
    ArtePartida() = delete;

    // Cosmetics table: chroma id -> (skin id, 20-number colour matrix).
    struct Croma {
        QString skin;
        std::array<double, 20> matriz {};
    };
    // What the content packs answer for the world art, set when the packs are linked. `ler`
    // throws (or returns empty bytes) when the file cannot be read.
    struct Pacotes {
        std::function<QCoro::Task<QByteArray>(QString)> ler;
        std::function<bool(const QString&)> faltando;
        std::function<std::optional<Croma>(const QString&)> croma;
    };
    static Pacotes& pacotes();

    // Only paths under "assets/art/" without "..", backslashes or absolute parts are art.
    static bool caminhoValido(const QString& caminho);
    // Files declaring a side above this, or past this many bytes, are refused before decoding.
    static constexpr int ladoMaximo = 8192;
    static constexpr qint64 bytesMaximo = 64 * 1024 * 1024;

    static QCoro::Task<QImage> carregar(QString caminho);
    static QImage img(const QString& caminho);
    // True while `caminho` is cached (read or known unreadable), loading, or not downloaded yet:
    // asking for it now would add nothing.
    static bool conhecida(const QString& caminho);
    static QCoro::Task<> preCarregar(QStringList caminhos, std::function<void(double)> progresso = {});
    static QStringList listaDaPartida(const QString& arena, const QList<std::pair<QString, int>>& roster,
        const QString& tema = {});
    static void conservarAnimacoes(const QStringList& manter);
    static void esquecerFaltantes();
    static std::pair<double, double> proporcaoTextura(const QImage& img);

    static QCoro::Task<> definirQualidade(int nivel, double escala = 1.0);
    static int nivel() { return nivel_; }
    static double escalaTexturas() { return escala_; }
    static int geracao() { return geracao_; }

    static void definirCosmeticosDaPartida(const Json& roster);
    static std::optional<std::array<double, 20>> cromaDoSlot(int slot);
    static QHash<QString, QString> skinsDaPartida;

    static QCoro::Task<> carregarPivos();
    // Reads one pivot document: the application's own replaces the table, a pack's puts its
    // entries over it. Anything but a JSON object changes nothing.
    static void lerPivos(const QByteArray& bytes, bool substituir);
    static std::pair<double, double> pivo(const QString& chave, const QString& animacao, int direcao);

    // Path rules.
    static QString pastaHeroi(const QString& heroi, int skin);
    static QString atlasHeroi(const QString& heroi, int skin, const QString& animacao);
    static QString sprite(const QString& heroi, int skin, const QString& pose);
    static QString expressoes(const QString& heroi, int skin);
    static QString iconeHeroi(const QString& heroi);
    static QString iconeItem(const QString& item);
    static QString iconeSkill(const QString& heroi, const QString& skill);
    static QString iconeCentelha(const QString& id);
    static QString liga(const QString& id);
    static QString vfx(const QString& nome);
    static QString unidade(int tipo, int time, int variante);
    static QString atlasUnidade(int tipo, int time, int variante, const QString& animacao);

    // Bytes of cached images (for budgets and reports).
    static qint64 bytesEmCache();
    // What the cache may keep between matches; each match's themes and heroes add their art.
    static constexpr qint64 orcamentoBytes = 64LL * 1024 * 1024;
    // Drops the oldest images until the cache holds at most `bytes` (at a match's end: a match
    // in progress reads its art from the cache).
    static void aparar(qint64 bytes = orcamentoBytes);
    // Tests: back to an empty cache and default hooks.
    static void reiniciar();

private:
    static inline int nivel_ = 2;
    static inline double escala_ = 1.0;
    static inline int geracao_ = 0;
};

// A JSON document read with nesting limited, so hostile files cannot exhaust the stack.
std::optional<Json> lerJsonLimitado(const QByteArray& bytes, int profundidadeMaxima = 64);
