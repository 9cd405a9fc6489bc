#pragma once
// The player row of the social screens (picture, name, status line, trailing mini buttons) and
// the mini button itself.
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Jogo;
class IconeToque;
enum class Gx;

// The mini buttons' colours besides the theme's gold: white for most, green to accept.
QColor corBotaoClaro();
QColor corBotaoAceitar();

// A 22-point icon button whose label is its tooltip; muted and inert without an action.
IconeToque* botaoMini(Gx icone, const QString& rotulo, std::function<void()> acao, QColor cor, const QString& nome = {});

// "Nv 12 · BR · Online": the given status, else the level (1 when absent) and the country, then
// the presence when asked for.
QString linhaStatusJogador(const QString& lingua, const JogadorSocial& jogador, bool comPresenca, const std::optional<QString>& status);

// A column of the items, `espaco` apart, with the rest of the height left below.
QWidget* colunaSocial(QList<QWidget*> itens, int espaco = 6);

class LinhaJogador : public QWidget {
    Q_OBJECT
public:
    LinhaJogador(const JogadorSocial& jogador, Jogo& jogo, QList<QWidget*> botoes, bool comPresenca = false, std::optional<QString> status = std::nullopt,
        QWidget* pai = nullptr);
};
