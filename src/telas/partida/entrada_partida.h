#pragma once
// The player's input as actions: a key, a controller button or the trigger maps to one action,
// and a game action turns into the message it sends; the right click and the left stick become
// the walking direction. Widget-free: the match screen feeds events in, handles the actions that
// belong to it (panels, camera, menu) and sends the messages that come out.
#include "plataforma/json.h"

#include <QPointF>
#include <QString>
#include <Qt>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class EstadoCliente;
struct EventoControle;
struct UnidadeR;
namespace sim {
struct HeroiDef;
class Mapa;
} // namespace sim

enum class AcaoJogador : std::uint8_t {
    s1,
    s2,
    s3,
    ult,
    spell,
    vigia,
    frasco,
    ativo1,
    ativo2,
    atk,
    retorno,
    loja,
    camera,
    placar,
    chat,
    menu,
};

// The action's name as the key table and the panels give it ("s1", "ativo2", "menu").
QString nomeDaAcao(AcaoJogador a);
std::optional<AcaoJogador> acaoDoNome(const QString& nome);
// The action of a controller button, or of the trigger ("rt").
std::optional<AcaoJogador> acaoDoBotao(const QString& entrada);
// The actions the screen itself handles: they send nothing.
bool acaoDaTela(AcaoJogador a);

struct ComandoPartida {
    AcaoJogador acao;
    bool controle = false; // from the controller: aimed with the right stick
    bool evoluir = false; // the skill's upgrade instead of its cast
    bool operator==(const ComandoPartida&) const = default;
};

class EntradaPartida {
public:
    EntradaPartida(const EstadoCliente& estado, const sim::HeroiDef& def);

    // A key-down; none for a repeat or an unbound key. Control asks for the upgrade.
    static std::optional<ComandoPartida> tecla(int tecla, Qt::KeyboardModifiers mods, bool repeticao);
    // A controller event. The sticks and the trigger are kept here; gives the command of a pressed
    // button or of the trigger's press. Only the first controller that moves past the dead zone
    // plays; while the player cannot play, only the menu and the score board answer.
    std::optional<ComandoPartida> controle(const EventoControle& e, bool podeJogar);
    // The trigger at `valor`: the attack on its press.
    std::optional<ComandoPartida> gatilho(double valor);
    // The controller left: true when it was the one playing (its input is dropped).
    bool controleSaiu(int id);

    // The message a game action sends now, without its input number; none for the screen's
    // actions and for what the own state does not allow. `ponteiro` is the cursor's world point.
    std::optional<Json> mensagem(const ComandoPartida& c, std::optional<QPointF> ponteiro) const;
    // A cast or a ward of `acao` aimed at `alvo` (world), or aimed for the player when none.
    std::optional<Json> lancamento(AcaoJogador acao, std::optional<QPointF> alvo) const;
    // The enemy hero to aim at within reach, by the targeting preference.
    std::optional<UnidadeR> alvoRapido(double alcance) const;

    // A right click on world point `p`: walk there along the map, for 12 s at most.
    void andarPara(QPointF p, sim::Mapa& mapa);
    // One frame of steering: the left stick, else the walking route.
    void passo();
    // Drops the pointer, the route, the sticks and the trigger.
    void limpar();
    void pararMovimento() { mover_ = {}; }

    QPointF mover() const { return mover_; }
    QPointF direcao() const { return direcao_; }
    std::optional<QPointF> destino() const { return destino_; }
    const std::vector<QPointF>& rota() const { return rota_; }
    std::optional<QPointF> ponteiro() const { return ponteiro_; }
    std::optional<int> controleAtivo() const { return controleAtivo_; }
    // The item actives by action name ("ativo1" -> slot), refilled by the HUD bar.
    std::map<QString, int>& ativos() { return ativos_; }
    const std::map<QString, int>& ativos() const { return ativos_; }

    void definirPonteiro(std::optional<QPointF> p) { ponteiro_ = p; }
    void definirDirecao(QPointF d) { direcao_ = d; }
    void definirAnalogicoEsq(QPointF v) { analogicoEsq_ = v; }

private:
    QPointF posicaoPropria(const UnidadeR& meu) const;

    const EstadoCliente& estado_;
    const sim::HeroiDef& def_;
    std::optional<int> controleAtivo_;
    bool gatilho_ = false;
    QPointF analogicoEsq_;
    QPointF analogicoDir_;
    std::optional<QPointF> ponteiro_;
    std::optional<QPointF> destino_;
    std::vector<QPointF> rota_;
    double destinoAte_ = 0;
    QPointF mover_;
    QPointF direcao_ { 1, 0 };
    std::map<QString, int> ativos_;
};
