// The account module's pieces that need no server: texts and their languages, the theme scope,
// the preview summary, the controls' colours and marks, the card's grid, the short date and the
// link reminder's record.
#include "src/conta_jogo/cartao_conta.h"
#include "src/conta_jogo/folha_previa_conta.h"
#include "src/conta_jogo/lembrete_vincular.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/conta_jogo/modelos_conta.h"
#include "src/conta_jogo/textos_conta.h"

#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"

#include <QImage>
#include <QRegularExpression>
#include <QPainter>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using Valores = QList<QPair<QString, QString>>;

TEST(TextosConta, ChavesLinguasEValores)
{
    struct Caso {
        QString chave, idioma;
        Valores valores;
        QString esperado;
    };
    // The value name "p" is given without braces and fills "{p}" in the text.
    const Valores google { { QStringLiteral("p"), QStringLiteral("Google") } };
    // The language is matched by its leading part, whatever the case or separator: "PT", "pt_PT"
    // and "ja-JP" all find their column. "es" has no column and gets English. With no value given,
    // "{p}" stays in the text, and an unknown key comes back as itself.
    for (const Caso& c : {
             Caso { QStringLiteral("ja_tenho_conta"), QStringLiteral("ja"), {}, QStringLiteral("アカウントにログイン") },
             Caso { QStringLiteral("sair"), QStringLiteral("es"), {}, QStringLiteral("Sign out") },
             Caso { QStringLiteral("sair"), QStringLiteral("PT"), {}, QStringLiteral("Sair") },
             Caso { QStringLiteral("sair"), QStringLiteral("pt_PT"), {}, QStringLiteral("Sair") },
             Caso { QStringLiteral("sair"), QStringLiteral("ja-JP"), {}, QStringLiteral("ログアウト") },
             Caso { QStringLiteral("salvar_com"), QStringLiteral("en"), google, QStringLiteral("Save with Google") },
             Caso { QStringLiteral("salvar_com"), QStringLiteral("en"), {}, QStringLiteral("Save with {p}") },
             Caso { QStringLiteral("conta_de"), QStringLiteral("ja"), google, QStringLiteral("Googleアカウント") },
             Caso { QStringLiteral("nao_existe"), QStringLiteral("pt"), {}, QStringLiteral("nao_existe") },
         }) {
        // The key "sair" appears in several rows, so the trace carries the language as well.
        SCOPED_TRACE(c.chave.toStdString() + " " + c.idioma.toStdString());
        EXPECT_EQ(TextosConta::t(c.chave, c.idioma, c.valores), c.esperado);
    }
    // An exact count: adding or removing a base text means changing this number too.
    EXPECT_EQ(TextosConta::totalBase(), 57);
}

TEST(TextosConta, SobrepostoEscondeABase)
{
    // The position in the list picks the language: the first text answers "pt" and the third "ja".
    TextosConta::sobreposto().insert(QStringLiteral("sair"), { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    EXPECT_EQ(TextosConta::t(QStringLiteral("sair"), QStringLiteral("pt")), QStringLiteral("a"));
    EXPECT_EQ(TextosConta::t(QStringLiteral("sair"), QStringLiteral("ja")), QStringLiteral("c"));
    // The overlay is shared by the whole process, so the entry has to go before other tests read
    // "sair". The check after it shows that the base text was hidden and not overwritten.
    TextosConta::sobreposto().clear();
    EXPECT_EQ(TextosConta::t(QStringLiteral("sair"), QStringLiteral("en")), QStringLiteral("Sign out"));
}

TEST(TextosConta, NomeProvedor)
{
    // Three ids, "email", "senha" and "password", share one display name. An id that is not known
    // is shown as it stands, as "steam" is here.
    for (const auto& [id, nome] : QList<QPair<QString, QString>> { { QStringLiteral("google"), QStringLiteral("Google") },
             { QStringLiteral("apple"), QStringLiteral("Apple") }, { QStringLiteral("facebook"), QStringLiteral("Facebook") },
             { QStringLiteral("email"), QStringLiteral("E-mail") }, { QStringLiteral("senha"), QStringLiteral("E-mail") },
             { QStringLiteral("password"), QStringLiteral("E-mail") }, { QStringLiteral("steam"), QStringLiteral("steam") } })
        EXPECT_EQ(nomeProvedor(id), nome) << id.toStdString();
}

// The defaults belong to the process, not to a widget. The first checks hold only while nothing
// has called definirPadroes yet, and the last line puts the light theme and "pt" back for the
// tests that follow.
TEST(ContaJogoEscopo, PadroesProcuraEMudanca)
{
    // Before start-up: the light theme and "pt"; after it, what it set.
    EXPECT_EQ(ContaJogoEscopo::de(nullptr).tema, TemaConta::claro());
    EXPECT_EQ(ContaJogoEscopo::de(nullptr).idioma, QStringLiteral("pt"));
    // The language is given as a function rather than a text, while the theme is given as an
    // object.
    ContaJogoEscopo::definirPadroes(TemaConta::escuro(), [] { return QStringLiteral("ja"); });
    EXPECT_EQ(ContaJogoEscopo::de(nullptr).tema, TemaConta::escuro());
    EXPECT_EQ(ContaJogoEscopo::de(nullptr).idioma, QStringLiteral("ja"));

    auto* folha = new QWidget;
    // This widget has no scope of its own, so de() has to find the one attached to its parent,
    // ahead of the dark theme and "ja" set as defaults above.
    auto* neto = new QWidget(folha);
    ContaJogoEscopo escopo({ TemaConta::claro(), QStringLiteral("en") }, folha);
    EXPECT_EQ(ContaJogoEscopo::de(neto).tema, TemaConta::claro());
    EXPECT_EQ(ContaJogoEscopo::de(neto).idioma, QStringLiteral("en"));

    QSignalSpy mudou(&escopo, &ContaJogoEscopo::mudou);
    escopo.substituir({ TemaConta::claro(), QStringLiteral("en") }); // the very same theme object
    EXPECT_EQ(mudou.count(), 0);
    // Themes are compared by pointer, not by value. A copy with the same colours still emits
    // mudou, so callers that want no signal must pass the same object on.
    escopo.substituir({ std::make_shared<const TemaConta>(*TemaConta::claro()), QStringLiteral("en") }); // equal values, another object
    EXPECT_EQ(mudou.count(), 1);
    // The theme object is taken from the scope itself, so the second signal can come only from the
    // language.
    escopo.substituir({ escopo.escopo().tema, QStringLiteral("pt") });
    EXPECT_EQ(mudou.count(), 2);
    ContaJogoEscopo::definirPadroes(TemaConta::claro(), [] { return QStringLiteral("pt"); });
}

TEST(ResumoConta, DaPrevia)
{
    const RotulosResumo rotulos { { QStringLiteral("xp"), QStringLiteral("XP") }, { QStringLiteral("partidas"), QStringLiteral("Partidas") } };
    // The fields have awkward types on purpose: 12.7 is cut to 12 and the number 7 among the
    // providers becomes the text "7". Of the four summary entries, "xp" is null and "vitorias" and
    // "x" have no label, which leaves one line, 40.
    const Json previa = Json::parse(R"({"nivel": 12.7, "provedores": ["google", 7], "convidado": "true",
        "criadaEm": "2024-03-05T10:00:00Z", "resumo": {"partidas": 40, "vitorias": 9, "xp": null, "x": 1}, "emailMascarado": "a**@b.c"})");
    const ResumoConta r = ResumoConta::daPrevia(previa, rotulos);
    EXPECT_TRUE(r.nome.isEmpty());
    EXPECT_EQ(r.nivel, 12);
    EXPECT_EQ(r.provedores, QStringList({ QStringLiteral("google"), QStringLiteral("7") }));
    EXPECT_FALSE(r.convidado); // the text "true" is no flag
    // Fatal, because the next line reads through the optional.
    ASSERT_TRUE(r.criadaEm);
    EXPECT_EQ(r.criadaEm->date(), QDate(2024, 3, 5));
    // Reply order, only labelled keys, nulls skipped.
    ASSERT_EQ(r.progresso.size(), 1);
    EXPECT_EQ(r.progresso[0], (LinhaProgresso { QStringLiteral("Partidas"), QStringLiteral("40") }));

    // Wrong shapes do not throw: a number as the name becomes text, a list as the summary gives no
    // lines, and "ontem" gives no date. A real boolean does set the guest flag, unlike the text
    // "true" above.
    const ResumoConta s = ResumoConta::daPrevia(Json::parse(R"({"nome": 5, "resumo": [1], "criadaEm": "ontem", "convidado": true})"), rotulos);
    EXPECT_EQ(s.nome, QStringLiteral("5"));
    EXPECT_TRUE(s.progresso.isEmpty());
    EXPECT_FALSE(s.criadaEm);
    EXPECT_TRUE(s.convidado);
    EXPECT_EQ(ErroContaJogo(QStringLiteral("session_busy"), 409).texto(), QStringLiteral("ErroContaJogo(session_busy, 409)"));
}

TEST(AvatarConta, CorEFoto)
{
    const QColor destaque = TemaConta::claro()->destaque;
    // A colour needs six hex digits, with or without one leading "#", and comes out opaque. The
    // three-digit form, a doubled "#", letters past F and no value at all fall back to the theme's
    // highlight.
    for (const auto& [cor, esperada] : QList<QPair<std::optional<QString>, QColor>> {
             { QStringLiteral("#2F7D4F"), QColor::fromRgba(0xFF2F7D4F) },
             { QStringLiteral("2F7D4F"), QColor::fromRgba(0xFF2F7D4F) },
             { QStringLiteral("#FFF"), destaque },
             { QStringLiteral("##2F7D4F"), destaque },
             { QStringLiteral("#GGGGGG"), destaque },
             { std::nullopt, destaque } }) {
        AvatarConta a({ .inicial = QStringLiteral("Ana"), .cor = cor });
        EXPECT_EQ(a.corFundo(), esperada) << cor.value_or(QStringLiteral("none")).toStdString();
    }
    // Only https is ever fetched: a relative path or plain http shows the initial.
    for (const QString& url : { QStringLiteral("/fotos/1.png"), QStringLiteral("http://exemplo.com/a.png"), QStringLiteral("https://u:p@exemplo.com/a.png") }) {
        // The https address with a user and password in it starts no fetch either.
        AvatarConta a({ .fotoUrl = url, .inicial = QStringLiteral("A") });
        EXPECT_FALSE(a.buscouFoto()) << url.toStdString();
    }
    // The first visible character can take more than one QChar: "E" with a combining accent is
    // two, and the emoji is a surrogate pair. Taking only the first unit would drop the accent or
    // leave half a pair. An empty text gives an empty text.
    EXPECT_EQ(primeiroGrafema(QStringLiteral("E\u0301mile")), QStringLiteral("E\u0301"));
    EXPECT_EQ(primeiroGrafema(QStringLiteral("\U0001F600x")), QStringLiteral("\U0001F600"));
    EXPECT_EQ(primeiroGrafema(QString()), QString());
}

TEST(MarcaGoogle, TrintaPorDezoito)
{
    // The area is wider than it is high, which shows that the mark takes the shorter side and
    // stays centred instead of stretching.
    QImage img(30, 18, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the samples outside the mark expect alpha 0.
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        pintarMarcaGoogle(p, QRectF(0, 0, 30, 18));
    }
    // Sized from 18 and centred on x = 15: stroke 3.42, ring from x = 6 to 24, bar to x = 24.
    struct Amostra {
        int x, y;
        QRgb cor; // 0: clear
    };
    // With a stroke of 3.42, the top arc covers y from 0 to 3.42, so (15, 1) is on it; the left
    // arc covers x from 6 to 9.42, so x = 7 is too. The bottom arc starts at y = 14.58, above 16.
    // x = 3 and x = 27 are outside the 6 to 24 span. The last sample shows that the bar reaches
    // back to the centre.
    for (const Amostra& a : { Amostra { 20, 9, 0xFF4285F4 }, Amostra { 15, 1, 0xFFEA4335 }, Amostra { 7, 9, 0xFFFBBC05 },
             Amostra { 15, 16, 0xFF34A853 }, Amostra { 3, 9, 0 }, Amostra { 27, 9, 0 }, Amostra { 15, 9, 0xFF4285F4 } }) {
        const QColor c = img.pixelColor(a.x, a.y);
        if (!a.cor)
            EXPECT_EQ(c.alpha(), 0) << a.x << "," << a.y;
        else
            EXPECT_EQ(c.rgba(), a.cor) << a.x << "," << a.y;
    }
}

TEST(ControlesConta, CoresEBotoesOcupados)
{
    const TemaConta& t = *TemaConta::claro();
    const CoresBotaoConta perigo = coresBotaoConta(TipoBotaoConta::perigo, t);
    EXPECT_EQ(perigo.fundo.alpha(), 0);
    EXPECT_EQ(perigo.rotulo, t.perigo);
    // The tolerance leaves room for alpha rounded to 8 bits: 89/255 is 0.349.
    EXPECT_NEAR(perigo.borda.alphaF(), 0.35, 0.01);
    EXPECT_EQ(coresBotaoConta(TipoBotaoConta::primario, t).fundo, t.destaque);
    EXPECT_EQ(coresBotaoConta(TipoBotaoConta::secundario, t).borda, t.borda);

    int toques = 0;
    // This button has an action, so being busy is the only thing that turns it off. tocar() must
    // return false and leave the counter alone; the single tap counted at the end is the Apple
    // button's.
    BotaoProvedor ocupado({ .provedor = QStringLiteral("google"), .rotulo = QStringLiteral("Google"), .aoTocar = [&] { ++toques; }, .ocupado = true });
    EXPECT_FALSE(ocupado.habilitado());
    EXPECT_FALSE(ocupado.tocar());
    // Without an action the button is off even when it is not busy.
    BotaoProvedor semAcao({ .provedor = QStringLiteral("google"), .rotulo = QStringLiteral("Google") });
    EXPECT_FALSE(semAcao.habilitado());
    BotaoProvedor apple({ .provedor = QStringLiteral("apple"), .rotulo = QStringLiteral("Apple"), .aoTocar = [&] { ++toques; } });
    EXPECT_EQ(apple.corFundo(), QColor::fromRgba(0xFF111111));
    EXPECT_TRUE(apple.tocar());
    EXPECT_EQ(toques, 1);
    BotaoConta semToque({ .rotulo = QStringLiteral("x"), .tipo = TipoBotaoConta::perigo });
    EXPECT_FALSE(semToque.habilitado());
}

TEST(CartaoConta, ColunasDaGrade)
{
    struct Caso {
        double largura;
        int n, colunas;
    };
    // Three width bands show up. At 500 and 600 the columns follow the item count up to 4: 3 gives
    // 3, 1 gives 1, 6 gives 4. At 300 and 479 there are 2, even for a single item. At 200 and 219
    // there is 1.
    for (const Caso& c : { Caso { 500, 3, 3 }, Caso { 300, 1, 2 }, Caso { 500, 1, 1 }, Caso { 200, 1, 1 }, Caso { 600, 6, 4 }, Caso { 479, 6, 2 }, Caso { 219, 3, 1 } })
        EXPECT_EQ(CartaoConta::colunasGrade(c.largura, c.n), c.colunas) << c.largura << " " << c.n;
}

TEST(DataCurta, DiaPrimeiroSoEmPortugues)
{
    // 23:30 at three hours behind UTC is already 6 March in UTC, so a conversion to UTC before
    // formatting would show the wrong day.
    const QDateTime d(QDate(2024, 3, 5), QTime(23, 30), QTimeZone(-3 * 3600));
    // Case matters here, unlike in TextosConta::t: "pt" and "pt-BR" put the day first, but "PT"
    // gets the year first like the other languages.
    for (const auto& [idioma, texto] : QList<QPair<QString, QString>> { { QStringLiteral("pt"), QStringLiteral("05/03/2024") },
             { QStringLiteral("pt-BR"), QStringLiteral("05/03/2024") }, { QStringLiteral("en"), QStringLiteral("2024/03/05") },
             { QStringLiteral("ja"), QStringLiteral("2024/03/05") }, { QStringLiteral("PT"), QStringLiteral("2024/03/05") } })
        EXPECT_EQ(dataCurta(d, idioma), texto) << idioma.toStdString();
}


// The reminder's record keeps the local time without a zone; older records written with one
// are still read, and a time ahead of the clock counts as too recent.
TEST(LembreteVincular, RegistroEmHoraLocalSemZona)
{
    PreferenciasFalsas prefs;
    // The preferences object is one for the process, so it is told to forget at both ends of the
    // test to keep records from leaking between tests.
    Preferencias::instancia().esquecer();
    // A clock that moves only by hand makes the ages below exact to the millisecond.
    RelogioManualEscopo relogio(QDateTime::fromString(QStringLiteral("2026-05-10T12:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
    const QString chave = QStringLiteral("tarvix_conta_lembrete_v1");
    // Each check builds a new reminder, so its answer has to come from the stored record. The wait
    // between reminders is 72,000 s, which is 20 h.
    const auto novo = [] { return LembreteVincular(QStringLiteral("tarvix"), { 5, 15, 30 }, std::chrono::seconds(72'000)); };
    // Writes the record directly instead of through registrarMostrado, so that "em" can hold an
    // older form or no date at all.
    const auto gravar = [&](int marco, const QString& em) {
        esperar(Preferencias::instancia().definirTexto(chave, qs(Json({ { "marco", marco }, { "em", em.toStdString() } }).dump())));
    };

    auto l = novo();
    esperar(l.registrarMostrado(5));
    const Json r = *json::ler(Preferencias::instancia().texto(chave).value_or(QString()).toUtf8());
    const QString em = json::qtexto(r, "em");
    // The pattern ends at the milliseconds, so a trailing "Z" or an offset would fail it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")).match(em).hasMatch()) << em.toStdString();
    // Qt reads an ISO text without a zone as local time, so the round trip must land on the
    // clock's own instant.
    EXPECT_EQ(QDateTime::fromString(em, Qt::ISODateWithMs), relogio.relogio.agora().toLocalTime());

    const QDateTime agora = relogio.relogio.agora();
    struct Caso {
        const char* nome;
        QString em;
        bool devido;
    };
    // The limit is inclusive: 72,000,000 ms is due and 71,999,999 ms is not. A date that cannot be
    // read counts as due, so a damaged record does not silence the reminder.
    for (const Caso& c : {
             Caso { "local, 10 h ago", LembreteVincular::textoEm(agora.addSecs(-10 * 3600)), false },
             Caso { "local, exactly 20 h ago", LembreteVincular::textoEm(agora.addSecs(-72'000)), true },
             Caso { "local, 1 ms short of 20 h", LembreteVincular::textoEm(agora.addMSecs(-71'999'999)), false },
             Caso { "written with a zone, 30 h ago", agora.addSecs(-30 * 3600).toString(Qt::ISODateWithMs), true },
             Caso { "5 h ahead of the clock", LembreteVincular::textoEm(agora.addSecs(5 * 3600)), false },
             Caso { "not a date", QStringLiteral("ontem"), true },
         }) {
        gravar(5, c.em);
        // 15 is a later mark than the recorded 5, so the elapsed time alone decides the answer.
        EXPECT_EQ(novo().deveMostrar(15), c.devido) << c.nome;
    }
    Preferencias::instancia().esquecer();
}

} // namespace
