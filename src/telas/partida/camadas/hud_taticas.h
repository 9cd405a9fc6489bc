#pragma once
// The tactics row over the HUD bar (the flask and, while one can be chosen, the tactical
// benefits) and the training tools of matches with laboratory tools. Both only send actions.
#include "src/partida/hud/peca_hud.h"
#include "src/telas/partida/vista_partida.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class JogoTela;
class TP;

struct BotaoTatico {
    QString chave; // "tatica_" + suffix
    QString rotulo;
    QString texto;
    QColor cor;
    bool ativo = false;
};
// The row's buttons for the own state, in order.
std::vector<BotaoTatico> botoesTaticos(const VistaPartida& vista);
inline constexpr int kAlturaTaticas = 44;
// The row's lower edge in the match screen: above the HUD bar as laid out (it grows with the
// level-up marks), clear of its health bar.
int baseLinhaTaticas(const JogoTela& tela);

class CamadaHudTaticas : public CamadaPecas, public CamadaHud {
    Q_OBJECT
public:
    explicit CamadaHudTaticas(JogoTela& tela);
    void atualizar(const VistaPartida& vista) override;

private:
    JogoTela& tela_;
};

QString rotuloFerramentasTreino(const TP& tp);
// The laboratory actions in order: value and label in the screen's language.
QList<std::pair<QVariant, QString>> opcoesFerramentasTreino(const TP& tp);
// The option list the tools button opens: the kit's anchored list unless a test scripts one.
using EscolherFerramenta
    = std::function<QCoro::Task<std::optional<QVariant>>(QWidget* ancora, QList<std::pair<QVariant, QString>>, QVariant atual)>;
QCoro::Task<std::optional<QVariant>> escolherFerramentaNaLista(QWidget* ancora, QList<std::pair<QVariant, QString>> opcoes, QVariant atual);
// Opens the option list under the tools button and sends the picked action.
QCoro::Task<> abrirFerramentasTreino(JogoTela& tela, EscolherFerramenta escolher = escolherFerramentaNaLista);
