#pragma once
// The notices of a match as the client keeps them: the kill feed and its banners, the last death,
// announcements, map pings, the surrender vote and the idle warning. Each lives for a few seconds
// of client time.
#include "src/partida/sessao/pilha_topo.h"
#include "src/partida/sessao/textos_partida.h"

#include <QString>

#include <optional>
#include <vector>

struct ItemFeed {
    double em = 0;
    int assassino = -1;
    int vitima = 0;
    int timeAssassino = 0;
    int assistencias = 0;
    bool ehPrimeiroSangue = false;
    int multiAbate = 0;
    int sequencia = 0;
    std::optional<int> tipoAssassino;
    bool substitui = false;

    // The banner title: first blood, multi-kill or unstoppable; empty otherwise.
    QString titulo(const TP& tp) const;
};

struct Anuncio {
    double em = 0;
    QString texto;
    std::optional<bool> bom;
    QString tipo;
};

struct Ping {
    double em = 0;
    double x = 0;
    double y = 0;
    QString tipo;
    int slot = 0;
};

class AvisosCliente {
public:
    // Drops what is past its time at `agora` (client seconds).
    void limpar(double agora);
    // Forgets the running notices (the match is hidden or shown again).
    void esquecer();

    std::vector<ItemFeed> feed; // at most 4
    std::vector<ItemFeed> faixas; // at most 2
    std::optional<ItemFeed> ultimaMorte;
    std::vector<Anuncio> anuncios;
    std::vector<Ping> pings;
    std::vector<double> toquesNivel; // when the level-up sound plays after a multi-kill
    PosicoesTopo posicoesTopo; // set by the notices layer on each rebuild
    int mortes = 0;
    int mortoMsTotal = 1;
    double meuAbateEm = -99;
    double abateQuintuploEm = -99;
    // The surrender vote.
    double conviteRenderAte = -1;
    int votosRender = 0;
    int votantes = 0;
    bool votoRegistrado = false;
    // Idle warning.
    int paradoS = 0;
    bool afkMarcado = false;
    double avisoAfkAte = -1;
};
