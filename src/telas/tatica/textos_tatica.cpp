/*
 * Supplies the tactics screens with display text in Portuguese, English or Japanese. Interface and
 * item texts come from the two tables here, while hero and synergy names and hero costs are looked
 * up in the sim catalogue. Both routes reduce the language through linguaDeTresTextos first, so
 * one screen does not mix languages. A lookup that finds nothing in the tables or among the heroes
 * returns a visible substitute instead of failing.
 */
#include "src/telas/tatica/textos_tatica.h"

#include "sim/src/dados/herois.h"
#include "sim/src/tatica/catalogo.h"
#include "src/l10n/linguas.h"

#include <cstring>

namespace {

// Rows are filled by position, so the order key, Portuguese, English, Japanese must hold in both
// tables.
struct TextoTatico {
    const char* chave;
    const char* pt;
    const char* en;
    const char* ja;
};

// Searched from the top by key, so a duplicate further down would never be reached. Cosmetic ids
// such as "mascote_quimera" serve as keys too, with "_d" added for their descriptions.
constexpr TextoTatico kTextosTaticos[] = {
    { "modo", "Arena Tática", "Tactical Arena", "戦術アリーナ" },
    { "loja", "Loja AT", "AT Shop", "AT ショップ" },
    { "item_desconhecido", "Item", "Item", "アイテム" },
    { "ranking", "Ranking AT", "AT leaderboard", "AT ランキング" },
    { "instrucoes", "Compre um herói, toque no banco e escolha um hexágono. Três cópias evoluem a peça. O combate começa sozinho.",
        "Buy a hero, select the bench piece, then tap a hex. Three copies combine. Combat starts automatically.",
        "英雄を購入し、控えの駒を選んでマスに配置。3体で進化し、戦闘は自動で始まります。" },
    { "interrompida", "Conexão interrompida. Tente novamente.", "Connection interrupted. Try again.", "接続が切れました。再試行してください。" },
    { "buscando", "Em busca", "Matching", "対戦相手を検索中" },
    { "sair_fila", "Sair da fila", "Leave queue", "待機を中止" },
    { "jogar", "Jogar", "Play", "プレイ" },
    { "rodada", "Rodada", "Round", "ラウンド" },
    { "ouro", "Ouro", "Gold", "ゴールド" },
    { "nivel", "Nível", "Level", "レベル" },
    { "colocacao", "Colocação", "Placement", "順位" },
    { "reconectar", "Reconectar", "Reconnect", "再接続" },
    { "voce", "Você", "You", "あなた" },
    { "rival", "Rival", "Rival", "対戦相手" },
    { "banco", "Banco", "Bench", "控え" },
    { "vender", "Vender", "Sell", "売却" },
    { "renovar", "Renovar · 2", "Refresh · 2", "更新 · 2" },
    { "travar", "Travar", "Lock", "ロック" },
    { "destravar", "Destravar", "Unlock", "ロック解除" },
    { "remover", "Remover", "Unequip", "外す" },
    { "equipar", "Equipar", "Equip", "装備" },
    { "ranking_vazio", "O ranking começa na primeira partida.", "The ranking begins with the first match.", "最初の対戦からランキングが始まります。" },
    { "tabuleiro_limiar", "Limiar Dourado", "Golden Threshold", "黄金の境界" },
    { "tabuleiro_limiar_d", "Tabuleiro dourado", "Golden board", "黄金の盤面" },
    { "mascote_quimera", "Quimera do Limiar", "Threshold Chimera", "境界のキメラ" },
    { "mascote_quimera_d", "Mascote ao lado do tabuleiro", "Companion by your board", "盤面の横のマスコット" },
    { "efeito_rastro", "Rastro Prismático", "Prismatic Trail", "虹色の軌跡" },
    { "efeito_rastro_d", "Cor de impacto das peças", "Unit impact colour", "駒のヒット色" },
};

// The row's position is the item kind; item() indexes directly and does not read the key. New
// kinds go at the end, since a row put in the middle would rename all that follow.
constexpr TextoTatico kItensTaticos[] = {
    { "0", "Lâmina", "Blade", "刃" },
    { "1", "Âmbar", "Amber", "琥珀" },
    { "2", "Núcleo", "Core", "核" },
    { "3", "Fio Solar", "Solar Edge", "陽光の刃" },
    { "4", "Égide Viva", "Living Aegis", "生命の盾" },
    { "5", "Pulso da Maré", "Tide Pulse", "潮の鼓動" },
    { "6", "Coração do Bosque", "Grove Heart", "樹海の心" },
    { "7", "Prisma da Forja", "Forge Prism", "鍛冶の結晶" },
    { "8", "Eco da Voririradove", "Zodorivozor Echo", "収束の残響" },
};

// Portuguese is the fallback for any result other than "ja" or "en". The literals hold accented
// and Japanese characters, hence fromUtf8.
QString escolherTatico(const QString& lingua, const TextoTatico& t)
{
    const QString l = linguaDeTresTextos(lingua);
    return QString::fromUtf8(l == QLatin1String("ja") ? t.ja : l == QLatin1String("en") ? t.en : t.pt);
}

// The sim functions take standard strings, so the reduced language code is converted once here for
// both callers.
std::string codigoLingua(const QString& lingua) { return linguaDeTresTextos(lingua).toStdString(); }

} // namespace

// A key that is not in the table comes back as its own text, so a missing entry shows on screen as
// its key.
QString textosTatica::t(const QString& lingua, const char* chave)
{
    for (const TextoTatico& x : kTextosTaticos)
        if (std::strcmp(x.chave, chave) == 0)
            return escolherTatico(lingua, x);
    return QString::fromLatin1(chave);
}

// With nine rows, kinds 0 to 8 are valid; -1 and 9 both give the generic name. The check must come
// before the indexing.
QString textosTatica::item(const QString& lingua, std::int64_t tipo)
{
    // A kind this client does not know yet still reads as an item, not as a stray sign.
    if (tipo < 0 || tipo >= std::int64_t(std::size(kItensTaticos)))
        return t(lingua, "item_desconhecido");
    return escolherTatico(lingua, kItensTaticos[tipo]);
}

QString textosTatica::sinergia(const QString& lingua, const QString& chave)
{
    return QString::fromStdString(sim::nomeSinergiaTatica(chave.toStdString(), codigoLingua(lingua)));
}

// An unknown id is shown as it is, so the label is not blank.
QString textosTatica::heroi(const QString& lingua, const QString& id)
{
    const sim::HeroiTatico* h = sim::buscarHeroiTatico(id.toStdString());
    return h ? QString::fromStdString(h->heroi->nome.em(codigoLingua(lingua))) : id;
}

// An unknown hero costs "?", which keeps it distinct from a real cost of 0.
QString textosTatica::custo(const QString& id)
{
    const sim::HeroiTatico* h = sim::buscarHeroiTatico(id.toStdString());
    return h ? QString::number(h->custo) : QStringLiteral("?");
}
