// Form controls: length rules, selector and pickers, segmented choice, slider, check box,
// list row, password field.
#include "apoio_kit.h"

#include "src/l10n/textos.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

const QString sorriso = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
const QString bandeira = QString::fromUtf8("\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7"); // one character, four units
const QString eAgudo = QStringLiteral("e") + QChar(0x0301); // e + combining acute: one character

// The position matters to the selector test: index 0, used in the item names there, is "classica".
// The value is what callbacks report, the second string what is shown.
QList<OpcaoValor> modos()
{
    return { { QStringLiteral("classica"), QStringLiteral("Clássica") }, { QStringLiteral("rapida"), QStringLiteral("Rápida") },
        { QStringLiteral("caos"), QStringLiteral("Caos") } };
}

} // namespace

// Lengths count what a reader sees as one character, not UTF-16 units, and a cut keeps such a
// character whole or drops it.
TEST(FormulariosKit, ContaECortaCaracteresPercebidos)
{
    struct Caso {
        QString texto;
        int caracteres;
        int corte;
        QString cortado;
    };
    // For "a", the emoji and "b" the count is 3 although the string has 4 units, and a cut at 2
    // keeps 3 units. The last row has a limit beyond the end: the empty text comes back unchanged.
    const Caso casos[] = {
        { QStringLiteral("abc"), 3, 2, QStringLiteral("ab") },
        { QStringLiteral("a") + sorriso + QStringLiteral("b"), 3, 2, QStringLiteral("a") + sorriso },
        { sorriso + sorriso + sorriso, 3, 1, sorriso },
        { bandeira + QStringLiteral("x"), 2, 1, bandeira },
        { eAgudo + eAgudo, 2, 1, eAgudo },
        { QString(), 0, 3, QString() },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(contarCaracteres(c.texto), c.caracteres);
        EXPECT_EQ(cortarCaracteres(c.texto, c.corte), c.cortado);
    }
    // UTF-16 cuts never split a pair.
    EXPECT_EQ(cortarUtf16(QStringLiteral("a") + sorriso, 2), QStringLiteral("a"));
    // "a" takes one unit and the emoji two, so a limit of 3 holds both. At 2 the cut would fall
    // inside the pair, so the emoji is dropped and a single unit remains.
    EXPECT_EQ(cortarUtf16(QStringLiteral("a") + sorriso, 3), QStringLiteral("a") + sorriso);
    EXPECT_EQ(cortarUtf16(QStringLiteral("abc"), 0), QString());
}

// The limit of 5 applies to text set by code as well as to typed text, and the counter uses the
// same measure.
TEST(FormulariosKit, CampoLimitaPorCaracteresEMostraOContador)
{
    JanelaKit j;
    auto* campo = new CampoTarvix({ .decoracao = campoTarvix(QStringLiteral("Nome")), .maxCaracteres = 5 }, j.pagina);
    campo->resize(320, 90);
    campo->show();
    processar();
    struct Caso {
        QString entrada;
        QString guardado;
    };
    // In the last row four letters and the flag make five characters in eight units, so just the
    // "z" is lost.
    const Caso casos[] = {
        { QStringLiteral("abcdefg"), QStringLiteral("abcde") },
        { sorriso.repeated(7), sorriso.repeated(5) }, // ten UTF-16 units, five characters
        { QStringLiteral("abcd") + bandeira + QStringLiteral("z"), QStringLiteral("abcd") + bandeira },
    };
    for (const Caso& c : casos) {
        campo->definirTexto(c.entrada);
        EXPECT_EQ(campo->texto(), c.guardado);
        // A counter of UTF-16 units would show 10 for the emoji row.
        EXPECT_EQ(campo->textoContador(), QStringLiteral("5/5"));
    }
    // Typed text is cut the same way.
    campo->definirTexto(QString());
    campo->linha()->setFocus();
    // Starting from an empty field, the first five of the seven keys fit and "x!" is refused.
    QTest::keyClicks(campo->linha(), QStringLiteral("tarvix!"));
    EXPECT_EQ(campo->texto(), QStringLiteral("tarvi"));
}

// The eye switches the field between hidden and plain text. Its spoken label names what the next
// tap will do, so it says "show" while the text is hidden.
TEST(FormulariosKit, CampoDeSenhaAlternaOOlho)
{
    JanelaKit j;
    auto* senha = new CampoSenhaTarvix(QStringLiteral("Senha"), { QStringLiteral("password") }, j.pagina);
    senha->resize(320, 90);
    senha->show();
    processar();
    const Textos tx = Textos::de(senha);
    EXPECT_EQ(senha->linha()->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(senha->olho()->iconeTarvix());
    EXPECT_EQ(senha->olho()->iconeTarvix()->icone(), Gx::olho);
    EXPECT_EQ(senha->olho()->iconeTarvix()->tamanho(), 22);
    EXPECT_EQ(senha->olho()->semantica(), tx.t(QStringLiteral("mostrar_senha")));
    QTest::mouseClick(senha->olho(), Qt::LeftButton);
    processar();
    EXPECT_EQ(senha->linha()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(senha->olho()->iconeTarvix()->icone(), Gx::fechar);
    // The two glyphs have different sizes, so the toggle must change the size together with the
    // icon.
    EXPECT_EQ(senha->olho()->iconeTarvix()->tamanho(), 16);
    EXPECT_EQ(senha->olho()->semantica(), tx.t(QStringLiteral("ocultar_senha")));
}

// The same steps run on both forms of the selector, the panel and the anchored menu: choose a new
// value, choose the current one, dismiss.
TEST(FormulariosKit, SeletorMostraAOpcaoEAvisaSoQuandoMuda)
{
    for (const bool ancorado : { false, true }) {
        SCOPED_TRACE(ancorado ? "menu" : "painel");
        JanelaKit j;
        // Taps on the selector itself sound in both forms, three in all. The panel adds one for
        // each of the two options chosen, which gives the 5 against 3 checked at the end.
        SonsGravados sons;
        QList<QVariant> mudancas;
        auto* s = new SeletorTarvix({ .valor = QStringLiteral("nenhum"), .opcoes = modos(), .aoMudar = [&](const QVariant& v) { mudancas << v; }, .titulo = QStringLiteral("Modo"), .ancorado = ancorado },
            j.pagina);
        s->move(40, 40);
        s->show();
        processar();
        // The value "nenhum" is in no option, so the first label is shown, yet the stored value
        // does not become "classica". That is why choosing the first option below still counts as
        // a change.
        EXPECT_EQ(s->rotulo(), QStringLiteral("Clássica"));
        EXPECT_GE(s->height(), 44);
        const QString item = ancorado ? QStringLiteral("menu-item-%1") : QStringLiteral("opcao-%1");

        // The first option differs from a value in no option: it is a change.
        QTest::mouseClick(s, Qt::LeftButton);
        processar();
        QTest::mouseClick(j.nav->findChild<QWidget*>(item.arg(0)), Qt::LeftButton);
        processar();
        EXPECT_EQ(mudancas, QList<QVariant> { QStringLiteral("classica") });
        // The test plays the owner, handing the reported value back; the next step needs
        // "classica" to be the current value.
        s->definirValor(QStringLiteral("classica"));

        // The current value again: nothing.
        QTest::mouseClick(s, Qt::LeftButton);
        processar();
        QTest::mouseClick(j.nav->findChild<QWidget*>(item.arg(0)), Qt::LeftButton);
        processar();
        EXPECT_EQ(mudancas.size(), 1);

        // Dismissed: nothing, and the value stays.
        QTest::mouseClick(s, Qt::LeftButton);
        processar();
        // The menu is a route as well, so both forms raise the depth to 2 and Escape on the
        // navigator closes either.
        EXPECT_EQ(j.nav->profundidade(), 2);
        QTest::keyClick(j.nav, Qt::Key_Escape);
        processar();
        EXPECT_EQ(j.nav->profundidade(), 1);
        EXPECT_EQ(mudancas.size(), 1);
        EXPECT_EQ(s->valor(), QVariant(QStringLiteral("classica")));
        // The panel plays the tap sound; the popup menu items do not.
        EXPECT_EQ(sons.eventos.count(QStringLiteral("toque")), ancorado ? 3 : 5);
    }
}

// Without aoMudar the selector is disabled: it still shows its option, but a click opens no route.
TEST(FormulariosKit, SeletorSemAcaoNaoAbre)
{
    JanelaKit j;
    auto* s = new SeletorTarvix({ .valor = QStringLiteral("caos"), .opcoes = modos() }, j.pagina);
    s->show();
    processar();
    EXPECT_FALSE(s->habilitado());
    QTest::mouseClick(s, Qt::LeftButton);
    processar();
    EXPECT_EQ(j.nav->profundidade(), 1);
    EXPECT_EQ(s->rotulo(), QStringLiteral("Caos"));
}

// Cells share the width of the widest label, so a short label does not get a smaller tap area.
TEST(FormulariosKit, GrupoDeOpcoesTemCelulasIguais)
{
    JanelaKit j;
    QList<QVariant> escolhas;
    auto* g = new GrupoOpcoes({ .opcoes = { { 1, QStringLiteral("a") }, { 2, QStringLiteral("abcd") } }, .valor = 2, .aoMudar = [&](const QVariant& v) { escolhas << v; } },
        j.pagina);
    g->resize(400, 100);
    g->show();
    processar();
    // Labels are measured in capitals, as "ABCD" for "abcd", rounded up to a whole pixel and given
    // 28 of padding.
    const double esperado = std::ceil(larguraTexto(QStringLiteral("ABCD"), tituloEstilo(14))) + 28;
    EXPECT_DOUBLE_EQ(g->larguraCelula(), esperado);
    EXPECT_EQ(g->celulas()[0]->width(), g->celulas()[1]->width());
    EXPECT_EQ(g->celulas()[0]->height(), 44);
    QTest::mouseClick(g->celulas()[1], Qt::LeftButton);
    QTest::mouseClick(g->celulas()[0], Qt::LeftButton);
    // Unlike the selector, the group reports a tap on the current value, so its callback must
    // tolerate repeats.
    EXPECT_EQ(escolhas, QList<QVariant>({ 2, 1 })); // also the one already chosen
}

// A value out of range is clamped for display alone: 150 shows as 100, and aoMudar is not called
// for it.
TEST(FormulariosKit, DeslizanteLimitaOQueMostraSemAvisar)
{
    JanelaKit j;
    QList<double> mudou, terminou;
    auto* d = new DeslizanteTarvix({ .valor = 150, .minimo = 0, .maximo = 100, .aoMudar = [&](double v) { mudou << v; }, .aoTerminar = [&](double v) { terminou << v; }, .divisoes = 4 },
        j.pagina);
    // The thumb's centre stays 12 from either end, so a width of 224 leaves 200 of travel, or 2
    // pixels per unit in a range of 100.
    d->resize(224, 44);
    d->show();
    processar();
    EXPECT_DOUBLE_EQ(d->valorMostrado(), 100);
    EXPECT_DOUBLE_EQ(d->centroPolegar().x(), 224 - 12);
    EXPECT_TRUE(mudou.isEmpty());
    // A drag snaps to the divisions and reports the end.
    QTest::mousePress(d, Qt::LeftButton, {}, QPoint(12 + 100 / 2 - 3, 22));
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(12 + 100 / 2 - 3, 22));
    // The press at x = 59 is 47 into the travel, or 23.5, and the nearest of the steps 0, 25, 50,
    // 75 and 100 is 25. Releasing at the same spot must not report a second change.
    EXPECT_EQ(mudou, QList<double> { 25 });
    EXPECT_EQ(terminou, QList<double> { 25 });
    // With no callbacks the slider does not react: a click near its left end leaves the value at
    // 0.5.
    auto* parado = new DeslizanteTarvix({ .valor = 0.5 }, j.pagina);
    parado->show();
    QTest::mouseClick(parado, Qt::LeftButton, {}, QPoint(5, 22));
    EXPECT_DOUBLE_EQ(parado->valorMostrado(), 0.5);
}

TEST(FormulariosKit, MarcadorLinhaELink)
{
    JanelaKit j;
    SonsGravados sons;
    QList<bool> pedidos;
    auto* m = new MarcadorTarvix(
        false, [&](bool v) { pedidos << v; }, new RotuloTarvix(QStringLiteral("Lembrar"), corpoEstilo(14)), j.pagina);
    m->resize(300, 44);
    m->show();
    processar();
    QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(200, 22)); // the whole row is the tap area
    // The callback receives the requested state, the opposite of the false given at construction.
    EXPECT_EQ(pedidos, QList<bool> { true });
    EXPECT_EQ(sons.eventos, QStringList { QStringLiteral("toque") });

    // An empty subtitle creates no subtitle label, and a row with no tap action is not enabled.
    auto* vazia = new LinhaTarvix({ .titulo = QStringLiteral("Perfil"), .subtitulo = QString(), .icone = Gx::perfil }, j.pagina);
    EXPECT_FALSE(vazia->subtitulo());
    EXPECT_FALSE(vazia->habilitado());
    EXPECT_GE(vazia->minimumHeight(), 52);
    auto* compacta = new LinhaTarvix({ .titulo = QStringLiteral("Perfil"), .subtitulo = QStringLiteral("Nível 7"), .compacta = true }, j.pagina);
    EXPECT_TRUE(compacta->subtitulo());
    // The compact row drops from 52 to 44 even with a subtitle, the same minimum height the link
    // below keeps.
    EXPECT_EQ(compacta->minimumHeight(), 44);

    auto* link = new LinkTarvix({ .texto = QStringLiteral("Restaurar") }, j.pagina);
    EXPECT_EQ(link->rotulo()->estilo().cor, paleta().apagado);
    EXPECT_GE(link->minimumSizeHint().height(), 44);
}
