/*
 * Turns game ids into asset keys under "assets/art/" and, where several files could serve, picks
 * the first that exists. Ids are checked before they enter a key, and a bad one gives an empty
 * key. Existence is answered by a process-wide set, filled by carregar or definirAssets, and then
 * by the content packs' hook. Until one of the two knows a file, the choosing methods return their
 * last resort, so a returned key is no proof that the file exists. The league and rarity colours
 * at the end use none of that state.
 */
#include "src/servicos/arte.h"

#include "plataforma/notificador.h"
#include "sim/src/dados/herois.h"
#include "src/servicos/ativos_embutidos.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"

#include <QStringList>

namespace {
// Built on first use, so it is ready whatever order the program's globals are initialised in.
QSet<QString>& assets()
{
    static QSet<QString> a;
    return a;
}
// Says that a list was attempted or set, not that it holds anything: it stays true after a failed
// load.
bool carregadoFlag = false;

const QString art = QStringLiteral("assets/art/");

// A classic skin has no folder of its own; its art is the hero's.
bool ehClassica(const QString& skin) { return skin.endsWith(QLatin1String("_classica")); }

// A skin that names a folder of its own.
bool skinPropria(const QString& skin) { return !skin.isEmpty() && !ehClassica(skin) && idDeArteValido(skin); }

QString doHeroi(const QString& heroi, const QString& arquivo)
{
    if (!idDeArteValido(heroi))
        return {};
    return art + QStringLiteral("herois/") + heroi + QLatin1Char('/') + arquivo;
}

// Does not check `skin`: callers must have passed it through skinPropria or idDeArteValido first.
QString daSkin(const QString& skin, const QString& arquivo) { return art + QStringLiteral("skins/") + skin + QLatin1Char('/') + arquivo; }

// With folder "moedas" and id "ouro" the key is "assets/art/moedas/ouro.png".
QString simples(const QString& pasta, const QString& id, const QString& ext = QStringLiteral(".png"))
{
    if (!idDeArteValido(id))
        return {};
    return art + pasta + QLatin1Char('/') + id + ext;
}

// The last resort is returned without being looked up, so the caller still gets a key to ask for
// when nothing exists yet.
QString primeiroQueExiste(std::initializer_list<QString> candidatos, const QString& ultimoRecurso)
{
    for (const QString& c : candidatos) {
        if (Arte::existe(c))
            return c;
    }
    return ultimoRecurso;
}

// The fallback is decided per file: a skin with a portrait but no icon shows its own portrait and
// the hero's icon. The hero's key is returned unchecked.
QString porSkin(const QString& heroi, const QString& skin, const QString& arquivo)
{
    if (skinPropria(skin)) {
        const QString k = daSkin(skin, arquivo);
        if (Arte::existe(k))
            return k;
    }
    return doHeroi(heroi, arquivo);
}
} // namespace

Arte::Pacotes& Arte::pacotes()
{
    static Pacotes p;
    return p;
}
// A QPointer does not own the engine and turns null by itself when the engine is destroyed.
QPointer<Notificador> Arte::conteudo;

bool idDeArteValido(QStringView id)
{
    // The loop below would accept an empty id, and the key would then name a file such as ".png".
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        // Compares UTF-16 units against ASCII ranges, so "vale2" passes while "Vale" and any
        // accented letter fail.
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-'))
            return false;
    }
    return true;
}

// Nothing in the body suspends and QCoro tasks start at once, so the list is in place when the
// call returns.
QCoro::Task<> Arte::carregar()
{
    if (carregadoFlag)
        co_return;
    // Set before the listing, so a failure is not tried again by later calls.
    carregadoFlag = true;
    try {
        const QStringList l = ativosEmbutidos::listar();
        assets() = QSet<QString>(l.cbegin(), l.cend());
    } catch (...) {
        assets().clear();
    }
}

bool Arte::carregado() { return carregadoFlag; }

bool Arte::existe(const QString& chave)
{
    if (chave.isEmpty())
        return false;
    if (assets().contains(chave))
        return true;
    // The hook is empty until the packs are linked, and calling an empty std::function would
    // throw.
    return pacotes().baixado && pacotes().baixado(chave);
}

QString Arte::skill(const QString& heroi, const QString& skill)
{
    if (!idDeArteValido(heroi) || !idDeArteValido(skill))
        return {};
    return art + QStringLiteral("skills/") + heroi + QLatin1Char('_') + skill + QStringLiteral(".png");
}

QString Arte::item(const QString& id) { return simples(QStringLiteral("itens"), id); }
QString Arte::ressonancia(const QString& id)
{
    if (!idDeArteValido(id))
        return {};
    // `raiz` has no trailing slash, unlike `art`, so the next piece brings its own.
    return raiz + QStringLiteral("/ressonancias/") + id + QStringLiteral(".png");
}
QString Arte::centelha(const QString& id) { return simples(QStringLiteral("centelhas"), id); }
QString Arte::moeda(const QString& id) { return simples(QStringLiteral("moedas"), id); }
QString Arte::liga(const QString& id) { return simples(QStringLiteral("ligas"), id); }

QString Arte::splashHeroi(const QString& heroi, const QString& skin)
{
    // Chosen by the id alone: unlike the portrait and icon, a skin's missing splash does not fall
    // back to the hero's.
    if (skinPropria(skin))
        return daSkin(skin, QStringLiteral("splash.webp"));
    return doHeroi(heroi, QStringLiteral("splash.webp"));
}

QString Arte::retratoSkin(const QString& skin, const QString& heroi)
{
    // Tested before the skin id is validated, since only the hero's id enters this key; doHeroi
    // checks that one.
    if (ehClassica(skin))
        return doHeroi(heroi, QStringLiteral("retrato.webp"));
    // An empty skin gives no key here, whereas retrato treats it as a request for the hero's
    // portrait.
    if (!idDeArteValido(skin))
        return {};
    return daSkin(skin, QStringLiteral("retrato.webp"));
}

QString Arte::retrato(const QString& heroi, const QString& skin) { return porSkin(heroi, skin, QStringLiteral("retrato.webp")); }
QString Arte::icone(const QString& heroi, const QString& skin) { return porSkin(heroi, skin, QStringLiteral("icone.webp")); }

QString Arte::arena(const QString& id)
{
    // This arena id shares the "ponte" folder; every other id names its own.
    const QString a = id == QLatin1String("ponte_caos") ? QStringLiteral("ponte") : id;
    if (!idDeArteValido(a))
        return {};
    const QString pasta = art + QStringLiteral("arenas/") + a + QLatin1Char('/');
    const QString fundo = pasta + QStringLiteral("fundo.webp");
    // The order is the preference: the two backgrounds come before the floor image, and with none
    // present the webp background's key is returned.
    return primeiroQueExiste({ fundo, pasta + QStringLiteral("fundo.png"), pasta + QStringLiteral("chao.webp") }, fundo);
}

QString Arte::fundoLobby()
{
    const QString k = art + QStringLiteral("telas/lobby.webp");
    // The last step is an arena, whose own candidates are then tried in turn.
    return existe(k) ? k : arena(QStringLiteral("vale"));
}

QString Arte::fundoCarregamento()
{
    const QString carregamento = art + QStringLiteral("telas/carregamento.webp");
    if (existe(carregamento))
        return carregamento;
    const QString keyArt = art + QStringLiteral("telas/key_art.webp");
    return existe(keyArt) ? keyArt : arena(QStringLiteral("vale"));
}

QString Arte::logoDe(const QString& idioma)
{
    const QString telas = art + QStringLiteral("telas/logo_tarvix.png");
    // The Japanese logo is used only when its file exists; otherwise Japanese takes the common
    // logo, like every other language.
    if (idioma == QLatin1String("ja") && existe(art + QStringLiteral("telas/logo_tarvix_ja.png")))
        return art + QStringLiteral("telas/logo_tarvix_ja.png");
    return primeiroQueExiste({ telas, art + QStringLiteral("logo_tarvix.png") }, telas);
}

QString Arte::logo() { return logoDe(QStringLiteral("pt")); }

QColor Arte::corHeroi(const QString& heroi)
{
    const std::string id = heroi.toStdString();
    // Unknown ids are turned away before the table lookup.
    if (!sim::heroiExiste(id))
        return paleta().ciano;
    // fromRgba reads the number as 0xAARRGGBB, so the table's value also sets the opacity.
    return QColor::fromRgba(sim::heroiPorId(id).cor);
}

void Arte::definirAssets(QSet<QString> a)
{
    assets() = std::move(a);
    carregadoFlag = true;
}

// Also drops the pack hooks, so one test's answers cannot reach the next, and lets carregar read
// the list again.
void Arte::esquecer()
{
    assets().clear();
    carregadoFlag = false;
    pacotes() = {};
    conteudo = nullptr;
}

QColor corLiga(const QString& liga)
{
    const auto& l = coresTelas().ligas;
    // Filled on the first call and kept for the run; the fallback for an unknown league is read
    // from the palette on each call.
    static const QHash<QString, QColor> cores {
        { QStringLiteral("brasa"), l.brasa },
        { QStringLiteral("cobalto"), l.cobalto },
        { QStringLiteral("ambar"), l.ambar },
        { QStringLiteral("prisma"), paleta().violeta },
        { QStringLiteral("solar"), l.solar },
        { QStringLiteral("astral"), l.astral },
        { QStringLiteral("convergente"), paleta().rosa },
    };
    return cores.value(liga, paleta().apagado);
}

const QStringList& ligasEmOrdem()
{
    // The same seven ids are keys in corLiga: a tier added only here would get the fallback colour
    // there.
    static const QStringList l { QStringLiteral("brasa"), QStringLiteral("cobalto"), QStringLiteral("ambar"),
        QStringLiteral("prisma"), QStringLiteral("solar"), QStringLiteral("astral"), QStringLiteral("convergente") };
    return l;
}

QString normalizarRaridade(const QString& r)
{
    if (r == QLatin1String("rara"))
        return QStringLiteral("raro");
    if (r == QLatin1String("epica"))
        return QStringLiteral("epico");
    if (r == QLatin1String("lendaria"))
        return QStringLiteral("lendario");
    if (r == QLatin1String("mitica"))
        return QStringLiteral("mitico");
    // Masculine forms, "comum" and unknown names pass through unchanged.
    return r;
}

QColor corRaridade(const QString& raridade)
{
    // Normalised first, so "epica" and "epico" reach the same branch below.
    const QString r = normalizarRaridade(raridade);
    const auto& c = coresTelas().raridades;
    if (r == QLatin1String("raro"))
        return c.raro;
    if (r == QLatin1String("epico"))
        return c.epico;
    if (r == QLatin1String("lendario"))
        return c.lendario;
    if (r == QLatin1String("mitico"))
        return c.mitico;
    // Also the answer for an empty or unknown rarity.
    return c.comum;
}
