#pragma once
// Fixtures of the presentation-service suites: a fake audio bridge, a throw-away asset folder.
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Answers the audio channel in memory and records every call in order.
class PonteAudioFalsa {
public:
    struct Chamada {
        QString metodo;
        QVariantMap args;
        int tocador() const { return args.value(QStringLiteral("tocador"), -1).toInt(); }
        double volume() const { return args.value(QStringLiteral("volume")).toDouble(); }
        QString chave() const { return args.value(QStringLiteral("chave")).toString(); }
    };

    PonteAudioFalsa();
    ~PonteAudioFalsa();

    QList<Chamada> chamadas;
    int ultimaReproducao = 0;
    QHash<int, int> reproducaoDe; // player -> its current play

    // Only the calls of one method, or a compact "metodo:tocador" trace.
    QList<Chamada> de(const QString& metodo) const;
    QStringList rastro() const;
    void limpar() { chamadas.clear(); }
    // The host reports that a player's current play ended.
    void terminar(int tocador);
};

// An asset folder with files under "assets/..." served by the shipped-asset reader.
class AtivosTemporarios {
public:
    AtivosTemporarios();
    ~AtivosTemporarios();
    void escrever(const QString& chave, const QByteArray& bytes);
    QString pasta() const { return dir.path(); }
    QTemporaryDir dir;
};

// A PNG of `w` x `h` in one colour.
QByteArray pngDe(int w, int h, QRgb cor);
// A short 16-bit mono WAV (a sine tone).
QByteArray wavCurto(int ms = 60);
// The folder for pictures people look at ($TARVIX_SAIDA_TESTES, created).
QString pastaSaida();
