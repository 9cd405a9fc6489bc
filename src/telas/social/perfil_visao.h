#pragma once
// The profile's overview tab (league cards, lanes, recent results, win rate, most played,
// honours) and what the summary-driven tabs share: the sizes and colours of the profile, the
// numbers shown as the server wrote them, the win rate of a hero, and the summary loader.
#include "plataforma/json.h"
#include "src/estado/documentos_perfil.h"
#include "ui/tema/alfa.h"
#include "ui/tema/tema.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Jogo;
class Textos;

struct EstiloPerfil {
    QColor vitoria = paleta().ciano;
    QColor derrota = paleta().rosa;
    QColor ouro = paleta().ouro;
    QColor faixaEscura = comAlfa255(paleta().fundo, 0xD9); // 85 %
    int espaco = 8;
    int quadradoRecente = 20, espacoRecente = 4;
    int larguraNumero = 78;
    int emblemaCartao = 32;
    double estrelas = 11;
    int iconeHeroi = 34, iconeHonra = 20;
    // A hostile summary cannot make thousands of widgets.
    int maxRecentes = 100, maxTiles = 300;
};
const EstiloPerfil& estiloPerfil();


// The summary's view: built at once from `resumo`, or a loader of the own summary (no id) or
// of `jogador`'s, with the kit's loading and error states.
QWidget* visaoDoResumo(Jogo& jogo, std::optional<QString> jogador, std::optional<ResumoPerfil> resumo, std::function<QWidget*(const ResumoPerfil&)> construir);

// A tile: the value large and white over a small grey label, centred, at most two lines.
QWidget* numeroPerfil(const QString& rotulo, const QString& valor, int largura = 0);

class VisaoGeralPerfil : public QWidget {
    Q_OBJECT
public:
    VisaoGeralPerfil(Jogo& jogo, std::optional<QString> jogador, std::optional<ResumoPerfil> resumo, QWidget* pai = nullptr);

    // The overview of a loaded summary.
    static QWidget* conteudo(Jogo& jogo, const std::optional<QString>& jogador, const ResumoPerfil& resumo);
};
