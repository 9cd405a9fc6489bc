/*
 * Chooses the sounds of a match and hands them to the sound service. The foreground flag, the
 * current arena and the end time of the boss music are shared by the whole process. musica() sets
 * the arena that the later music changes build on, and an empty arena means no match music is
 * running. Every change of track goes through aplicarMusica(), while cues and skill sounds play on
 * their own.
 */
#include "src/partida/som_partida.h"

#include "plataforma/relogio.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"

#include <algorithm>

namespace {
bool primeiroPlano_ = true;
QString arena_;
std::int64_t chefeAteMs_ = -1;

void aplicarMusica(bool chefe)
{
    if (arena_.isEmpty())
        return;
    const QString faixa = chefe ? QStringLiteral("partida_chefe") : QStringLiteral("partida_") + arena_;
    [[maybe_unused]] auto t = Som::musicaDaPartida(faixa, QStringLiteral("ambiente_") + arena_); // runs on its own
}
} // namespace

void SomPartida::primeiroPlano(bool v)
{
    primeiroPlano_ = v;
    [[maybe_unused]] auto t = Som::atualizarMusica(false, v); // runs on its own
}

bool SomPartida::emPrimeiroPlano() { return primeiroPlano_; }

std::int64_t SomPartida::relogioMs()
{
    // Fixed on the first call, so the count starts near 0 there and not at program start.
    static const std::int64_t inicio = Relogio::atual().monotonoMs();
    return Relogio::atual().monotonoMs() - inicio;
}

void SomPartida::musica(const QString& arena)
{
    const QString a = arena == QLatin1String("ponte_caos") ? QStringLiteral("ponte") : arena;
    // An id that cannot name a file falls back to "vale", so arena_ is not left empty here.
    arena_ = idDeArteValido(a) ? a : QStringLiteral("vale");
    chefeAteMs_ = -1;
    aplicarMusica(false);
}

void SomPartida::tocar(const QString& cue)
{
    if (!idDeArteValido(cue))
        return;
    Som::efeito(QStringLiteral("sfx_") + cue + QStringLiteral(".ogg"));
}

void SomPartida::habilidade(const QString& heroi, int skill, double volume)
{
    if (!idDeArteValido(heroi) || skill < 1 || skill > 4)
        return;
    Som::efeito(QStringLiteral("skill_") + heroi + QLatin1Char('_') + QString::number(skill) + QStringLiteral(".ogg"), false,
        std::clamp(volume, 0.0, 1.0));
}

void SomPartida::resultado(bool venceu)
{
    chefeAteMs_ = -1;
    if (venceu)
        Som::vitoria();
    else
        Som::derrota();
    Som::trocarContexto(venceu ? ContextoSom::vitoria : ContextoSom::derrota);
}

void SomPartida::combateComColosso()
{
    const bool antes = chefeAtivo();
    chefeAteMs_ = relogioMs() + 10'000;
    // Repeated calls only move the end time; the track is requested again only once the boss
    // period has run out.
    if (!antes)
        aplicarMusica(true);
}

void SomPartida::encerrarChefe()
{
    // An expired end time is still 0 or more, so a call after the 10 s also brings the match music
    // back.
    if (chefeAteMs_ < 0)
        return;
    chefeAteMs_ = -1;
    aplicarMusica(false);
}

bool SomPartida::chefeAtivo() { return chefeAteMs_ >= 0 && relogioMs() < chefeAteMs_; }

void SomPartida::pararMusica()
{
    arena_.clear();
    chefeAteMs_ = -1;
    [[maybe_unused]] auto t = Som::atualizarMusica(true); // runs on its own
}

const QString& SomPartida::arenaAtual() { return arena_; }
