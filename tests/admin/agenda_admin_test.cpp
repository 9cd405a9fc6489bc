// The live-operations agenda: the event the editor builds from its fields (in a zone three hours
// behind UTC), the list by right and state, and the preview, apply and end flows against the
// fake API, with their pictures.
#include "tests/lobby/apoio_lobby.h"

#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/admin/agenda_admin.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/saida.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/painel.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>

using estadoApoio::soltar;

namespace {

const char* const caminhoAgenda = "/admin/liveops/agenda";

// Holds one bad entry per list on purpose: a number among the segments, an effect whose key is a
// number and a bare string among the gift resources. The parser has to drop these and keep the
// rest. The two effects differ in tipo, which decides their default operation.
Json catalogoJson()
{
    return { { "segmentos", { "todos", "novatos", "contas", 7 } },
        { "efeitos", { { { "chave", "xp" }, { "rotulo", { { "pt", "XP" }, { "ja", "経験値" } } }, { "tipo", "mult" } }, { { "chave", "ouro" }, { "rotulo", "Ouro" }, { "tipo", "pct" } }, { { "chave", 3 } } } },
        { "recursos_presente", { { { "chave", "lumens" }, { "rotulo", { { "pt", "Lumens" } } }, { "max", 500 } }, "x" } } };
}

// The smallest form that makes an event. The titles carry spaces at both ends so that the tests
// see them trimmed, and the times are local: 09:30 here is 12:30 in UTC.
FormAgenda formValido()
{
    FormAgenda f;
    for (const char* l : { "pt", "en", "ja" }) {
        f.titulos[QLatin1String(l)] = QStringLiteral(" Festa ") + QLatin1String(l);
        f.textos[QLatin1String(l)] = QStringLiteral("Bônus ") + QLatin1String(l);
    }
    f.inicio = QStringLiteral("2026-01-05 09:30");
    f.fim = QStringLiteral("2026-01-06 09:30");
    f.segmento = QStringLiteral("todos");
    return f;
}

TEST(AgendaFuncoes, CatalogoELocalizado)
{
    const CatalogoAgenda c = catalogoAgendaAdmin(catalogoJson());
    EXPECT_EQ(c.segmentos, QStringList({ "todos", "novatos", "contas" }));
    ASSERT_EQ(c.efeitos.size(), 2);
    // An effect of tipo mult defaults to the operation mult, while pct defaults to soma. The
    // editor sends this default when the user picks no operation.
    EXPECT_EQ(c.efeitos[0].opPadrao, QStringLiteral("mult"));
    EXPECT_EQ(c.efeitos[1].opPadrao, QStringLiteral("soma"));
    ASSERT_EQ(c.recursos.size(), 1);
    EXPECT_EQ(catalogoAgendaAdmin(Json::object()).segmentos, QStringList({ "todos" }));
    // 80 entries, more than the parser keeps: the list of effects is cut at 50.
    Json muitos = Json::array();
    for (int i = 0; i < 80; ++i)
        muitos.push_back({ { "chave", "e" + std::to_string(i) } });
    EXPECT_EQ(catalogoAgendaAdmin({ { "efeitos", muitos }, { "recursos_presente", muitos } }).efeitos.size(), 50) << "each entry is a field";

    // The requested language wins and Portuguese is the fallback. English is not one: a title with
    // just "en" reads as empty in Japanese. A bare value serves for each language, so 42 becomes
    // "42", and null becomes an empty text.
    const Json titulo = { { "pt", "Festa" }, { "en", "Party" } };
    EXPECT_EQ(localizadoAgendaAdmin(titulo, QStringLiteral("en")), QStringLiteral("Party"));
    EXPECT_EQ(localizadoAgendaAdmin(titulo, QStringLiteral("ja")), QStringLiteral("Festa"));
    EXPECT_EQ(localizadoAgendaAdmin({ { "en", "Party" } }, QStringLiteral("ja")), QString());
    EXPECT_EQ(localizadoAgendaAdmin(42, QStringLiteral("ja")), QStringLiteral("42"));
    EXPECT_EQ(localizadoAgendaAdmin(Json(), QStringLiteral("pt")), QString());
}

// Each case changes the valid form; none means the event is refused.
TEST(AgendaFuncoes, EventoDosCampos)
{
    const CatalogoAgenda cat = catalogoAgendaAdmin(catalogoJson());
    const std::optional<Json> base = eventoAgendaAdmin(formValido(), cat, Json());
    ASSERT_TRUE(base);
    // Comparing the dump pins the order of the keys and the form of the numbers too. With no gift
    // and no image in the form, their keys are absent, while efeitos is sent even when empty.
    EXPECT_EQ(base->dump(),
        R"({"titulo":{"pt":"Festa pt","en":"Festa en","ja":"Festa ja"},"texto":{"pt":"Bônus pt","en":"Bônus en","ja":"Bônus ja"},)"
        R"("inicio":"2026-01-05T12:30:00.000Z","fim":"2026-01-06T12:30:00.000Z","efeitos":{},"segmento":{"tipo":"todos"}})");

    using Mudar = std::function<void(FormAgenda&)>;
    // A null chave means the event must be refused; otherwise that single key is compared. Some
    // inputs are corrected and others refuse the whole event: blank entries in "12, ,34" are
    // skipped and a comma works as the decimal sign, but 1e999 overflows to infinity and is
    // refused. The catalogue does not bind the form: a gift of 900 passes over a max of 500, and
    // the kinds pais and vip pass without being listed.
    const struct {
        const char* nome;
        Mudar mudar;
        const char* chave; // the key of the event to compare, or null when refused
        const char* esperado;
    } casos[] = {
        { "30 February", [](FormAgenda& f) { f.inicio = QStringLiteral("2026-02-30 10:00"); }, nullptr, nullptr },
        { "one-digit month", [](FormAgenda& f) { f.inicio = QStringLiteral("2026-1-5 10:00"); }, nullptr, nullptr },
        { "one-digit hour", [](FormAgenda& f) { f.inicio = QStringLiteral("2026-01-05 9:30"); }, nullptr, nullptr },
        { "empty end", [](FormAgenda& f) { f.fim.clear(); }, nullptr, nullptr },
        { "start equal to end", [](FormAgenda& f) { f.fim = f.inicio; }, nullptr, nullptr },
        { "start after end", [](FormAgenda& f) { f.fim = QStringLiteral("2026-01-05 09:29"); }, nullptr, nullptr },
        { "blank title", [](FormAgenda& f) { f.titulos[QStringLiteral("ja")] = QStringLiteral("  "); }, nullptr, nullptr },
        { "blank message", [](FormAgenda& f) { f.textos.remove(QStringLiteral("en")); }, nullptr, nullptr },
        { "effect 1,5 with its operation", [](FormAgenda& f) { f.efeitos[QStringLiteral("xp")] = QStringLiteral(" 1,5 "); f.operacoes[QStringLiteral("xp")] = QStringLiteral("soma"); },
            "efeitos", R"({"xp":{"op":"soma","valor":1.5}})" },
        { "whole effect sent as a real, default operation", [](FormAgenda& f) { f.efeitos[QStringLiteral("ouro")] = QStringLiteral("2"); }, "efeitos", R"({"ouro":{"op":"soma","valor":2.0}})" },
        { "letters in an effect", [](FormAgenda& f) { f.efeitos[QStringLiteral("xp")] = QStringLiteral("dobro"); }, nullptr, nullptr },
        { "infinite effect", [](FormAgenda& f) { f.efeitos[QStringLiteral("xp")] = QStringLiteral("1e999"); }, nullptr, nullptr },
        { "zero gift", [](FormAgenda& f) { f.quantidades[QStringLiteral("lumens")] = QStringLiteral("0"); }, "presente", "null" },
        { "negative gift", [](FormAgenda& f) { f.quantidades[QStringLiteral("lumens")] = QStringLiteral("-1"); }, nullptr, nullptr },
        { "gift over the max, texts from the event", [](FormAgenda& f) { f.quantidades[QStringLiteral("lumens")] = QStringLiteral(" 900 "); }, "presente",
            R"({"itens":[{"recurso":"lumens","qtd":900}],"titulo":{"pt":"Festa pt","en":"Festa en","ja":"Festa ja"},"texto":{"pt":"Bônus pt","en":"Bônus en","ja":"Bônus ja"}})" },
        { "new accounts", [](FormAgenda& f) { f.segmento = QStringLiteral("novatos"); f.segValor = QStringLiteral(" 7 "); }, "segmento", R"({"tipo":"novatos","dias":7})" },
        { "new accounts, no number", [](FormAgenda& f) { f.segmento = QStringLiteral("novatos"); f.segValor = QStringLiteral("x"); }, "segmento", R"({"tipo":"novatos","dias":null})" },
        { "accounts 12, ,34", [](FormAgenda& f) { f.segmento = QStringLiteral("contas"); f.segValor = QStringLiteral("12, ,34"); }, "segmento", R"({"tipo":"contas","ids":["12","34"]})" },
        { "countries", [](FormAgenda& f) { f.segmento = QStringLiteral("pais"); f.segValor = QStringLiteral("BR,JP"); }, "segmento", R"({"tipo":"pais","valores":["BR","JP"]})" },
        { "a new kind carries its name alone", [](FormAgenda& f) { f.segmento = QStringLiteral("vip"); f.segValor = QStringLiteral("1"); }, "segmento", R"({"tipo":"vip"})" },
        { "image trimmed", [](FormAgenda& f) { f.imagem = QStringLiteral(" https://x/a.png "); }, "imagem", R"("https://x/a.png")" },
    };
    for (const auto& c : casos) {
        // Each case starts from a fresh valid form, so the one change it makes is the sole cause
        // of its result.
        FormAgenda f = formValido();
        c.mudar(f);
        const std::optional<Json> ev = eventoAgendaAdmin(f, cat, Json());
        if (!c.chave) {
            EXPECT_FALSE(ev) << c.nome;
            continue;
        }
        ASSERT_TRUE(ev) << c.nome;
        // The gift of zero expects null here: a zero quantity means no gift, not a gift of
        // nothing.
        EXPECT_EQ(json::em(*ev, c.chave).dump(), c.esperado) << c.nome;
    }
}

TEST(AgendaFuncoes, CamposIniciaisEOQueSeGuardaDoEvento)
{
    const CatalogoAgenda cat = catalogoAgendaAdmin(catalogoJson());
    // The time passed in is 12:00:40 in UTC, so 09:00:40 local. The seconds are dropped, the start
    // is proposed ten minutes later at 09:10, and the end falls one day after 09:00.
    const FormAgenda novo = formAgendaAdmin(cat, Json(), QDateTime::fromString(QStringLiteral("2026-01-05T12:00:40Z"), Qt::ISODate));
    EXPECT_EQ(novo.inicio, QStringLiteral("2026-01-05 09:10"));
    EXPECT_EQ(novo.fim, QStringLiteral("2026-01-06 09:00"));
    EXPECT_EQ(novo.segmento, QStringLiteral("todos"));
    EXPECT_EQ(novo.titulos.value(QStringLiteral("pt")), QString());
    EXPECT_EQ(novo.operacoes.value(QStringLiteral("ouro")), QStringLiteral("soma"));
    EXPECT_FALSE(eventoAgendaAdmin(novo, cat, Json())) << "no titles yet";

    // A stored event in the looser shapes the form must accept: a title as one string, a message
    // without Japanese, a start with its own offset and seconds, and ids that mix text and number.
    // It also carries a theme, for which the form has no field.
    const Json guardado = { { "id", "ev/1" }, { "estado", "ativo" }, { "titulo", "Festa" }, { "texto", { { "pt", "Texto" }, { "en", "Text" } } },
        { "inicio", "2026-01-05T15:30:45+02:00" }, { "fim", "2026-01-07T12:00:00.000Z" }, { "segmento", { { "tipo", "contas" }, { "ids", { "12", 34 } } } },
        { "efeitos", { { "xp", { { "op", "valor" }, { "valor", 2 } } } } }, { "tema", { { "cor", "ouro" } } },
        { "presente", { { "itens", { { { "recurso", "lumens" }, { "qtd", 50 } } } }, { "titulo", { { "pt", "Carta" } } } } } };
    FormAgenda f = formAgendaAdmin(cat, guardado, QDateTime());
    // The single title string fills each language, while the missing Japanese message takes the
    // Portuguese one.
    EXPECT_EQ(f.titulos.value(QStringLiteral("ja")), QStringLiteral("Festa"));
    EXPECT_EQ(f.textos.value(QStringLiteral("ja")), QStringLiteral("Texto"));
    // 15:30:45 at +02:00 is 13:30:45 in UTC and so 10:30 local. The field shows no seconds, which
    // is why the stored text has to be kept to send the same moment back.
    EXPECT_EQ(f.inicio, QStringLiteral("2026-01-05 10:30"));
    EXPECT_EQ(f.segValor, QStringLiteral("12, 34"));
    EXPECT_EQ(f.efeitos.value(QStringLiteral("xp")), QStringLiteral("2"));
    EXPECT_EQ(f.operacoes.value(QStringLiteral("xp")), QStringLiteral("valor"));
    EXPECT_EQ(f.quantidades.value(QStringLiteral("lumens")), QStringLiteral("50"));
    // Building from the untouched form with the stored event as third argument. That argument
    // supplies what the fields cannot hold: the exact dates, the theme and the gift's own letter.
    const std::optional<Json> ev = eventoAgendaAdmin(f, cat, guardado);
    ASSERT_TRUE(ev);
    // Dates left as shown go back byte for byte; the theme and the gift letter are kept.
    EXPECT_EQ((*ev)["inicio"], "2026-01-05T15:30:45+02:00");
    EXPECT_EQ((*ev)["fim"], "2026-01-07T12:00:00.000Z");
    EXPECT_EQ((*ev)["tema"], guardado["tema"]);
    // The gift's stored title stays as it was, in Portuguese alone. Its letter had no message, so
    // that part is filled from the event's texts in all three languages.
    EXPECT_EQ((*ev)["presente"].dump(), R"({"itens":[{"recurso":"lumens","qtd":50}],"titulo":{"pt":"Carta"},"texto":{"pt":"Texto","en":"Text","ja":"Texto"}})");
    EXPECT_EQ((*ev)["efeitos"].dump(), R"({"xp":{"op":"valor","valor":2.0}})");
    // One minute of change is enough to drop the stored text: 10:31 local is written anew as 13:31
    // in UTC, with zero seconds and no offset.
    f.inicio = QStringLiteral("2026-01-05 10:31");
    EXPECT_EQ((*eventoAgendaAdmin(f, cat, guardado))["inicio"], "2026-01-05T13:31:00.000Z");

    // The id comes from the stored event and the reason is trimmed. Parts that are not given are
    // left out of the body instead of being sent as null, as the second check shows for id and
    // motivo.
    EXPECT_EQ(corpoAgendaAdmin("encerrar", guardado, std::nullopt, QStringLiteral(" fim cedo ")).dump(), R"({"acao":"encerrar","id":"ev/1","motivo":"fim cedo"})");
    EXPECT_EQ(corpoAgendaAdmin("previa", Json(), Json { { "a", 1 } }, std::nullopt).dump(), R"({"acao":"previa","evento":{"a":1}})");
}

// Mounts the tab in the lobby's base widget and drives it by object names against the fake API.
// The helpers wait for widgets to appear, because panels open and replies arrive through the event
// loop.
class AgendaAdminTeste : public LobbyBase {
protected:
    // abrirAba() adds each tab to this layout, so it has to exist before the first one is opened.
    AgendaAdminTeste() { base->setLayout(new QVBoxLayout); }

    // Sets the standing reply first, as the load begins with the tab, then waits until the loading
    // phase is over, whether it succeeded or failed. The caller deletes the tab before opening the
    // next one.
    AgendaAdmin* abrirAba(const Json& resposta, int status = 200)
    {
        srv.responder("GET", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(status, resposta));
        auto* tab = new AgendaAdmin(jogo);
        base->layout()->addWidget(tab);
        EXPECT_TRUE(ate([&] { return tab->carga()->fase() != CarregaApiBase::Fase::carregando; }));
        return tab;
    }
    // Searches from nav and not from the tab, so the same call finds the tab's controls and those
    // of the editor or sheet opened from it.
    template <class W = QWidget>
    W* achar(const QString& nome) { return nav.findChild<W*>(nome); }
    // Waits until the control exists and is visible. A failed ASSERT here leaves just this helper
    // and not the test that called it, so the first failure reported is the one to read.
    void clicar(const QString& nome)
    {
        QWidget* w = nullptr;
        ASSERT_TRUE(ate([&] { return (w = achar(nome)) != nullptr && w->isVisible(); })) << nome.toStdString();
        // The editor scrolls: bring the control into view as a player would.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(w);
                processar();
            }
        clicarComMouse(w);
        processar();
    }
    // Sets the text directly instead of typing it, so the field needs to exist but not to be in
    // view.
    void digitar(const QString& nome, const QString& texto)
    {
        CampoTarvix* c = nullptr;
        ASSERT_TRUE(ate([&] { return (c = achar<CampoTarvix>(nome)) != nullptr; })) << nome.toStdString();
        c->definirTexto(texto);
        processar();
    }
    void preencherTextos()
    {
        for (const char* l : { "pt", "en", "ja" }) {
            digitar(QStringLiteral("adm-agenda-titulo-") + QLatin1String(l), QStringLiteral("Festa"));
            digitar(QStringLiteral("adm-agenda-texto-") + QLatin1String(l), QStringLiteral("Bônus"));
        }
    }
    // The bodies posted so far, oldest first. The tests use the size to wait for a request and the
    // index to read it, so each extra request shifts the numbers they expect.
    QList<Json> corpos() const
    {
        QList<Json> r;
        for (const auto& p : srv.pedidosPara("POST", QLatin1String(caminhoAgenda)))
            r << p.json();
        return r;
    }
    bool aplicarHabilitado() { return achar<BotaoTarvix>(QStringLiteral("adm-agenda-aplicar"))->isEnabled(); }
    // Moves the fake clock by 30 steps of 50 ms, 1.5 s in all, and handles events after each step
    // so that animations can run to their end.
    void animar()
    {
        for (int i = 0; i < 30; ++i) {
            relogio.relogio.avancar(std::chrono::milliseconds(50));
            processar(2);
        }
    }
    // Runs the animations out before grabbing, so the picture shows the settled state. Reading the
    // saved file back proves that a valid image was written.
    void foto(const char* nome, QWidget* w)
    {
        animar();
        ASSERT_TRUE(w) << nome;
        EXPECT_FALSE(QImage(salvarPngTeste(w->grab().toImage(), QStringLiteral("admin"), QString::fromLatin1(nome))).isNull());
    }
    // Has no segment, effects or gift, so a test that edits it also covers the form's handling of
    // missing parts.
    static Json evento(const char* id, const char* estado)
    {
        return { { "id", id }, { "estado", estado }, { "titulo", { { "pt", std::string("Evento ") + id } } }, { "texto", "Texto" }, { "inicio", "2026-01-05T12:00:00Z" },
            { "fim", "2026-01-06T12:00:00Z" } };
    }
};

TEST_F(AgendaAdminTeste, ListaPorDireitoEEstado)
{
    lingua("pt");
    Json r = catalogoJson();
    // One event in each of five states plus a bare string. The string must be skipped, which
    // leaves five cards.
    r["eventos"] = { evento("1", "ativo"), evento("2", "agendado"), evento("3", "encerrado"), evento("4", "cancelado"), evento("5", "terminado"), "lixo" };
    // Just the literal true lets the user edit; the text "true" and null give a read-only list.
    // With the right there are two buttons of each kind, since two of the five states, running and
    // scheduled, can still be changed.
    const struct {
        Json pode;
        qsizetype botoes;
    } casos[] = { { true, 2 }, { "true", 0 }, { false, 0 }, { Json(), 0 } };
    for (const auto& c : casos) {
        r["pode_editar"] = c.pode;
        AgendaAdmin* tab = abrirAba(r);
        ASSERT_EQ(tab->carga()->fase(), CarregaApiBase::Fase::mostrando);
        EXPECT_EQ(tab->findChildren<QWidget*>(QStringLiteral("adm-agenda-evento")).size(), 5);
        EXPECT_EQ(tab->findChildren<QWidget*>(QStringLiteral("adm-agenda-editar")).size(), c.botoes) << c.pode.dump();
        EXPECT_EQ(tab->findChildren<QWidget*>(QStringLiteral("adm-agenda-encerrar")).size(), c.botoes) << c.pode.dump();
        EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("adm-agenda-novo")) != nullptr, c.botoes > 0) << c.pode.dump();
        EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("adm-agenda-so-leitura")) == nullptr, c.botoes > 0) << c.pode.dump();
        delete tab;
    }
    // r still holds the null right from the last case, so these labels and borders are checked on
    // the read-only list.
    AgendaAdmin* tab = abrirAba(r);
    QStringList estados, periodos, bordas;
    for (RotuloTarvix* e : tab->findChildren<RotuloTarvix*>(QStringLiteral("adm-agenda-estado")))
        estados << e->texto();
    // The card exposes its border colour as a property. Just the first card, the running event,
    // gets the highlighted one.
    for (QWidget* p : tab->findChildren<QWidget*>(QStringLiteral("adm-agenda-evento")))
        bordas << p->property("borda").value<QColor>().name();
    EXPECT_EQ(estados, QStringList({ "Em andamento", "Agendado", "Encerrado", "Cancelado", "Expirado" }));
    // 12:00 in UTC is shown as 09:00: the list uses local time, as the editor does.
    EXPECT_EQ(tab->findChild<RotuloTarvix*>(QStringLiteral("adm-agenda-periodo"))->texto(), QStringLiteral("2026-01-05 09:00 – 2026-01-06 09:00"));
    EXPECT_EQ(bordas, QStringList({ "#58e08f", "#2a4a68", "#2a4a68", "#2a4a68", "#2a4a68" }));
    delete tab;
    tab = abrirAba({ { "pode_editar", true } });
    EXPECT_NE(tab->findChild<EstadoVazio*>(), nullptr);
    delete tab;
    // 250 events against a limit of 200 cards, so a long history does not create widgets without
    // bound.
    Json muitos = Json::array();
    for (int i = 0; i < 250; ++i)
        muitos.push_back(evento("x", "encerrado"));
    tab = abrirAba({ { "eventos", muitos } });
    EXPECT_EQ(tab->findChildren<QWidget*>(QStringLiteral("adm-agenda-evento")).size(), 200);
}

// Preview then apply: one request while one runs, an edit voiding the preview, a short reason
// keeping apply off, and the tab reloading once the panel closed.
TEST_F(AgendaAdminTeste, PreviaAplicarEMudancas)
{
    lingua("pt");
    Json r = catalogoJson();
    r["pode_editar"] = true;
    AgendaAdmin* tab = abrirAba(r);
    clicar(QStringLiteral("adm-agenda-novo"));
    auto* editor = achar<EditorAgendaAdmin>(QStringLiteral("adm-agenda-editor"));
    ASSERT_TRUE(editor);
    // The starting segment needs no value, so its field exists but stays hidden until a segment
    // that uses one is chosen.
    EXPECT_FALSE(achar(QStringLiteral("adm-agenda-seg-valor"))->isVisible());

    // The titles are still empty, so the form makes no event. The user gets a toast and nothing is
    // posted.
    clicar(QStringLiteral("adm-agenda-previa"));
    EXPECT_TRUE(toastAtual()) << "invalid input is told";
    EXPECT_TRUE(corpos().isEmpty());

    preencherTextos();
    digitar(QStringLiteral("adm-agenda-inicio"), QStringLiteral("2026-01-05 09:30"));
    digitar(QStringLiteral("adm-agenda-fim"), QStringLiteral("2026-01-06 09:30"));
    // Changing the segment resets its value: novatos suggests 7, and moving on to contas clears
    // it, so a number of days is never sent as an account id.
    editor->escolherSegmento(QStringLiteral("novatos"));
    EXPECT_EQ(achar<CampoTarvix>(QStringLiteral("adm-agenda-seg-valor"))->texto(), QStringLiteral("7"));
    EXPECT_TRUE(achar(QStringLiteral("adm-agenda-seg-valor"))->isVisible());
    editor->escolherSegmento(QStringLiteral("contas"));
    EXPECT_EQ(achar<CampoTarvix>(QStringLiteral("adm-agenda-seg-valor"))->texto(), QString());
    digitar(QStringLiteral("adm-agenda-seg-valor"), QStringLiteral("12, ,34"));
    clicar(QStringLiteral("adm-agenda-efeitos"));
    digitar(QStringLiteral("adm-agenda-efeito-xp"), QStringLiteral("1,5"));
    // The operation picker shows for an effect that has a value. xp has just got one and ouro has
    // none.
    EXPECT_TRUE(achar(QStringLiteral("adm-agenda-op-xp"))->isVisible());
    EXPECT_FALSE(achar(QStringLiteral("adm-agenda-op-ouro"))->isVisible());

    // Not the same as what the form sends: it has one title language and an extra key, servidor.
    // That difference lets the apply step prove which of the two events it posted.
    const Json validado = { { "titulo", { { "pt", "Festa" } } }, { "inicio", "2026-01-05T12:30:00.000Z" }, { "fim", "2026-01-06T12:30:00.000Z" }, { "servidor", 1 } };
    // The reply is held back so that the test can look at the editor while the request runs: busy,
    // with its fields disabled.
    srv.responder("POST", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(200, { { "ok", true }, { "evento", validado } }).reter());
    clicar(QStringLiteral("adm-agenda-previa"));
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(editor->ocupado());
    EXPECT_FALSE(achar(QStringLiteral("adm-agenda-titulo-pt"))->isEnabled());
    // A second send during the first one. The single body counted below shows that it was dropped
    // and not queued.
    soltar(editor->enviar(false));
    processar();
    srv.liberar();
    ASSERT_TRUE(ate([&] { return editor->validado().has_value(); }));
    ASSERT_EQ(corpos().size(), 1);
    // The whole path from fields to body: "1,5" became 1.5 with the catalogue's default mult, the
    // blank account was dropped, and the times moved three hours to UTC. A new event has no id.
    EXPECT_EQ(corpos()[0].dump(),
        R"({"acao":"previa","evento":{"titulo":{"pt":"Festa","en":"Festa","ja":"Festa"},"texto":{"pt":"Bônus","en":"Bônus","ja":"Bônus"},)"
        R"("inicio":"2026-01-05T12:30:00.000Z","fim":"2026-01-06T12:30:00.000Z","efeitos":{"xp":{"op":"mult","valor":1.5}},"segmento":{"tipo":"contas","ids":["12","34"]}}})");
    // The title and dates are those of the event the server returned, turned back into local time.
    EXPECT_EQ(achar<RotuloTarvix>(QStringLiteral("adm-agenda-validada-texto"))->texto(),
        QStringLiteral("Prévia validada pela Central.\nFesta · 2026-01-05 09:30 – 2026-01-06 09:30"));

    // The length counts after trimming: the padded "abc" is too short, while "festa" is enough to
    // apply.
    digitar(QStringLiteral("adm-agenda-motivo"), QStringLiteral("  abc  "));
    EXPECT_FALSE(aplicarHabilitado()) << "3 characters after trimming";
    digitar(QStringLiteral("adm-agenda-motivo"), QStringLiteral(" festa "));
    EXPECT_TRUE(aplicarHabilitado());
    clicar(QStringLiteral("adm-agenda-efeitos"));
    EXPECT_TRUE(aplicarHabilitado()) << "closing a section changes nothing";
    // Changing a field after the preview makes the validated event stale. It is discarded and
    // apply goes off until a new preview arrives, although the reason is still long enough.
    digitar(QStringLiteral("adm-agenda-imagem"), QStringLiteral("https://x/a.png"));
    EXPECT_FALSE(editor->validado());
    EXPECT_FALSE(aplicarHabilitado());
    // The standing POST reply is still the held one, so it must be released again for this
    // preview.
    clicar(QStringLiteral("adm-agenda-previa"));
    ASSERT_TRUE(srv.esperarRetidas(1));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return aplicarHabilitado(); }));

    // Clears the held POST reply so that apply is answered at once. This drops the GET reply as
    // well, which the reload needs, so both are set again.
    srv.limparRoteiro();
    srv.responder("GET", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(200, r));
    srv.responder("POST", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(200, { { "ok", true } }));
    const qsizetype cargas = srv.pedidosPara("GET", QLatin1String(caminhoAgenda)).size();
    // Closing the panel may delete the editor. The guarded pointer turns null then, and the last
    // check accepts either a deleted or a hidden editor.
    QPointer<EditorAgendaAdmin> vivo(editor);
    clicar(QStringLiteral("adm-agenda-aplicar"));
    // The third body is the apply, after two previews. The request refused for invalid input and
    // the one sent while busy added none.
    ASSERT_TRUE(ate([&] { return corpos().size() == 3; }));
    EXPECT_EQ(corpos()[2], Json({ { "acao", "criar" }, { "evento", validado }, { "motivo", "festa" } })) << "the validated event, not the fields";
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QLatin1String(caminhoAgenda)).size() > cargas; }));
    animar();
    EXPECT_TRUE(vivo.isNull() || !vivo->isVisible());
    delete tab;
}

// An edit of a running event: its start locked, its stored dates and id sent back as received;
// a refused preview keeps the editor; a preview without "evento" leaves nothing to apply.
TEST_F(AgendaAdminTeste, EdicaoRecusaEEncerramento)
{
    lingua("pt");
    Json r = catalogoJson();
    r["pode_editar"] = true;
    // The id holds characters with a meaning in a URL. It travels in the body, so it must arrive
    // there unchanged.
    Json ev = evento("a/b?c", "ativo");
    // The seconds and the offset do not fit in the form's field, so a date rebuilt from the field
    // would differ from this text.
    ev["inicio"] = "2026-01-05T12:00:30+01:00";
    ev["fim"] = "2099-01-06T12:00:00Z";
    r["eventos"] = { ev };
    AgendaAdmin* tab = abrirAba(r);
    clicar(QStringLiteral("adm-agenda-editar"));
    auto* editor = achar<EditorAgendaAdmin>(QStringLiteral("adm-agenda-editor"));
    ASSERT_TRUE(editor);
    // The start of a running event cannot be moved, but its end can.
    EXPECT_TRUE(achar<CampoTarvix>(QStringLiteral("adm-agenda-inicio"))->linha()->isReadOnly());
    EXPECT_FALSE(achar<CampoTarvix>(QStringLiteral("adm-agenda-fim"))->linha()->isReadOnly());

    // The queued replies are used in order: first a refusal, then a success whose evento is a
    // string and not an object.
    srv.enfileirar("POST", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(400, { { "ok", false }, { "codigo", "evento_invalido" } }));
    srv.enfileirar("POST", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(200, { { "ok", true }, { "evento", "x" } }));
    clicar(QStringLiteral("adm-agenda-previa"));
    // The body is recorded before its reply has been handled, so waiting for the count alone could
    // check the editor too early.
    ASSERT_TRUE(ate([&] { return corpos().size() == 1 && !editor->ocupado(); }));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(corpos()[0]["acao"], "previa");
    EXPECT_EQ(corpos()[0]["id"], "a/b?c");
    EXPECT_EQ(corpos()[0]["evento"]["inicio"], "2026-01-05T12:00:30+01:00");
    EXPECT_EQ(corpos()[0]["evento"]["fim"], "2099-01-06T12:00:00Z");
    clicar(QStringLiteral("adm-agenda-previa"));
    ASSERT_TRUE(ate([&] { return corpos().size() == 2 && !editor->ocupado(); }));
    EXPECT_FALSE(editor->validado());
    EXPECT_FALSE(aplicarHabilitado());
    // The editor has to be gone before the next click, which goes to a button of the tab beneath
    // it.
    fecharRota(editor);
    animar();

    // The end sheet: a short reason sends nothing; a refusal keeps it; then it closes.
    clicar(QStringLiteral("adm-agenda-encerrar"));
    auto* folha = achar<EncerrarAgendaAdmin>(QStringLiteral("adm-agenda-encerrar-folha"));
    ASSERT_TRUE(folha);
    auto* botao = achar<BotaoTarvix>(QStringLiteral("adm-agenda-encerrar-confirmar"));
    digitar(QStringLiteral("adm-agenda-encerrar-motivo"), QStringLiteral(" abc "));
    EXPECT_FALSE(botao->isEnabled());
    // Calls the method directly, past the disabled button. The count stays at 2, so the method
    // checks the reason itself and does not rely on the button.
    soltar(folha->encerrar());
    processar();
    EXPECT_EQ(corpos().size(), 2);
    digitar(QStringLiteral("adm-agenda-encerrar-motivo"), QStringLiteral(" acabou "));
    // The queued refusal answers the first click. The standing reply set next takes over once the
    // queue is empty, so the second click succeeds.
    srv.enfileirar("POST", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(409, { { "ok", false }, { "codigo", "evento_fechado" } }));
    srv.responder("POST", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(200, { { "ok", true } }));
    clicar(QStringLiteral("adm-agenda-encerrar-confirmar"));
    ASSERT_TRUE(ate([&] { return corpos().size() == 3 && !folha->ocupado(); }));
    EXPECT_TRUE(folha->isVisible());
    // Guarded like the editor: a successful end may delete the sheet before the last check reads
    // it.
    QPointer<EncerrarAgendaAdmin> viva(folha);
    const qsizetype cargas = srv.pedidosPara("GET", QLatin1String(caminhoAgenda)).size();
    clicar(QStringLiteral("adm-agenda-encerrar-confirmar"));
    ASSERT_TRUE(ate([&] { return corpos().size() == 4; }));
    // The retry sends the same reason, trimmed, so the refusal did not lose what was typed. Ending
    // needs no evento, just the id.
    EXPECT_EQ(corpos()[3].dump(), R"({"acao":"encerrar","id":"a/b?c","motivo":"acabou"})");
    // The reply closes the sheet, and the tab reloads.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QLatin1String(caminhoAgenda)).size() > cargas; }));
    animar();
    EXPECT_TRUE(viva.isNull() || !viva->isVisible());
    delete tab;
}

TEST_F(AgendaAdminTeste, Imagens)
{
    Json r = catalogoJson();
    r["pode_editar"] = true;
    Json ativo = evento("1", "ativo");
    // Titles and messages in both languages, so the pictures show the Japanese text with its own
    // glyphs instead of the Portuguese fallback.
    ativo["titulo"] = { { "pt", "Fim de semana em dobro" }, { "ja", "週末ダブル" } };
    ativo["texto"] = { { "pt", "XP em dobro em todas as partidas." }, { "ja", "全試合で経験値2倍。" } };
    r["eventos"] = { ativo, evento("2", "agendado"), evento("3", "encerrado") };
    lingua("pt");
    {
        // Three states of the tab in turn: filled, empty and failed. Each tab is deleted before
        // the next, so the pictures do not share the space.
        AgendaAdmin* tab = abrirAba(r);
        foto("agenda_pt", tab);
        delete tab;
        tab = abrirAba({ { "pode_editar", false } });
        foto("agenda_vazia_pt", tab);
        delete tab;
        tab = abrirAba({ { "ok", false } }, 500);
        EXPECT_EQ(tab->carga()->fase(), CarregaApiBase::Fase::falhou);
        foto("agenda_erro_pt", tab);
        delete tab;
    }
    // One standing reply serves both languages, as its title carries both texts and the editor
    // picks the one to show.
    const Json validado = { { "titulo", ativo["titulo"] }, { "inicio", "2026-01-05T12:00:00Z" }, { "fim", "2026-01-06T12:00:00Z" } };
    srv.responder("POST", QLatin1String(caminhoAgenda), ServidorHttpFalso::json(200, { { "ok", true }, { "evento", validado } }));
    // The language is set before the tab is built, and each round uses a new tab.
    for (const char* codigo : { "pt", "ja" }) {
        lingua(codigo);
        AgendaAdmin* tab = abrirAba(r);
        clicar(QStringLiteral("adm-agenda-editar"));
        // The effects and gift sections are opened first, so that the values typed next show in
        // the picture.
        clicar(QStringLiteral("adm-agenda-efeitos"));
        clicar(QStringLiteral("adm-agenda-presente"));
        digitar(QStringLiteral("adm-agenda-efeito-xp"), QStringLiteral("2"));
        digitar(QStringLiteral("adm-agenda-qtd-lumens"), QStringLiteral("100"));
        digitar(QStringLiteral("adm-agenda-motivo"), QStringLiteral("fim de semana"));
        clicar(QStringLiteral("adm-agenda-previa"));
        auto* editor = achar<EditorAgendaAdmin>(QStringLiteral("adm-agenda-editor"));
        ASSERT_TRUE(ate([&] { return editor->validado().has_value(); }));
        // The end of the form: the reason and the validated preview above the buttons.
        auto* area = editor->findChild<QScrollArea*>();
        area->ensureWidgetVisible(achar(QStringLiteral("adm-agenda-validada")));
        foto(qPrintable(QStringLiteral("agenda_editor_") + QLatin1String(codigo)), editor);
        fecharRota(editor);
        animar();
        // The end sheet is pictured in Portuguese alone, after the editor has closed, so that its
        // button in the list can be clicked.
        if (QLatin1String(codigo) == QLatin1String("pt")) {
            clicar(QStringLiteral("adm-agenda-encerrar"));
            digitar(QStringLiteral("adm-agenda-encerrar-motivo"), QStringLiteral("acabou cedo"));
            auto* folha = achar<EncerrarAgendaAdmin>(QStringLiteral("adm-agenda-encerrar-folha"));
            foto("agenda_encerrar_pt", folha);
            fecharRota(folha);
            animar();
        }
        delete tab;
    }
}

} // namespace
