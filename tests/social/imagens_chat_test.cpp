// Pictures of the chat panel in Portuguese and Japanese: tab badges, blocks, day and new-message
// lines, a system message, a translation and the pill of messages below.
#include "src/chat_slim/conversa_slim.h"
#include "src/chat_slim/painel_chat.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pagina_teste.h"
#include "tests/apoio/saida.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Messages from memory: the panel's views without a service.
class FonteMemoria : public FonteChatSlim {
public:
    // Keyed by channel id. Reading it with square brackets adds an empty list for an unknown
    // channel, so a channel without messages such as "avisos" needs no setup.
    std::map<QString, std::vector<FalaChat>> falas;
    QCoro::Task<std::vector<FalaChat>> buscar(QString canal, qint64 depois) override
    {
        std::vector<FalaChat> r;
        // Strictly greater: with 24 as the last known id only 25 and later come back, so no
        // message is repeated.
        for (const auto& f : falas[canal])
            if (f.id > depois)
                r.push_back(f);
        co_return r;
    }
    // With no co_await or co_return this is an ordinary function, so the error leaves the call
    // itself and not the awaited task. Nothing in this test sends a message.
    QCoro::Task<FalaChat> enviar(QString, QString) override { throw ErroChatSlim(QStringLiteral("x"), QStringLiteral("x")); }
    // The same id as the author of message 23, which makes that one the player's own.
    std::optional<QString> meuId() const override { return QStringLiteral("eu"); }
};

FalaChat fala(qint64 id, const char* autor, const char* nome, QString texto, QDateTime quando, bool sistema = false)
{
    FalaChat f;
    f.id = id;
    f.canal = QStringLiteral("geral");
    f.autor.id = QString::fromUtf8(autor);
    f.autor.nome = QString::fromUtf8(nome);
    f.autor.nivel = 12;
    f.texto = std::move(texto);
    f.criadoEm = quando;
    f.sistema = sistema;
    return f;
}

} // namespace

TEST(ImagensChat, PainelCompletoEmPtEJa)
{
    RelogioManualEscopo relogio;
    for (const char* lingua : { "pt", "ja" }) {
        // Every message is dated from this one reading. Message 23 lies 5 minutes before the same
        // time yesterday and 24 lies an hour before now, which leaves a gap of about 23 hours for
        // the day line.
        const QDateTime hoje = Relogio::atual().agora().toLocalTime();
        const QDateTime ontem = hoje.addDays(-1);
        FonteMemoria fonte;
        auto& l = fonte.falas[QStringLiteral("geral")];
        // Two authors take turns, so no two neighbours here share one. These older messages also
        // give the list the height it needs to be scrolled up later.
        for (qint64 id = 1; id <= 12; ++id)
            l.push_back(fala(id, id % 2 ? "j3" : "j4", id % 2 ? "Brisa" : "Sol", QStringLiteral("Partida %1 foi boa").arg(id), ontem.addSecs(-7200 + id * 400)));
        l.push_back(fala(21, "j1", "Aurora", QStringLiteral("Alguém para uma ranqueada?"), ontem.addSecs(-600)));
        auto deAurora = fala(22, "j1", "Aurora", QStringLiteral("Preciso de um suporte."), ontem.addSecs(-480));
        deAurora.idioma = QStringLiteral("pt");
        // Message 22 is Portuguese with a Japanese translation and 25 is the reverse, so each
        // panel language has one message to show translated.
        deAurora.traducoes[QStringLiteral("ja")] = QStringLiteral("サポートが必要です。");
        l.push_back(deAurora);
        l.push_back(fala(23, "eu", "Eu", QStringLiteral("Eu vou! Me chamem quando a fila abrir, jogo de suporte hoje."), ontem.addSecs(-300)));
        l.push_back(fala(24, "", "", QStringLiteral("A temporada termina em 3 dias."), hoje.addSecs(-3600), true));
        auto traduzida = fala(25, "j2", "Kenta", QStringLiteral("今夜一緒にやろう！"), hoje.addSecs(-1200));
        traduzida.idioma = QStringLiteral("ja");
        traduzida.traducoes[QStringLiteral("pt")] = QStringLiteral("Vamos jogar juntos hoje à noite!");
        traduzida.traducoes[QStringLiteral("en")] = QStringLiteral("Let's play together tonight!");
        l.push_back(traduzida);
        l.push_back(fala(26, "j2", "Kenta", QStringLiteral("GG!"), hoje.addSecs(-1100)));
        // The panel gets pointers to these counters, to the source and to the read marks. They are
        // declared before the navigator so that they are destroyed after it and after the panel
        // inside it.
        Observavel<int> naoLidasGeral(3), naoLidasAvisos(120);
        LidoDoChat lido;
        // Read up to the system message 24, so the new-message line belongs before 25.
        lido.marcar(QStringLiteral("geral"), 24);
        Navegador nav;
        auto* pagina = new QWidget;
        empilharPaginaTeste(nav, pagina);
        EntradasPainelChat e;
        e.fonte = &fonte;
        e.canais = { { QStringLiteral("geral"), QStringLiteral("Geral"), true, &naoLidasGeral }, { QStringLiteral("avisos"), QStringLiteral("Avisos"), false, &naoLidasAvisos } };
        e.textos = &TextosChatSlim::de(QString::fromLatin1(lingua));
        e.lido = &lido;
        [[maybe_unused]] auto t = abrirPainelChatSlim(pagina, std::move(e));
        auto* painel = nav.findChild<PainelChatSlim*>();
        ASSERT_TRUE(painel);
        ASSERT_TRUE(ate([&] { return painel->conversa() != nullptr; }));
        processar(10);
        ASSERT_FALSE(painel->conversa()->areaDe(QStringLiteral("chat-slim-separador-novas")).isEmpty()) << "the line before the first unread message of someone else";
        // The string_view makes this compare the characters; two plain char pointers would be
        // compared by address.
        ASSERT_FALSE(painel->conversa()->areaDe(QString::fromLatin1(lingua == std::string_view("pt") ? "chat-slim-original-25" : "chat-slim-original-22")).isEmpty());
        EXPECT_EQ(nav.findChildren<QWidget*>(QStringLiteral("chat-slim-nao-lidas")).size(), 2);
        salvarPngTeste(nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("chat_painel_") + QLatin1String(lingua));

        // Reading higher up, three messages of others arrive: the pill counts them.
        ConversaSlim* c = painel->conversa();
        processar(10);
        // Going to the top takes the view away from the newest messages, the state in which
        // arrivals are counted instead of simply shown.
        c->verticalScrollBar()->setValue(0);
        processar();
        // A copy of the full list: definirFalas gets the old messages together with the new ones,
        // and only 27 to 29 may count.
        auto mais = c->falas();
        for (qint64 id = 27; id <= 29; ++id)
            mais.push_back(fala(id, "j1", "Aurora", QStringLiteral("Mensagem %1").arg(id), hoje));
        c->definirFalas(mais);
        processar();
        EXPECT_EQ(c->novas(), 3);
        EXPECT_TRUE(c->pilula()->isVisible());
        salvarPngTeste(nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("chat_pilula_") + QLatin1String(lingua));
    }
}
