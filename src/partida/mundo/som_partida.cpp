/*
 * Decides which sound or track a match event plays and passes it to a replaceable set of output
 * functions. All state sits in one process-wide object without locking, so calls have to come from
 * one thread. Starting the match music opens a session, which cues and boss music need; the boss
 * track is laid over the base track and a timer takes it off again. A result ends the boss
 * switching, and stopping the music closes the session.
 */
#include "src/partida/mundo/som_partida.h"

#include "plataforma/relogio.h"
#include "plataforma/tarefa_solta.h"
#include "src/servicos/som.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

struct Cue {
    const char* arquivo;
    double volume;
    bool aviso;
};

const QHash<QString, Cue>& cues()
{
    static const QHash<QString, Cue> t {
        { QStringLiteral("golpe"), { "sfx_golpe.ogg", 0.35, false } },
        { QStringLiteral("critico"), { "sfx_critico.ogg", 0.6, false } },
        { QStringLiteral("abate"), { "sfx_critico.ogg", 0.6, false } },
        { QStringLiteral("projetil"), { "sfx_projetil.ogg", 0.6, false } },
        { QStringLiteral("explosao"), { "sfx_explosao.ogg", 0.6, false } },
        { QStringLiteral("cura"), { "j7_cura.ogg", 0.32, false } },
        { QStringLiteral("escudo"), { "sfx_escudo.ogg", 0.6, false } },
        { QStringLiteral("atordoar"), { "sfx_atordoar.ogg", 0.6, false } },
        { QStringLiteral("morte"), { "sfx_morte.ogg", 0.6, false } },
        { QStringLiteral("torre"), { "sfx_torre.ogg", 0.6, true } },
        { QStringLiteral("nucleo"), { "sfx_nucleo.ogg", 0.6, true } },
        { QStringLiteral("objetivo"), { "j7_objetivo.ogg", 0.52, true } },
        { QStringLiteral("nivel"), { "j7_nivel.ogg", 0.6, false } },
        { QStringLiteral("ouro"), { "j7_coleta.ogg", 0.32, false } },
        { QStringLiteral("skill"), { "j7_magia.ogg", 0.6, false } },
        { QStringLiteral("alerta"), { "sfx_alerta.ogg", 0.52, true } },
        { QStringLiteral("vitoria"), { "sfx_vitoria.ogg", 0.6, true } },
        { QStringLiteral("derrota"), { "sfx_derrota.ogg", 0.6, true } },
        { QStringLiteral("clique"), { "sfx_clique.ogg", 0.6, false } },
        { QStringLiteral("chat"), { "sfx_clique.ogg", 0.6, false } },
    };
    return t;
}

const QString kPartida = QStringLiteral("mus_partida.ogg");
const QString kChefe = QStringLiteral("j7_chefe.ogg");

// An engaged musicaBase marks a running match. musicaAtual is the track last asked for, and
// differs from the base during boss music and after a result. ultimo maps each guard key to the
// time it last played, in relogioMs milliseconds.
struct Estado {
    bool primeiroPlano = true;
    bool ativo = false;
    std::optional<QString> ambiente;
    std::optional<QString> musicaBase;
    std::optional<QString> musicaAtual;
    bool resultado = false;
    QHash<QString, std::int64_t> ultimo;
    Temporizador timerChefe;
};

Estado& estado()
{
    static Estado e;
    return e;
}

// Owner of the boss timer: the controller has no instance of its own.
QObject* dono()
{
    // Never deleted, so the timer's owner outlives every match.
    static QObject* o = new QObject;
    return o;
}

} // namespace

SomPartida::Saida SomPartida::saidaPadrao()
{
    Saida s;
    // The service takes the warning flag before the volume, the reverse of this signature. Bool
    // and double convert to each other silently, so a swap here would still compile.
    s.efeito = [](const QString& arquivo, double volume, bool aviso) { Som::efeito(arquivo, aviso, volume); };
    s.musicaDaPartida = [](const QString& faixa, std::optional<QString> ambiente) {
        soltarTarefa(Som::musicaDaPartida(faixa, std::move(ambiente))); // runs on its own
    };
    s.musicaDoMenu = [] { soltarTarefa(Som::atualizarMusica(true)); };
    s.arquivoDeAudio = [](const QString& a) { return Som::arquivoDeAudio(a); };
    s.podeTocar = [] { return Som::som() && !Som::mudo() && Som::emPrimeiroPlano(); };
    s.volumeEfeitos = [] { return Som::volumeEfeitos(); };
    return s;
}

SomPartida::Saida& SomPartida::saida()
{
    static Saida s = saidaPadrao();
    return s;
}

void SomPartida::primeiroPlano(bool v)
{
    Estado& e = estado();
    e.primeiroPlano = v;
    // Match sound follows the app only while a match runs.
    if (e.musicaBase)
        e.ativo = v;
    soltarTarefa(Som::atualizarMusica(false, v)); // runs on its own
}

bool SomPartida::emPrimeiroPlano() { return estado().primeiroPlano; }

std::int64_t SomPartida::relogioMs()
{
    static const std::int64_t inicio = Relogio::atual().monotonoMs();
    return Relogio::atual().monotonoMs() - inicio;
}

bool SomPartida::ativo() { return estado().ativo; }
std::optional<QString> SomPartida::musicaAtual() { return estado().musicaAtual; }
bool SomPartida::chefeAtivo() { return estado().timerChefe.ativo(); }

// Both skill sounds and table cues end here. The sound must pass the session, the service's
// permission and the volume before the repeat guard is touched, so a silenced sound does not block
// a later one.
void SomPartida::tocarArquivo(const QString& arquivo, const QString& chave, double volume, bool aviso)
{
    Estado& e = estado();
    const Saida& s = saida();
    if (!e.ativo || !s.podeTocar || !s.podeTocar())
        return;
    // Written as a negated comparison so that a NaN volume is refused too.
    if (!s.volumeEfeitos || !(s.volumeEfeitos() > 0))
        return;
    const std::int64_t agora = relogioMs();
    const auto it = e.ultimo.constFind(chave);
    // After a play at 1000 ms, a repeat at 1050 is dropped and one at 1090 plays. A dropped repeat
    // leaves the stored time alone, so a steady stream is thinned out rather than muted.
    if (it != e.ultimo.cend() && agora - *it < 90)
        return;
    e.ultimo.insert(chave, agora);
    if (s.efeito)
        s.efeito(arquivo, volume, aviso);
}

void SomPartida::tocar(const QString& cue)
{
    const auto it = cues().constFind(cue);
    if (it == cues().cend())
        return;
    // The guard key is the cue name, not the file, so critico and abate can sound together
    // although they share one file.
    tocarArquivo(QString::fromLatin1(it->arquivo), cue, it->volume, it->aviso);
}

void SomPartida::habilidade(const QString& heroi, int skill, double volume)
{
    static const QRegularExpression idHeroi(QStringLiteral("^[a-z]+$"));
    // The id becomes part of a file name and of the guard key. An empty id, or one with a digit or
    // a capital, plays nothing.
    if (!idHeroi.match(heroi).hasMatch() || skill < 1 || skill > 4)
        return;
    const QString proprio = QStringLiteral("skill_%1_%2.ogg").arg(heroi).arg(skill);
    QString arquivo;
    if (saida().arquivoDeAudio && saida().arquivoDeAudio(proprio))
        arquivo = proprio;
    else if (skill == 2)
        arquivo = QStringLiteral("sfx_escudo.ogg");
    else if (skill == 3)
        arquivo = QStringLiteral("sfx_explosao.ogg");
    else
        arquivo = QStringLiteral("j7_magia.ogg");
    // NaN is handled apart because a clamp would pass it on. The ceiling of 0.6 equals the loudest
    // volume in the cue table.
    const double v = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 0.6);
    // The slash keeps skill keys apart from the cue names, none of which has one, and gives each
    // hero's skill its own guard.
    tocarArquivo(arquivo, heroi + QLatin1Char('/') + QString::number(skill), v);
}

void SomPartida::musica(const QString& arena)
{
    Estado& e = estado();
    e.ativo = true;
    e.ambiente = arena == QLatin1String("ponte_caos") ? QStringLiteral("ponte") : arena;
    // Lets the first cue of a new match play even if the same one sounded less than 90 ms ago.
    e.ultimo.clear();
    e.timerChefe.cancelar();
    e.resultado = false;
    e.musicaBase = kPartida;
    e.musicaAtual = kPartida;
    if (saida().musicaDaPartida)
        saida().musicaDaPartida(kPartida, e.ambiente);
}

void SomPartida::combateComColosso()
{
    Estado& e = estado();
    if (!e.ativo || e.resultado || !e.musicaBase)
        return;
    // Repeated calls during the fight only restart the timer; asking for the track again is
    // skipped while it is already current.
    if (e.musicaAtual != kChefe) {
        e.musicaAtual = kChefe;
        if (saida().musicaDaPartida)
            saida().musicaDaPartida(kChefe, e.ambiente);
    }
    e.timerChefe.cancelar();
    // Calls at 0 s and 6 s bring the base track back at 16 s, since the earlier timer is cancelled
    // first.
    e.timerChefe = Relogio::atual().depois(dono(), std::chrono::seconds(10), [] { encerrarChefe(); });
}

void SomPartida::encerrarChefe()
{
    Estado& e = estado();
    e.timerChefe.cancelar();
    // After a result or a stop there is no base track to return to, so a late call must leave the
    // current music alone.
    if (e.resultado || !e.musicaBase)
        return;
    if (e.musicaAtual != e.musicaBase) {
        e.musicaAtual = e.musicaBase;
        if (saida().musicaDaPartida)
            saida().musicaDaPartida(*e.musicaBase, e.ambiente);
    }
}

void SomPartida::resultado(bool venceu)
{
    Estado& e = estado();
    // From here until the next match starts, neither boss function can replace the result track.
    e.resultado = true;
    e.timerChefe.cancelar();
    // The cue still goes through the usual gates, so it is silent when the session is not active.
    tocar(venceu ? QStringLiteral("vitoria") : QStringLiteral("derrota"));
    const QString faixa = venceu ? QStringLiteral("mus_vitoria.ogg") : QStringLiteral("mus_derrota.ogg");
    e.musicaAtual = faixa;
    if (saida().musicaDaPartida)
        saida().musicaDaPartida(faixa, std::nullopt);
}

void SomPartida::pararMusica()
{
    Estado& e = estado();
    e.ativo = false;
    e.timerChefe.cancelar();
    // With no base track, a later foreground change can no longer reactivate match effects.
    e.musicaBase.reset();
    e.musicaAtual.reset();
    if (saida().musicaDoMenu)
        saida().musicaDoMenu();
}
