// Every screen the registry lists, with the sheets and panels its controls open and what opens
// over it by itself (the guide over the menu, the day's scene over the missions), in Portuguese,
// English and Japanese, at 1280 x 720 and at the smallest window a display with a task bar
// leaves (1280 x 705): no label's or painted text is cut, shrunk past reading or elided where
// eliding was not chosen, no two tap targets lie over each other, and no control an overlay
// floats over the screen covers the screen's controls or text. One test per language, so the
// three run side by side; each screen is built once per language and looked at in both sizes.
#include "ferramentas/servico_local/servico_local.h"
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/app/registro_telas.h"
#include "src/estado/estado.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/widgets/guia.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/encaixe.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/tema/tema.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QPainter>

#include <iostream>
#include <optional>

namespace {

QVariantMap argumentos(const QString& nome)
{
    static const QHash<QString, QVariantMap> t {
        { QStringLiteral("TelaSalaPartida"), { { QStringLiteral("modo"), QStringLiteral("classica") } } },
        { QStringLiteral("TelaPreparo"), { { QStringLiteral("modo"), QStringLiteral("classica") } } },
        { QStringLiteral("TelaResultado"), { { QStringLiteral("partida"), QStringLiteral("m1") } } },
        { QStringLiteral("TelaReplay"), { { QStringLiteral("partida"), QStringLiteral("m1") } } },
        { QStringLiteral("Abertura"), { { QStringLiteral("intro"), false } } },
    };
    return t.value(nome);
}

// Screens known to break still, by "screen/language"; each is a fault to mend, not a pass.
const QStringList kConhecidos {};

struct Tamanho {
    int largura, altura;
};
constexpr Tamanho kTamanhos[] { { 1280, 720 }, { 1280, 705 } };

// A sheet, panel or page a control of a screen opens: the control's object name, its start when
// it ends in '*' (the first one in view is tapped), or "box#n" for the n-th tap target in the box
// of that name; "a>b" taps a, then b.
struct Abertura {
    const char* tela;
    const char* nome;
    const char* controle;
};
const Abertura kAberturas[] {
    { "Lobby", "mais", "lobby-menu-mais" },
    { "TelaColecao", "detalhe", "colecao-item-av_coroa" },
    { "TelaLoja", "heroi", "loja-abas#1>vitrine-heroi-*" },
    { "TelaLoja", "skin", "loja-abas#2>vitrine-skin-*" },
    { "TelaPasse", "premium", "passe-liberar-premium" },
    { "TelaConfiguracoes", "secao1", "cfg-secao-1" },
    { "TelaConfiguracoes", "secao2", "cfg-secao-2" },
    { "TelaConfiguracoes", "secao3", "cfg-secao-3" },
    { "TelaConfiguracoes", "secao4", "cfg-secao-4" },
    { "TelaConfiguracoes", "secao5", "cfg-secao-5" },
    { "TelaConfiguracoes", "secao6", "cfg-secao-6" },
    { "TelaConfiguracoes", "secao7", "cfg-secao-7" },
};

// Controls an overlay floats straight over the screen below it.
const QStringList kFlutuantes { QStringLiteral("dlg-historico"), QStringLiteral("dlg-pular"), QStringLiteral("guia-pular"), QStringLiteral("guia-etiqueta-toque") };

// The menu's control each step of the guide spotlights.
const std::map<AlvoGuia, QString> kAlvosGuia { { AlvoGuia::herois, QStringLiteral("guia_herois") }, { AlvoGuia::preparar, QStringLiteral("guia_preparar") },
    { AlvoGuia::missoes, QStringLiteral("guia_missoes") }, { AlvoGuia::jogar, QStringLiteral("jogar") } };

AlvoToque* controle(QWidget* tela, const QString& nome)
{
    if (const qsizetype cerca = nome.indexOf(QLatin1Char('#')); cerca > 0) {
        const QWidget* caixa = tela->findChild<QWidget*>(nome.left(cerca));
        QList<AlvoToque*> alvos;
        if (caixa)
            for (AlvoToque* a : caixa->findChildren<AlvoToque*>())
                if (a->isVisible())
                    alvos << a;
        return alvos.value(nome.mid(cerca + 1).toInt());
    }
    const bool inicio = nome.endsWith(QLatin1Char('*'));
    const QString base = inicio ? nome.chopped(1) : nome;
    for (AlvoToque* a : tela->findChildren<AlvoToque*>())
        if (a->isVisible() && !a->visibleRegion().isEmpty() && a->habilitado() && (inicio ? a->objectName().startsWith(base) : a->objectName() == base))
            return a;
    return nullptr;
}

// A widget that paints one text through the kit's painter into the box it is given.
class TextoSolto : public QWidget {
public:
    TextoSolto(QString texto, QRectF caixa, OpcoesTexto o, QWidget* pai)
        : QWidget(pai)
        , texto_(std::move(texto))
        , caixa_(caixa)
        , o_(o)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.translate(2, 0);
        pintarTexto(p, caixa_, texto_, corpoEstilo(14), o_);
    }

private:
    QString texto_;
    QRectF caixa_;
    OpcoesTexto o_;
};

// The checker itself, on a small fixture: painted text that does not fit its box or leaves its
// widget is told, text that fits is not, and a floating control is told only over what shows.
TEST(VerificadorEncaixe, TextoPintadoEControlesFlutuantes)
{
    const struct {
        const char* caso;
        QString texto;
        QRectF caixa;
        OpcoesTexto opcoes;
        QString achado; // empty: nothing to tell
    } casos[] = {
        { "fits", QStringLiteral("Liga"), { 0, 0, 120, 30 }, { .maxLinhas = 1 }, {} },
        { "one line, no ellipsis", QStringLiteral("Convergente e mais"), { 0, 0, 40, 30 }, { .maxLinhas = 1, .reticencias = false }, QStringLiteral("wider than its box") },
        { "elided to a stub", QStringLiteral("Convergente e mais"), { 0, 0, 40, 30 }, { .maxLinhas = 1 }, QStringLiteral("elided to") },
        { "shrunk past reading", QStringLiteral("Convergente e muito mais"), { 0, 0, 40, 30 }, { .encolher = true }, QStringLiteral("shrunk to") },
        { "box past the widget", QStringLiteral("Liga"), { 150, 0, 120, 30 }, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 }, QStringLiteral("cut by its widget") },
        { "wrapped, too short", QStringLiteral("Uma frase longa que quebra em várias linhas"), { 0, 0, 120, 20 }, {}, QStringLiteral("needs") },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QWidget raiz;
        raiz.resize(300, 100);
        auto* t = new TextoSolto(c.texto, c.caixa, c.opcoes, &raiz);
        t->setGeometry(10, 10, 160, 40);
        raiz.show();
        processar();
        const QStringList p = encaixe::problemas(&raiz);
        if (c.achado.isEmpty())
            EXPECT_TRUE(p.isEmpty()) << p.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(p.size() == 1 && p[0].contains(c.achado)) << p.join(QLatin1Char('\n')).toStdString();
    }

    // A floating control over a label, over a page, and over a label scrolled out of view.
    QWidget tela;
    tela.resize(400, 300);
    auto* rotulo = new RotuloTarvix(QStringLiteral("Coletar"), corpoEstilo(14), {}, &tela);
    rotulo->setGeometry(300, 250, 80, 30);
    auto* pagina = new AlvoToque(&tela);
    pagina->setGeometry(0, 0, 400, 240);
    tela.show();
    // The overlay paints a box of its own at the bottom right.
    struct Sobre : QWidget {
        using QWidget::QWidget;
        QRect caixa;
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(caixa, Qt::black); }
    } sobre(&tela);
    sobre.setGeometry(tela.rect());
    auto* flutua = new QWidget(&sobre);
    flutua->setGeometry(290, 230, 60, 40);
    sobre.show();
    processar();
    const QStringList cobre = encaixe::cobertos({ flutua }, &sobre, &tela);
    ASSERT_EQ(cobre.size(), 1) << cobre.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cobre[0].contains(QStringLiteral("RotuloTarvix")));
    // What the overlay points at is left out, and so is a control on the overlay's own box.
    EXPECT_TRUE(encaixe::cobertos({ flutua }, &sobre, &tela, QRect(280, 240, 120, 60)).isEmpty());
    sobre.caixa = QRect(280, 220, 120, 80);
    EXPECT_TRUE(encaixe::cobertos({ flutua }, &sobre, &tela).isEmpty());
}

// A guest signed in on the local game service, in-process on the manual clock: the screens show
// what a player of `make run` sees.
class EncaixeTelas : public ::testing::TestWithParam<const char*> {
protected:
    RelogioManualEscopo relogio;
    PreferenciasFalsas prefs;
    ChaveiroFalso chaveiro;
    ServicoLocal servico { OpcoesServico {} };
    JogoDeTeste teste;
    Jogo& jogo = teste.jogo;
    Navegador nav;
    QWidget* base = new QWidget;
    QStringList antes_ = registroTelas::nomes();
    QStringList falhas_;
    QStringList tabela_;
    std::chrono::microseconds quadro_ { 1'000'000 };

    EncaixeTelas()
    {
        Preferencias::instancia().esquecer();
        ligarKitAoApp();
        servico.registrarEm(nullptr);
        EXPECT_TRUE(servico.ouvir());
        teste.api.definirBase(servico.base());
        esperar(jogo.iniciar());
        esperar(jogo.entrarConvidado());
        processar();
        nav.resize(1280, 720);
        nav.empilhar(rota(base, { .animar = false }, QStringLiteral("base")));
        nav.show();
        processar();
    }
    ~EncaixeTelas() override
    {
        nav.desempilharAte([this](Rota* r) { return r->conteudo() == base; });
        processar();
        for (const QString& n : registroTelas::nomes())
            if (!antes_.contains(n))
                registroTelas::remover(n);
        Preferencias::instancia().esquecer();
    }
    QWidget* topo() const { return nav.topo() ? nav.topo()->conteudo() : nullptr; }
    // The window's frames by hand: route transitions end without waiting on the wall clock.
    void quadros(std::chrono::milliseconds total = std::chrono::milliseconds(600))
    {
        TickerQuadros* t = TickerQuadros::de(&nav);
        t->definirManual(true);
        for (auto d = std::chrono::milliseconds(0); d <= total; d += std::chrono::milliseconds(16)) {
            quadro_ += std::chrono::microseconds(16'000);
            t->quadro(quadro_);
        }
        processar();
    }
    // Loads from the service end in data or an error state; either is looked at.
    void assentar(QWidget* w)
    {
        quadros();
        QPointer<QWidget> p = w;
        ate([p] {
            if (!p)
                return true;
            for (const Carregando* c : p->findChildren<Carregando*>())
                if (c->isVisible())
                    return false;
            return true;
        }, 3000);
        processar(10);
    }
    void voltarA(QWidget* tela)
    {
        nav.desempilharAte([tela](Rota* r) { return r->conteudo() == tela; });
        quadros();
    }
    // Looks at the top route in both sizes (`extra` adds what only that view is checked for) and
    // notes the outcome under `chave`; the picture at 1280 x 720 is kept as `foto`.
    void olhar(const QString& chave, const QString& foto, const std::function<QStringList()>& extra = {})
    {
        QStringList achados;
        for (const Tamanho& t : kTamanhos) {
            nav.resize(t.largura, t.altura);
            quadros(std::chrono::milliseconds(100));
            QWidget* raiz = topo();
            if (!raiz)
                continue;
            QStringList p = encaixe::problemas(raiz);
            if (extra)
                p << extra();
            for (const QString& x : p)
                achados << QStringLiteral("%1x%2 %3").arg(t.largura).arg(t.altura).arg(x);
            if (t.altura == 720) {
                // The window as the player sees it, routes below included, on the page colour.
                QImage imagem(nav.size(), QImage::Format_ARGB32_Premultiplied);
                imagem.fill(paleta().fundo);
                nav.render(&imagem, QPoint(), QRegion(), QWidget::DrawChildren);
                salvarPngTeste(imagem, QStringLiteral("encaixe"), foto);
            }
        }
        nav.resize(1280, 720);
        quadros(std::chrono::milliseconds(100));
        achados.removeDuplicates();
        tabela_ << QStringLiteral("%1 %2").arg(chave, -40).arg(achados.isEmpty() ? QStringLiteral("ok") : QStringLiteral("%1 problem(s)").arg(achados.size()));
        if (achados.isEmpty())
            return;
        if (kConhecidos.contains(chave))
            tabela_.last() += QStringLiteral(" (known)");
        else
            falhas_ << chave + QStringLiteral(":\n    ") + achados.join(QStringLiteral("\n    "));
    }
    // The floating controls of the top route over `tela`.
    QStringList sobre(QWidget* tela, QRect livre = {})
    {
        QList<const QWidget*> f;
        for (const QString& n : kFlutuantes)
            if (QWidget* w = topo()->findChild<QWidget*>(n))
                f << w;
        return encaixe::cobertos(f, topo(), tela, livre);
    }
    // Each step of the guide that spotlights a menu control, at the moment it asks for the tap.
    void olharGuia(QWidget* menu, const QString& lingua, const QString& chave)
    {
        const std::vector<PassoGuia>& passos = passosGuia();
        for (int i = 0; i < int(passos.size()); ++i) {
            if (!passos[size_t(i)].alvo)
                continue;
            auto* h = new HolofoteGuia(passos[size_t(i)], passos[size_t(i)].textos, kAlvosGuia.at(*passos[size_t(i)].alvo), i, int(passos.size()), menu, lingua);
            nav.empilhar(rotaHolofote(h));
            quadros();
            for (int k = 0; k < 12 && !h->faseAlvo(); ++k) {
                h->tocarFundo();
                quadros(std::chrono::milliseconds(50));
            }
            EXPECT_TRUE(h->faseAlvo()) << chave.toStdString() << " step " << i;
            const QString nome = QStringLiteral("guia%1").arg(i);
            olhar(chave + QLatin1Char('+') + nome, QStringLiteral("Lobby-%1_%2").arg(nome, lingua), [&] {
                QRect livre;
                if (h->retangulo())
                    livre = QRect(h->mapTo(h->window(), h->retangulo()->toAlignedRect().topLeft()), h->retangulo()->toAlignedRect().size());
                return sobre(menu, livre);
            });
            voltarA(menu);
        }
    }
};

TEST_P(EncaixeTelas, CadaTelaCabeSemAlvosSobrepostos)
{
    registrarTelas();
    const QStringList nomes = registroTelas::nomes();
    const QLocale antes;
    const QString lingua = QString::fromLatin1(GetParam());
    esperar(jogo.trocarLingua(lingua));
    const QLocale local(lingua);
    QLocale::setDefault(local);
    nav.setLocale(local);
    for (const QString& nome : nomes) {
        PedidoTela p;
        p.nome = nome;
        p.jogo = &jogo;
        p.argumentos = argumentos(nome);
        std::optional<AvisoQtEsperado> semServidor;
        if (nome == QLatin1String("TelaEspectador")) {
            p.partida = PartidaPronta { QStringLiteral("p1"), QStringLiteral("ws://127.0.0.1:9"), QStringLiteral("x"), QStringLiteral("classica"), QStringLiteral("vale") };
            semServidor.emplace(QStringLiteral("match frame dropped"));
        }
        std::cerr << "[encaixe] " << nome.toStdString() << '/' << GetParam() << std::endl;
        QWidget* tela = registroTelas::construir(p);
        ASSERT_NE(tela, nullptr) << nome.toStdString();
        tela->setLocale(local);
        nav.empilhar(rota(tela, { .animar = false }, nome));
        assentar(tela);
        QPointer<QWidget> aberta = tela;
        ASSERT_TRUE(aberta) << nome.toStdString();
        const QString chave = nome + QLatin1Char('/') + lingua;
        // What opened over the screen by itself is looked at over it, then closed.
        for (int n = 0; topo() && topo() != tela && n < 4; ++n) {
            QWidget* cima = topo();
            assentar(cima);
            const QString nomeCima = cima->objectName().isEmpty() ? QString::fromLatin1(cima->metaObject()->className()) : cima->objectName();
            olhar(chave + QLatin1Char('+') + nomeCima, QStringLiteral("%1-%2_%3").arg(nome, nomeCima, lingua), [&] { return sobre(tela); });
            if (!nav.desempilhar())
                break;
            quadros();
        }
        ASSERT_EQ(topo(), tela) << nome.toStdString();
        olhar(chave, nome + QLatin1Char('_') + lingua);
        for (const Abertura& a : kAberturas) {
            if (nome != QLatin1String(a.tela))
                continue;
            const QString chaveAberta = chave + QLatin1Char('+') + QLatin1String(a.nome);
            bool achou = true;
            for (const QString& passo : QString::fromLatin1(a.controle).split(QLatin1Char('>'))) {
                AlvoToque* c = topo() ? controle(topo(), passo) : nullptr;
                EXPECT_TRUE(c) << "no control " << passo.toStdString() << " on " << chaveAberta.toStdString();
                if (!(achou = c))
                    break;
                c->tocar();
                assentar(topo());
            }
            if (!achou)
                continue;
            olhar(chaveAberta, QStringLiteral("%1-%2_%3").arg(nome, QLatin1String(a.nome), lingua));
            voltarA(tela);
        }
        if (nome == QLatin1String("Lobby"))
            olharGuia(tela, lingua, chave);
        voltarA(base);
    }
    QLocale::setDefault(antes);
    // The table of screens and what opens from them, for the log.
    std::cout << tabela_.join(QLatin1Char('\n')).toStdString() << std::endl;
    EXPECT_TRUE(falhas_.isEmpty()) << falhas_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Linguas, EncaixeTelas, ::testing::Values("pt", "en", "ja"), [](const auto& i) { return std::string(i.param); });

} // namespace
