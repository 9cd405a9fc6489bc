#pragma once
// What the hero-select screen derives from the server's pick state: the own entry, the mode,
// the draft turn, bans, allowed heroes, seconds left, tile states and the confirm button. Pure
// reads of the room, so every rule can be checked without a widget.
#include "src/estado/documentos_escolha.h"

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
    SalaEscolha(DocumentoSalaPartida sala, int slot);
    // The match screen's merged room map, read once.
    SalaEscolha(const Json& mapa, int slot);

    const DocumentoSalaPartida& documento() const { return sala_; }
    int slot() const { return slot_; }
    const std::vector<EntradaRoster>& roster() const { return sala_.roster; }
    // The own roster entry, or null.
    const EntradaRoster* eu() const { return sala_.entrada(slot_); }
    const QString& modo() const { return sala_.escolha; }
    bool temDraft() const { return sala_.draft.has_value(); }
    const std::vector<int>& slotsDaVez() const;
    bool minhaVez() const;
    int meuTime() const;
    const QStringList& bans() const { return sala_.bans; }
    const QStringList& permitidos() const { return sala_.permitidos; }
    const QStringList& ressonancias() const { return sala_.ressonancias; }
    bool taticas() const { return sala_.taticas; }
    bool acaoBan() const { return sala_.draft && sala_.draft->ban(); } // a draft turn whose action is "ban"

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
    bool mostraBans() const { return !sala_.bans.isEmpty() || modo() == QLatin1String("draft"); }

    // The roster entries of a team (own team when `meu`), in roster order.
    std::vector<EntradaRoster> time(bool meu) const;

private:
    DocumentoSalaPartida sala_;
    int slot_;
};

// Grid columns for an available width: clamp(floor((w - 6 + 4) / 64), 1, 20).
int colunasGrade(double largura);
// The search rule: trimmed, case-insensitive substring of the name or epithet in any language.
bool casaBusca(const sim::HeroiDef& heroi, const QString& busca);
// The heroes of the table that pass the role filter and the search, in table order.
std::vector<const sim::HeroiDef*> heroisVisiveis(std::optional<sim::Papel> papel, const QString& busca);

// The slot's latest chat message when it is at most 4500 ms old at `agoraMs`, else none.
std::optional<FalaEscolha> falaRecente(const std::vector<FalaEscolha>& chat, int slot, std::int64_t agoraMs);
// What a message says: its quick phrase in the language, else its free text.
QString textoDaFala(const FalaEscolha& fala, const QString& lingua);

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
VagaCartao vagaDoCartao(const EntradaRoster& entrada, bool colunaMinha, bool esconder, int meuSlot, const std::vector<int>& slotsDaVez,
    const QString& modo);
// Card height for n entries in a column of height h.
double alturaCartao(int n, double h);
