// Every screen the registry lists, in Portuguese, English and Japanese, at 1280 x 720 and at the
// smallest window a display with a task bar leaves (1280 x 705): no label's text is cut, shrunk
// past reading or elided where eliding was not chosen, and no two tap targets lie over each
// other. Each screen is built once per language and looked at in both sizes.
#include "src/app/registro_telas.h"
#include "src/navegacao/navegacao.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/encaixe.h"
#include "ferramentas/servico_local/servico_local.h"
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/estado/estado.h"
#include "src/ligacao/ligacao_kit.h"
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

// A guest signed in on the local game service, in-process on the manual clock: the screens show
// what a player of `make run` sees.
class EncaixeTelas : public ::testing::Test {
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
    std::chrono::microseconds quadro_ { 1'000'000 };
};

TEST_F(EncaixeTelas, CadaTelaCabeNasTresLinguasSemAlvosSobrepostos)
{
    registrarTelas();
    const QStringList nomes = registroTelas::nomes();
    QStringList falhas;
    QStringList tabela;
    const QLocale antes;
    for (const char* codigo : { "pt", "en", "ja" }) {
        esperar(jogo.trocarLingua(QString::fromLatin1(codigo)));
        const QLocale local(QString::fromLatin1(codigo));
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
            std::cerr << "[encaixe] " << nome.toStdString() << '/' << codigo << std::endl;
            QWidget* tela = registroTelas::construir(p);
            ASSERT_NE(tela, nullptr) << nome.toStdString();
            tela->setLocale(local);
            nav.empilhar(rota(tela, { .animar = false }, nome));
            quadros();
            // Loads from the service end in data or an error state; either is looked at.
            ate([tela] {
                for (const Carregando* c : tela->findChildren<Carregando*>())
                    if (c->isVisible())
                        return false;
                return true;
            }, 3000);
            processar(10);
            QPointer<QWidget> aberta = tela;
            ASSERT_TRUE(aberta) << nome.toStdString();
            const QString chave = nome + QLatin1Char('/') + QString::fromLatin1(codigo);
            QStringList daTela;
            for (const Tamanho& t : kTamanhos) {
                nav.resize(t.largura, t.altura);
                processar();
                QWidget* raiz = topo();
                if (!raiz)
                    continue;
                for (const QString& x : encaixe::problemas(raiz))
                    daTela << QStringLiteral("%1x%2 %3").arg(t.largura).arg(t.altura).arg(x);
                if (t.altura == 720) {
                    // The screen alone, on the page colour (the app's scenery is not part of it).
                    QImage foto(raiz->size(), QImage::Format_ARGB32_Premultiplied);
                    foto.fill(paleta().fundo);
                    raiz->render(&foto, QPoint(), QRegion(), QWidget::DrawChildren);
                    salvarPngTeste(foto, QStringLiteral("encaixe"), nome + QLatin1Char('_') + QString::fromLatin1(codigo));
                }
            }
            daTela.removeDuplicates();
            tabela << QStringLiteral("%1 %2").arg(chave, -34).arg(daTela.isEmpty() ? QStringLiteral("ok") : QStringLiteral("%1 problem(s)").arg(daTela.size()));
            if (!daTela.isEmpty()) {
                if (kConhecidos.contains(chave))
                    tabela.last() += QStringLiteral(" (known)");
                else
                    falhas << chave + QStringLiteral(":\n    ") + daTela.join(QStringLiteral("\n    "));
            }
            nav.resize(1280, 720);
            nav.desempilharAte([this](Rota* r) { return r->conteudo() == base; });
            quadros();
        }
    }
    QLocale::setDefault(antes);
    // The table of screens and languages, for the log.
    std::cout << tabela.join(QLatin1Char('\n')).toStdString() << std::endl;
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
}

} // namespace
