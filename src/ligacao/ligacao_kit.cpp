/*
 * Builds the set of callbacks through which the UI kit reaches the app, and a currency source that
 * reads the wallet from the central state. The backdrop callback makes a hidden art widget that
 * loads the image and passes on its updates. Graphics quality combines saved preferences with the
 * device state, and a single shared notifier announces changes to either.
 */
#include "src/ligacao/ligacao_kit.h"

#include "plataforma/preferencias.h"
#include "src/estado/estado.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/rede/api.h"
#include "src/servicos/arte.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/limpeza_imagem.h"
#include "src/servicos/politica_grafica.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"

namespace {

const LimitesLeitura limitesIcone { .bytes = 1024 * 1024, .lado = 1024 };

// Rethrows to recover the type. An error other than ApiErro leaves the fields at their defaults,
// with api not set here, so callers can tell the two apart.
ErroVisto verErroApi(const std::exception_ptr& erro)
{
    ErroVisto v;
    try {
        std::rethrow_exception(erro);
    } catch (const ApiErro& e) {
        v.api = true;
        v.codigo = e.codigo;
        v.status = e.status;
        // The kit can look up keys without checking the type: a body that is an array, text or
        // null becomes an empty object.
        v.corpo = e.corpo.is_object() ? e.corpo : Json::object();
    } catch (...) {
    }
    return v;
}

// The backdrop's art through the art widget (hidden; the backdrop paints what it read).
class FundoArte : public ImagemKit {
public:
    // caminho_ is declared before arte_ because arte_ is built from it. The art widget belongs to
    // dono, not to this object, hence the QPointer and the null image once it is gone.
    FundoArte(const std::optional<QString>& imagem, QWidget* dono)
        : ImagemKit(dono)
        , caminho_(caminhoDe(imagem))
        , arte_(new ImagemArte(caminho_, nullptr, AjusteImagem::cobrir, Qt::AlignCenter, std::nullopt, std::nullopt, QString(), dono))
    {
        arte_->hide();
        QObject::connect(arte_, &ImagemArte::atualizada, this, [this] { notificar(); });
    }
    QString caminho() const override { return caminho_; }
    QImage imagem() const override { return arte_ ? arte_->imagem() : QImage(); }

private:
    static QString caminhoDe(const std::optional<QString>& imagem)
    {
        if (imagem)
            return *imagem;
        const QString lobby = QStringLiteral("assets/art/telas/lobby.webp");
        // With no image asked for, the lobby picture is used if it exists, else the "vale" arena.
        return Arte::existe(lobby) ? lobby : Arte::arena(QStringLiteral("vale"));
    }
    QString caminho_;
    QPointer<ImagemArte> arte_;
};

bool graficosBaixos()
{
    const auto& prefs = Preferencias::instancia();
    PoliticaGrafica politica;
    // With nothing saved, quality is automatic and the manual level is 1.
    politica.automatico = prefs.booleano(QStringLiteral("tx_qualidade_auto")).value_or(true);
    politica.nivelManual = int(prefs.inteiro(QStringLiteral("tx_qualidade")).value_or(1));
    return politica.qualidade(DesempenhoAparelho::estado().valor()) == 0;
}

// One notice for the kit: the device state or the saved graphics preferences changed.
Notificador* avisoGraficos()
{
    // Built once, so calling ligarKitAoApp again adds no second pair of observers.
    static Notificador* aviso = [] {
        auto* n = new Notificador; // lives for the run
        DesempenhoAparelho::estado().observar(n, [n] { n->notificar(); });
        PoliticaGrafica::preferencias().observar(n, [n] { n->notificar(); });
        return n;
    }();
    return aviso;
}

} // namespace

void ligarKitAoApp()
{
    LigacaoKit l;
    l.sons = { [] { Som::toque(); }, [] { Som::erro(); } };
    l.verErro = verErroApi;
    l.iconeMoeda = [](const QString& moeda, double tamanho) -> QWidget* { return new IconeMoeda(moeda, tamanho); };
    l.fundo = [](const std::optional<QString>& imagem, QWidget* dono) -> ImagemKit* { return new FundoArte(imagem, dono); };
    l.graficosBaixos = graficosBaixos;
    l.avisoGraficos = avisoGraficos();
    l.lerAtivo = [](QString chave) { return leitorAtivos().loadBuffer(std::move(chave)); };
    // Icons are small: read at once (the shipped ones show on the first paint), under tight bounds.
    l.decodificarIcone = [](const QByteArray& bytes) { return limpezaImagem::ler(bytes, limitesIcone); };
    ligarKit(std::move(l));
}

FonteMoedas fonteMoedas(Jogo& jogo)
{
    QPointer<Jogo> j(&jogo);
    // The closures hold a QPointer, so balances read 0 after the Jogo is destroyed.
    return { .lumens = [j] { return j ? j->proprio().carteira.lumens : 0; }, .prismas = [j] { return j ? j->proprio().carteira.prismas : 0; }, .aviso = j.data() };
}
