/*
 * Supplies the match texts in Portuguese, English or Japanese. Fixed lines sit in constants, lines
 * with numbers are built on each call, and both are resolved by t() with the language held in the
 * object. The objective texts ending in 205 take another path: they are looked up by key in the
 * app's own table.
 */
#include "src/partida/textos_partida.h"

#include <algorithm>

namespace {

// The entries of each text stand in the order Portuguese, English, Japanese; a new text must keep
// that order or it shows in the wrong language.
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
const TextoL kColossoNosso { "Voririradove! Nossos Ecos estão fortalecidos", "Zodorivozor! Our Echoes are empowered", "duzirudi！味方のエコーが強化" };
const TextoL kColossoDeles { "O inimigo despertou a Voririradove", "The enemy unleashed the Zodorivozor", "敵がコンバージェンスを得た" };
const TextoL kSentinelaNosso { "Nosso time tomou o Sentinela", "Our team took the Sentinel", "味方が番人を討伐" };
const TextoL kSentinelaDeles { "O inimigo tomou o Sentinela", "The enemy took the Sentinel", "敵が番人を討伐" };
const TextoL kMulti2 { "ABATE DUPLO", "DOUBLE TAKEDOWN", "ダブルキル" };
const TextoL kMulti3 { "ABATE TRIPLO", "TRIPLE TAKEDOWN", "トリプルキル" };
const TextoL kMulti4 { "ABATE QUÁDRUPLO", "QUADRA TAKEDOWN", "クアドラキル" };
const TextoL kMultiTotal { "VORIRIRADOVE TOTAL", "TOTAL ZODORIVOZOR", "トータルコンバージェンス" };

} // namespace

QString TP::linguaDe(const QWidget* contexto)
{
    const QString l = Textos::de(contexto).lingua;
    // Any other language of the app, such as "es", becomes "pt" here, so a TP made by de() holds
    // one of the three codes.
    return l == QLatin1String("en") || l == QLatin1String("ja") || l == QLatin1String("pt") ? l : QStringLiteral("pt");
}

TP TP::de(const QWidget* contexto) { return TP(linguaDe(contexto)); }

// Both conversions use UTF-8, so accents and Japanese characters pass through unchanged.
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
    // Everything outside 2 to 4 lands here, so a run of 5 and a run of 6 show the same text.
    default:
        return t(kMultiTotal);
    }
}

QString TP::ouroAbate(int n) const
{
    // Built per call because the number is part of the text: 300 gives "+300 gold" in English.
    const TextoL texto { "+" + std::to_string(n) + " ouro", "+" + std::to_string(n) + " gold", "+" + std::to_string(n) + " ゴールド" };
    return t(texto);
}

QString TP::renderVotos(int a, int b) const
{
    // The two numbers are joined once so that the three languages show the same count: a = 3 and b
    // = 5 give "Surrender: 3/5 votes" in English.
    const std::string v = std::to_string(a) + "/" + std::to_string(b);
    const TextoL texto { "Rendição: " + v + " votos", "Surrender: " + v + " votes", "降参：" + v + "票" };
    return t(texto);
}

QString TP::texto205(const QString& chave, const ValoresTexto& vars) const { return Textos(lingua).t(chave, vars); }

QString TP::tipoSentinela(int n) const
{
    // 4 has a key of its own and must be tested before the clamp below, which would turn it into 3
    // and name "rocha".
    if (n == 4)
        return texto205(QStringLiteral("ancia205"));
    static const char* const nomes[] = { "brasa", "mare", "vendaval", "rocha" };
    // The clamp keeps the index inside the four names: -1 reads as "brasa" and 7 as "rocha". The
    // result for 1 is the key "sentinela205_mare".
    return texto205(QStringLiteral("sentinela205_") + QLatin1String(nomes[std::clamp(n, 0, 3)]));
}
