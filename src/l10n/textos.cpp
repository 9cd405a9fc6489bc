/*
 * Builds the built-in text table from the bundled JSON resources and answers look-ups from it,
 * formatting numbers and durations as well. The table is assembled once, on first use, and stays
 * constant afterwards. A look-up in t() asks the language service first when one is set, then the
 * table along the fallback order, and finally gives back the key itself, so a missing text shows
 * up as its key. Named values are filled in last, whichever source gave the text.
 */
#include "src/l10n/textos.h"

#include "src/l10n/i18n_central.h"
#include "src/l10n/linguas.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QWidget>

#include <cmath>
#include <vector>

// Resources of a static library need an explicit start.
static void iniciarRecursosL10n() { Q_INIT_RESOURCE(l10n_dados); }

// While this is null, t() skips the service and reads the built-in table alone.
I18nCentral* Textos::central = nullptr;

namespace {

const QString kCodigoPt = QStringLiteral("pt");
const QString kCodigoEn = QStringLiteral("en");
const QString kCodigoJa = QStringLiteral("ja");

// Our own shipped tables, read at start-up before the first frame: Qt's reader builds them
// several times faster than the general JSON document, whose object look-ups also scan.
QJsonObject lerRecurso(const QString& caminho)
{
    // A file that can't be opened or parsed yields an empty object, so it adds no keys and the
    // build of the table goes on.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Fills each language that `e` still lacks from {"pt": ..., "en": ..., "ja": ...}.
void completar(EntradaTexto& e, const QJsonValue& v)
{
    if (!v.isObject())
        return;
    const QJsonObject j = v.toObject();
    // Only empty fields are filled, so the first source with a text wins per language: "pt" from
    // one file and "en" from a later one end up in the same entry.
    if (e.pt.isEmpty())
        e.pt = j.value(kCodigoPt).toString();
    if (e.en.isEmpty())
        e.en = j.value(kCodigoEn).toString();
    if (e.ja.isEmpty())
        e.ja = j.value(kCodigoJa).toString();
}

// The given rows win; the written texts fill what they lack, in table order.
TabelaTextos montarTabela()
{
    iniciarRecursosL10n();
    const QJsonObject dados = lerRecurso(QStringLiteral(":/l10n/dados/textos_dados.json"));
    // Every written file, in name order; each screen family keeps its own so they grow apart.
    std::vector<QJsonObject> escritos;
    const QDir pasta(QStringLiteral(":/l10n/dados"));
    for (const QString& nome : pasta.entryList({ QStringLiteral("textos_escritos_*.json") }, QDir::Files, QDir::Name))
        escritos.push_back(lerRecurso(pasta.filePath(nome)));
    const QJsonObject outras = lerRecurso(QStringLiteral(":/l10n/dados/chaves_outras.json"));
    const QJsonObject textosDados = dados.value(QStringLiteral("textos")).toObject();

    TabelaTextos tab;
    auto incluir = [&](const QString& chave) {
        if (tab.textos.contains(chave))
            return;
        EntradaTexto e;
        completar(e, textosDados.value(chave));
        for (const QJsonObject& esc : escritos)
            completar(e, esc.value(chave));
        if (e.pt.isEmpty() && e.en.isEmpty() && e.ja.isEmpty())
            return; // no text yet: lookups fall back to the key
        tab.chaves.append(chave);
        tab.textos.insert(chave, e);
    };
    // The order of these four passes fixes the order of `chaves`: the listed order first, then the
    // other listed keys, then whatever the data and written files hold beyond them. Repeats are
    // dropped by `incluir`.
    for (const QJsonValue& c : dados.value(QStringLiteral("ordem")).toArray())
        if (c.isString())
            incluir(c.toString());
    for (const QJsonValue& c : outras.value(QStringLiteral("chaves")).toArray())
        if (c.isString())
            incluir(c.toString());
    for (const QString& k : textosDados.keys())
        incluir(k);
    for (const QJsonObject& esc : escritos)
        for (const QString& k : esc.keys())
            incluir(k);

    // Gives each twin key its base key's three texts unless the files already supplied the twin.
    // It works on `tab`, since calling tabela() here would re-enter the static still being
    // initialised.
    for (const QString& k : Textos::chavesComGemea()) {
        const EntradaTexto* e = tab.entrada(k);
        if (!e)
            continue;
        const QString gemea = k + QStringLiteral("_online");
        if (tab.textos.contains(gemea))
            continue;
        // Copied first because the insert below may rehash the table and leave `e` dangling.
        const EntradaTexto copia = *e;
        tab.chaves.append(gemea);
        tab.textos.insert(gemea, copia);
    }
    return tab;
}

} // namespace

const QString* EntradaTexto::em(const QString& lingua) const
{
    if (lingua == kCodigoPt)
        return &pt;
    if (lingua == kCodigoEn)
        return &en;
    if (lingua == kCodigoJa)
        return &ja;
    return nullptr;
}

const EntradaTexto* TabelaTextos::entrada(const QString& chave) const
{
    auto it = textos.constFind(chave);
    return it == textos.cend() ? nullptr : &*it;
}

Textos::Textos(QString lingua)
    : lingua(std::move(lingua))
{
}

const TabelaTextos& Textos::tabela()
{
    static const TabelaTextos t = montarTabela();
    return t;
}

const QStringList& Textos::chavesComGemea()
{
    static const QStringList c {
        QStringLiteral("cp_conexao_local"),
        QStringLiteral("e_servidor_indisponivel"),
        QStringLiteral("dica_5"),
        QStringLiteral("sem_rede_treino"),
        QStringLiteral("servidores_cheios_modos"),
        QStringLiteral("treino_explica"),
        QStringLiteral("mobile_treino"),
        QStringLiteral("wk_sem_recompensa"),
        QStringLiteral("wk_f3_r"),
    };
    return c;
}

QString Textos::chaveNaCentral(const QString& chave)
{
    // Both iterators must come from the same list, which holds because chavesComGemea() returns a
    // reference to one static.
    static const QSet<QString> gemeas(chavesComGemea().cbegin(), chavesComGemea().cend());
    return gemeas.contains(chave) ? chave + QStringLiteral("_online") : chave;
}

bool Textos::tem(const QString& chave) { return tabela().textos.contains(chave); }

Textos Textos::de(const QWidget* contexto)
{
    if (!contexto)
        return Textos(kCodigoEn);
    const QString tag = contexto->locale().bcp47Name();
    return Textos(tag.isEmpty() ? kCodigoEn : I18nCentral::normalizar(tag));
}

QString Textos::t(const QString& chave, const ValoresTexto& vars) const
{
    QString r;
    if (central) {
        const QString k = chaveNaCentral(chave);
        QString s = central->texto(k, lingua);
        // The service gives the key back when it has no text, so an answer equal to `k` counts as
        // a miss. The table is then asked for the original `chave`, not the twin.
        if (s != k && !s.isEmpty())
            r = std::move(s);
    }
    if (r.isNull()) {
        if (const EntradaTexto* e = tabela().entrada(chave))
            r = primeiroTexto(lingua, [e](const QString& l) {
                const QString* p = e->em(l);
                return p ? *p : QString();
            });
    }
    if (r.isNull())
        r = chave;
    // Pairs run in list order and replace every occurrence of their placeholder: with {"n", "30"},
    // "{n} / {n}" becomes "30 / 30".
    for (const auto& [nome, valor] : vars)
        r.replace(QLatin1Char('{') + nome + QLatin1Char('}'), valor);
    return r;
}

QString Textos::erro(const QString& codigo) const
{
    // The check looks at the built-in table only, so a code absent there gets the generic text
    // even if a downloaded pack has one.
    const QString chave = QStringLiteral("e_") + codigo;
    return t(tem(chave) ? chave : QStringLiteral("e_generico"));
}

QString Textos::n(double valor) const
{
    // Any finite number; out-of-range values saturate instead of overflowing the cast.
    if (!std::isfinite(valor))
        valor = std::isnan(valor) ? 0.0 : std::copysign(9.0e18, valor);
    // The limit stays below the 64-bit maximum of about 9.22e18, so both llround and the negation
    // below fit.
    valor = std::clamp(valor, -9.0e18, 9.0e18);
    const long long inteiro = std::llround(valor);
    const QString digitos = QString::number(inteiro < 0 ? -inteiro : inteiro);
    const QChar sep = lingua == kCodigoPt ? QLatin1Char('.') : QLatin1Char(',');
    QString r;
    r.reserve(digitos.size() + digitos.size() / 3 + 1);
    // A value that rounds to zero carries no sign ("-0" would be wrong).
    if (inteiro < 0)
        r.append(QLatin1Char('-'));
    // A separator goes before a digit when the count of digits from it to the end is a multiple of
    // three: 1234567 gets one at i = 1 (six left) and i = 4 (three left), giving "1,234,567".
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        const qsizetype aDireita = digitos.size() - i;
        if (i > 0 && aDireita % 3 == 0)
            r.append(sep);
        r.append(digitos.at(i));
    }
    return r;
}

QString Textos::duracao(double segundos) const
{
    if (std::isnan(segundos))
        segundos = 0;
    // Rounding comes before the split, so 59.6 becomes 60 and reads "1:00", never "0:60". Negative
    // values give "0:00", and infinity stops at 359999, which is 5999:59.
    const double arredondado = std::clamp(std::round(segundos), 0.0, 359999.0);
    const int total = static_cast<int>(arredondado);
    return QString::number(total / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(total % 60, 2, 10, QLatin1Char('0'));
}
