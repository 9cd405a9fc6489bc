#pragma once
// A running custom-room match watched over the observer connection: waits while the server
// prepares the delayed view, prepares the arena and art from the observer's "ola", then shows
// the watch-only match screen with a bar naming the watched team's view.
#include "plataforma/json.h"
#include "src/estado/documentos_escolha.h"
#include "src/partida/sessao/partida_pronta.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class EstadoCliente;
class FonteObservacao;
class Jogo;
class JogoTela;
class QVBoxLayout;
class RotuloTarvix;

// The skin variant the art is loaded with: 1 for a worn skin (a built-in one, or any id not
// ending in "_classica"), 0 for the classic look.
int varianteSkin(const EntradaRoster& entrada);

class TelaEspectador : public QWidget {
    Q_OBJECT
public:
    // The art preload before the match view: quality, cosmetics, theme and images. None: the
    // app's own; tests pass a quick one.
    using PreCarga = std::function<QCoro::Task<>(QString arena, Json roster, std::optional<QString> tema)>;

    TelaEspectador(Jogo& jogo, PartidaPronta partida, PreCarga preCarga = {}, QWidget* pai = nullptr);
    ~TelaEspectador() override;

    Jogo& jogo;
    const PartidaPronta partida;

    // Created on first use, which connects it.
    FonteObservacao& fonte();
    EstadoCliente* estado() const { return estado_.get(); }
    JogoTela* jogoTela() const { return jogoTela_; }
    const std::optional<QString>& erro() const { return erro_; }
    const QString& heroi() const { return heroi_; }
    int segundosEspera() const { return segundosEspera_; }
    int atrasoS() const { return atrasoS_; }
    bool preparando() const { return preparando_; }
    bool terminou() const { return terminou_; }
    // The bar's text over the match view.
    QString textoBarra() const;
    // The text of the waiting page (the wait, or the error).
    QString textoEspera() const;

    void mensagem(const Json& m);

private:
    static QCoro::Task<> prepararEm(QPointer<TelaEspectador> eu);
    void reconstruir();
    void fecharFonte();

    const PreCarga preCarga_;
    FonteObservacao* fonte_ = nullptr;
    std::unique_ptr<EstadoCliente> estado_;
    JogoTela* jogoTela_ = nullptr;
    std::optional<OlaObservador> ola_;
    Json ultimoRetrato_;
    Json ultimoPlacar_;
    Json mensagemFim_;
    std::optional<QString> erro_;
    QString heroi_ = QStringLiteral("aegis");
    int segundosEspera_ = 30;
    int atrasoS_ = 0; // the longest wait the server announced: the view's delay
    bool preparando_ = false;
    bool terminou_ = false;

    QVBoxLayout* raiz_;
    QWidget* pagina_ = nullptr;
    RotuloTarvix* barraTexto_ = nullptr;
};

// Puts the spectator screen into the navigation registry (the app's start calls it once).
void registrarTelaEspectador();
