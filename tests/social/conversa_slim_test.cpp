// The painted conversation: day labels by language and time zone, bubble widths and corners, the
// unread badge, the own time on the last text line, who gets a picture and a header, what a
// tap and a long press do, and texts laid out once.
#include "src/chat_slim/conversa_slim.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/laco.h"
#include "ui/kit/toque.h"

#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

FalaChat falaDe(qint64 id, const char* autor, QString texto, const QDateTime& quando)
{
    FalaChat f;
    f.id = id;
    f.canal = QStringLiteral("geral");
    f.autor.id = QString::fromLatin1(autor);
    f.autor.nome = f.autor.id.toUpper();
    f.texto = std::move(texto);
    f.criadoEm = quando;
    return f;
}

// A conversation inside a window of the given width.
struct Janela {
    QWidget janela;
    ConversaSlim* c;
    std::vector<QString> toques;
    Janela(int largura, std::vector<FalaChat> falas)
    {
        EntradasConversa e;
        e.meuId = QStringLiteral("eu");
        e.textos = &TextosChatSlim::de(QStringLiteral("pt"));
        e.aoTocarAutor = [this](const FalaChat& f) { toques.push_back(QStringLiteral("autor %1").arg(f.id)); };
        e.aoAcoes = [this](const FalaChat& f) { toques.push_back(QStringLiteral("acoes %1").arg(f.id)); };
        e.aoRetirar = [this](const FalaChat& f) { toques.push_back(QStringLiteral("retirar %1").arg(f.id)); };
        janela.resize(largura, 600);
        c = new ConversaSlim(std::move(e), std::move(falas), &janela);
        c->setGeometry(0, 0, largura, 600);
        janela.show();
        processar();
    }
    QRect area(const QString& chave, qint64 id) const { return c->areaDe(chave + QString::number(id)); }
    void clicar(const QString& chave, qint64 id, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(c->corpo(), b, {}, area(chave, id).center()); }
};

} // namespace

TEST(ConversaSlim, RotulosDeDiaPorLinguaComFusoFixo)
{
    // Local times of America/Sao_Paulo (UTC-3): the date of the reader's calendar counts.
    const QDate hoje(2026, 3, 9);
    auto dia = [](const char* iso) { return FalaChat::doJson(Json { { "id", 1 }, { "texto", "x" }, { "criadoEm", iso } }, QStringLiteral("g"))->criadoEm.date(); };
    struct Caso {
        const char* criado;
        const char* lingua;
        const char* rotulo;
    };
    const Caso casos[] = {
        { "2026-03-09T02:59:00Z", "pt", "Ontem" }, // 23:59 yesterday
        { "2026-03-09T03:00:00Z", "pt", "Hoje" }, // 00:00 today
        { "2026-03-09T03:00:00Z", "en", "Today" },
        { "2026-03-09T03:00:00Z", "ja", "今日" },
        { "2026-03-09T02:59:00Z", "en", "Yesterday" },
        { "2026-03-09T02:59:00Z", "ja", "昨日" },
        { "2026-03-10T12:00:00Z", "pt", "10/03" }, // tomorrow (clock skew): its date, never today
        { "2026-07-05T12:00:00Z", "pt", "05/07" },
        { "2026-07-05T12:00:00Z", "en", "07/05" },
        { "2026-07-05T12:00:00Z", "ja", "7/5" },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textoDia(dia(c.criado), hoje, TextosChatSlim::de(QString::fromLatin1(c.lingua))), QString::fromUtf8(c.rotulo)) << c.criado << " " << c.lingua;
}

TEST(ConversaSlim, CantosSeloEHoraNaUltimaLinha)
{
    struct Canto {
        bool meu, inicio, fim;
        std::array<double, 4> raios; // top left, top right, bottom right, bottom left
    };
    const Canto cantos[] = {
        { false, true, false, { 4, 8, 8, 8 } },
        { false, false, true, { 8, 8, 8, 8 } },
        { true, false, true, { 8, 8, 4, 8 } },
        { true, true, false, { 8, 8, 8, 8 } },
    };
    for (const Canto& c : cantos)
        EXPECT_EQ(raiosBalao(c.meu, c.inicio, c.fim), c.raios) << c.meu << c.inicio << c.fim;

    const std::pair<int, const char*> selos[] = { { 1, "1" }, { 99, "99" }, { 100, "99+" }, { 250, "99+" } };
    for (const auto& [n, texto] : selos)
        EXPECT_EQ(textoSeloChat(n), QString::fromLatin1(texto)) << n;

    // The time joins the last line while it fits there, else takes a line of its own.
    const QFont fonte = temaChatTarvix().estilo().fonte(), fonteHora = temaChatTarvix().estilo({ .tamanho = 9.5 }).fonte();
    const QString hora = QStringLiteral("10:04");
    const QString cheia = QStringLiteral("WWWWWWWWWW");
    const double larguraCheia = std::ceil(QFontMetricsF(fonte).horizontalAdvance(cheia)) + 2;
    const FormaBalaoMeu curta = formaBalaoMeu(QStringLiteral("oi"), fonte, hora, fonteHora, 200);
    const FormaBalaoMeu longa = formaBalaoMeu(cheia, fonte, hora, fonteHora, larguraCheia);
    const FormaBalaoMeu duasLinhas = formaBalaoMeu(cheia + QStringLiteral(" oi"), fonte, hora, fonteHora, larguraCheia);
    EXPECT_TRUE(curta.horaNaLinha);
    EXPECT_FALSE(longa.horaNaLinha);
    EXPECT_TRUE(duasLinhas.horaNaLinha) << "a short last line takes the time";
    EXPECT_GT(longa.conteudo.height(), curta.conteudo.height());
    EXPECT_EQ(duasLinhas.conteudo.height(), 2 * curta.conteudo.height()) << "two text lines, the time on the second";
}

TEST(ConversaSlim, LarguraDoBalaoPelaJanela)
{
    EXPECT_DOUBLE_EQ(larguraMaxBalao(1000), 340);
    EXPECT_DOUBLE_EQ(larguraMaxBalao(250), 207.2);
    const QDateTime t(QDate(2026, 3, 9), QTime(10, 0));
    const QString longo = QString(QStringLiteral("palavra ")).repeated(40);
    for (const auto& [janela, maximo] : { std::pair { 1000, 340.0 }, std::pair { 250, 207.2 } }) {
        Janela j(janela, { falaDe(1, "eu", longo, t), falaDe(2, "ana", longo, t) });
        for (qint64 id : { 1, 2 }) {
            const QRect b = j.area(QStringLiteral("chat-slim-balao-"), id);
            EXPECT_LE(b.width(), maximo + 1) << janela << " " << id;
            EXPECT_GT(b.width(), 0.6 * std::min(maximo, janela - 8.0 * 2 - 40)) << janela << " " << id << ": a long text fills its bubble";
        }
    }
}

TEST(ConversaSlim, BlocosToquesEPressaoLonga)
{
    const QDateTime t(QDate(2026, 3, 9), QTime(10, 0));
    auto retirada = falaDe(4, "ana", QStringLiteral("apagada"), t.addSecs(180));
    retirada.removida = true;
    auto traduzida = falaDe(3, "ana", QStringLiteral("今夜"), t.addSecs(120));
    traduzida.idioma = QStringLiteral("ja");
    traduzida.traducoes[QStringLiteral("pt")] = QStringLiteral("Hoje à noite");
    Janela j(560, { falaDe(1, "ana", QStringLiteral("um"), t), falaDe(2, "ana", QStringLiteral("dois"), t.addSecs(60)), traduzida, retirada,
                        falaDe(5, "eu", QStringLiteral("a"), t.addSecs(200)), falaDe(6, "eu", QStringLiteral("b"), t.addSecs(210)), falaDe(7, "eu", QStringLiteral("c"), t.addSecs(220)) });
    // Someone else's block: one picture and one header, on its first line only; the player's
    // own lines have neither.
    for (qint64 id = 1; id <= 7; ++id) {
        EXPECT_EQ(!j.area(QStringLiteral("chat-slim-retrato-"), id).isEmpty(), id == 1) << id;
        EXPECT_EQ(!j.area(QStringLiteral("chat-slim-nome-"), id).isEmpty(), id == 1) << id;
        EXPECT_FALSE(j.area(QStringLiteral("chat-slim-fala-"), id).isEmpty()) << id;
    }
    // The picture and the header are one target each, told as "view profile · name".
    auto* foto = j.c->corpo()->findChild<AlvoToque*>(QStringLiteral("chat-slim-retrato-1"));
    ASSERT_TRUE(foto);
    EXPECT_EQ(foto->semantica(), QStringLiteral("Ver perfil · ANA"));
    clicarComMouse(foto);
    j.clicar(QStringLiteral("chat-slim-nome-"), 1);
    j.clicar(QStringLiteral("chat-slim-balao-"), 2, Qt::RightButton);
    j.clicar(QStringLiteral("chat-slim-balao-"), 4, Qt::RightButton); // withdrawn: nothing
    j.clicar(QStringLiteral("chat-slim-balao-"), 6, Qt::RightButton);
    j.clicar(QStringLiteral("chat-slim-balao-"), 2); // a plain click is no long press
    EXPECT_EQ(j.toques, (std::vector<QString> { QStringLiteral("autor 1"), QStringLiteral("autor 1"), QStringLiteral("acoes 2"), QStringLiteral("retirar 6") }));

    // The caption switches between the translation and the text as written.
    const QRect antes = j.area(QStringLiteral("chat-slim-original-"), 3);
    ASSERT_FALSE(antes.isEmpty());
    j.clicar(QStringLiteral("chat-slim-original-"), 3);
    EXPECT_NE(j.area(QStringLiteral("chat-slim-original-"), 3).width(), antes.width());
    j.clicar(QStringLiteral("chat-slim-original-"), 3);
    EXPECT_EQ(j.area(QStringLiteral("chat-slim-original-"), 3).width(), antes.width());
}

TEST(ConversaSlim, TextoDiagramadoUmaVezPorFala)
{
    const QDateTime t(QDate(2026, 3, 9), QTime(10, 0));
    std::vector<FalaChat> falas;
    for (qint64 id = 1; id <= 50; ++id)
        falas.push_back(falaDe(id, id % 2 ? "ana" : "eu", QStringLiteral("mensagem %1").arg(id), t.addSecs(id * 30)));
    Janela j(560, falas);
    const int inicio = j.c->diagramacoes();
    EXPECT_EQ(inicio, 50);
    // One arrival lays out one text; a redraw or a repeated list none.
    falas.push_back(falaDe(51, "ana", QStringLiteral("nova"), t.addSecs(51 * 30)));
    j.c->definirFalas(falas);
    j.c->corpo()->repaint();
    j.c->definirFalas(falas);
    EXPECT_EQ(j.c->diagramacoes(), inicio + 1);
    // A new width lays everything out again.
    j.janela.resize(300, 600);
    j.c->setGeometry(0, 0, 300, 600);
    processar();
    EXPECT_EQ(j.c->diagramacoes(), inicio + 1 + 51);
}
