#pragma once
// After a match: its detail panel (both teams' scoreboards), the honour panel and the report
// panel. Each opens in the kit's modal panel; API failures become the kit's error toast.
#include "plataforma/json.h"
#include "src/estado/documentos_widgets.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;

// The honour kinds in the order shown.
const QStringList& tiposHonra();
// The report reasons offered: all of them for a match, without "abandono", "afk" and
// "ofensa_chat" otherwise.
QStringList motivosDenuncia(bool comPartida);

QCoro::Task<> abrirDetalhePartida(QWidget* contexto, Jogo& jogo, QString partidaId);
// The honoured slot, or none when closed without a choice or when the request failed.
QCoro::Task<std::optional<int>> abrirHonra(QWidget* contexto, Jogo& jogo, QString partidaId, std::vector<CandidatoHonra> candidatos,
    std::optional<int> jaDei = std::nullopt);
// The same over candidate maps as the results screens build them (read as `CandidatoHonra`).
QCoro::Task<std::optional<int>> abrirHonra(QWidget* contexto, Jogo& jogo, QString partidaId, Json candidatos,
    std::optional<int> jaDei = std::nullopt);
QCoro::Task<> denunciarJogador(QWidget* contexto, Jogo& jogo, QString nome, std::optional<QString> partidaId,
    std::optional<QString> id = std::nullopt, std::optional<int> slot = std::nullopt);

// One row of the detail panel's scoreboard.
class LinhaDetalhe : public QWidget {
    Q_OBJECT
public:
    LinhaDetalhe(const JogadorDetalhe& jogador, QString lingua, Jogo& jogo, QString partidaId, bool jogou, QWidget* pai = nullptr);
    bool propria() const { return propria_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool propria_;
};
