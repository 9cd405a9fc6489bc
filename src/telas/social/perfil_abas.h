#pragma once
// The profile's most played, statistics and achievements tabs: grids of tiles over the profile
// summary, and the signed-in player's achievements with their progress.
#include "src/estado/documentos_perfil.h"

#include <QString>
#include <QWidget>

#include <optional>

class Jogo;
class Textos;

class MaisJogadosPerfil : public QWidget {
    Q_OBJECT
public:
    MaisJogadosPerfil(Jogo& jogo, std::optional<QString> jogador, std::optional<ResumoPerfil> resumo, QWidget* pai = nullptr);
    // "Matches 9 · 78%".
    static QString linhaPartidas(const Textos& tx, const HeroiJogadoPerfil& heroi);
};

class EstatisticasPerfil : public QWidget {
    Q_OBJECT
public:
    EstatisticasPerfil(Jogo& jogo, std::optional<QString> jogador, std::optional<ResumoPerfil> resumo, QWidget* pai = nullptr);
    struct Bloco {
        QString rotulo, valor;
    };
    // The thirteen tiles of a summary, in order.
    static std::vector<Bloco> blocos(const Textos& tx, const ResumoPerfil& resumo);
};

class ConquistasPerfil : public QWidget {
    Q_OBJECT
public:
    explicit ConquistasPerfil(Jogo& jogo, QWidget* pai = nullptr);
    struct Progresso {
        bool feita = false;
        double fracao = 0; // of the bar, 0..1
        QString texto; // "7/10"
    };
    static Progresso progresso(const Textos& tx, const ConquistaPerfil& conquista);
};
