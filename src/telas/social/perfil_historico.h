#pragma once
// The profile's match history: a filter, the matches newest first, older pages on demand, and
// one row per match that opens its detail. Only the reply of the last load started is kept, so
// the list always belongs to the filter last chosen.
#include "src/estado/documentos_perfil.h"
#include "ui/kit/toque.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <vector>

class Jogo;
class QVBoxLayout;
class ServicoPerfil;

class HistoricoPerfil : public QWidget {
    Q_OBJECT
public:
    // `jogador`: none for the player's own history.
    HistoricoPerfil(Jogo& jogo, std::optional<QString> jogador = std::nullopt, QWidget* pai = nullptr);

    static const QStringList& filtros();
    const QString& filtro() const { return filtro_; }
    const std::vector<PartidaHistorico>& partidas() const { return partidas_; }
    bool mais() const { return mais_; }
    bool carregando() const { return carregando_; }
    bool temErro() const { return bool(erro_); }

    // The first page (false) or the next older one (true).
    QCoro::Task<> carregar(bool continuar = false);
    // Another filter loads its first page; the same one does nothing.
    void definirFiltro(const QString& filtro);

private:
    void reconstruir();

    Jogo& jogo_;
    std::optional<QString> jogador_;
    ServicoPerfil* servico_;
    QVBoxLayout* layout_;
    QWidget* corpo_ = nullptr;
    QString filtro_ = QStringLiteral("todos");
    std::vector<PartidaHistorico> partidas_;
    bool mais_ = false;
    bool carregando_ = true;
    std::exception_ptr erro_;
    int geracao_ = 0;
};

// One match: the hero with the result and mode, K/D/A with gold and items, date, length and
// honours. A tap opens the match's detail.
class LinhaHistorico : public AlvoToque {
    Q_OBJECT
public:
    LinhaHistorico(const PartidaHistorico& partida, Jogo& jogo, QWidget* pai = nullptr);
    // "Victory, MVP, Kiro, 5/2/9, 05/03/26 14:07".
    static QString rotuloAcessivel(const PartidaHistorico& partida, const QString& lingua);
    // The six slots: an item id for each known item, empty for the rest.
    static std::vector<QString> slotsItens(const PartidaHistorico& partida);

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* esquerda_;
    QWidget* textos_; // over the portrait
    QWidget* direita_;
};
