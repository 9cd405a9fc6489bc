/*
 * Keeps one JSON document of skins, chromas, emotes and prices in a process-wide state and answers
 * lookups from it. The state begins with the copy compiled into the resources; carregar reads the
 * data file, checks it with aceitar and swaps it in through definirDocumento, which also drops the
 * three ordered tables. These are rebuilt from the document when next asked for. Skin names and
 * folders fall back to a built-in table, and matriz turns a chroma's settings into a colour
 * matrix.
 */
#include "src/cosmeticos/cosmeticos.h"

#include "plataforma/conclusao.h"
#include "src/pacotes/leitor_ativos.h"

#include <QFile>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// An empty optional means that table has not been built from doc yet. carregado records that a
// load has ended, whether or not it brought a document.
struct Estado {
    Json doc;
    std::optional<TabelaOrdenada<SkinDados>> skins;
    std::optional<TabelaOrdenada<CromaDados>> cromas;
    std::optional<TabelaOrdenada<EmoteDados>> emotes;
    std::shared_ptr<Conclusao<>> emCurso;
    bool carregado = false;
};

// A resource that cannot be opened or parsed, or is not an object, gives a document with an empty
// skins list, so the getters still have an object to read.
Json documentoEmbutido()
{
    QFile f(QStringLiteral(":/dados/cosmeticos.json"));
    if (f.open(QIODevice::ReadOnly))
        if (auto j = json::lerExterno(f.readAll()); j && j->is_object())
            return *j;
    return Json { { "skins", Json::array() } };
}

Estado& estado()
{
    static Estado e { documentoEmbutido(), {}, {}, {}, {}, false };
    return e;
}

// An absent key gives padrao, but a key present with null goes on to dump and gives the text
// "null". A number is dumped too, so 12 becomes "12".
QString texto(const Json& o, std::string_view k, const QString& padrao = {})
{
    const Json& v = json::em(o, k);
    if (v.is_null() && !(o.is_object() && o.contains(k)))
        return padrao;
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

NomesPorIdioma nomes(const Json& o)
{
    NomesPorIdioma r;
    const Json& n = json::em(o, "nome");
    if (!n.is_object())
        return r;
    for (auto it = n.begin(); it != n.end(); ++it)
        r.insert(QString::fromStdString(it.key()),
            it.value().is_string() ? QString::fromStdString(it.value().get<std::string>())
                                   : QString::fromStdString(it.value().dump(-1, ' ', false, Json::error_handler_t::replace)));
    return r;
}

double real(const Json& o, std::string_view k, double padrao)
{
    const Json& v = json::em(o, k);
    if (!v.is_number())
        return padrao;
    const double d = v.get<double>();
    return std::isfinite(d) ? d : padrao;
}

qint64 inteiro(const Json& o, std::string_view k, qint64 padrao)
{
    return json::truncado(o, k, -(qint64(1) << 53), qint64(1) << 53).value_or(padrao);
}

} // namespace

QRgb Cosmeticos::corDe(const Json& v)
{
    if (!v.is_string())
        return paleta().ciano.rgba();
    const QString t = QString::fromStdString(v.get<std::string>());
    if (t.size() != 7 || !t.startsWith(u'#'))
        return paleta().ciano.rgba();
    bool ok = false;
    // The "ff" in front makes the colour opaque: "#1a2b3c" becomes "ff1a2b3c" and is read as
    // 0xff1a2b3c. A non-hex letter clears ok and gives the accent colour.
    const uint c = (QStringLiteral("ff") + t.mid(1)).toUInt(&ok, 16);
    return ok ? c : paleta().ciano.rgba();
}

std::optional<Json> Cosmeticos::aceitar(const QByteArray& bytes)
{
    auto j = json::lerExterno(bytes);
    if (!j || !j->is_object() || !json::em(*j, "skins").is_array())
        return std::nullopt;
    return j;
}

// The tables must go together with the document, or the getters would keep answering from the old
// one. References and pointers taken from them earlier die here, so do not hold them across a
// call.
void Cosmeticos::definirDocumento(Json doc)
{
    Estado& e = estado();
    e.doc = std::move(doc);
    e.skins.reset();
    e.cromas.reset();
    e.emotes.reset();
}

// The first caller reads the file and later ones wait for that same load. Once it has ended, calls
// return at once unless recarregar asks for a fresh read.
QCoro::Task<> Cosmeticos::carregar(bool recarregar)
{
    Estado& e = estado();
    if (recarregar) {
        e.emCurso.reset();
        e.carregado = false;
    }
    if (e.carregado)
        co_return;
    if (e.emCurso) {
        // The local copy keeps the Conclusao alive while this call waits, because the loading call
        // drops emCurso before it signals.
        auto c = e.emCurso;
        co_await *c;
        co_return;
    }
    auto c = std::make_shared<Conclusao<>>();
    e.emCurso = c;
    std::optional<Json> doc;
    try {
        auto t = leitorAtivos().load(QStringLiteral("dados/cosmeticos.json"));
        doc = aceitar(co_await std::move(t));
    } catch (...) {
        doc.reset();
    }
    if (doc)
        definirDocumento(std::move(*doc));
    // Set after a failure too: the document already in force stays, and the file is not tried
    // again until recarregar is given.
    e.carregado = true;
    // A reload may have put its own Conclusao here during the wait, and only the load that owns
    // the entry may clear it.
    if (e.emCurso == c)
        e.emCurso.reset();
    c->concluir();
}

const TabelaOrdenada<SkinDados>& Cosmeticos::skins()
{
    Estado& e = estado();
    if (!e.skins) {
        TabelaOrdenada<SkinDados> t;
        for (const Json& s : json::lista(e.doc, "skins")) {
            if (!s.is_object())
                continue;
            SkinDados d;
            d.id = texto(s, "id");
            d.heroi = texto(s, "heroi");
            d.raridade = texto(s, "raridade", QStringLiteral("rara"));
            d.colecao = texto(s, "colecao");
            d.nomes = nomes(s);
            d.cor = corDe(json::em(s, "cor"));
            // The default folder uses d.id, so the id has to be read first: "vex_aurora" gives
            // "assets/art/skins/vex_aurora".
            d.pasta = texto(s, "pasta", QStringLiteral("assets/art/skins/") + d.id);
            // inserir takes the key by reference and the record by move, so passing d.id itself
            // would give it a key already moved out.
            const QString id = d.id;
            t.inserir(id, std::move(d));
        }
        e.skins = std::move(t);
    }
    return *e.skins;
}

const TabelaOrdenada<CromaDados>& Cosmeticos::cromas()
{
    Estado& e = estado();
    if (!e.cromas) {
        TabelaOrdenada<CromaDados> t;
        for (const Json& s : json::lista(e.doc, "cromas")) {
            if (!s.is_object())
                continue;
            CromaDados d;
            d.id = texto(s, "id");
            d.skin = texto(s, "skin");
            d.nomes = nomes(s);
            d.cor = corDe(json::em(s, "cor"));
            // These defaults are neutral: hue 0 with saturation and brightness 1 gives the
            // identity matrix.
            d.matiz = real(s, "matiz", 0);
            d.saturacao = real(s, "saturacao", 1.0);
            d.brilho = real(s, "brilho", 1.0);
            const QString id = d.id;
            t.inserir(id, std::move(d));
        }
        e.cromas = std::move(t);
    }
    return *e.cromas;
}

const TabelaOrdenada<EmoteDados>& Cosmeticos::emotes()
{
    Estado& e = estado();
    if (!e.emotes) {
        TabelaOrdenada<EmoteDados> t;
        for (const Json& s : json::lista(e.doc, "emotes")) {
            if (!s.is_object())
                continue;
            EmoteDados d;
            d.id = texto(s, "id");
            d.nomes = nomes(s);
            d.precoPrismas = inteiro(s, "preco_prismas", 0);
            d.gratis = json::verdade(s, "gratis");
            const QString id = d.id;
            t.inserir(id, std::move(d));
        }
        e.emotes = std::move(t);
    }
    return *e.emotes;
}

QList<QPair<QString, NomesPorIdioma>> Cosmeticos::colecoes()
{
    QList<QPair<QString, NomesPorIdioma>> r;
    for (const Json& c : json::lista(estado().doc, "colecoes"))
        if (c.is_object())
            r.append({ texto(c, "id"), nomes(c) });
    return r;
}

qint64 Cosmeticos::precoCroma() { return inteiro(estado().doc, "preco_croma_prismas", 90); }

// The bounds keep the number within int before the cast; 6 applies when truncado yields nothing.
int Cosmeticos::rodaMax() { return static_cast<int>(json::truncado(estado().doc, "roda_max", -1'000'000, 1'000'000).value_or(6)); }

QList<CromaDados> Cosmeticos::cromasDe(const QString& skin)
{
    QList<CromaDados> r;
    const auto& t = cromas();
    for (const QString& id : t.ordem)
        if (const CromaDados* c = t.achar(id); c && c->skin == skin)
            r.append(*c);
    return r;
}

// Tries the asked language, then English, then Portuguese: with only "pt" present, a request for
// "ja" gives the Portuguese name.
QString Cosmeticos::nomeEm(const NomesPorIdioma& n, const QString& idioma, const QString& reserva)
{
    for (const QString& k : { idioma, QStringLiteral("en"), QStringLiteral("pt") })
        if (auto it = n.constFind(k); it != n.constEnd())
            return *it;
    return reserva;
}

// Each entry holds the Portuguese, English and Japanese names in that order; nomeSkin picks them
// by index.
const QHash<QString, std::array<QString, 3>>& Cosmeticos::nomesEmbutidos()
{
    static const QHash<QString, std::array<QString, 3>> t = {
        { "aegis_eclipse", { QStringLiteral("Aegis Eclipse"), QStringLiteral("Eclipse Aegis"), QStringLiteral("イージス・エクリプス") } },
        { "mirel_coral", { QStringLiteral("Mirel Coral"), QStringLiteral("Coral Mirel"), QStringLiteral("ミレル・コーラル") } },
        { "torvak_obsidiana", { QStringLiteral("Torvak Obsidiana"), QStringLiteral("Obsidian Torvak"), QStringLiteral("トーヴァク・オブシディアン") } },
        { "vex_aurora", { QStringLiteral("Vex Aurora"), QStringLiteral("Aurora Vex"), QStringLiteral("ヴェクス・オーロラ") } },
        { "kiro_neon", { QStringLiteral("Kiro Neon"), QStringLiteral("Neon Kiro"), QStringLiteral("キロ・ネオン") } },
        { "nyra_sakura", { QStringLiteral("Nyra Sakura"), QStringLiteral("Sakura Nyra"), QStringLiteral("ニーラ・サクラ") } },
        { "oryn_jade", { QStringLiteral("Oryn Jade"), QStringLiteral("Jade Oryn"), QStringLiteral("オリン・ジェイド") } },
        { "bront_cromo", { QStringLiteral("Bront-7 Cromo"), QStringLiteral("Chrome Bront-7"), QStringLiteral("ブロント7・クローム") } },
        { "ishka_tempestade", { QStringLiteral("Ishka Tempestade"), QStringLiteral("Storm Ishka"), QStringLiteral("イシュカ・テンペスト") } },
        { "sylwen_outono", { QStringLiteral("Sylwen Outono"), QStringLiteral("Autumn Sylwen"), QStringLiteral("シルウェン・オータム") } },
        { "drazhen_meteorito", { QStringLiteral("Drazhen Meteorito"), QStringLiteral("Meteor Drazhen"), QStringLiteral("ドラゼン・メテオ") } },
        { "eiruna_prisma", { QStringLiteral("Eiruna Prisma"), QStringLiteral("Prism Eiruna"), QStringLiteral("エイルナ・プリズム") } },
        { "kaurvek_ametista", { QStringLiteral("Kaurvek Ametista"), QStringLiteral("Amethyst Kaurvek"), QStringLiteral("カウルヴェク・アメジスト") } },
        { "nualis_aurora", { QStringLiteral("Nualis Aurora"), QStringLiteral("Aurora Nualis"), QStringLiteral("ヌアリス・オーロラ") } },
        { "omirra_coral", { QStringLiteral("Omirra Coral"), QStringLiteral("Coral Omirra"), QStringLiteral("オミラ・コーラル") } },
        { "thalvek_crepusculo", { QStringLiteral("Thalvek Crepúsculo"), QStringLiteral("Twilight Thalvek"), QStringLiteral("サルヴェク・トワイライト") } },
        { "vaelka_luar", { QStringLiteral("Vaelka Luar"), QStringLiteral("Moonlight Vaelka"), QStringLiteral("ヴァエルカ・ムーンライト") } },
        { "velrion_solsticio", { QStringLiteral("Velrion Solstício"), QStringLiteral("Solstice Velrion"), QStringLiteral("ヴェルリオン・ソルスティス") } },
    };
    return t;
}

// The document wins over the built-in table: a skin listed there without a usable name gives its
// id, not the built-in name.
QString Cosmeticos::nomeSkin(const QString& skin, const QString& idioma)
{
    if (const SkinDados* s = skins().achar(skin))
        return nomeEm(s->nomes, idioma, skin);
    const auto& t = nomesEmbutidos();
    if (auto it = t.constFind(skin); it != t.constEnd())
        return idioma == QLatin1String("ja") ? (*it)[2] : idioma == QLatin1String("en") ? (*it)[1]
                                                                                        : (*it)[0];
    return skin;
}

// An empty result means that neither the document nor the built-in table knows the skin.
std::optional<QString> Cosmeticos::pastaSkin(const QString& skin)
{
    if (const SkinDados* s = skins().achar(skin))
        return s->pasta;
    if (nomesEmbutidos().contains(skin))
        return QStringLiteral("assets/art/skins/") + skin;
    return std::nullopt;
}

// Each output channel takes five numbers: the weights of red, green, blue and alpha, then a
// constant. matiz is in degrees. In both H and S every row adds up to 1, so greys keep their level
// and brilho alone scales them: with 1.2, a grey of 100 becomes 120.
std::array<double, 20> Cosmeticos::matriz(double matiz, double saturacao, double brilho)
{
    const double th = matiz * std::numbers::pi / 180.0;
    const double c = std::cos(th);
    const double s = std::sin(th);
    const double H[3][3] = {
        { 0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s },
        { 0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s },
        { 0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s },
    };
    const double v = saturacao;
    const double S[3][3] = {
        { 0.213 + 0.787 * v, 0.715 - 0.715 * v, 0.072 - 0.072 * v },
        { 0.213 - 0.213 * v, 0.715 + 0.285 * v, 0.072 - 0.072 * v },
        { 0.213 - 0.213 * v, 0.715 - 0.715 * v, 0.072 + 0.928 * v },
    };
    std::array<double, 20> r {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double m = 0;
            // S stands on the left, so the hue turn acts on the colour first and the saturation
            // after it.
            for (int k = 0; k < 3; ++k)
                m += S[i][k] * H[k][j];
            r[i * 5 + j] = m * brilho;
        }
    // Index 18 is row 3, column 3: alpha passes through unchanged, whatever brilho is.
    r[18] = 1;
    return r;
}

std::array<double, 20> CromaDados::matriz() const { return Cosmeticos::matriz(matiz, saturacao, brilho); }
