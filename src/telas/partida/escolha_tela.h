#pragma once
// The hero-select screen of a match (online, or training against bots): shows the pick state
// the server leads, lets the player browse, pick, suggest, ban and lock heroes, sends quick
// phrases, and once the own hero is settled swaps to the loadout phase. It never waits for a
// reply: the next pick state is the answer. Its widgets live as long as the screen; a new pick
// state and the 250-ms countdown tick only update them.
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "src/telas/partida/escolha/sala_escolha.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class AlvoToque;
class Animacao;
class BotaoTarvix;
class CenarioMenu;
class ColunaTime;
class FaseLoadout;
class FundoEscolha;
class GradeHerois;
class LinhaBans;
class Contagem;
class PreviaHeroi;
class Loadouts;
class RotuloTarvix;
class QStackedLayout;
class CamadaBaloes;
class VeuSaida;
enum class ContextoSom;

class EscolhaTela : public QWidget {
    Q_OBJECT
public:
    using Enviar = std::function<void(const Json&)>;
    // `recebidoEmMs`: local time (ms since the epoch) the pick state last arrived; `chat`: the
    // recent team messages, oldest first; `sair`: the leave action, when the match may be left.
    EscolhaTela(Loadouts& loadouts, Json sala, int slot, Enviar enviar, std::int64_t recebidoEmMs, std::vector<Json> chat,
        std::function<void()> sair = {}, QWidget* pai = nullptr);
    ~EscolhaTela() override;

    // A new pick state (or new chat): the widgets follow it.
    void atualizar(Json sala, std::int64_t recebidoEmMs, std::vector<Json> chat);

    const SalaEscolha& sala() const { return sala_; }
    int segundos() const;
    const QString& foco() const { return foco_; }
    QString heroiPrevia() const { return sala_.heroiPrevia(foco_); }
    bool emPreparo() const;
    std::optional<sim::Papel> papel() const { return papel_; }
    const QString& busca() const { return busca_; }

    // The operations the views call.
    void tocarHeroi(const QString& heroi);
    void confirmar();
    void falar(const QString& frase);
    void definirPapel(std::optional<sim::Papel> papel);
    void definirBusca(const QString& busca);

    GradeHerois* grade() const { return grade_; }
    ColunaTime* colunaMinha() const { return minha_; }
    ColunaTime* colunaOutra() const { return outra_; }
    CenarioMenu* cenario() const { return cenario_; }
    FaseLoadout* faseLoadout() const { return loadout_; }
    BotaoTarvix* botaoConfirmar() const;
    RotuloTarvix* titulo() const { return titulo_; }
    RotuloTarvix* subtitulo() const { return subtitulo_; }
    Contagem* contagem() const { return contagem_; }
    LinhaBans* linhaBans() const { return bans_; }
    // The leaving view while the switch between selection and loadout cross-fades (hidden
    // otherwise).
    QWidget* veuTroca() const;
    // The texts of the speech bubbles shown, in card order.
    QStringList baloesMostrados() const;

    // Rebuilds the button each time its look changes; tests read what is shown.
    static QString rotuloConfirmacao(Confirmacao::Rotulo r, const QString& lingua);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void montar();
    void aplicar(); // every view follows the current state and clock
    void aplicarLoadout(const QString& heroi);
    void trocarVista(QWidget* alvo);

    Loadouts& loadouts_;
    SalaEscolha sala_;
    Enviar enviar_;
    std::int64_t recebidoEmMs_;
    std::vector<FalaEscolha> chat_;
    std::function<void()> sair_;

    QString foco_;
    std::optional<sim::Papel> papel_;
    QString busca_;
    QString ultimaSugestao_;
    QString ultimoAplicado_;
    QString meuHeroiAntes_;
    Temporizador redesenho_;
    std::optional<ContextoSom> somAnterior_;

    CenarioMenu* cenario_ = nullptr;
    FundoEscolha* fundo_ = nullptr;
    QStackedLayout* troca_ = nullptr;
    QWidget* selecao_ = nullptr;
    FaseLoadout* loadout_ = nullptr;
    ColunaTime* minha_ = nullptr;
    ColunaTime* outra_ = nullptr;
    GradeHerois* grade_ = nullptr;
    RotuloTarvix* titulo_ = nullptr;
    RotuloTarvix* subtitulo_ = nullptr;
    QWidget* caixaBans_ = nullptr;
    LinhaBans* bans_ = nullptr;
    Contagem* contagem_ = nullptr;
    PreviaHeroi* previa_ = nullptr;
    CamadaBaloes* baloes_ = nullptr;
    VeuSaida* veu_ = nullptr;
    Animacao* fade_ = nullptr;
};
