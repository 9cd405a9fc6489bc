#pragma once
// The ranking screen: one board at a time, chosen by board, scope, period and (on the hero board)
// hero, over the player's own row; the tactics-arena leaderboard, the chaos-bridge board and the
// server scope appear when the service offers them.
#include "src/estado/documentos_ranking.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;
class RankingOpcoes;
class QHBoxLayout;
class QVBoxLayout;
class CarregaApiBase;
template <class T>
class CarregaApi;

struct OpcoesRanking {
    bool arenaTatica = false;
    bool ponteCaos = false;
    bool servidor = false;
};

// The choices offered for these options, in order.
QStringList tiposRanking(const OpcoesRanking& o);
QStringList escoposRanking(const OpcoesRanking& o);
// The chaos-bridge board's own name, which the text tables do not hold.
QString rotuloPonteCaos(const QString& lingua);
// A selector's width in the filter row: three of them, or four with the hero's.
int larguraSeletorRanking(int disponivel, bool heroi);

class TelaRanking : public QWidget {
    Q_OBJECT
public:
    explicit TelaRanking(Jogo& jogo, QWidget* pai = nullptr);
    const OpcoesRanking& opcoes() const { return opcoes_; }
    const QString& tipo() const { return tipo_; }
    const QString& escopo() const { return escopo_; }
    const QString& periodo() const { return periodo_; }
    // The hero of the hero board: the player's current hero until one is chosen.
    QString heroi();
    // The request of the board shown; also the key of its loader.
    QString consulta();
    QStringList escopos() const { return escoposRanking(opcoes_); }
    CarregaApiBase* carga() const;

    // What the selectors do.
    void escolher(const QString& campo, const QString& valor);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void reconstruir();
    void ajustarSeletores();
    QWidget* lista(const DocumentoQuadro& r);
    QCoro::Task<> lerModos();
    QCoro::Task<> lerServidores();

    Jogo& jogo_;
    RankingOpcoes* fonte_;
    QVBoxLayout* corpo_ = nullptr;
    QPointer<QWidget> filtros_;
    CarregaApi<DocumentoQuadro>* carga_ = nullptr;
    QString chaveCarga_;
    QWidget* botaoAt_ = nullptr;
    OpcoesRanking opcoes_;
    QString tipo_ = QStringLiteral("liga"), escopo_ = QStringLiteral("global"), periodo_ = QStringLiteral("temporada");
    std::optional<QString> heroi_;
};
