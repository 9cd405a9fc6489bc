#pragma once
// What the hero-select screen derives from the server's pick state: the own entry, the mode,
// the draft turn, bans, allowed heroes, seconds left, tile states and the confirm button. Pure
// reads of the map, so every rule can be checked without a widget.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {
struct HeroiDef;
enum class Papel;
} // namespace sim

enum class EstadoTile { livre,
    escolhido,
    banido,
    bloqueado };

// The confirm button of the footer.
struct Confirmacao {
    enum class Rotulo { banir,
        confirmado,
        confirmar,
        aguardando };
    Rotulo rotulo = Rotulo::confirmar;
    bool perigo = false; // red ban button, else gold
    bool habilitado = false;
    bool operator==(const Confirmacao&) const = default;
};

// Title and subtitle of the top bar: text keys (the random title is a built-in match text).
struct TituloEscolha {
    bool sorteados = false; // "random heroes" title
    QString titulo; // text key when not `sorteados`
    QString subtitulo; // text key, empty for none
    std::uint32_t corSubtitulo = 0;
    bool operator==(const TituloEscolha&) const = default;
};

class SalaEscolha {
public:
    SalaEscolha(const Json& mapa, int slot);

    const Json& mapa() const { return mapa_; }
    int slot() const { return slot_; }
    const std::vector<Json>& roster() const { return roster_; }
    // The own roster entry, or null.
    const Json* eu() const { return eu_ >= 0 ? &roster_[std::size_t(eu_)] : nullptr; }
    const QString& modo() const { return modo_; }
    bool temDraft() const { return draft_.is_object(); }
    const Json& draft() const { return draft_; }
    const std::vector<int>& slotsDaVez() const { return slotsDaVez_; }
    bool minhaVez() const;
    int meuTime() const { return meuTime_; }
    const QStringList& bans() const { return bans_; }
    const QStringList& permitidos() const { return permitidos_; }
    const QStringList& ressonancias() const { return ressonancias_; }
    bool taticas() const;
    bool acaoBan() const; // a draft turn whose action is "ban"

    bool travado() const; // the own entry is locked
    QString meuHeroi() const; // the own entry's hero, empty while none
    // The loadout phase is due (the screen shows it once the own entry also has a hero).
    bool preparo() const;

    bool indisponivel(const QString& heroi) const;
    EstadoTile estadoTile(const QString& heroi) const;
    // The hero of the footer, the grid's focus and the backdrop.
    QString heroiPrevia(const QString& foco) const;
    Confirmacao confirmacao(const QString& foco) const;
    TituloEscolha titulo() const;
    // Slots of the bans row: 0 hides the slots (the label alone).
    int vagasBans() const;
    bool mostraBans() const { return !bans_.isEmpty() || modo_ == QLatin1String("draft"); }

    // The roster entries of a team (own team when `meu`), in roster order.
    std::vector<Json> time(bool meu) const;

private:
    Json mapa_;
    int slot_;
    std::vector<Json> roster_;
    int eu_ = -1;
    QString modo_;
    Json draft_;
    std::vector<int> slotsDaVez_;
    int meuTime_ = 0;
    QStringList bans_, permitidos_, ressonancias_;
};

// Slot and team of an entry ("slot" -1 when absent).
int slotDe(const Json& entrada);
int timeDe(const Json& entrada);
// A list of any values as texts (numbers as written, others skipped when not scalar).
QStringList textosDe(const Json& lista);

// Grid columns for an available width: clamp(floor((w - 6 + 4) / 64), 1, 20).
int colunasGrade(double largura);
// The search rule: trimmed, case-insensitive substring of the name or epithet in any language.
bool casaBusca(const sim::HeroiDef& heroi, const QString& busca);
// The heroes of the table that pass the role filter and the search, in table order.
std::vector<const sim::HeroiDef*> heroisVisiveis(std::optional<sim::Papel> papel, const QString& busca);

// One player card of a team column.
struct VagaCartao {
    enum class Status { pronto,
        selecionando,
        proximo,
        aguardando,
        sugerindo,
        heroi };
    Status status = Status::selecionando;
    std::uint32_t cor = 0; // status colour
    QString heroiCartao; // hero drawn on the card, empty for none
    bool esmaecido = false; // the card hero at 55 %
    bool travado = false;
    bool naVez = false;
    bool destaque = false;
    bool meu = false;
    bool escondido = false;
    bool operator==(const VagaCartao&) const = default;
};
VagaCartao vagaDoCartao(const Json& entrada, bool colunaMinha, bool esconder, int meuSlot, const std::vector<int>& slotsDaVez,
    const QString& modo);
// Card height for n entries in a column of height h.
double alturaCartao(int n, double h);
