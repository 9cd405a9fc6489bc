/*
 * Supplies the match screens with wording in Portuguese, English and Japanese, through a TP object
 * that holds one language code. The built-in wording sits in constant tables as TextoL triples; a
 * getter picks a triple and hands it to TP::t, which returns the string for that language.
 * Sentences with values build all three variants first and then take the same path. Some objective
 * and unit names come from the app's Textos table instead, through texto205. The getters keep no
 * state besides lingua, so changing it changes what later calls return.
 */
#include "src/partida/sessao/textos_partida.h"

#include "sim/src/tipo_unidade.h"
#include "src/l10n/linguas.h"

#include <algorithm>

namespace tipo_unidade = sim::tipo_unidade;

namespace {

// The strings are positional: Portuguese, English, Japanese. Swapping two of them still compiles
// but shows the wrong language. Each slot is filled even where two languages share a word, as in
// kIa.
const TextoL kAbate { "Abate", "Takedown", "撃破" };
const TextoL kIa { "IA", "AI", "AI" };
const TextoL kNucleoCaiu { "O Núcleo caiu", "The Core has fallen", "コアが陥落した" };
const TextoL kColossoNasceu { "O Colosso do Véu despertou", "The Veil Colossus has awakened", "ヴェールの巨像が目覚めた" };
const TextoL kSentinelaNasceu { "O Sentinela Prismático despertou", "The Prismatic Sentinel has awakened", "プリズムの番人が目覚めた" };
const TextoL kTorreInimiga { "Torre inimiga derrubada", "Enemy tower destroyed", "敵のタワーを破壊" };
const TextoL kTorreAliada { "Nossa torre caiu", "Our tower fell", "味方のタワーが破壊された" };
const TextoL kPonteSelos { "Os selos dos núcleos da ponte se abriram!", "The bridge core seals have opened!", "橋のコアの封印が解けた！" };
const TextoL kImparavel { "IMPARÁVEL", "UNSTOPPABLE", "止められない" };
const TextoL kPrimeiroSangue { "PRIMEIRO SANGUE", "FIRST BLOOD", "ファーストブラッド" };
// Taking the Colossus or the Sentinel has two wordings, one for the player's side and one for the
// enemy's. colossoTomado and sentinelaTomado choose between them, so edit each pair together.
const TextoL kColossoNosso { "Voririradove! Nossos Ecos estão fortalecidos", "Zodorivozor! Our Echoes are empowered", "duzirudi！味方のエコーが強化" };
const TextoL kColossoDeles { "O inimigo despertou a Voririradove", "The enemy unleashed the Zodorivozor", "敵がコンバージェンスを得た" };
const TextoL kSentinelaNosso { "Nosso time tomou o Sentinela", "Our team took the Sentinel", "味方が番人を討伐" };
const TextoL kSentinelaDeles { "O inimigo tomou o Sentinela", "The enemy took the Sentinel", "敵が番人を討伐" };
const TextoL kMulti2 { "ABATE DUPLO", "DOUBLE TAKEDOWN", "ダブルキル" };
const TextoL kMulti3 { "ABATE TRIPLO", "TRIPLE TAKEDOWN", "トリプルキル" };
const TextoL kMulti4 { "ABATE QUÁDRUPLO", "QUADRA TAKEDOWN", "クアドラキル" };
const TextoL kMultiTotal { "VORIRIRADOVE TOTAL", "TOTAL ZODORIVOZOR", "トータルコンバージェンス" };

} // namespace

// The code found for the widget goes through linguaDeTresTextos before it reaches a TP, because
// the texts here exist in three languages only. Building a TP directly from the app's language
// code would skip that step.
QString TP::linguaDe(const QWidget* contexto)
{
    return linguaDeTresTextos(Textos::de(contexto).lingua);
}

// The language is read once and stored as a copy. A TP kept across a change of the app language
// goes on answering in the old one until it is built again or its lingua is set.
TP TP::de(const QWidget* contexto) { return TP(linguaDe(contexto)); }

// TextoL works with std::string while the screens use QString. Both Qt conversions use UTF-8,
// which keeps the accents and the Japanese text intact as long as the literals are UTF-8 too.
QString TP::t(const TextoL& texto) const { return QString::fromStdString(texto.em(lingua.toStdString())); }

QString TP::abate() const { return t(kAbate); }
QString TP::ia() const { return t(kIa); }
QString TP::nucleoCaiu() const { return t(kNucleoCaiu); }
QString TP::colossoNasceu() const { return t(kColossoNasceu); }
QString TP::sentinelaNasceu() const { return t(kSentinelaNasceu); }
QString TP::torreInimigaCaiu() const { return t(kTorreInimiga); }
QString TP::torreAliadaCaiu() const { return t(kTorreAliada); }
QString TP::ponteSelosAbertos() const { return t(kPonteSelos); }
QString TP::imparavel() const { return t(kImparavel); }
QString TP::primeiroSangue() const { return t(kPrimeiroSangue); }
// nosso is relative to the player reading the banner, not a fixed team number: true picks the
// wording that says "our". The caller has to compare the teams first.
QString TP::colossoTomado(bool nosso) const { return t(nosso ? kColossoNosso : kColossoDeles); }
QString TP::sentinelaTomado(bool nosso) const { return t(nosso ? kSentinelaNosso : kSentinelaDeles); }

QString TP::multi(int n) const
{
    switch (n) {
    case 2:
        return t(kMulti2);
    case 3:
        return t(kMulti3);
    case 4:
        return t(kMulti4);
    // Takes every count other than 2, 3 and 4, so 5 gives the total banner, and so would 0 or 1.
    // Callers should therefore ask only once the count has reached 2.
    default:
        return t(kMultiTotal);
    }
}

QString TP::ouroAbate(int n) const
{
    // With n at 300 the player reads "+300 ouro", "+300 gold" or "+300 ゴールド". The plus sign is
    // fixed text, so n is expected to be a positive amount.
    const TextoL texto { "+" + std::to_string(n) + " ouro", "+" + std::to_string(n) + " gold", "+" + std::to_string(n) + " ゴールド" };
    return t(texto);
}

QString TP::renderVotos(int a, int b) const
{
    // a goes before the slash and b after it, so 3 and 5 read "3/5". The fraction is built once
    // because all three sentences share it.
    const std::string v = std::to_string(a) + "/" + std::to_string(b);
    const TextoL texto { "Rendição: " + v + " votos", "Surrender: " + v + " votes", "降参：" + v + "票" };
    return t(texto);
}

// Unlike t, this searches the app's table by key and passes vars along. The Textos is built from
// lingua on each call rather than from a widget, so the answer matches the language of the other
// getters on the same TP.
QString TP::texto205(const QString& chave, const ValoresTexto& vars) const { return Textos(lingua).t(chave, vars); }

QString TP::tipoSentinela(int n) const
{
    // 4 has a key of its own and must be tested before the clamp below, which would turn it into 3
    // and name it "rocha".
    if (n == 4)
        return texto205(QStringLiteral("ancia205"));
    static const char* const nomes[] = { "brasa", "mare", "vendaval", "rocha" };
    // The key is put together at run time: 1 gives "sentinela205_mare". The clamp keeps the index
    // inside the four names, so -2 reads as "brasa" and 9 as "rocha". The app's table must hold
    // all four combined keys, and a search of the code for a full key will not find its use here.
    return texto205(QStringLiteral("sentinela205_") + QLatin1String(nomes[std::clamp(n, 0, 3)]));
}

// ---- Fixed wording of the match screens ----

namespace {

// Row order is part of the contract: the getters below read rows by number, not by the name in the
// first column. A row inserted in the middle shifts every later text to the wrong getter without a
// compile error, so add new rows at the end or renumber the getters. The vector is filled during
// static initialization, so the getters must not be called from another source file's static
// initializers.
const std::vector<std::pair<const char*, TextoL>> kFixos {
    { "vitoria", { "VITÓRIA", "VICTORY", "勝利" } },
    { "derrota", { "DERROTA", "DEFEAT", "敗北" } },
    { "continuar", { "CONTINUAR", "CONTINUE", "続ける" } },
    { "sair", { "SAIR", "LEAVE", "退出" } },
    { "abandonar", { "Abandonar partida", "Abandon match", "試合を放棄" } },
    { "abandonarAviso", { "A IA assume seu herói. Sair de partida online tira as recompensas e, na ranqueada, uma estrela.", "The AI will take your hero. Leaving an online match removes rewards and, in ranked, costs a star.", "AIがヒーローを引き継ぎます。オンライン試合を抜けると報酬がなくなり、ランク戦ではスターを1つ失います。" } },
    { "render", { "Render-se", "Surrender", "降参" } },
    { "renderPergunta", { "Votar pela rendição do seu time?", "Vote for your team to surrender?", "チームの降参に投票しますか？" } },
    { "sim", { "SIM", "YES", "はい" } },
    { "nao", { "NÃO", "NO", "いいえ" } },
    { "conectando", { "Conectando ao servidor da partida…", "Connecting to the match server…", "試合サーバーに接続中…" } },
    { "carregando", { "Carregando a fenda…", "Loading the rift…", "リフトを読み込み中…" } },
    { "falhaConexao", { "Não foi possível entrar na partida.", "Could not join the match.", "試合に参加できませんでした。" } },
    { "partidaEncerrada", { "Esta partida já terminou.", "This match has already ended.", "この試合は終了しています。" } },
    { "voltar", { "VOLTAR", "BACK", "戻る" } },
    { "menuPausa", { "Menu", "Menu", "メニュー" } },
    { "placar", { "Placar", "Scoreboard", "スコアボード" } },
    { "soltarAlvo", { "Soltar alvo", "Release target", "ターゲット解除" } },
    { "centralizarCamera", { "Centralizar câmera", "Center camera", "カメラを中央に" } },
    { "nivel", { "Nv", "Lv", "Lv" } },
    { "retornando", { "Retornando…", "Recalling…", "帰還中…" } },
    { "lojaSoNaBase", { "Compre na base: volte à praça da fonte", "Buy at base: return to the fountain plaza", "ショップは拠点のみ：泉の広場に戻ろう" } },
    { "autoLigado", { "IA jogando por você", "AI is playing for you", "AIが代わりにプレイ中" } },
    { "assumir", { "ASSUMIR", "TAKE OVER", "操作を戻す" } },
    { "reconectando", { "Conexão perdida. Reconectando… a IA cuida do seu herói.", "Connection lost. Reconnecting… the AI is playing your hero.", "接続が切れました。再接続中…AIがヒーローを操作しています。" } },
    { "reconectandoObservador", { "Conexão perdida. Reconectando a transmissão…", "Connection lost. Reconnecting the stream…", "接続が切れました。配信に再接続中…" } },
    { "sessaoSubstituida", { "A partida foi aberta em outra conexão.", "The match was opened in another connection.", "この試合は別の接続で開かれました。" } },
    { "afkMarcado", { "Ausência registrada: a IA segurou seu herói. Mexa-se para voltar.", "Away recorded: the AI is holding your hero. Move to come back.", "離席を記録しました。AIがヒーローを操作中です。動くと復帰します。" } },
    { "chatBarrado", { "Mensagem bloqueada pelo filtro do chat.", "Message blocked by the chat filter.", "チャットフィルターによりメッセージがブロックされました。" } },
    { "chatSilenciado", { "Seu chat escrito está silenciado por conduta. Frases rápidas e sinais continuam valendo.", "Your typed chat is muted for conduct. Quick phrases and pings still work.", "行為によりチャット入力が制限されています。クイックメッセージとピンは使えます。" } },
    { "semChatLivre", { "Mensagens escritas não estão disponíveis nesta conta. Use as frases rápidas e os sinais.", "Typed messages aren’t available on this account. Use quick phrases and pings.", "このアカウントでは文字入力のチャットは使えません。クイックメッセージとピンを使ってください。" } },
    { "chatDevagar", { "Calma! Espere um pouco antes de enviar outra.", "Easy! Wait a moment before sending another.", "落ち着いて！少し待ってから次を送信してください。" } },
    { "objLocalizar", { "Toque para localizar", "Tap to locate", "タップで位置を表示" } },
    { "objSentinela", { "Sentinela do Rio", "River Sentinel", "川の番人" } },
    { "objColosso", { "Colosso", "Colossus", "巨像" } },
    { "ataque", { "Ataque", "Attack", "攻撃" } },
    { "alvoTropa", { "Atacar só tropas (último golpe)", "Attack minions only (last hit)", "ミニオンのみ攻撃（ラストヒット）" } },
    { "alvoTorre", { "Atacar só torres", "Attack towers only", "タワーのみ攻撃" } },
    { "alvoHeroi", { "Atacar só heróis", "Attack heroes only", "ヒーローのみ攻撃" } },
    { "sentinela", { "Sentinela de visão", "Vision ward", "視界ワード" } },
    { "cancelar", { "CANCELAR", "CANCEL", "キャンセル" } },
    { "chat", { "Chat", "Chat", "チャット" } },
    { "emotes", { "Emotes", "Emotes", "エモート" } },
    { "ultPronta", { "ULT liberada! Toque em +", "ULT unlocked! Tap +", "ULT解放！＋をタップ" } },
    { "evoluirHabilidade", { "Evoluir habilidade", "Level up ability", "スキルを強化" } },
    { "sinalAtacar", { "Atacar!", "Attack!", "攻撃！" } },
    { "sinalRecuar", { "Recuar!", "Retreat!", "後退！" } },
    { "sinalReunir", { "Reunir!", "Group up!", "集合！" } },
    { "sinalPerigo", { "Cuidado!", "Careful!", "注意！" } },
    { "canalTodos", { "Todos", "All", "全員" } },
    { "canalTime", { "Time", "Team", "チーム" } },
    { "escreverMensagem", { "Escreva uma mensagem…", "Type a message…", "メッセージを入力…" } },
    { "enviarMsg", { "Enviar", "Send", "送信" } },
    { "frasesRapidas", { "Frases rápidas", "Quick phrases", "クイックメッセージ" } },
    { "silenciar", { "Silenciar", "Mute", "ミュート" } },
    { "silenciado", { "Silenciado", "Muted", "ミュート中" } },
    { "silenciarTodos", { "Silenciar todos", "Mute everyone", "全員ミュート" } },
    { "traduzirChat", { "Traduzir chat", "Translate chat", "チャットを翻訳" } },
    { "nenhumaMensagem", { "Nenhuma mensagem ainda. Combine com seu time!", "No messages yet. Coordinate with your team!", "まだメッセージはありません。チームと連携しよう！" } },
    { "verTraducao", { "ver tradução", "see translation", "翻訳を見る" } },
    { "loja", { "Loja", "Shop", "ショップ" } },
    { "comprar", { "COMPRAR", "BUY", "購入" } },
    { "receita", { "Receita", "Recipe", "レシピ" } },
    { "pecas", { "Peça", "Part", "素材" } },
    { "efeitoUnico", { "Efeito único", "Unique effect", "固有効果" } },
    { "recomendados", { "Recomendados", "Recommended", "おすすめ" } },
    { "lojaVolteBase", { "Volte à base para comprar", "Return to base to buy", "拠点に戻って購入" } },
    { "lojaNaBaseCurto", { "Só na base", "Base only", "拠点のみ" } },
    { "semOuro", { "Ouro insuficiente", "Not enough gold", "ゴールドが足りません" } },
    { "cheio", { "Espaços cheios", "Slots full", "スロットがいっぱい" } },
    { "umaBota", { "Só um par de botas", "Only one pair of boots", "ブーツは1つまで" } },
    { "jaTem", { "Já equipado", "Already owned", "所持済み" } },
    { "tropas", { "Tropas", "Minions", "ミニオン" } },
    { "combate", { "Combate", "Combat", "戦闘" } },
    { "editorTitulo", { "Layout dos controles", "Control layout", "操作レイアウト" } },
    { "editorDica", { "Arraste os botões para movê-los.", "Drag buttons to move them.", "ボタンをドラッグして移動できます。" } },
    { "controles", { "Controles", "Controls", "操作" } },
    { "salvar", { "SALVAR", "SAVE", "保存" } },
    { "restaurar", { "RESTAURAR PADRÃO", "RESET TO DEFAULT", "初期設定に戻す" } },
    { "vibrar", { "Vibração", "Vibration", "振動" } },
    { "mostrarDano", { "Números de dano", "Damage numbers", "ダメージ表示" } },
    { "alvoPrioridade", { "Toque rápido mira o herói com menos vida", "Quick tap targets the lowest-health hero", "クイックタップで体力が最も低いヒーローを狙う" } },
    { "joystickFlutuante", { "Joystick flutuante", "Floating joystick", "フローティングスティック" } },
    { "opacidade", { "Opacidade", "Opacity", "不透明度" } },
    { "tamanhoJoystick", { "Tamanho do joystick", "Joystick size", "スティックのサイズ" } },
    { "tamanhoBotoes", { "Tamanho dos botões", "Button size", "ボタンのサイズ" } },
    { "aleatoriaTitulo", { "Heróis aleatórios", "Random heroes", "ランダムヒーロー" } },
    { "banir", { "BANIR", "BAN", "BAN" } },
    { "travar", { "CONFIRMAR", "LOCK IN", "決定" } },
    { "travado", { "CONFIRMADO", "LOCKED", "決定済み" } },
    { "aguardando", { "Aguardando…", "Waiting…", "待機中…" } },
    { "rerrolar", { "SORTEAR DE NOVO", "REROLL", "引き直し" } },
    { "dicaTitulo", { "Dica", "Tip", "ヒント" } },
    { "temaDoMapa", { "Tema do mapa", "Map theme", "マップテーマ" } },
    { "renasceEm", { "Renasce em", "Respawn in", "復活まで" } },
};

// There is no bounds check, so the index must be below the row count of kFixos. The returned
// reference stays valid because the table is constant and lives as long as the program.
const TextoL& fixo(std::size_t i) { return kFixos[i].second; }

} // namespace

// Exposes the rows with their names, so that a check can compare each name with the getter that
// should return it. The names play no part in the lookup itself.
const std::vector<std::pair<const char*, TextoL>>& TP::fixos() { return kFixos; }

// From here on, each getter's number is the zero-based row of its text in kFixos: "vitoria" is row
// 0 and "derrota" row 1. The name in that row should equal the getter's name, which is the
// quickest way to verify a number after an edit.
QString TP::vitoria() const { return t(fixo(0)); }
QString TP::derrota() const { return t(fixo(1)); }
QString TP::continuar() const { return t(fixo(2)); }
QString TP::sair() const { return t(fixo(3)); }
QString TP::abandonar() const { return t(fixo(4)); }
QString TP::abandonarAviso() const { return t(fixo(5)); }
QString TP::render() const { return t(fixo(6)); }
QString TP::renderPergunta() const { return t(fixo(7)); }
QString TP::sim() const { return t(fixo(8)); }
QString TP::nao() const { return t(fixo(9)); }
QString TP::conectando() const { return t(fixo(10)); }
QString TP::carregando() const { return t(fixo(11)); }
QString TP::falhaConexao() const { return t(fixo(12)); }
QString TP::partidaEncerrada() const { return t(fixo(13)); }
QString TP::voltar() const { return t(fixo(14)); }
QString TP::menuPausa() const { return t(fixo(15)); }
QString TP::placar() const { return t(fixo(16)); }
QString TP::soltarAlvo() const { return t(fixo(17)); }
QString TP::centralizarCamera() const { return t(fixo(18)); }
QString TP::nivel() const { return t(fixo(19)); }
QString TP::retornando() const { return t(fixo(20)); }
QString TP::lojaSoNaBase() const { return t(fixo(21)); }
QString TP::autoLigado() const { return t(fixo(22)); }
QString TP::assumir() const { return t(fixo(23)); }
QString TP::reconectando() const { return t(fixo(24)); }
// A spectator has no hero for the AI to look after, so this wording leaves out the promise that
// reconectando makes to a player.
QString TP::reconectandoObservador() const { return t(fixo(25)); }
QString TP::sessaoSubstituida() const { return t(fixo(26)); }
QString TP::afkMarcado() const { return t(fixo(27)); }
// Rows 28 to 31 explain four different refusals: a message stopped by the filter, a mute for
// conduct, an account without typed chat, and sending too fast. The second and third tell the
// player that quick phrases and pings still work, so their wording depends on those staying
// available in both states.
QString TP::chatBarrado() const { return t(fixo(28)); }
QString TP::chatSilenciado() const { return t(fixo(29)); }
QString TP::semChatLivre() const { return t(fixo(30)); }
QString TP::chatDevagar() const { return t(fixo(31)); }
QString TP::objLocalizar() const { return t(fixo(32)); }
QString TP::objSentinela() const { return t(fixo(33)); }
QString TP::objColosso() const { return t(fixo(34)); }
QString TP::ataque() const { return t(fixo(35)); }
QString TP::alvoTropa() const { return t(fixo(36)); }
QString TP::alvoTorre() const { return t(fixo(37)); }
QString TP::alvoHeroi() const { return t(fixo(38)); }
// This is the vision ward a player places. The river objective with a similar name is
// objSentinela, row 33, and mixing them up compiles without complaint.
QString TP::sentinela() const { return t(fixo(39)); }
QString TP::cancelar() const { return t(fixo(40)); }
QString TP::chat() const { return t(fixo(41)); }
QString TP::emotes() const { return t(fixo(42)); }
QString TP::ultPronta() const { return t(fixo(43)); }
QString TP::evoluirHabilidade() const { return t(fixo(44)); }
QString TP::sinalAtacar() const { return t(fixo(45)); }
QString TP::sinalRecuar() const { return t(fixo(46)); }
QString TP::sinalReunir() const { return t(fixo(47)); }
QString TP::sinalPerigo() const { return t(fixo(48)); }
QString TP::canalTodos() const { return t(fixo(49)); }
QString TP::canalTime() const { return t(fixo(50)); }
QString TP::escreverMensagem() const { return t(fixo(51)); }
QString TP::enviarMsg() const { return t(fixo(52)); }
QString TP::frasesRapidas() const { return t(fixo(53)); }
QString TP::silenciar() const { return t(fixo(54)); }
QString TP::silenciado() const { return t(fixo(55)); }
QString TP::silenciarTodos() const { return t(fixo(56)); }
QString TP::traduzirChat() const { return t(fixo(57)); }
QString TP::nenhumaMensagem() const { return t(fixo(58)); }
QString TP::verTraducao() const { return t(fixo(59)); }
QString TP::loja() const { return t(fixo(60)); }
QString TP::comprar() const { return t(fixo(61)); }
QString TP::receita() const { return t(fixo(62)); }
QString TP::pecas() const { return t(fixo(63)); }
QString TP::efeitoUnico() const { return t(fixo(64)); }
QString TP::recomendados() const { return t(fixo(65)); }
// Three texts tell the player to shop at base: the full sentence in lojaSoNaBase, this shorter
// one, and the label in lojaNaBaseCurto. A change to the rule they describe has to be made in all
// three rows.
QString TP::lojaVolteBase() const { return t(fixo(66)); }
QString TP::lojaNaBaseCurto() const { return t(fixo(67)); }
QString TP::semOuro() const { return t(fixo(68)); }
QString TP::cheio() const { return t(fixo(69)); }
QString TP::umaBota() const { return t(fixo(70)); }
QString TP::jaTem() const { return t(fixo(71)); }
QString TP::tropas() const { return t(fixo(72)); }
QString TP::combate() const { return t(fixo(73)); }
QString TP::editorTitulo() const { return t(fixo(74)); }
QString TP::editorDica() const { return t(fixo(75)); }
QString TP::controles() const { return t(fixo(76)); }
QString TP::salvar() const { return t(fixo(77)); }
QString TP::restaurar() const { return t(fixo(78)); }
QString TP::vibrar() const { return t(fixo(79)); }
QString TP::mostrarDano() const { return t(fixo(80)); }
// The label spells out the targeting rule, the hero with the lowest health, so it must change
// along with that rule.
QString TP::alvoPrioridade() const { return t(fixo(81)); }
QString TP::joystickFlutuante() const { return t(fixo(82)); }
QString TP::opacidade() const { return t(fixo(83)); }
QString TP::tamanhoJoystick() const { return t(fixo(84)); }
QString TP::tamanhoBotoes() const { return t(fixo(85)); }
QString TP::aleatoriaTitulo() const { return t(fixo(86)); }
QString TP::banir() const { return t(fixo(87)); }
// The Portuguese text is "CONFIRMAR" although the row is named "travar"; travado is the wording
// for the state after the choice is locked.
QString TP::travar() const { return t(fixo(88)); }
QString TP::travado() const { return t(fixo(89)); }
QString TP::aguardando() const { return t(fixo(90)); }
QString TP::rerrolar() const { return t(fixo(91)); }
QString TP::dicaTitulo() const { return t(fixo(92)); }
QString TP::temaDoMapa() const { return t(fixo(93)); }
// Row 94 is the last one, so the table needs at least 95 rows. A getter for a row added at the end
// continues from 95.
QString TP::renasceEm() const { return t(fixo(94)); }

namespace {

// Brings names and times from the caller into the std::string sentences below, as UTF-8, the same
// encoding that t converts back from.
std::string u8(const QString& s) { return s.toStdString(); }

// The array takes its size from its rows and dicas walks all of them, so tips can be added or
// removed without touching a count. Figures such as the 90 seconds of the Colossus are plain text
// and must be edited in all three languages if the game value changes.
const TextoL kDicas[] = {
    { "Arraste a habilidade para mirar; solte em CANCELAR para desistir.", "Drag a skill to aim; release on CANCEL to back out.", "スキルをドラッグで照準。キャンセルで中止。" },
    { "O último golpe em um Eco rende o ouro inteiro.", "The last hit on an Echo gives the full gold.", "エコーへのラストヒットでゴールドを全額獲得。" },
    { "Torres miram em você se você atacar um herói perto delas.", "Towers target you if you attack a hero near them.", "タワーの近くでヒーローを攻撃するとタワーに狙われる。" },
    { "Arbustos escondem — até um inimigo chegar bem perto.", "Bushes hide you — until an enemy gets very close.", "茂みは姿を隠す——敵が近づくまで。" },
    { "O Colosso do Véu fortalece os seus Ecos por 90 segundos.", "The Veil Colossus empowers your Echoes for 90 seconds.", "ヴェールの巨像は90秒間エコーを強化する。" },
    { "Volte para a base (Retorno) para curar e comprar com calma.", "Recall to base to heal and shop calmly.", "帰還して回復し、落ち着いて買い物しよう。" },
};

// Kept apart from kDicas because several of these tips assume a player who is waiting to respawn
// or still at base. The order here is the order in which dicasMorte returns them.
const TextoL kDicasMorte[] = {
    { "Compre itens enquanto espera renascer.", "Buy items while waiting to respawn.", "復活を待つ間にアイテムを購入しよう。" },
    { "Sentinelas de visão revelam o rio.", "Vision wards reveal the river.", "視界ワードで川を確認しよう。" },
    { "Espere seu time antes de avançar.", "Wait for your team before pushing.", "味方を待ってから前進しよう。" },
    { "Observe o minimapa antes de sair da base.", "Check the minimap before leaving base.", "拠点を出る前にミニマップを確認しよう。" },
    { "Use o Retorno para recuperar vida.", "Recall to recover health.", "帰還して体力を回復しよう。" },
    { "Deixe suas tropas entrarem primeiro na torre.", "Let your minions reach the tower first.", "ミニオンを先にタワーへ進ませよう。" },
};

} // namespace

QString TP::renderConvite(int a, int b) const
{
    // Same fraction as in renderVotos, but inside a question that asks for an answer: 2 and 5 give
    // "(2/5)".
    const std::string v = std::to_string(a) + "/" + std::to_string(b);
    return t({ "Seu time propôs a rendição (" + v + "). Você concorda?", "Your team proposed to surrender (" + v + "). Do you agree?",
        "チームが降参を提案しました（" + v + "）。賛成しますか？" });
}

QString TP::afkAviso(int s) const
{
    const std::string n = std::to_string(s);
    // Each language gets a whole sentence because the number moves: with 30, Portuguese has "há
    // 30s" in the middle, while Japanese opens with "30秒間". Joining translated fragments around
    // the number could not give both orders.
    return t({ "Você está parado há " + n + "s. Mexa-se para não ser considerado ausente.",
        "You’ve been idle for " + n + "s. Move so you aren’t marked as away.", n + "秒間操作がありません。離席扱いにならないよう動いてください。" });
}

QString TP::objEm(const QString& objetivo, const QString& tempo) const
{
    // Both values are inserted as they come. The caller must pass the objective's name already in
    // this TP's language and the time already formatted: "Colosso" and "0:45" give "Colosso em
    // 0:45".
    const std::string o = u8(objetivo), tm = u8(tempo);
    return t({ o + " em " + tm, o + " in " + tm, o + "まで" + tm });
}

QString TP::objVivo(const QString& objetivo) const
{
    // As in objEm, only the words around the name are translated here, so a name in another
    // language would give a mixed sentence.
    const std::string o = u8(objetivo);
    return t({ o + " no rio", o + " in the river", o + "が川に出現中" });
}

QString TP::abatidoPorNome(const QString& nome) const
{
    // The name is inserted unchanged, after the verb in Portuguese and English but before it in
    // Japanese. An empty name leaves the sentence without its ending or its opening.
    const std::string n = u8(nome);
    return t({ "Abatido por " + n, "Taken down by " + n, n + " に倒された" });
}

QString TP::traduzidoDe(const QString& codigo) const
{
    // Each row names one language in all three display languages. The row order must match the
    // indexes chosen below, with the fallback last.
    static const TextoL nomes[] = {
        { "português", "Portuguese", "ポルトガル語" },
        { "inglês", "English", "英語" },
        { "japonês", "Japanese", "日本語" },
        { "outro idioma", "another language", "他の言語" },
    };
    // The match is exact and case-sensitive, so "pt-BR", "EN" and an empty code all fall to index
    // 3, the wording for another language.
    const int i = codigo == QLatin1String("pt") ? 0 : codigo == QLatin1String("en") ? 1
        : codigo == QLatin1String("ja")                                             ? 2
                                                                                    : 3;
    const TextoL& n = nomes[i];
    // Each sentence takes the name from its own language's slot. For code "en", a Portuguese
    // screen reads "Traduzido do inglês · ver original" and an English one "Translated from
    // English · see original".
    return t({ "Traduzido do " + n.pt + " · ver original", "Translated from " + n.en + " · see original", n.ja + "から翻訳 · 原文を見る" });
}

QString TP::nomeUnidade(int tipo) const
{
    // Rows follow the numeric order of the unit kinds, starting at kind 1. Reordering them or
    // leaving one out would give units each other's names.
    static const TextoL nomes[] = {
        { "Eco de combate", "Melee Echo", "近接エコー" },
        { "Eco atirador", "Ranged Echo", "遠隔エコー" },
        { "Eco de cerco", "Siege Echo", "攻城エコー" },
        { "Torre", "Tower", "タワー" },
        { "Núcleo", "Core", "コア" },
        { "Fera da selva", "Jungle beast", "ジャングルの獣" },
        { "Fera guardiã", "Guardian beast", "守護の獣" },
        { "Sentinela Prismático", "Prismatic Sentinel", "プリズムの番人" },
        { "Colosso do Véu", "Veil Colossus", "ヴェールの巨像" },
    };
    // Kinds start at 1 and rows at 0, hence the minus one: kind 4 reads row 3, "Torre". This
    // relies on tropaCorpo being at least 1 and colosso at most 9, since the array has nine rows
    // and the index is not checked. A new kind inside the range needs a row at the matching place.
    if (tipo >= tipo_unidade::tropaCorpo && tipo <= tipo_unidade::colosso)
        return t(nomes[tipo - 1]);
    // This kind and superTropa have no row above; their names come from the app's table, so both
    // keys must exist there.
    if (tipo == tipo_unidade::inibidor)
        return texto205(QStringLiteral("inibidor205"));
    if (tipo == tipo_unidade::superTropa)
        return texto205(QStringLiteral("super205"));
    // Anything not matched above still gets a usable label instead of an empty one.
    return t({ "Alvo", "Target", "ターゲット" });
}

// The list is built anew on each call in the current lingua, so a list the caller keeps does not
// follow a later change of language.
QStringList TP::dicas() const
{
    QStringList r;
    for (const TextoL& d : kDicas)
        r.append(t(d));
    return r;
}

// Works like dicas, over the tips for a fallen player. The two lists are independent, so their
// lengths need not match.
QStringList TP::dicasMorte() const
{
    QStringList r;
    for (const TextoL& d : kDicasMorte)
        r.append(t(d));
    return r;
}
