#pragma once
// The notices over the match: chat refusal, idle warning or surrender invitation, the
// buy-at-base notice, the latest announcement, the death ribbon and hint, recall, connection
// trouble, the AI-playing panel and the training hint. Each shows while the state that calls for
// it holds; none keeps a timer.
#include "src/partida/hud/peca_hud.h"
#include "src/telas/partida/vista_partida.h"

#include <QSizeF>
#include <QString>

#include <optional>

class JogoTela;
class TP;
class EstadoCliente;
struct Anuncio;

// The chat refusal's text for its code.
QString textoBarrado(const TP& tp, const QString& motivo);
// The connection notice's text for the last error code.
QString textoConexao(const TP& tp, const std::optional<QString>& erro, bool observador);
// Seconds left with one decimal.
QString textoRetorno(int ms);
// The announcement's look at its age: scale, opacity.
std::pair<double, double> movimentoAnuncio(double t, bool animado);
// Which notices show now, by piece name, in drawing order.
QStringList avisosAtivos(const VistaPartida& vista);

class FalasNaTela;

class CamadaAvisos : public CamadaPecas, public CamadaHud {
    Q_OBJECT
public:
    explicit CamadaAvisos(JogoTela& tela);
    void atualizar(const VistaPartida& vista) override;

private:
    // The size of a text panel in a box `largura` wide.
    static QSizeF medidaPainelTexto(double largura, const QString& texto, double tamanho, int peso, bool icone);
    // Returns the panel's height.
    double painelTexto(const QString& nome, QRectF caixa, bool centroTopo, const QString& texto, const QColor& borda, double tamanho,
        int peso = 500, std::optional<Gx> icone = std::nullopt);
    JogoTela& tela_;
    FalasNaTela* falas_;
};
