// The remake vote overlay: icons, texts, buttons, countdown and hiding on the manual clock; its
// pictures; and the in-match texts in three languages.
#include "plataforma/fluxo.h"
#include "plataforma/relogio.h"
#include "src/partida/hud/remake_partida.h"
#include "src/partida/sessao/textos_partida.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/laco.h"

#include "ui/kit/botao.h"
#include "ui/tema/texto.h"

#include <QCoreApplication>
#include <QLayout>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using std::chrono::milliseconds;

namespace {

// Fields in extra are added after the fixed ones and replace them if the key is the same.
Json remake(const char* estado, Json extra = Json::object())
{
    Json m { { "t", "remake" }, { "estado", estado } };
    for (const auto& [k, v] : extra.items())
        m[k] = v;
    return m;
}

// The entries carry nothing but a slot, since these tests depend on how many are absent, not on
// who.
Json ausentes(int n)
{
    Json a = Json::array();
    for (int i = 0; i < n; ++i)
        a.push_back(Json { { "slot", i } });
    return a;
}

// Runs the overlay without a match: messages enter through the mensagens stream, and whatever the
// overlay sends is collected in enviadas instead of going to a server. Each instance has its own
// manual clock, so time moves just when a test advances it.
struct Overlay {
    explicit Overlay(int time = 0, const char* lingua = "pt_BR")
    {
        fundo.setLocale(QLocale(QString::fromLatin1(lingua)));
        fundo.resize(1280, 720);
        r = new RemakePartida(
            mensagens, [this](const Json& m) { enviadas.push_back(m); }, time, &fundo);
        r->setLocale(fundo.locale());
        // No layout manages the overlay here, so its size is set by hand to match the background.
        r->setGeometry(0, 0, 1280, 720);
    }
    // Calls processar after the message, so a test can read the widgets on its next line.
    void chega(const Json& m)
    {
        mensagens.emitir(m);
        processar(4);
    }
    // A missing label and an empty one both give an empty text, so a test that needs the label to
    // exist must check for text that is not empty.
    QString texto(const char* nome) const
    {
        auto* w = r->findChild<RotuloTarvix*>(QString::fromLatin1(nome));
        return w ? w->texto() : QString();
    }
    // Null when there is no such button, which is how the tests tell that the buttons have gone.
    BotaoTarvix* botao(const char* nome) const { return r->findChild<BotaoTarvix*>(QString::fromLatin1(nome)); }
    // Paints a plain background first and then the overlay's content on top, so the pictures show
    // how it reads over a match.
    QImage foto()
    {
        processar(4);
        QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor::fromRgba(0xFF0B1A12));
        QPainter p(&img);
        // A stand-in of the match below: ground and a few units.
        p.fillRect(QRect(0, 0, 1280, 720), QColor::fromRgba(0xFF14301F));
        p.setBrush(QColor::fromRgba(0xFF27E8D2));
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(200 + i * 40, 560 - i * 30), 12, 12);
        p.setBrush(QColor::fromRgba(0xFFFF4FA3));
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(1080 - i * 40, 160 + i * 30), 12, 12);
        // Only one painter may be active on an image, so this one must end before the second
        // begins on img.
        p.end();
        fundo.show();
        processar(4);
        // The overlay draws nothing of its own: its panel or banner where it placed it.
        if (QWidget* c = r->conteudo()) {
            QPainter q(&img);
            c->render(&q, c->pos(), QRegion(), QWidget::DrawChildren);
        }
        return img;
    }

    // The order matters. The clock is in place before the constructor builds the overlay, and
    // members are destroyed in reverse, so fundo, the overlay's parent, goes before the stream it
    // was given.
    RelogioManualEscopo relogio;
    Fluxo<Json> mensagens;
    QWidget fundo;
    RemakePartida* r;
    std::vector<Json> enviadas;
};

} // namespace

// Missing votes are the voters minus those who voted, held between 0 and 10: 4 - 1 - 1 gives 2, 30
// gives 10, and 1 - 3 gives 0 rather than a negative count.
TEST(RemakePartida, IconesDeVotosEAusentes)
{
    struct Caso {
        int eleitores, sim, nao, ausentes;
        RemakePartida::Icones esperado;
        // Printed when a check fails; the expected text is chosen from ausentes further down.
        const char* chaveTexto;
    };
    const Caso casos[] = {
        { 4, 1, 1, 1, { 1, 1, 2, 1 }, "rm_texto" },
        { 30, 0, 0, 3, { 0, 0, 10, 3 }, "rm_texto_n" },
        { 5, 0, 0, 30, { 0, 0, 5, 10 }, "rm_texto_n" }, // at most 10 absent icons
        { 1, 3, 0, 0, { 3, 0, 0, 0 }, "rm_texto" },
    };
    for (const Caso& c : casos) {
        Overlay o;
        o.chega(remake("aberta", { { "eleitores", c.eleitores }, { "sim", c.sim }, { "nao", c.nao }, { "ausentes", ausentes(c.ausentes) } }));
        const RemakePartida::Icones i = o.r->icones();
        EXPECT_EQ(i.sim, c.esperado.sim);
        EXPECT_EQ(i.nao, c.esperado.nao);
        EXPECT_EQ(i.faltam, c.esperado.faltam);
        EXPECT_EQ(i.ausentes, c.esperado.ausentes) << c.ausentes;
        auto* linha = o.r->findChild<QWidget*>(QStringLiteral("remake-icones"));
        ASSERT_TRUE(linha);
        // The separator takes one place in the row and exists just when someone is absent. The
        // first case therefore has 1 + 1 + 2 + 1 + 1 = 6 items.
        const int separador = c.ausentes > 0 ? 1 : 0;
        EXPECT_EQ(linha->layout()->count(), i.sim + i.nao + i.faltam + separador + i.ausentes);
        const Textos tx(QStringLiteral("pt"));
        // Zero and one absent share the text without a number. The other text gives the real
        // count, so 30 absent reads 30 although 10 icons are drawn.
        const QString esperado = c.ausentes < 2 ? tx.t(QStringLiteral("rm_texto"))
                                                : tx.t(QStringLiteral("rm_texto_n"), { { QStringLiteral("n"), QString::number(c.ausentes) } });
        EXPECT_EQ(o.texto("remake-texto"), esperado) << c.chaveTexto;
    }
}

TEST(RemakePartida, BotoesSomemAoVotarEContagem)
{
    Overlay o;
    o.chega(remake("aberta", { { "posso_votar", true }, { "ate_ms", 30'000 }, { "precisa", 3 }, { "sim", 1 } }));
    // These must stop the test on failure, because the button is used through its pointer below.
    ASSERT_TRUE(o.botao("remake-sim"));
    ASSERT_TRUE(o.botao("remake-nao"));
    EXPECT_EQ(o.r->restanteS(), 30);
    o.relogio.relogio.avancar(milliseconds(10'500));
    processar(4);
    EXPECT_EQ(o.r->restanteS(), 20); // ceil of 19.5
    EXPECT_EQ(o.texto("remake-segundos"), Textos(QStringLiteral("pt")).t(QStringLiteral("rm_segundos"), { { QStringLiteral("s"), QStringLiteral("20") } }));
    // The clock is now 70.5 s in, well past the 30 s deadline.
    o.relogio.relogio.avancar(milliseconds(60'000));
    processar(4);
    EXPECT_EQ(o.r->restanteS(), 0); // a past deadline shows 0; the vote stays open
    EXPECT_EQ(o.r->mostra(), RemakePartida::Mostra::painel);

    o.botao("remake-sim")->tocar();
    processar(4);
    EXPECT_FALSE(o.botao("remake-sim")); // gone before the server answers
    EXPECT_FALSE(o.texto("remake-aguardando").isEmpty());
    // One tap sends exactly one vote.
    ASSERT_EQ(o.enviadas.size(), 1u);
    EXPECT_EQ(o.enviadas[0], (Json { { "t", "remake" }, { "voto", "sim" } }));

    // A vote the server already holds: no buttons either.
    Overlay o2;
    // posso_votar is still true here, so it is the recorded vote that removes the buttons.
    o2.chega(remake("aberta", { { "posso_votar", true }, { "meu_voto", "nao" } }));
    EXPECT_FALSE(o2.botao("remake-sim"));
    EXPECT_EQ(o2.r->meuVoto(), QStringLiteral("nao"));
}

// An approved remake keeps its banner, while the other results hide theirs after 4 s. An unknown
// state is shown as refused, and an approval for the other team has its own text.
TEST(RemakePartida, FaixasEOcultar)
{
    struct Caso {
        const char* estado;
        int time;
        const char* chave;
        bool some;
    };
    const Caso casos[] = {
        { "aprovada", 0, "rm_aprovada", false },
        { "aprovada", 1, "rm_aprovada_outro", false },
        { "cancelada", 0, "rm_cancelada", true },
        { "recusada", 0, "rm_recusada", true },
        { "qualquer", 0, "rm_recusada", true },
    };
    for (const Caso& c : casos) {
        Overlay o(0);
        o.chega(Json { { "t", "ola" }, { "time", "x" } }); // not a number: ignored
        EXPECT_EQ(o.r->meuTime(), 0);
        o.chega(remake(c.estado, { { "time", c.time } }));
        EXPECT_EQ(o.r->mostra(), RemakePartida::Mostra::faixa);
        EXPECT_EQ(o.texto("remake-faixa"), Textos(QStringLiteral("pt")).t(QString::fromLatin1(c.chave))) << c.estado;
        o.relogio.relogio.avancar(milliseconds(4'000));
        processar(4);
        // Compares with c.some so that it checks both ways: the banner that must go and the one
        // that must stay.
        EXPECT_EQ(o.r->mostra() == RemakePartida::Mostra::nada, c.some) << c.estado;
    }

    // A new open vote within the 4 s cancels the hide; "ola" gives the team.
    Overlay o(0);
    o.chega(Json { { "t", "ola" }, { "time", 1 } });
    EXPECT_EQ(o.r->meuTime(), 1);
    o.chega(remake("cancelada"));
    // The hide is due at 4 s and the new vote opens at 3 s. Advancing 5 s more reaches 8 s, so a
    // hide left pending would have closed the panel by then.
    o.relogio.relogio.avancar(milliseconds(3'000));
    o.chega(remake("aberta"));
    o.relogio.relogio.avancar(milliseconds(5'000));
    processar(4);
    EXPECT_EQ(o.r->mostra(), RemakePartida::Mostra::painel);

    // Only the text "refeita" marks a remade match; another ending or a number does not.
    EXPECT_TRUE(protocolo::Fim::de(Json { { "fim", "refeita" } }).refeita());
    EXPECT_FALSE(protocolo::Fim::de(Json { { "fim", "nucleo" } }).refeita());
    EXPECT_FALSE(protocolo::Fim::de(Json { { "fim", 7 } }).refeita());
    QWidget w;
    w.setLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(textoFimRefeita(&w), QStringLiteral("MATCH REMADE"));
}

// Saves pictures for a person to look at; apart from two checks that a file was written, nothing
// compares them. The blocks end each Overlay, and its manual clock, before the next one starts.
TEST(RemakePartida, Imagens)
{
    const QString modulo = QStringLiteral("partida");
    {
        Overlay o(0);
        o.chega(remake("aberta", { { "eleitores", 5 }, { "sim", 1 }, { "nao", 1 }, { "precisa", 3 }, { "ausentes", ausentes(3) }, { "posso_votar", true }, { "ate_ms", 28'000 } }));
        EXPECT_FALSE(salvarPngTeste(o.foto(), modulo, QStringLiteral("remake-painel-botoes")).isEmpty());
        o.botao("remake-sim")->tocar();
        EXPECT_FALSE(salvarPngTeste(o.foto(), modulo, QStringLiteral("remake-painel-aguardando")).isEmpty());
    }
    {
        Overlay o(0, "ja_JP");
        o.chega(remake("aberta", { { "eleitores", 5 }, { "sim", 2 }, { "nao", 0 }, { "precisa", 3 }, { "ausentes", ausentes(3) }, { "posso_votar", true }, { "ate_ms", 28'000 } }));
        salvarPngTeste(o.foto(), modulo, QStringLiteral("remake-painel-ja"));
    }
    const std::pair<const char*, int> faixas[] = { { "aprovada", 0 }, { "aprovada", 1 }, { "cancelada", 0 }, { "recusada", 0 } };
    for (const auto& [estado, time] : faixas) {
        Overlay o(0);
        o.chega(remake(estado, { { "time", time } }));
        // The suffix keeps the two "aprovada" pictures from sharing a file name.
        const QString nome = QStringLiteral("remake-faixa-") + QString::fromLatin1(estado) + (time ? QStringLiteral("-outro") : QString());
        salvarPngTeste(o.foto(), modulo, nome);
    }
}

// Checks that no fixed text is blank in any of the three languages, then samples texts with values
// filled in, where a swapped argument would show.
TEST(TextosPartida, TodosOsTextosNasTresLinguas)
{
    for (const auto& [nome, texto] : TP::fixos()) {
        EXPECT_FALSE(texto.pt.empty()) << nome;
        EXPECT_FALSE(texto.en.empty()) << nome;
        EXPECT_FALSE(texto.ja.empty()) << nome;
    }
    // French has no texts of its own and stands for an unsupported language, which falls back to
    // Portuguese.
    const TP pt(QStringLiteral("pt")), en(QStringLiteral("en")), ja(QStringLiteral("ja")), fr(QStringLiteral("fr"));
    EXPECT_EQ(ja.vitoria(), QStringLiteral("勝利"));
    EXPECT_EQ(pt.travar(), QStringLiteral("CONFIRMAR"));
    EXPECT_EQ(fr.carregando(), pt.carregando());
    EXPECT_EQ(en.renderConvite(2, 3), QStringLiteral("Your team proposed to surrender (2/3). Do you agree?"));
    EXPECT_EQ(en.traduzidoDe(QStringLiteral("ja")), QStringLiteral("Translated from Japanese · see original"));
    // A source language without a name of its own still gives a full sentence.
    EXPECT_EQ(en.traduzidoDe(QStringLiteral("ko")), QStringLiteral("Translated from another language · see original"));
    EXPECT_EQ(pt.traduzidoDe(QStringLiteral("en")), QStringLiteral("Traduzido do inglês · ver original"));
    EXPECT_EQ(ja.afkAviso(12), QStringLiteral("12秒間操作がありません。離席扱いにならないよう動いてください。"));
    EXPECT_EQ(en.objEm(QStringLiteral("Colossus"), QStringLiteral("1:30")), QStringLiteral("Colossus in 1:30"));
    EXPECT_EQ(ja.abatidoPorNome(QStringLiteral("Kiro")), QStringLiteral("Kiro に倒された"));
    EXPECT_EQ(en.nomeUnidade(0), QStringLiteral("Target"));
    EXPECT_EQ(pt.nomeUnidade(9), QStringLiteral("Colosso do Véu"));
    // This name is taken from the shared Textos table, so the two must agree.
    EXPECT_EQ(en.nomeUnidade(11), Textos(QStringLiteral("en")).t(QStringLiteral("inibidor205")));
    EXPECT_EQ(ja.dicas().size(), 6);
    // value() gives an empty text if the entry is missing, so a shorter list fails the comparison
    // instead of reading out of bounds.
    EXPECT_EQ(en.dicasMorte().value(4), QStringLiteral("Recall to recover health."));
    // The locale decides the language; anything but English and Japanese reads Portuguese.
    const std::pair<const char*, const char*> locais[] = { { "fr_FR", "pt" }, { "en_GB", "en" }, { "ja_JP", "ja" }, { "pt_BR", "pt" } };
    for (const auto& [local, lingua] : locais) {
        QWidget w;
        w.setLocale(QLocale(QString::fromLatin1(local)));
        EXPECT_EQ(TP::linguaDe(&w), QString::fromLatin1(lingua)) << local;
    }
}
