/*
 * Turns keys, controller events and clicks into commands, turns commands into the JSON messages of
 * a match, and keeps the steering vector between frames. tecla and controle give a ComandoPartida;
 * mensagem checks it against the client state and hands casts to lancamento, which looks for an
 * aim point when the player gave none. andarPara stores a route, and passo turns that route or the
 * left stick into mover_ and direcao_. lancamento reads both vectors, so its automatic aim is as
 * fresh as the last passo. The client state is only read here, through a const reference.
 */
#include "src/telas/partida/entrada_partida.h"

#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/partida/sessao/entrada_desktop.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/servicos/controles_jogo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

struct NomeAcao {
    AcaoJogador acao;
    const char* nome;
};

// nomeDaAcao indexes this table with the enum value, so the rows must stay in the order of
// AcaoJogador: ativo2 has value 8 and sits in row 8. A new action needs its row at the matching
// position.
constexpr std::array<NomeAcao, 16> nomesAcoes { {
    { AcaoJogador::s1, "s1" },
    { AcaoJogador::s2, "s2" },
    { AcaoJogador::s3, "s3" },
    { AcaoJogador::ult, "ult" },
    { AcaoJogador::spell, "spell" },
    { AcaoJogador::vigia, "vigia" },
    { AcaoJogador::frasco, "frasco" },
    { AcaoJogador::ativo1, "ativo1" },
    { AcaoJogador::ativo2, "ativo2" },
    { AcaoJogador::atk, "atk" },
    { AcaoJogador::retorno, "retorno" },
    { AcaoJogador::loja, "loja" },
    { AcaoJogador::camera, "camera" },
    { AcaoJogador::placar, "placar" },
    { AcaoJogador::chat, "chat" },
    { AcaoJogador::menu, "menu" },
} };

// The controller's buttons and the action each runs.
constexpr std::array<std::pair<const char*, AcaoJogador>, 15> botoesControle { {
    { "a", AcaoJogador::s1 },
    { "x", AcaoJogador::s2 },
    { "b", AcaoJogador::s3 },
    { "y", AcaoJogador::ult },
    { "lb", AcaoJogador::spell },
    { "rb", AcaoJogador::vigia },
    { "l3", AcaoJogador::frasco },
    { "cima", AcaoJogador::ativo1 },
    { "direita", AcaoJogador::ativo2 },
    { "rt", AcaoJogador::atk },
    { "baixo", AcaoJogador::retorno },
    { "esquerda", AcaoJogador::loja },
    { "r3", AcaoJogador::camera },
    { "voltar", AcaoJogador::placar },
    { "iniciar", AcaoJogador::menu },
} };

// The pointer leads into `d`, so it is valid only as long as that definition. Null means the
// action is not one of the four skills.
const sim::SkillDef* habilidadeDaAcao(const sim::HeroiDef& d, AcaoJogador a)
{
    switch (a) {
    case AcaoJogador::s1:
        return &d.s1;
    case AcaoJogador::s2:
        return &d.s2;
    case AcaoJogador::s3:
        return &d.s3;
    case AcaoJogador::ult:
        return &d.ult;
    default:
        return nullptr;
    }
}

// The point's coordinates under two keys, halves away from zero (kept real: "1235.0").
// An aim point goes out only when it is a real place.
std::optional<std::pair<double, double>> ponto(std::optional<QPointF> p)
{
    // A NaN or infinite coordinate counts as no point at all, so the message is built without an
    // aim rather than with an unusable number.
    if (p && std::isfinite(p->x()) && std::isfinite(p->y()))
        return std::pair { p->x(), p->y() };
    return std::nullopt;
}

} // namespace

QString nomeDaAcao(AcaoJogador a) { return QString::fromLatin1(nomesAcoes[std::size_t(a)].nome); }

std::optional<AcaoJogador> acaoDoNome(const QString& nome)
{
    for (const NomeAcao& n : nomesAcoes)
        if (nome == QLatin1String(n.nome))
            return n.acao;
    return std::nullopt;
}

// Chat has no entry in the button table, so a controller cannot produce it. The stick axes are not
// there either and give none.
std::optional<AcaoJogador> acaoDoBotao(const QString& entrada)
{
    for (const auto& [botao, acao] : botoesControle)
        if (entrada == QLatin1String(botao))
            return acao;
    return std::nullopt;
}

// mensagem asks this first. A new screen-only action must be added here, or it would fall through
// to lancamento and be sent as a cast under its own name.
bool acaoDaTela(AcaoJogador a)
{
    return a == AcaoJogador::loja || a == AcaoJogador::camera || a == AcaoJogador::placar || a == AcaoJogador::chat
        || a == AcaoJogador::menu;
}

// Both arguments are kept as references, so the state and the hero definition must outlive this
// object.
EntradaPartida::EntradaPartida(const EstadoCliente& estado, const sim::HeroiDef& def)
    : estado_(estado)
    , def_(def)
{
}

std::optional<ComandoPartida> EntradaPartida::tecla(int tecla, Qt::KeyboardModifiers mods, bool repeticao)
{
    if (repeticao)
        return std::nullopt;
    // The keypad flag goes along so that the key table can tell a keypad key from its twin on the
    // main block. A name the table gives but acaoDoNome does not know ends as no command.
    const auto nome = acaoDaTecla(tecla, mods.testFlag(Qt::KeypadModifier));
    const auto acao = nome ? acaoDoNome(*nome) : std::nullopt;
    if (!acao)
        return std::nullopt;
    return ComandoPartida { *acao, false, mods.testFlag(Qt::ControlModifier) };
}

std::optional<ComandoPartida> EntradaPartida::controle(const EventoControle& e, bool podeJogar)
{
    const bool eixo = e.entrada == QLatin1String("lx") || e.entrada == QLatin1String("ly") || e.entrada == QLatin1String("rx")
        || e.entrada == QLatin1String("ry");
    const std::optional<AcaoJogador> acao = eixo ? std::nullopt : acaoDoBotao(e.entrada);
    // An axis has no action, and an empty optional differs from both menu and placar, so stick
    // movement is dropped here too. This comes before the claim below: a blocked event cannot make
    // a controller the active one.
    if (!podeJogar && acao != AcaoJogador::menu && acao != AcaoJogador::placar)
        return std::nullopt;
    if (controleAtivo_ && *controleAtivo_ != e.id)
        return std::nullopt;
    if (!controleAtivo_) {
        // Written as a negated comparison so that NaN is refused as well. A stick resting at 0.1
        // claims nothing, while a button reporting 1.0 claims the controller and is still handled
        // by this same call.
        if (!(std::abs(e.valor) > 0.18))
            return std::nullopt;
        controleAtivo_ = e.id;
    }
    // The stored sticks stay finite and within -1 to 1. Each event carries one axis, so the
    // branches below replace one coordinate and keep the other; the vertical ones flip the sign,
    // so a raw 0.6 is stored as -0.6.
    const double v = std::isfinite(e.valor) ? std::clamp(e.valor, -1.0, 1.0) : 0.0;
    if (e.entrada == QLatin1String("lx"))
        analogicoEsq_ = QPointF(v, analogicoEsq_.y());
    else if (e.entrada == QLatin1String("ly"))
        analogicoEsq_ = QPointF(analogicoEsq_.x(), -v);
    else if (e.entrada == QLatin1String("rx"))
        analogicoDir_ = QPointF(v, analogicoDir_.y());
    else if (e.entrada == QLatin1String("ry"))
        analogicoDir_ = QPointF(analogicoDir_.x(), -v);
    else if (e.entrada == QLatin1String("rt"))
        return gatilho(v);
    else if (acao && v > 0.5)
        return ComandoPartida { *acao, true };
    return std::nullopt;
}

// Compares with the previous state so that holding the trigger attacks once. The values 0.3, 0.7,
// 0.9, 0.2, 0.8 give a command at 0.7 and again at 0.8, because 0.2 counted as a release.
std::optional<ComandoPartida> EntradaPartida::gatilho(double valor)
{
    const bool pressionado = valor > 0.5;
    const bool antes = gatilho_;
    gatilho_ = pressionado;
    if (pressionado && !antes)
        return ComandoPartida { AcaoJogador::atk, true };
    return std::nullopt;
}

bool EntradaPartida::controleSaiu(int id)
{
    if (!controleAtivo_ || *controleAtivo_ != id)
        return false;
    // With no active controller, the next one to pass 0.18 in controle takes over.
    controleAtivo_.reset();
    return true;
}

// While the prediction is anchored it is preferred to the last received position, so aim and
// steering start from the predicted place.
QPointF EntradaPartida::posicaoPropria(const UnidadeR& meu) const
{
    return estado_.predicao().ancorado ? QPointF(estado_.predicao().previstoX, estado_.predicao().previstoY) : QPointF(meu.x, meu.y);
}

std::optional<Json> EntradaPartida::mensagem(const ComandoPartida& c, std::optional<QPointF> ponteiro) const
{
    const AcaoJogador a = c.acao;
    if (acaoDaTela(a))
        return std::nullopt;
    if (a == AcaoJogador::retorno) {
        if (estado_.arena && estado_.arena->retornoPermitido)
            return protocolo::cliente::retorno();
        return std::nullopt;
    }
    if (a == AcaoJogador::atk)
        return protocolo::cliente::lancar("atk");
    if (a == AcaoJogador::frasco) {
        if (estado_.frasco() && estado_.frascoMs() == 0)
            return protocolo::cliente::frasco();
        return std::nullopt;
    }
    // Return, attack and flask are settled above without this check; everything below needs a
    // living own unit.
    const UnidadeR* meu = estado_.ultimoMeu();
    if (!meu || meu->vida < 1)
        return std::nullopt;
    const QString nome = nomeDaAcao(a);
    // An upgrade is decided before the cast rules, so it depends only on the name being listed by
    // podeEvoluir.
    if (c.evoluir) {
        const auto evo = estado_.podeEvoluir();
        if (std::find(evo.begin(), evo.end(), nome) != evo.end())
            return protocolo::cliente::evoluir(ss(nome));
        return std::nullopt;
    }
    if (a == AcaoJogador::s3) {
        const Json& eu = estado_.eu;
        const auto quarta = eu.is_object() ? eu.find("quarta") : eu.end();
        // A missing or non-string "quarta" does not block s3; only a string naming something else
        // does.
        const bool outra = eu.is_object() && quarta != eu.end() && quarta->is_string() && quarta->get<std::string>() != "s3";
        if (!estado_.regras200() || outra)
            return std::nullopt;
    } else if (a == AcaoJogador::spell) {
        if (!estado_.centelhaAtiva())
            return std::nullopt;
    } else if (a == AcaoJogador::vigia) {
        if (!estado_.regras200())
            return std::nullopt;
    }
    std::optional<QPointF> alvo;
    if (c.controle) {
        // The cursor is ignored for controller commands. From (2000, 1500), a stick vector of (1,
        // 0) aims at (2900, 1500); a null vector leaves the target empty and lancamento chooses.
        const QPointF s = vetorAnalogico(analogicoDir_);
        if (!s.isNull())
            alvo = posicaoPropria(*meu) + s * 900;
    } else if (ponteiro) {
        alvo = ponteiro;
    }
    return lancamento(a, alvo);
}

std::optional<Json> EntradaPartida::lancamento(AcaoJogador k, std::optional<QPointF> alvo) const
{
    if (k == AcaoJogador::vigia)
        return protocolo::cliente::vigia(ponto(alvo));
    if (k == AcaoJogador::ativo1 || k == AcaoJogador::ativo2) {
        // An action without a slot in ativos_ sends nothing. With a slot but no enemy in reach,
        // the message still goes out, without a point.
        const auto it = ativos_.find(nomeDaAcao(k));
        if (it == ativos_.end())
            return std::nullopt;
        if (!alvo)
            if (const auto u = alvoRapido(700))
                alvo = QPointF(u->x, u->y);
        return protocolo::cliente::lancar("ativo", ponto(alvo), it->second);
    }
    const bool spell = k == AcaoJogador::spell;
    const QString proprio = estado_.spell();
    // These two spells skip the automatic aim: with no given target they are sent without a point.
    const bool direcional = spell && (proprio == QLatin1String("salto") || proprio == QLatin1String("arrancada"));
    if (!alvo && !direcional) {
        double alcance = 0;
        if (spell) {
            alcance = sim::centelhaPorId(proprio.toStdString()).alcance;
        } else if (const sim::SkillDef* s = habilidadeDaAcao(def_, k)) {
            alcance = std::max(s->alcance, s->raio);
        }
        if (!estado_.controles.miraRapida) {
            const double m = std::hypot(mover_.x(), mover_.y());
            const QPointF dir = m > 0.15 ? mover_ / m : direcao_;
            // Aims ahead along the movement, or along the last direction when the movement is 0.15
            // or less. A skill reaching 600 is aimed at 540 and one reaching 100 at the 120
            // minimum; a spell uses its full reach.
            const double dist = spell ? std::max(alcance, 120.0) : std::max(alcance * 0.9, 120.0);
            const UnidadeR* meu = estado_.ultimoMeu();
            const QPointF base = estado_.predicao().ancorado ? QPointF(estado_.predicao().previstoX, estado_.predicao().previstoY) : meu ? QPointF(meu->x, meu->y)
                                                                                                        : QPointF();
            alvo = base + dir * dist;
        } else if (const auto u = alvoRapido(alcance)) {
            alvo = QPointF(u->x, u->y);
        }
    }
    return protocolo::cliente::lancar(ss(nomeDaAcao(k)), ponto(alvo));
}

// Scans the newest snapshot for the lowest score; on a tie the first unit found stays. The result
// is a copy, so it does not depend on the snapshot living on.
std::optional<UnidadeR> EntradaPartida::alvoRapido(double alcance) const
{
    const UnidadeR* meu = estado_.ultimoMeu();
    if (!meu || estado_.interpolacao().quadros.empty())
        return std::nullopt;
    const double px = estado_.predicao().ancorado ? estado_.predicao().previstoX : meu->x;
    const double py = estado_.predicao().ancorado ? estado_.predicao().previstoY : meu->y;
    const bool fraco = estado_.controles.alvoMenorVida;
    const UnidadeR* melhor = nullptr;
    double melhorNota = std::numeric_limits<double>::infinity();
    for (const UnidadeR& u : estado_.interpolacao().quadros.back().unidades) {
        if (u.tipo != 0 || u.time == estado_.time || u.vida < 1)
            continue;
        const double d = std::hypot(u.x - px, u.y - py);
        // The reach is widened by 220, so the 700 used for item actives accepts enemies up to 920
        // away.
        if (!(d <= alcance + 220))
            continue;
        // By lowest life, the life share weighs most and distance adds a little: 30% life at 500
        // scores 300 + 100 = 400 and beats 50% at 100, which scores 500 + 20 = 520. The floor of 1
        // avoids dividing by zero.
        const double nota = fraco ? double(u.vida) / std::max(1, u.vidaMax) * 1000 + d * 0.2 : d;
        if (nota < melhorNota) {
            melhorNota = nota;
            melhor = &u;
        }
    }
    if (!melhor)
        return std::nullopt;
    return *melhor;
}

void EntradaPartida::andarPara(QPointF w, sim::Mapa& mapa)
{
    if (!estado_.arena)
        return;
    const QPointF alvo(std::clamp(w.x(), 0.0, estado_.arena->largura), std::clamp(w.y(), 0.0, estado_.arena->altura));
    destino_ = alvo;
    const UnidadeR* meu = estado_.ultimoMeu();
    // With neither a prediction nor an own unit the route starts at the target itself.
    const QPointF inicio = estado_.predicao().ancorado ? QPointF(estado_.predicao().previstoX, estado_.predicao().previstoY) : meu ? QPointF(meu->x, meu->y)
                                                                                                  : alvo;
    rota_ = rotaDoClique(mapa, inicio, alvo);
    destinoAte_ = estado_.relogio + 12;
}

void EntradaPartida::passo()
{
    const UnidadeR* meu = estado_.ultimoMeu();
    // Dropping the destination here also protects the code below, which dereferences `meu` only
    // when a destination exists.
    if (!meu || meu->vida < 1) {
        destino_.reset();
        rota_.clear();
    }
    const QPointF s = vetorAnalogico(analogicoEsq_);
    if (s.isNull()) {
        if (!destino_ || estado_.relogio >= destinoAte_) {
            destino_.reset();
            rota_.clear();
            mover_ = {};
        } else {
            const QPointF p = posicaoPropria(*meu);
            // An empty route means walking straight at the destination. A null direction ends the
            // walk.
            mover_ = rota_.empty() ? direcaoDoDestino(p, *destino_) : direcaoNaRota(p, rota_);
            if (mover_.isNull()) {
                destino_.reset();
                rota_.clear();
            }
        }
    } else {
        // The stick cancels the walk for good: letting go of it does not resume the old route.
        destino_.reset();
        rota_.clear();
        mover_ = s;
    }
    // direcao_ keeps its last value while standing still, so aiming always has a unit vector to
    // use. A movement of (0.3, 0.4) has length 0.5 and gives (0.6, 0.8).
    if (const double m = std::hypot(mover_.x(), mover_.y()); m > 0)
        direcao_ = mover_ / m;
}

// mover_ is left alone: the next passo finds no stick and no destination and zeroes it, or
// pararMovimento does so at once. The active controller and the last direction also survive.
void EntradaPartida::limpar()
{
    destino_.reset();
    rota_.clear();
    ponteiro_.reset();
    analogicoEsq_ = {};
    analogicoDir_ = {};
    gatilho_ = false;
}
