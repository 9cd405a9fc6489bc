#pragma once
// The profile's match history: a filter, the matches newest first, and older pages on demand.
// Only the reply of the last load started is kept, so the list always belongs to the filter
// last chosen.
#include "plataforma/json.h"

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
    const std::vector<Json>& partidas() const { return partidas_; }
    bool mais() const { return mais_; }
    bool carregando() const { return carregando_; }
    bool temErro() const { return bool(erro_); }

    // The first page (false) or the next older one (true).
    QCoro::Task<> carregar(bool continuar = false);
    // A new filter loads its first page.
    void definirFiltro(const QString& filtro);

private:
    void reconstruir();
    QWidget* linha(const Json& partida) const;

    Jogo& jogo_;
    std::optional<QString> jogador_;
    ServicoPerfil* servico_;
    QVBoxLayout* layout_;
    QWidget* corpo_ = nullptr;
    QString filtro_ = QStringLiteral("todos");
    std::vector<Json> partidas_;
    bool mais_ = false;
    bool carregando_ = true;
    std::exception_ptr erro_;
    int geracao_ = 0;
};
