// The chat's records and rules: reading messages, the text to show, the merge rule, the read
// markers, the blocks of the conversation and the panel's size.
#include "src/chat_slim/conversa_slim.h"
#include "src/chat_slim/modelos_chat.h"
#include "src/chat_slim/painel_chat.h"
#include "tests/apoio/esperar.h"

#include "plataforma/relogio.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds a message with just the fields that merging and grouping look at; the rest stay at their
// defaults.
FalaChat fala(qint64 id, QString autor, QString hora, bool sistema = false)
{
    FalaChat f;
    f.id = id;
    f.autor.id = std::move(autor);
    // The times carry no zone suffix, so Qt reads them as local time, and the day changes in the
    // tests below fall at local midnight on any machine.
    f.criadoEm = QDateTime::fromString(hora, Qt::ISODate);
    f.sistema = sistema;
    return f;
}

// Messages that differ in id alone, in the order given, so that a test can hand over an unsorted
// list.
std::vector<FalaChat> ids(std::initializer_list<qint64> l)
{
    std::vector<FalaChat> r;
    for (qint64 i : l)
        r.push_back(fala(i, QStringLiteral("a"), QStringLiteral("2026-03-01T10:00:00")));
    return r;
}

} // namespace

TEST(FalaChatJson, LeChavesGemeasSemAutorDataRuimEIdRuim)
{
    // With the clock held still, a message dated "now" by the reader can be compared for equality
    // with the value taken here.
    RelogioManualEscopo relogio;
    const QDateTime agora = Relogio::atual().agora().toLocalTime();
    struct Caso {
        const char* nome;
        Json j;
        // False where doJson is expected to return nothing at all, as it does for an id that is
        // not a number.
        bool lida;
        QString autorId, autorNome, texto;
        qint64 nivel;
        // True for the rows whose date is missing or unreadable: the message is kept and takes the
        // clock's time.
        bool dataDeAgora;
    };
    // A bad id loses the message, while other bad fields fall back: the level "alto" becomes 0 and
    // the date "ontem" becomes now. The numeric author id 12 is read as the text "12", and a
    // message without an author object lends its own "nome" to the author, whose id stays empty.
    const Caso casos[] = {
        { "pt keys", { { "id", 7 }, { "texto", "oi" }, { "autor", { { "id", "j1" }, { "nome", "Lia" }, { "nivel", 9 } } }, { "criadoEm", "2026-03-01T10:00:00Z" } }, true, "j1", "Lia", "oi", 9, false },
        { "en keys", { { "id", 7.9 }, { "text", "oi" }, { "author", { { "id", 12 }, { "name", "Lia" }, { "level", 3 } } }, { "createdAt", "2026-03-01T10:00:00Z" } }, true, "12", "Lia", "oi", 3, false },
        { "no author, own name", { { "id", 8 }, { "nome", "Sem Autor" }, { "criado_em", "2026-03-01T10:00:00Z" } }, true, "", "Sem Autor", "", 0, false },
        { "bad date", { { "id", 9 }, { "texto", "x" }, { "criadoEm", "ontem" } }, true, "", "", "x", 0, true },
        { "bad level", { { "id", 10 }, { "autor", { { "id", "j2" }, { "nivel", "alto" } } } }, true, "j2", "", "", 0, true },
        { "bad id", { { "id", "abc" }, { "texto", "x" } }, false, "", "", "", 0, true },
    };
    for (const Caso& c : casos) {
        auto f = FalaChat::doJson(c.j, QStringLiteral("geral"));
        // An assertion, so that a row read against expectation stops the test; a row rightly
        // refused has no fields to compare and is skipped.
        ASSERT_EQ(f.has_value(), c.lida) << c.nome;
        if (!f)
            continue;
        EXPECT_EQ(f->canal, QStringLiteral("geral")) << c.nome;
        EXPECT_EQ(f->autor.id, c.autorId) << c.nome;
        EXPECT_EQ(f->autor.nome, c.autorNome) << c.nome;
        EXPECT_EQ(f->autor.nivel, c.nivel) << c.nome;
        EXPECT_EQ(f->texto, c.texto) << c.nome;
        if (c.dataDeAgora)
            EXPECT_EQ(f->criadoEm, agora) << c.nome;
        else
            EXPECT_EQ(f->criadoEm.toUTC(), QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)) << c.nome;
    }
    // Blank strings count as absent: the language and the photo, both only spaces, stay unset
    // rather than becoming empty values.
    const auto f = FalaChat::doJson({ { "id", 1 }, { "idioma", "   " }, { "system", true }, { "removida", 1 }, { "autor", { { "foto", "  " } } } }, {});
    EXPECT_FALSE(f->idioma);
    EXPECT_TRUE(f->sistema);
    EXPECT_FALSE(f->removida) << "only a JSON true";
    EXPECT_FALSE(f->autor.fotoUrl);
}

// The translation is shown when the switch is on, the message's language is known and differs from
// the reader's, and the translated text is neither blank nor equal to the original. Each row after
// the first breaks one of these conditions and must give back the original with the flag false.
TEST(FalaChatTexto, EscolheTraducaoSoQuandoServe)
{
    struct Caso {
        const char* nome;
        std::optional<QString> idioma;
        QString traducaoEn;
        bool traduzir;
        QString mostrado;
        bool traduzida;
    };
    const Caso casos[] = {
        { "translated", QStringLiteral("pt"), QStringLiteral("hello"), true, QStringLiteral("hello"), true },
        { "switch off", QStringLiteral("pt"), QStringLiteral("hello"), false, QStringLiteral("olá"), false },
        { "same language", QStringLiteral("en"), QStringLiteral("hello"), true, QStringLiteral("olá"), false },
        { "undetermined", QStringLiteral("und"), QStringLiteral("hello"), true, QStringLiteral("olá"), false },
        { "no language", std::nullopt, QStringLiteral("hello"), true, QStringLiteral("olá"), false },
        { "blank translation", QStringLiteral("pt"), QStringLiteral("  "), true, QStringLiteral("olá"), false },
        { "equal to the text", QStringLiteral("pt"), QStringLiteral("olá"), true, QStringLiteral("olá"), false },
    };
    for (const Caso& c : casos) {
        FalaChat f;
        f.texto = QStringLiteral("olá");
        f.idioma = c.idioma;
        // Stored under "en", the same language that is asked for below, so a row never fails
        // merely for lack of an entry.
        f.traducoes[QStringLiteral("en")] = c.traducaoEn;
        const auto [mostrado, traduzida] = f.textoPara(QStringLiteral("en"), c.traduzir);
        EXPECT_EQ(mostrado, c.mostrado) << c.nome;
        EXPECT_EQ(traduzida, c.traduzida) << c.nome;
    }
}

TEST(JuntarFalas, GuardaAs200MaisNovasENovaCopiaVence)
{
    // 150 old messages and 100 new ones make 250, and the merge keeps the 200 with the highest
    // ids, 51 to 250. The new ones are added from 250 down to 151, so the ascending result cannot
    // come from the input's order.
    std::vector<FalaChat> atuais, novas;
    for (qint64 i = 1; i <= 150; ++i)
        atuais.push_back(fala(i, QStringLiteral("a"), QStringLiteral("2026-03-01T10:00:00")));
    for (qint64 i = 250; i > 150; --i)
        novas.push_back(fala(i, QStringLiteral("a"), QStringLiteral("2026-03-01T10:00:00")));
    const auto r = juntarFalas(atuais, novas);
    // Asserted before front() and back(), which must not be called on an empty vector.
    ASSERT_EQ(r.size(), 200u);
    EXPECT_EQ(r.front().id, 51);
    EXPECT_EQ(r.back().id, 250);
    EXPECT_TRUE(std::is_sorted(r.begin(), r.end(), [](const FalaChat& a, const FalaChat& b) { return a.id < b.id; }));

    // The same id in both lists: the copy from the second list replaces the first, and the size
    // stays 3. The input 5, 3, 9 comes out as 3, 5, 9, which puts the edited message at index 1.
    auto copia = fala(5, QStringLiteral("a"), QStringLiteral("2026-03-01T10:00:00"));
    copia.texto = QStringLiteral("editada");
    const auto d = juntarFalas(ids({ 5, 3, 9 }), { copia });
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[1].id, 5);
    EXPECT_EQ(d[1].texto, QStringLiteral("editada"));
    EXPECT_TRUE(juntarFalas({}, {}).empty());
}

TEST(LidoDoChat, NuncaDesceEAvisaUmaVez)
{
    // The reader takes ownership through the unique_ptr. The second half of the test keeps a raw
    // pointer to its store in the same way to read the counter, which is valid while the reader
    // lives.
    auto* armazem = new ArmazemLidoEmMemoria;
    LidoDoChat lido { std::unique_ptr<ArmazemLido>(armazem) };
    QSignalSpy avisos(&lido, &Notificador::mudou);
    lido.marcar(QStringLiteral("geral"), 10);
    // 8 is below the marker already set, so the value stays at 10 and no second signal goes out.
    lido.marcar(QStringLiteral("geral"), 8);
    EXPECT_EQ(lido.vistoAte(QStringLiteral("geral")), 10);
    EXPECT_EQ(avisos.count(), 1);
    // A channel never marked reads as 0, the same value that montarConversa takes as having no
    // marker.
    EXPECT_EQ(lido.vistoAte(QStringLiteral("outro")), 0);

    // A second reader over the same store picks the stored marker up, reading it once.
    auto* outro = new ArmazemLidoEmMemoria;
    // The stored key is the prefix "chat_slim_lido_v1." followed by the channel. Changing either
    // part would leave markers already saved unread. The write is waited for, so the value is
    // there before the reader loads it.
    esperar(outro->gravar(QStringLiteral("chat_slim_lido_v1.geral"), 30));
    LidoDoChat segundo { std::unique_ptr<ArmazemLido>(outro) };
    esperar(segundo.carregar(QStringLiteral("geral")));
    // The second load must be answered without the store, which is why the counter below stays at
    // 1.
    esperar(segundo.carregar(QStringLiteral("geral")));
    EXPECT_EQ(segundo.vistoAte(QStringLiteral("geral")), 30);
    EXPECT_EQ(outro->leituras, 1);
}

TEST(MontarConversa, BlocosDiasNovasESistema)
{
    using T = ItemConversa::Tipo;
    // Turns the items into one letter each, D for a day line, N for the new-messages line, S for a
    // system message and F for a spoken one, so that a whole layout compares as a short string.
    auto tipos = [](const std::vector<ItemConversa>& itens) {
        QString s;
        for (const auto& i : itens)
            s += i.tipo == T::dia ? QStringLiteral("D") : i.tipo == T::novas ? QStringLiteral("N") : i.tipo == T::sistema ? QStringLiteral("S") : QStringLiteral("F");
        return s;
    };
    // 10:00, 10:04 together; 10:09 five whole minutes later starts a block.
    {
        const auto r = montarConversa({ fala(1, "a", "2026-03-01T10:00:00"), fala(2, "a", "2026-03-01T10:04:00"), fala(3, "a", "2026-03-01T10:09:00") }, QStringLiteral("eu"), 0);
        // Asserted because the lines below index into the result. Index 0 is the day line, so the
        // messages start at 1.
        ASSERT_EQ(tipos(r), QStringLiteral("DFFF"));
        EXPECT_TRUE(r[1].inicio && !r[1].fim);
        EXPECT_TRUE(!r[2].inicio && r[2].fim);
        EXPECT_TRUE(r[3].inicio && r[3].fim);
    }
    // 23:58 and 00:01 split by a day line; the first ends its block.
    {
        // Same author and only three minutes apart, so the change of day alone is what splits
        // them.
        const auto r = montarConversa({ fala(1, "a", "2026-03-01T23:58:00"), fala(2, "a", "2026-03-02T00:01:00") }, QStringLiteral("eu"), 0);
        ASSERT_EQ(tipos(r), QStringLiteral("DFDF"));
        EXPECT_TRUE(r[1].fim);
        EXPECT_TRUE(r[3].inicio);
    }
    // Read up to 50, own 51: the line stands before 52 only; none without a marker.
    {
        std::vector<FalaChat> l { fala(49, "a", "2026-03-01T10:00:00"), fala(50, "a", "2026-03-01T10:00:00"), fala(51, "eu", "2026-03-01T10:00:00"),
            fala(52, "a", "2026-03-01T10:00:00"), fala(53, "a", "2026-03-01T10:00:00") };
        const auto r = montarConversa(l, QStringLiteral("eu"), 50);
        ASSERT_EQ(tipos(r), QStringLiteral("DFFFNFF"));
        // The line's index points into the message list, not into the items: 52 is at position 3
        // after 49, 50 and 51.
        EXPECT_EQ(r[4].indice, 3);
        // Message 51 is past the marker too, but being the reader's own it does not bring the line
        // forward.
        EXPECT_TRUE(r[3].meu);
        EXPECT_TRUE(r[5].inicio) << "a line starts a block";
        EXPECT_EQ(tipos(montarConversa(l, QStringLiteral("eu"), 0)), QStringLiteral("DFFFFF"));
    }
    // A system message ends the block before it and starts a new one after it.
    {
        // Messages 1 and 3 are two minutes apart and by the same author, so without the system
        // message between them they would share a block.
        const auto r = montarConversa({ fala(1, "a", "2026-03-01T10:00:00"), fala(2, {}, "2026-03-01T10:01:00", true), fala(3, "a", "2026-03-01T10:02:00") }, QStringLiteral("a"), 0);
        ASSERT_EQ(tipos(r), QStringLiteral("DFSF"));
        EXPECT_TRUE(r[1].fim && r[1].meu);
        EXPECT_TRUE(r[3].inicio);
        EXPECT_FALSE(r[2].meu) << "a system message is never own";
    }
}

TEST(TextosDoChat, DiaHoraENovasPorLingua)
{
    // Today is passed in rather than read from a clock, so the expected texts do not depend on the
    // day the test runs.
    const QDate hoje(2026, 3, 9);
    struct Caso {
        const char* lingua;
        QDate dia;
        QString texto;
    };
    // For the same 5 February, pt puts the day first, ja drops the leading zeros, and de, which
    // has no format of its own in these cases, gets the month first with zeros.
    const Caso casos[] = { { "pt", hoje, "Hoje" }, { "en", hoje.addDays(-1), "Yesterday" }, { "pt", QDate(2026, 2, 5), "05/02" }, { "ja", QDate(2026, 2, 5), "2/5" },
        { "de", QDate(2026, 2, 5), "02/05" } };
    for (const Caso& c : casos)
        EXPECT_EQ(textoDia(c.dia, hoje, TextosChatSlim::de(QString::fromLatin1(c.lingua))), c.texto) << c.lingua;
    EXPECT_EQ(horaChat(QDateTime(QDate(2026, 1, 1), QTime(7, 5))), QStringLiteral("07:05"));
    EXPECT_EQ(TextosChatSlim::de(QStringLiteral("pt")).novas(1), QStringLiteral("1 nova"));
    EXPECT_EQ(TextosChatSlim::de(QStringLiteral("pt")).novas(4), QStringLiteral("4 novas"));
    // Japanese has no plural form here, so the count simply follows the word.
    EXPECT_EQ(TextosChatSlim::de(QStringLiteral("ja")).novas(1), QStringLiteral("新着 1"));
    // An unknown language code falls back to the English texts.
    EXPECT_EQ(TextosChatSlim::de(QStringLiteral("xx")).enviar, QStringLiteral("Send"));
    EXPECT_STREQ(ErroChatSlim(QStringLiteral("chat_vazio"), QStringLiteral("Escreva algo.")).what(), "ErroChatSlim(chat_vazio): Escreva algo.");
    const EstiloChat e = temaChatTarvix().estilo();
    EXPECT_EQ(e.tamanho, 14);
    EXPECT_EQ(e.peso, 600);
    EXPECT_EQ(e.cor, temaChatTarvix().texto);
    // The line height is optional and the theme leaves it unset.
    EXPECT_FALSE(e.altura);
}

TEST(TamanhoPainelChat, PelaTelaEPeloTeclado)
{
    struct Caso {
        QSizeF tela;
        double teclado;
        QSizeF tamanho;
    };
    // The narrow screen is filled to its whole 700 of width, while at 1280 the panel stays at 540.
    // The heights 340 and 475.2 are 68% of 500 and 66% of 720. With a keyboard of 400 open, 320 is
    // left of the 720, and the panel's 308 fits within it.
    const Caso casos[] = { { { 700, 500 }, 0, { 700, 340 } }, { { 1280, 720 }, 0, { 540, 475.2 } }, { { 1280, 720 }, 400, { 540, 308 } } };
    for (const Caso& c : casos) {
        const QSizeF t = tamanhoPainelChat(c.tela, c.teclado);
        EXPECT_DOUBLE_EQ(t.width(), c.tamanho.width()) << c.tela.width() << "x" << c.tela.height();
        // A tolerance, since 475.2 has no exact binary form and the computed height may differ in
        // its last bits.
        EXPECT_NEAR(t.height(), c.tamanho.height(), 1e-9) << c.tela.width() << "x" << c.tela.height();
    }
    EXPECT_DOUBLE_EQ(larguraMaxBalao(1280), 340);
    // The result is wider than the 100 passed in, so the balloon's limit is not a plain share of
    // the screen: it stops shrinking in proportion on very small widths.
    EXPECT_DOUBLE_EQ(larguraMaxBalao(100), 207.2);
}
