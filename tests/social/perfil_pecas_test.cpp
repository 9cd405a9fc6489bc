// The profile's shared pieces: the conduct strip, badge and page, the photo block (bounds,
// progress, refusals, a failing refresh after a stored upload), the club label and the emblems.
#include "src/estado/foto_perfil_servico.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/social/conduta_perfil.h"
#include "src/telas/social/foto_perfil.h"
#include "src/telas/social/tag_clube.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

const QString pt = QStringLiteral("pt");

// Gathers the text of the labels inside the toast shown at this moment. With no toast the list is
// empty, so a `contains` check fails and prints nothing instead of reading through a null pointer.
QStringList textosToast()
{
    QStringList t;
    if (QWidget* w = toastAtual())
        for (RotuloTarvix* r : w->findChildren<RotuloTarvix*>())
            t << r->texto();
    return t;
}

// A page holding one piece, for its picture.
struct Pecas : SocialTeste {
    using SocialTeste::SocialTeste;
    // Made on the first `pôr` and reused after it, since a widget can hold only one layout.
    QVBoxLayout* coluna = nullptr;
    // Adding the widget to the layout also makes it a child of the page, so tests pass bare `new`
    // widgets and never delete them.
    void pôr(QWidget* w)
    {
        if (!coluna) {
            coluna = new QVBoxLayout(pagina);
            coluna->setContentsMargins(40, 40, 40, 40);
            coluna->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        }
        coluna->addWidget(w);
        processar();
    }
    // Hides the base's `foto()`, which is why the call inside is qualified; unqualified, the name
    // would find this overload instead.
    void foto(const QString& nome) { salvarPngTeste(SocialTeste::foto(), QStringLiteral("social"), nome); }
};

} // namespace

TEST(Conduta, FaixasEDeltas)
{
    // One row for each conduct band and what it must look like. The last two rows are names that
    // match no band: they get the lowest look (red, one filled), yet the text key is still built
    // from the raw name. "Boa" lands there because matching depends on case.
    struct Faixa {
        const char* faixa;
        QColor cor;
        int cheios;
        const char* chave;
    };
    const Faixa faixas[] = {
        { "exemplar", QColor(0x58E08F), 4, "conduta_exemplar" },
        { "boa", QColor(0x27E8D2), 3, "conduta_boa" },
        { "atencao", QColor(0xFFC65C), 2, "conduta_atencao" },
        { "ruim", QColor(0xFF5D5D), 1, "conduta_ruim" },
        { "", QColor(0xFF5D5D), 1, "conduta_" },
        { "Boa", QColor(0xFF5D5D), 1, "conduta_Boa" },
    };
    for (const Faixa& f : faixas) {
        const VisualConduta v = visualConduta(QString::fromLatin1(f.faixa));
        EXPECT_EQ(v.cor, f.cor) << f.faixa;
        EXPECT_EQ(v.cheios, f.cheios) << f.faixa;
        EXPECT_EQ(v.chave, QLatin1String(f.chave)) << f.faixa;
    }

    const QColor verde(0x58E08F), vermelho(0xFF5D5D);
    struct Delta {
        Json evento;
        const char* texto;
        QColor cor;
    };
    // Zero carries no sign and counts as green. The JSON number type shows in the text: integer 5
    // gives "+5", while 7.0 keeps its decimal and gives "+7.0". A delta that is a string, or is
    // absent, reads as 0.
    const Delta deltas[] = {
        { { { "delta", -10 } }, "-10", vermelho },
        { { { "delta", 5 } }, "+5", verde },
        { { { "delta", 0 } }, "0", verde },
        { { { "delta", 2.5 } }, "+2.5", verde },
        { { { "delta", 7.0 } }, "+7.0", verde },
        { { { "delta", "9" } }, "0", verde },
        { Json::object(), "0", verde },
    };
    for (const Delta& d : deltas) {
        const DeltaConduta r = deltaConduta(EventoConduta::ler(d.evento));
        EXPECT_EQ(r.texto, QLatin1String(d.texto)) << d.evento.dump();
        EXPECT_EQ(r.cor, d.cor) << d.evento.dump();
    }
    // Both report types share one text key.
    EXPECT_EQ(chaveEventoConduta(QStringLiteral("denuncia_toxica")), QStringLiteral("cd_denuncia"));
    EXPECT_EQ(chaveEventoConduta(QStringLiteral("denuncia")), QStringLiteral("cd_denuncia"));
    EXPECT_EQ(chaveEventoConduta(QStringLiteral("afk")), QStringLiteral("cd_afk"));
}

TEST(Conduta, FaixaSeloEBloqueioEmImagem)
{
    Pecas t;
    auto* publica = new FaixaConduta(QStringLiteral("ruim"), std::nullopt);
    t.pôr(publica);
    EXPECT_EQ(publica->rotulo(), QStringLiteral("Conduta: Ruim")) << "a public strip carries no score";
    // These three strips are checked by no assertion; they are here to fill out the picture taken
    // below.
    for (const char* f : { "exemplar", "boa", "atencao" })
        t.pôr(new FaixaConduta(QString::fromLatin1(f), 80));

    // No conduct map: an exemplary badge at 100, no block line.
    auto* selo = new SeloConduta(t.jogo);
    t.pôr(selo);
    EXPECT_EQ(selo->findChild<FaixaConduta*>()->rotulo(), QStringLiteral("Conduta: Exemplar (100/100)"));
    EXPECT_FALSE(selo->bloqueio());
    // A notice with a suspension: the badge follows the snapshot.
    AcessoTesteJogo::definirEstado(t.jogo, { { "perfil", { { "id", "eu" } } }, { "conduta", { { "faixa", "atencao" }, { "nota", 58.9 }, { "bloqueio", { { "codigo", "ranqueada_suspensa" } } } } } });
    // The state was put straight into the game object, so the badge learns of it through this
    // notification.
    t.jogo.notificar();
    processar();
    // The badge cuts the score and doesn't round it: 58.9 shows as 58, where rounding would give
    // 59. The page opened further down shows the full 58.9.
    EXPECT_EQ(selo->findChild<FaixaConduta*>()->rotulo(), QStringLiteral("Conduta: Atenção (58/100)"));
    // Must stop the test when empty, because the next line dereferences the optional.
    ASSERT_TRUE(selo->bloqueio());
    EXPECT_EQ(*selo->bloqueio(), Textos(pt).t(QStringLiteral("bloqueio_ranqueada")));
    // The spoken label names the band but leaves out the score.
    EXPECT_EQ(selo->findChild<AlvoToque*>(QStringLiteral("conduta-selo-toque"))->semantica(), QStringLiteral("Conduta Atenção"));
    t.foto(QStringLiteral("conduta_faixas_selo"));

    // A tap opens the page.
    t.amb.srv.responder("GET", "/conduta", R::json(200, { { "faixa", "atencao" }, { "nota", 58.9 } }));
    // The reply for `/conduta` is set before the tap, because the tap is what leads to the
    // request.
    ASSERT_TRUE(selo->findChild<AlvoToque*>(QStringLiteral("conduta-selo-toque"))->tocar());
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("conduta-pagina")) != nullptr; }));
    EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("conduta-nota"))->texto(), QStringLiteral("Nota de conduta: 58.9/100"));
}

TEST(Conduta, PaginaComEventosSemNotaEFalha)
{
    struct Caso {
        const char* lingua;
        Json resposta;
        double barra;
        const char* nota;
        int eventos;
    };
    // Four entries, of which "lixo" is a plain string, so three rows are expected. The dates carry
    // their own offset of -03:00.
    const Json eventos = Json::array({ { { "tipo", "denuncia_toxica" }, { "created_at", "2026-03-05T14:07:00-03:00" }, { "delta", -10 } },
        { { "tipo", "honra" }, { "created_at", "2026-03-04T20:00:00-03:00" }, { "delta", 5 } }, "lixo",
        { { "tipo", "limpa" }, { "created_at", "2026-03-04T19:00:00-03:00" }, { "delta", 0 } } });
    // The bar is the score over 100, so 45 gives 0.45. The Japanese row has the same data and
    // checks that only the words change. An empty reply falls back to a full score of 100, a full
    // bar and no events.
    const Caso casos[] = {
        { "pt", { { "faixa", "boa" }, { "nota", 45 }, { "regras", { { "nota_ranqueada", 50 } } }, { "eventos", eventos } }, 0.45, "Nota de conduta: 45/100", 3 },
        { "ja", { { "faixa", "boa" }, { "nota", 45 }, { "regras", { { "nota_ranqueada", 50 } } }, { "eventos", eventos } }, 0.45, "行動スコア：45/100", 3 },
        { "pt", Json::object(), 1.0, "Nota de conduta: 100/100", 0 },
    };
    for (const Caso& c : casos) {
        Pecas t;
        // Set before the page opens, so that its texts are built in the language of the case.
        t.nav.setLocale(QLocale(QString::fromLatin1(c.lingua)));
        t.amb.srv.responder("GET", "/conduta", R::json(200, c.resposta));
        // Kept in a named variable so that the returned value lives to the end of this pass
        // instead of being destroyed at once.
        [[maybe_unused]] auto pagina = abrirConduta(t.pagina, t.jogo);
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("conduta-pagina")) != nullptr; }));
        EXPECT_DOUBLE_EQ(t.achar<BarraProgresso>(QStringLiteral("conduta-barra"))->fracao(), c.barra);
        EXPECT_EQ(t.achar<RotuloTarvix>(QStringLiteral("conduta-nota"))->texto(), QString::fromUtf8(c.nota));
        // Counts rows by index and stops at the first one not found. Row names must therefore run
        // without gaps: if the dropped third entry still used up its index, the rows would be 0, 1
        // and 3, and the count would end at 2.
        int n = 0;
        while (t.achar(QStringLiteral("conduta-evento-%1").arg(n)))
            ++n;
        EXPECT_EQ(n, c.eventos) << "entries that are not maps are dropped";
        // The "no records" note must be there exactly when there are no rows, never beside them.
        EXPECT_EQ(t.achar(QStringLiteral("conduta-sem-registros")) != nullptr, c.eventos == 0);
        if (c.eventos) {
            QStringList deltas;
            for (auto* d : t.nav.findChildren<RotuloTarvix*>(QStringLiteral("conduta-delta")))
                deltas << d->texto();
            // Rows keep the order of the reply.
            EXPECT_EQ(deltas, (QStringList { "-10", "+5", "0" }));
            t.foto(QStringLiteral("conduta_pagina_") + QLatin1String(c.lingua));
        } else {
            t.foto(QStringLiteral("conduta_pagina_sem_registros"));
        }
    }

    // A failed load: the kit's error state inside the panel, which stays open; retry loads again.
    Pecas t;
    t.amb.srv.responder("GET", "/conduta", R::json(500, { { "codigo", "erro_interno" } }));
    [[maybe_unused]] auto pagina = abrirConduta(t.pagina, t.jogo);
    // The cast only gives `auto` its pointer type. The widget is looked up again on each poll,
    // because it may not exist yet when the page has just been asked for.
    auto* carga = static_cast<CarregaApiBase*>(nullptr);
    ASSERT_TRUE(ate([&] {
        carga = t.achar<CarregaApiBase>(QStringLiteral("conduta-carga"));
        return carga && carga->fase() == CarregaApiBase::Fase::falhou;
    }));
    // One more round of processing before the phase is read again: the failure has to last, not
    // just be passed through.
    processar();
    EXPECT_EQ(carga->fase(), CarregaApiBase::Fase::falhou);
    // The 500 reply is cleared before the 200 goes in, so that the retry can't meet the old one.
    t.amb.srv.limparRoteiro();
    t.amb.srv.responder("GET", "/conduta", R::json(200, { { "nota", 70 } }));
    esperar(carga->recarregar());
    EXPECT_EQ(carga->fase(), CarregaApiBase::Fase::mostrando);
    EXPECT_TRUE(t.achar(QStringLiteral("conduta-pagina")));
}

// ---- Photo

namespace {

// A photo block with its two outside steps replaced: picking a file returns `arquivo` at once, and
// cleaning returns `tamanho` filler bytes. Tests set the size, the server's replies and the
// profile, then run `trocar()`.
struct Foto : Pecas {
    // Owned by the page once `pôr` has added it; this pointer only refers to it.
    FotoPerfil* bloco = nullptr;
    // Calls of the callback that the block was given for a changed photo.
    int mudancas = 0;
    // Times the file picker was opened.
    int paineis = 0;
    qint64 tamanho = 1000; // what the cleaner gives
    // Removes the folder and the file in it when the fixture is destroyed.
    QTemporaryDir pasta;
    QString arquivo;

    explicit Foto(Json perfil = { { "id", "eu" }, { "nome", "Eu" }, { "foto_url", "/f/eu.jpg" } })
        : Pecas(std::move(perfil))
    {
        // A PNG signature and four filler bytes. The fake cleaner ignores its input, so the
        // upload's size comes from `tamanho` and not from this file.
        arquivo = pasta.filePath(QStringLiteral("a.png"));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write("\x89PNG\r\n\x1A\n....");
        f.close();
        bloco = new FotoPerfil(jogo, [this] { ++mudancas; });
        // Both lambdas are coroutines that use `this`. Captures live in the lambda object, not in
        // the coroutine's frame, so the stored functions must outlive any call still running.
        bloco->definirSeletor({ [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
                                   ++paineis;
                                   co_return arquivo;
                               },
            [this](QByteArray) -> QCoro::Task<ImagemLimpa> { co_return ImagemLimpa { ImagemLimpa::Estado::ok, QByteArray(qsizetype(tamanho), 'j') }; } });
        pôr(bloco);
    }
    // Runs a whole photo change and returns once it has ended, whether the photo was stored or
    // refused. An `ASSERT` that fails in here leaves only this helper; the calling test goes on.
    void trocar()
    {
        // Having a value is the signal that the task ended. It is declared before `g`, so it is
        // destroyed after the task that was given its address.
        std::optional<bool> fim;
        // The block is passed as a parameter because this lambda is a temporary that is gone after
        // the statement. A parameter is copied into the coroutine's frame; a capture would dangle
        // as soon as the coroutine resumed later.
        auto t = [](FotoPerfil* b) -> QCoro::Task<bool> {
            co_await b->trocar();
            co_return true;
        }(bloco);
        [[maybe_unused]] auto g = guardar(std::move(t), &fim);
        ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    }
};

} // namespace

TEST(FotoPerfil, LimiteDoResultadoPeloLimpador)
{
    struct Caso {
        qint64 bytes;
        bool enviada;
    };
    // The bound is inclusive: 4 * 1024 * 1024 = 4,194,304 bytes are sent, and one byte more is
    // refused with no request made.
    for (const Caso c : { Caso { 4'194'304, true }, Caso { 4'194'305, false } }) {
        Foto t;
        t.tamanho = c.bytes;
        t.amb.srv.responder("POST", "/perfil/foto", R::json(200, { { "ok", true } }));
        t.amb.srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "eu" }, { "foto_url", "/f/eu2.jpg" } } } }));
        t.trocar();
        const auto envios = t.pedidos("POST", QStringLiteral("/perfil/foto"));
        ASSERT_EQ(envios.size(), c.enviada ? 1 : 0) << c.bytes;
        if (c.enviada) {
            // The photo travels as base64 in the JSON field `imagem`. Its decoded length must
            // equal what the cleaner gave, so nothing was cut or added on the way.
            EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(envios[0].json()["imagem"].get<std::string>())).size(), c.bytes);
            EXPECT_EQ(t.mudancas, 1);
            EXPECT_TRUE(textosToast().contains(Textos(pt).t(QStringLiteral("foto_salva"))));
        } else {
            EXPECT_TRUE(textosToast().contains(Textos(pt).erro(QStringLiteral("foto_grande")))) << textosToast().join('|').toStdString();
            EXPECT_EQ(t.mudancas, 0);
        }
        // Checked on both paths: a refusal must free the block just as a stored photo does.
        EXPECT_FALSE(t.bloco->ocupado());
    }
}

TEST(FotoPerfil, TextosDeProgresso)
{
    struct Caso {
        double p;
        const char* texto;
    };
    // Percentages are rounded: 0.005 is 0.5% and shows as 1%, 0.995 is 99.5% and shows as 100%.
    // Even that is still "sending"; the text changes only from 1.0 on. NaN compares false with
    // every number and is expected with the finished values.
    const Caso casos[] = { { 0.254, "Enviando: 25%" }, { 0.005, "Enviando: 1%" }, { 0.0, "Enviando: 0%" }, { 0.995, "Enviando: 100%" },
        { 1.0, "Verificando a foto…" }, { 1.5, "Verificando a foto…" }, { std::nan(""), "Verificando a foto…" } };
    for (const Caso& c : casos)
        EXPECT_EQ(FotoPerfil::textoProgresso(pt, c.p), QString::fromUtf8(c.texto)) << c.p;
    EXPECT_EQ(FotoPerfil::textoProgresso(QStringLiteral("en"), 0.254), QStringLiteral("Uploading: 25%"));
}

TEST(FotoPerfil, ConvidadoVaiParaAContaSemPainel)
{
    // A guest profile instead of the default one, and with no photo.
    Foto t({ { "id", "eu" }, { "convidado", true } });
    QVariantMap argumentos;
    // Takes the place of the settings screen and keeps the arguments it was opened with. The
    // lambda refers to a local of this test, so the entry is removed again at the end.
    registroTelas::registrar(QStringLiteral("TelaConfiguracoes"), [&](const PedidoTela& p) -> QWidget* {
        argumentos = p.argumentos;
        return new QWidget;
    });
    // Not awaited: the test waits for the screen's arguments instead. The task is kept in a
    // variable so that it isn't destroyed while still running.
    [[maybe_unused]] auto troca = t.bloco->trocar();
    ASSERT_TRUE(ate([&] { return argumentos.contains(QStringLiteral("secao")); }));
    EXPECT_EQ(argumentos.value(QStringLiteral("secao")).toInt(), 4);
    EXPECT_TRUE(textosToast().contains(Textos(pt).t(QStringLiteral("foto_ligar"))));
    // The guest is turned away before the picker opens, not after choosing a file.
    EXPECT_EQ(t.paineis, 0);
    registroTelas::remover(QStringLiteral("TelaConfiguracoes"));
}

TEST(FotoPerfil, EnviandoVerificandoERestritaEmImagens)
{
    Foto t;
    t.tamanho = 700'000; // about 15 pieces of the body
    // `reter()` keeps the reply back until `liberar()`. Without it the wait between "all sent" and
    // "answered" would be too short to look at.
    t.amb.srv.responder("POST", "/perfil/foto", R::json(200, { { "ok", true }, { "foto_estado", "restrita" } }).reter());
    t.amb.srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "eu" }, { "foto_url", "/f/eu2.jpg" }, { "foto_estado", "restrita" } } } }));
    std::optional<bool> fim;
    // Started by hand, since `Foto::trocar()` returns only at the end and the states in between
    // would be missed.
    auto tarefa = [](FotoPerfil* b) -> QCoro::Task<bool> {
        co_await b->trocar();
        co_return true;
    }(t.bloco);
    [[maybe_unused]] auto g = guardar(std::move(tarefa), &fim);
    // Strictly between 0 and 1, so the picture shows a real partial upload. Base64 makes the
    // 700,000 bytes into 933,336 characters, enough for the sending to be seen halfway.
    ASSERT_TRUE(ate([&] { return t.bloco->ocupado() && t.bloco->progresso() > 0 && t.bloco->progresso() < 1; }));
    EXPECT_TRUE(t.bloco->textoProgresso().startsWith(QStringLiteral("Enviando: ")));
    EXPECT_FALSE(t.achar<AlvoToque>(QStringLiteral("foto-trocar"))->habilitado()) << "no second upload while one runs";
    t.foto(QStringLiteral("foto_enviando"));
    // A held reply means that the server already has the request, so the block must have moved on
    // from the percentage to the checking text.
    ASSERT_TRUE(ate([&] { return t.amb.srv.retidas() == 1; }));
    EXPECT_EQ(t.bloco->textoProgresso(), QStringLiteral("Verificando a foto…"));
    t.foto(QStringLiteral("foto_verificando"));
    t.amb.srv.liberar();
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    EXPECT_TRUE(textosToast().contains(Textos(pt).t(QStringLiteral("foto_restrita"))));
    ASSERT_TRUE(t.achar(QStringLiteral("foto-restrita"))) << "the note follows the refreshed profile";
    t.foto(QStringLiteral("foto_restrita"));
}

TEST(FotoPerfil, RecusaEmInglesERefrescoQueFalhaDepoisDoEnvio)
{
    {
        // In a scope of its own, so that this fixture is gone before the next one is built.
        Foto t;
        // The language changes after the block was built, so the refusal has to follow the
        // language in use when the reply comes. The reply's `motivo` holds the text in both.
        AcessoTesteJogo::definirLingua(t.jogo, QStringLiteral("en"));
        t.amb.srv.responder("POST", "/perfil/foto",
            R::json(422, { { "ok", false }, { "codigo", "foto_recusada" }, { "motivo", { { "pt", "Foto recusada." }, { "en", "Photo refused." } } } }));
        t.trocar();
        EXPECT_TRUE(textosToast().contains(QStringLiteral("Photo refused."))) << textosToast().join('|').toStdString();
        EXPECT_EQ(t.mudancas, 0);
        EXPECT_TRUE(t.pedidos("GET", QStringLiteral("/estado")).isEmpty()) << "a refused photo leaves the snapshot alone";
    }
    // Stored, then the refresh fails: the upload's result, no error; a removal likewise.
    Foto t;
    t.amb.srv.responder("POST", "/perfil/foto", R::json(200, { { "ok", true } }));
    t.amb.srv.responder("DELETE", "/perfil/foto", R::json(200, { { "ok", true } }));
    t.amb.srv.responder("GET", "/estado", R::json(503, { { "codigo", "manutencao" } }));
    const AvisoQtEsperado aviso(QStringLiteral("refresh after the photo"));
    avisosQtVistos();
    t.trocar();
    // Compares the whole list, not just `contains`, so an error label beside the success text
    // would fail too.
    EXPECT_EQ(textosToast(), QStringList { Textos(pt).t(QStringLiteral("foto_salva")) });
    // The change is announced even though the refresh failed, because the server did store the
    // photo.
    EXPECT_EQ(t.mudancas, 1);
    std::optional<bool> fim;
    auto r = [](FotoPerfil* b) -> QCoro::Task<bool> {
        co_await b->remover();
        co_return true;
    }(t.bloco);
    [[maybe_unused]] auto g = guardar(std::move(r), &fim);
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    EXPECT_EQ(t.mudancas, 2);
    EXPECT_EQ(t.pedidos("DELETE", QStringLiteral("/perfil/foto")).size(), 1);
    // The list is the same as after the upload, so the removal has put up no other text.
    EXPECT_EQ(textosToast(), QStringList { Textos(pt).t(QStringLiteral("foto_salva")) }) << "no error toast after the removal";
    EXPECT_EQ(avisosQtVistos().filter(QStringLiteral("refresh after the photo")).size(), 2) << "both failed refreshes are logged";
    EXPECT_FALSE(t.bloco->ocupado());
}

// ---- Club label and emblems

TEST(TagClube, RotuloSemClubeIdCodificadoEIdTrocado)
{
    Pecas t;
    // Answers by query string: none is the player's own club, `id=a%26b` is the other one, and any
    // other id has no club. Requests for other paths get `nullopt`, which means this handler has
    // no reply for them.
    t.amb.srv.aoPedir([](const R::Pedido& p) -> std::optional<R::Resposta> {
        if (!p.caminho.endsWith(QLatin1String("/clubes/perfil")))
            return std::nullopt;
        if (p.consulta.isEmpty())
            return R::json(200, { { "clube", { { "tag", "ABC" }, { "nome", "Lobos" } } } });
        // The "&" of the id must arrive as %26; left as it is, the query would split into `id=a`
        // and a second parameter `b`. The tag looks like markup and must come out letter for
        // letter.
        if (p.consulta == QLatin1String("id=a%26b"))
            return R::json(200, { { "clube", { { "tag", "<b>X</b>" }, { "nome", "Ursos" } } } });
        return R::json(200, { { "clube", nullptr } });
    });
    auto* minha = new TagClube(t.jogo, std::nullopt);
    auto* outra = new TagClube(t.jogo, QStringLiteral("a&b"));
    t.pôr(minha);
    t.pôr(outra);
    ASSERT_TRUE(ate([&] { return !minha->texto().isEmpty() && !outra->texto().isEmpty(); }));
    EXPECT_EQ(minha->texto(), QStringLiteral("[ABC] Lobos"));
    EXPECT_EQ(outra->texto(), QStringLiteral("[<b>X</b>] Ursos"));
    t.foto(QStringLiteral("tag_clube"));
    // Reused for a clubless player: asks again and takes no room.
    outra->definirId(QStringLiteral("sem"));
    // Two requests from building the labels and one from the new id.
    ASSERT_TRUE(ate([&] { return t.pedidos("GET", QStringLiteral("/clubes/perfil")).size() == 3; }));
    processar();
    EXPECT_TRUE(outra->texto().isEmpty());
    // `isHidden()` asks about the label itself, where `isVisible()` would also be false if only a
    // parent were not shown.
    EXPECT_TRUE(outra->isHidden());
    QStringList consultas;
    for (const auto& p : t.pedidos("GET", QStringLiteral("/clubes/perfil")))
        consultas << p.consulta;
    // The two labels ask on their own, so the order in which their requests arrive is not part of
    // the check.
    consultas.sort();
    EXPECT_EQ(consultas, (QStringList { "", "id=a%26b", "id=sem" }));
}

TEST(TagClube, RespostaAntigaNaoVenceAIdNova)
{
    Pecas t;
    t.amb.srv.responder("GET", "/clubes/perfil", R::json(200, { { "clube", { { "tag", "OLD" }, { "nome", "Velho" } } } }).reter());
    auto* tag = new TagClube(t.jogo, QStringLiteral("p1"));
    t.pôr(tag);
    // The request for p1 must have reached the server before the id changes; otherwise there would
    // be no late reply to test.
    ASSERT_TRUE(ate([&] { return t.amb.srv.retidas() == 1; }));
    // Clears the script for new requests, while the reply already held stays ready to be released.
    t.amb.srv.limparRoteiro();
    t.amb.srv.responder("GET", "/clubes/perfil", R::json(200, { { "clube", { { "tag", "NEW" }, { "nome", "Novo" } } } }));
    tag->definirId(QStringLiteral("p2"));
    ASSERT_TRUE(ate([&] { return !tag->texto().isEmpty(); }));
    // The old reply goes out only after the new text is in place, the order in which it could
    // overwrite it.
    t.amb.srv.liberar();
    processar();
    EXPECT_EQ(tag->texto(), QStringLiteral("[NEW] Novo"));
}

TEST(EmblemaClube, ArteOuIcone)
{
    struct Caso {
        const char* id;
        const char* arte;
        Gx icone;
    };
    // Art exists for "e" and two digits, with 01 and 16 tested as valid. 17 is out of range, "E01"
    // has the wrong case and "e1" lacks a digit; these get no path and the shield. Named ids get
    // their own icon, and an empty id gets the shield again.
    const Caso casos[] = {
        { "e16", ":/assets/art/clubes/emblema_16.webp", Gx::escudo },
        { "e01", ":/assets/art/clubes/emblema_01.webp", Gx::escudo },
        { "e17", "", Gx::escudo },
        { "E01", "", Gx::escudo },
        { "e1", "", Gx::escudo },
        { "cristal", "", Gx::colecao },
        { "chama", "", Gx::fogo },
        { "estrela", "", Gx::estrela },
        { "espada", "", Gx::espada },
        { "torre", "", Gx::torre },
        { "", "", Gx::escudo },
    };
    Pecas t;
    auto* linha = new QWidget;
    auto* h = new QHBoxLayout(linha);
    for (const Caso& c : casos) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(EmblemaClube::caminhoArte(id), QLatin1String(c.arte)) << c.id;
        auto* e = new EmblemaClube(id, 40);
        EXPECT_EQ(e->icone(), c.icone) << c.id;
        // `*c.arte` is the first character, so this reads as "the expected path isn't empty".
        EXPECT_EQ(e->temArte(), *c.arte != 0) << c.id;
        // Read before the layout touches the emblem, so the size comes from the emblem itself.
        EXPECT_EQ(e->size(), QSize(40, 40));
        h->addWidget(e);
    }
    t.pôr(linha);
    t.foto(QStringLiteral("emblemas_clube"));
}

namespace {

// The CRC-32 that PNG asks for after each chunk, worked out bit by bit: start from all ones,
// lowest bit first, and invert at the end. For the bare type "IEND" it gives 0xAE426082.
quint32 crc32Png(const QByteArray& b)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : b) {
        // The cast matters where `char` is signed: a byte such as 0x89 would otherwise widen to
        // 0xFFFFFF89 and disturb the upper bits.
        c ^= quint8(ch);
        // `0u - (c & 1u)` is all ones when the lowest bit is set and zero when it isn't, so the
        // polynomial is mixed in only when a one is shifted out.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG whose header claims `w` x `h` and holds no pixels: the size must be refused from the
// header alone.
QByteArray pngSoCabecalho(quint32 w, quint32 h)
{
    // The type goes in front of the data in one array, because the CRC covers both.
    QByteArray ihdr("IHDR");
    // PNG numbers are big-endian: 10,000 is 0x2710 and is written as 00 00 27 10.
    for (quint32 v : { w, h })
        for (int s = 24; s >= 0; s -= 8)
            ihdr += char((v >> s) & 0xFF);
    // Bit depth 8 and colour type 2 (RGB), then compression, filter and interlace at 0. The length
    // is given because the array would otherwise end at the first zero byte, after two of the
    // five.
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    const auto pedaco = [&png](const QByteArray& tipoEDados) {
        // The length field leaves out the four bytes of the type: 17 - 4 = 13 for IHDR, and 0 for
        // the two empty chunks.
        const quint32 n = quint32(tipoEDados.size() - 4);
        for (int s = 24; s >= 0; s -= 8)
            png += char((n >> s) & 0xFF);
        png += tipoEDados;
        const quint32 crc = crc32Png(tipoEDados);
        for (int s = 24; s >= 0; s -= 8)
            png += char((crc >> s) & 0xFF);
    };
    pedaco(ihdr);
    pedaco(QByteArray("IDAT"));
    pedaco(QByteArray("IEND"));
    return png;
}

} // namespace

TEST(FotoPerfilServico, JpegSemMetadadosEDentroDosLimites)
{
    QTemporaryDir pasta;
    // Returns the path; the file is closed when the lambda ends, so its bytes are on disk before
    // anyone reads it.
    const auto gravar = [&](const QString& nome, const QByteArray& b) {
        const QString c = pasta.filePath(nome);
        QFile f(c);
        f.open(QIODevice::WriteOnly);
        f.write(b);
        return c;
    };
    // Twice as wide as high, larger than the result may be, and half transparent, which JPEG can't
    // store.
    QImage img(2000, 1000, QImage::Format_ARGB32);
    img.fill(QColor(20, 120, 200, 128));
    // Saved as text inside the PNG, so the checks below can show that it doesn't reach the result.
    img.setText(QStringLiteral("Author"), QStringLiteral("segredo"));
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "png");
    }
    const ImagemLimpa r = esperar(FotoPerfilServico::preparar(gravar(QStringLiteral("a.png"), png), FotoPerfilServico::limpadorPadrao()));
    ASSERT_EQ(r.estado, ImagemLimpa::Estado::ok);
    EXPECT_TRUE(r.bytes.startsWith("\xFF\xD8\xFF"));
    EXPECT_FALSE(r.bytes.contains("segredo"));
    EXPECT_FALSE(r.bytes.contains("Exif"));
    // The longer side shrinks to 1024 and the shape is kept: 2000 x 1000 becomes 1024 x 512.
    EXPECT_EQ(QImage::fromData(r.bytes, "jpeg").size(), QSize(1024, 512));

    struct Caso {
        const char* nome;
        QByteArray bytes;
        ImagemLimpa::Estado estado;
    };
    // The names all end in .png, so the content has to decide. 10,000 x 5,000 is exactly
    // 50,000,000 pixels and within the bound; one more line makes 50,010,000 and is over it. The
    // last row is one byte past 32 MiB.
    const Caso casos[] = {
        { "texto.png", QByteArray("nao sou imagem"), ImagemLimpa::Estado::invalida },
        { "gif.png", QByteArray("GIF89a\x01\x00\x01\x00", 10), ImagemLimpa::Estado::invalida },
        { "50mp.png", pngSoCabecalho(10'000, 5'000), ImagemLimpa::Estado::ok },
        { "grande.png", pngSoCabecalho(10'000, 5'001), ImagemLimpa::Estado::dimensoes },
        { "32mib.png", QByteArray(32 * 1024 * 1024 + 1, 'x'), ImagemLimpa::Estado::grande },
    };
    for (const Caso& c : casos) {
        // Past the pixel bound nothing is decoded; at it, this header-only file decodes to nothing.
        const ImagemLimpa e = esperar(FotoPerfilServico::preparar(gravar(QString::fromLatin1(c.nome), c.bytes), FotoPerfilServico::limpadorPadrao()));
        // `ok` in the table means only that the size bounds let the file through.
        if (c.estado == ImagemLimpa::Estado::ok)
            EXPECT_EQ(e.estado, ImagemLimpa::Estado::invalida) << c.nome;
        else
            EXPECT_EQ(e.estado, c.estado) << c.nome;
    }
}

// A file of a few bytes that claims 30000 x 30000, picked by mouse: the player is told the picture
// has too many pixels (not that the file is over 4 MB), and nothing is sent.
TEST(FotoPerfil, PixelsDemaisTemOTextoDasDimensoes)
{
    Foto t;
    {
        QFile f(t.arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(pngSoCabecalho(30'000, 30'000));
    }
    // The file is 57 bytes: 8 of signature, 25 for IHDR and 12 for each of the two empty chunks.
    // The refusal therefore can't come from its length.
    ASSERT_LT(QFileInfo(t.arquivo).size(), 100);
    const QString arquivo = t.arquivo;
    // Puts the real cleaner in place of the fixture's fake one, which would accept any file.
    t.bloco->definirSeletor({ [arquivo](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return arquivo; }, FotoPerfilServico::limpadorPadrao() });
    // A click leaves the test no task to wait for, so the toast is the first sign of the outcome.
    clicarComMouse(t.achar<QWidget>(QStringLiteral("foto-trocar")));
    const QString dimensoes = Textos(pt).erro(QStringLiteral("foto_dimensoes"));
    ASSERT_TRUE(ate([&] { return textosToast().contains(dimensoes); })) << textosToast().join('|').toStdString();
    EXPECT_NE(dimensoes, Textos(pt).erro(QStringLiteral("foto_grande")));
    EXPECT_NE(dimensoes, Textos(pt).t(QStringLiteral("e_generico"))) << "a text of its own in the table";
    EXPECT_TRUE(t.pedidos("POST", QStringLiteral("/perfil/foto")).isEmpty());
    // The work begun by the click must end before the fixture is destroyed, and a refusal must
    // leave the block free.
    ASSERT_TRUE(ate([&] { return !t.bloco->ocupado(); }));
}
