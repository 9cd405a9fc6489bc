#pragma once
// The remake vote over an online match: an open vote as a panel (tally, countdown, yes/no), a
// closed one as a short banner. It listens to the source's messages by itself and sends the
// player's vote through the source.
#include "src/partida/sessao/protocolo_partida.h"

#include "plataforma/fluxo.h"
#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class PainelTarvix;
class QVBoxLayout;

// The end screen's title for a remade match, in the context's language, upper case.
QString textoFimRefeita(const QWidget* contexto);

class RemakePartida : public QWidget {
    Q_OBJECT
public:
    RemakePartida(Fluxo<Json>& mensagens, std::function<void(const Json&)> enviar, int meuTime, QWidget* pai = nullptr);
    ~RemakePartida() override;

    // Absent players shown as icons, like missing votes.
    static constexpr int maxIcones = 10;
    static constexpr int refrescoMs = 500;
    static constexpr int ocultarMs = 4000;

    // A new team from the screen that holds the overlay.
    void definirTime(int time) { meuTime_ = time; }
    // One message of the source (the overlay's own listener calls it).
    void receber(const Json& m);
    void votar(bool sim);

    // What is on screen: nothing, the open panel or a banner.
    enum class Mostra { nada,
        painel,
        faixa };
    Mostra mostra() const;
    const std::optional<protocolo::Remake>& remake() const { return remake_; }
    const std::optional<QString>& meuVoto() const { return meuVoto_; }
    int meuTime() const { return meuTime_; }
    // Whole seconds left of the open vote.
    int restanteS() const;
    // Icons in the row, by kind.
    struct Icones {
        int sim = 0;
        int nao = 0;
        int faltam = 0;
        int ausentes = 0;
    };
    Icones icones() const;
    QWidget* conteudo() const { return conteudo_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void reconstruir();
    void posicionar();
    QWidget* painel();
    QWidget* faixa();

    Fluxo<Json>& mensagens_;
    int assinatura_ = 0;
    std::function<void(const Json&)> enviar_;
    int meuTime_;
    std::optional<protocolo::Remake> remake_;
    std::int64_t recebidoEm_ = 0;
    std::optional<QString> meuVoto_;
    Temporizador atualizar_;
    Temporizador ocultar_;
    QWidget* conteudo_ = nullptr;
};
