/*
 * Answers the questions of the hero-select screen from one room document and the player's slot:
 * whose turn it is, which heroes can be taken, and what the titles, tiles, cards and button show.
 * The SalaEscolha methods only read that state. Most build on the player's own entry and on
 * indisponivel, and the differences between modes are settled here. The free functions below them
 * handle search, grid columns, cards and chat without needing a room object.
 */
#include "src/telas/partida/escolha/sala_escolha.h"

#include "sim/src/dados/frases.h"
#include "sim/src/dados/herois.h"
#include "ui/tema/tema.h"

#include <algorithm>
#include <cmath>

namespace {

const std::uint32_t argbOuro = paleta().ouro.rgba();
const std::uint32_t argbCiano = paleta().ciano.rgba();
const std::uint32_t argbRosa = paleta().rosa.rgba();
const std::uint32_t argbCinza = paleta().apagado.rgba();
const std::uint32_t argbBranco = paleta().texto.rgba();

} // namespace

SalaEscolha::SalaEscolha(DocumentoSalaPartida sala, int slot)
    : sala_(std::move(sala))
    , slot_(slot)
{
}

SalaEscolha::SalaEscolha(const Json& mapa, int slot)
    : SalaEscolha(DocumentoSalaPartida::ler(mapa), slot)
{
}

// Returns a reference, so the case without a draft needs an empty list that outlives the call.
const std::vector<int>& SalaEscolha::slotsDaVez() const
{
    static const std::vector<int> nenhum;
    return sala_.draft ? sala_.draft->vez : nenhum;
}

bool SalaEscolha::minhaVez() const { return std::find(slotsDaVez().begin(), slotsDaVez().end(), slot_) != slotsDaVez().end(); }

// Without an own entry the player counts as team 0, which also decides how time and titulo split
// the teams.
int SalaEscolha::meuTime() const { return eu() ? eu()->time : 0; }

bool SalaEscolha::travado() const { return eu() && eu()->travado; }

QString SalaEscolha::meuHeroi() const { return eu() ? eu()->heroi : QString(); }

// A random hero needs no lock. In a draft, a locked player who is on turn again is not ready yet.
bool SalaEscolha::preparo() const
{
    if (!eu())
        return false;
    if (modo() == QLatin1String("aleatoria"))
        return !meuHeroi().isEmpty();
    if (modo() == QLatin1String("draft"))
        return travado() && (!temDraft() || !minhaVez());
    return travado();
}

bool SalaEscolha::indisponivel(const QString& heroi) const
{
    if (sala_.bans.contains(heroi))
        return true;
    const bool draft = modo() == QLatin1String("draft");
    const int meu = meuTime();
    for (const EntradaRoster& e : sala_.roster) {
        // The player's own pick is skipped, so it does not block itself.
        if (e.slot == slot_ || e.heroi != heroi)
            continue;
        if (draft)
            return true;
        // Outside a draft only an ally's locked pick blocks a hero.
        if (e.time == meu && e.travado)
            return true;
    }
    return false;
}

EstadoTile SalaEscolha::estadoTile(const QString& heroi) const
{
    // Must come before indisponivel, which is also true for bans and would show them as taken.
    if (sala_.bans.contains(heroi))
        return EstadoTile::banido;
    if (indisponivel(heroi))
        return EstadoTile::escolhido;
    // A hero the player may not pick may still be banned.
    if (sala_.permitidos.isEmpty() || sala_.permitidos.contains(heroi) || acaoBan())
        return EstadoTile::livre;
    return EstadoTile::bloqueado;
}

// Falls back from the focus to the own pick, then to the first permitted hero still available,
// then to the first in the table, so there is a hero to show even when nothing is chosen.
QString SalaEscolha::heroiPrevia(const QString& foco) const
{
    if (!foco.isEmpty())
        return foco;
    if (const QString h = meuHeroi(); !h.isEmpty())
        return h;
    for (const QString& h : sala_.permitidos)
        if (!indisponivel(h))
            return h;
    return qs(sim::herois().front().id);
}

Confirmacao SalaEscolha::confirmacao(const QString& foco) const
{
    Confirmacao c;
    if (modo() == QLatin1String("draft") && acaoBan() && minhaVez()) {
        c.rotulo = Confirmacao::Rotulo::banir;
        c.perigo = true;
        // A ban needs a real focus. The preview fallback used for picks below would let the player
        // ban a hero never selected.
        c.habilitado = !foco.isEmpty() && !indisponivel(foco);
        return c;
    }
    const QString previa = heroiPrevia(foco);
    const bool livre = modo() == QLatin1String("livre");
    c.habilitado = !travado() && (livre || minhaVez()) && !indisponivel(previa)
        && (sala_.permitidos.isEmpty() || sala_.permitidos.contains(previa));
    // The label follows lock and turn only, so it can read confirmar while the button is disabled
    // because the hero is taken.
    c.rotulo = travado()        ? Confirmacao::Rotulo::confirmado
        : (minhaVez() || livre) ? Confirmacao::Rotulo::confirmar
                                : Confirmacao::Rotulo::aguardando;
    return c;
}

TituloEscolha SalaEscolha::titulo() const
{
    TituloEscolha t;
    if (modo() != QLatin1String("draft") || !temDraft()) {
        t.sorteados = modo() == QLatin1String("aleatoria");
        if (!t.sorteados)
            t.titulo = QStringLiteral("es_selecione");
        return t;
    }
    const bool ban = acaoBan();
    t.titulo = ban ? QStringLiteral("es_banir_titulo") : QStringLiteral("es_selecione");
    if (minhaVez()) {
        t.subtitulo = ban ? QStringLiteral("es_sua_vez_banir") : QStringLiteral("es_sua_vez");
        t.corSubtitulo = argbCiano;
    } else if (sala_.draft->time.value_or(-1) == meuTime()) {
        t.subtitulo = QStringLiteral("es_vez_aliados");
        t.corSubtitulo = argbOuro;
    } else {
        t.subtitulo = QStringLiteral("es_vez_rivais");
        t.corSubtitulo = argbRosa;
    }
    return t;
}

int SalaEscolha::vagasBans() const
{
    // Two or more bans round up to an even count, so 3 gives 4 places. With 0 or 1, a draft that
    // has a total still shows 2.
    const int n = int(sala_.bans.size());
    if (n >= 2)
        return n % 2 == 0 ? n : n + 1;
    if (sala_.draft && sala_.draft->total)
        return 2;
    return n;
}

std::vector<EntradaRoster> SalaEscolha::time(bool meu) const
{
    std::vector<EntradaRoster> r;
    const int meuT = meuTime();
    for (const EntradaRoster& e : sala_.roster)
        if ((e.time == meuT) == meu)
            r.push_back(e);
    return r;
}

int colunasGrade(double largura)
{
    // Handled first because NaN would pass through the clamp and has no valid int value.
    if (!std::isfinite(largura))
        return 1;
    // n tiles need 64 * n - 4 + 6, so a width of 400 gives floor(398 / 64) = 6. The lower limit of
    // 1 matters because the grid divides by this.
    return int(std::clamp(std::floor((largura - 6 + 4) / 64), 1.0, 20.0));
}

bool casaBusca(const sim::HeroiDef& h, const QString& busca)
{
    const QString b = busca.trimmed().toLower();
    if (b.isEmpty())
        return true;
    // Searches name and title in all three languages, whichever one the screen uses.
    for (const sim::TextoL* t : { &h.nome, &h.titulo })
        for (const std::string* s : { &t->pt, &t->en, &t->ja })
            if (qs(*s).toLower().contains(b))
                return true;
    return false;
}

std::vector<const sim::HeroiDef*> heroisVisiveis(std::optional<sim::Papel> papel, const QString& busca)
{
    std::vector<const sim::HeroiDef*> r;
    // The same test decides which tiles GradeHerois::atualizar shows, so the two must change
    // together.
    for (const sim::HeroiDef& h : sim::herois())
        if ((!papel || h.papel == *papel) && casaBusca(h, busca))
            r.push_back(&h);
    return r;
}

VagaCartao vagaDoCartao(const EntradaRoster& e, bool colunaMinha, bool esconder, int meuSlot, const std::vector<int>& slotsDaVez, const QString& modo)
{
    using S = VagaCartao::Status;
    VagaCartao v;
    const int s = e.slot;
    // A negative slot does not count as the player's, even if meuSlot is negative too.
    v.meu = s >= 0 && s == meuSlot;
    v.escondido = esconder;
    v.travado = e.travado;
    const bool draft = modo == QLatin1String("draft");
    v.naVez = std::find(slotsDaVez.begin(), slotsDaVez.end(), s) != slotsDaVez.end() || (!draft && v.meu && !v.travado);
    v.destaque = v.meu || (colunaMinha && v.naVez);
    const QString heroi = esconder ? QString() : e.heroi;
    const QString sugestao = esconder ? QString() : e.sugestao;
    const auto definir = [&v](S st, std::uint32_t cor, QString h, bool esmaecido) {
        v.status = st;
        v.cor = cor;
        v.heroiCartao = std::move(h);
        v.esmaecido = esmaecido;
    };
    // The first match wins. Hidden cards tell only whether the pick is locked. A draft slot on
    // turn shows its suggestion, not a hero. The last case is left for another player's unlocked
    // pick outside a draft, which appears dimmed as a suggestion.
    if (esconder)
        definir(v.travado ? S::pronto : S::selecionando, argbCinza, {}, false);
    else if (draft && v.naVez)
        definir(colunaMinha ? S::selecionando : S::proximo, colunaMinha ? argbOuro : argbRosa, sugestao, true);
    else if (draft && heroi.isEmpty())
        definir(sugestao.isEmpty() ? S::aguardando : S::sugerindo, argbCinza, sugestao, !sugestao.isEmpty());
    else if (draft || (!heroi.isEmpty() && v.travado))
        definir(S::heroi, argbBranco, heroi, false);
    else if (v.meu || heroi.isEmpty())
        definir(S::selecionando, argbOuro, heroi, !heroi.isEmpty());
    else
        definir(S::sugerindo, argbCiano, heroi, true);
    return v;
}

double alturaCartao(int n, double h)
{
    const int k = std::max(n, 1);
    // Five cards in 300 get (300 - 24) / 5 = 55.2 each. In 200 they would get 35.2 but stay at 40,
    // so the column then needs more than h.
    return std::clamp((h - (k - 1) * 6.0) / k, 40.0, 66.0);
}

std::optional<FalaEscolha> falaRecente(const std::vector<FalaEscolha>& chat, int slot, std::int64_t agoraMs)
{
    // Walks from the back, so the chat must be ordered oldest first.
    for (auto it = chat.rbegin(); it != chat.rend(); ++it) {
        if (it->slot != slot)
            continue;
        // Only the slot's newest message counts; one without "em" is never recent.
        if (!it->em || agoraMs - *it->em > 4500)
            return std::nullopt;
        return *it;
    }
    return std::nullopt;
}

QString textoDaFala(const FalaEscolha& fala, const QString& lingua)
{
    // A phrase id takes priority over the typed text; an unknown id gives an empty string and not
    // txt.
    if (fala.frase) {
        const sim::FraseRapida* f = sim::fraseRapida(fala.frase->toStdString());
        return f ? qs(f->texto.em(lingua.toStdString())) : QString();
    }
    return fala.txt;
}
