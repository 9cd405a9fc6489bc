/*
 * Presents the updater's state twice: as a panel with its stages and as a slim banner for
 * downloads and ready versions. Both observe the same Atualizador and, on its notices, throw away
 * their content widget and build another from its current fields, so no stage needs its own
 * transition code. Closing a banner records its key in a process-wide set and makes the updater
 * notify, which rebuilds the other banners too. Install actions run as detached coroutines,
 * because the widget that started them may be replaced or destroyed before they finish.
 */
#include "src/widgets/atualizacoes.h"

#include "src/estado/atualizador.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QColor fundoBarra = paleta().campo;

// These names go into object names and banner keys, so renaming one changes both. There is no
// default case, which lets the compiler point out a stage added later; the empty string is for
// values outside the enum.
QString nomeEtapa(EtapaUpdate e)
{
    switch (e) {
    case EtapaUpdate::inicial:
        return QStringLiteral("inicial");
    case EtapaUpdate::conferindo:
        return QStringLiteral("conferindo");
    case EtapaUpdate::baixando:
        return QStringLiteral("baixando");
    case EtapaUpdate::conferindoArquivo:
        return QStringLiteral("conferindoArquivo");
    case EtapaUpdate::pronto:
        return QStringLiteral("pronto");
    case EtapaUpdate::atualizado:
        return QStringLiteral("atualizado");
    case EtapaUpdate::erro:
        return QStringLiteral("erro");
    case EtapaUpdate::loja:
        return QStringLiteral("loja");
    }
    return {};
}

// Weight 0 and an invalid colour leave the body style's own values.
EstiloTexto corpo(double tamanho, int peso = 0, QColor cor = QColor())
{
    EstiloTexto e = corpoEstilo(tamanho);
    if (peso)
        e.peso = peso;
    if (cor.isValid())
        e.cor = cor;
    return e;
}

// The updates panel's content, rebuilt on every change of the updater.
class PainelAtualizacoes : public QWidget {
public:
    // Holds the updater by reference, so it must outlive the panel. The header is built once and
    // stays; reconstruir replaces what is below it.
    PainelAtualizacoes(Atualizador& at, QString lingua)
        : at_(at)
        , lingua_(std::move(lingua))
    {
        setObjectName(QStringLiteral("painel-atualizacoes"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(16, 12, 16, 16);
        l->setSpacing(0);
        const Textos tx(lingua_);
        auto* cabecalho = new CabecalhoPainel(tx.t(QStringLiteral("atualizacoes")), new IconeTarvix(Gx::atualizar, 24, paleta().ciano));
        if (cabecalho->fechar())
            cabecalho->fechar()->definirAoTocar([this] { fecharRota(this); });
        l->addWidget(cabecalho);
        l->addSpacing(8);
        at_.observar(this, [this] { reconstruir(); });
        reconstruir();
    }

private:
    // Builds the body for the current stage and appends it under the header.
    void reconstruir()
    {
        if (corpo_) {
            corpo_->hide();
            // Deletion waits for the event loop because a notice can come from inside a click on a
            // button of this very body. Hiding it first keeps the old and new bodies from showing
            // together until then.
            corpo_->deleteLater();
        }
        corpo_ = new QWidget;
        // The stage is part of the name, as in "atualizacoes-pronto", so the widget tree tells
        // which one is on show.
        corpo_->setObjectName(QStringLiteral("atualizacoes-") + nomeEtapa(at_.etapa));
        auto* l = new QVBoxLayout(corpo_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        const Textos tx(lingua_);
        const QString v = at_.versao.value_or(QString());
        const auto rotulo = [&](const QString& texto, EstiloTexto e, const char* nome) {
            auto* r = new RotuloTarvix(texto, e, { Qt::AlignLeft | Qt::AlignVCenter });
            r->setObjectName(QString::fromLatin1(nome));
            l->addWidget(r);
        };
        switch (at_.etapa) {
        case EtapaUpdate::inicial:
        case EtapaUpdate::conferindo:
            l->addWidget(new Carregando(40), 0, Qt::AlignHCenter);
            break;
        case EtapaUpdate::atualizado:
            rotulo(tx.t(QStringLiteral("versao_em_dia")), corpo(14), "atualizacoes-texto");
            break;
        case EtapaUpdate::erro:
            // Only a network failure is called one; a build without the feed's key says it
            // offers no updates rather than failing.
            rotulo(at_.falhaDeRede           ? tx.t(QStringLiteral("sem_rede_texto"))
                    : at_.ofereceAtualizacoes() ? tx.erro(QStringLiteral("generico"))
                                                : tx.t(QStringLiteral("atualizacoes_indisponiveis")),
                corpo(14), "atualizacoes-texto");
            break;
        case EtapaUpdate::loja:
            break;
        case EtapaUpdate::baixando:
        case EtapaUpdate::conferindoArquivo:
            rotulo(tx.t(QStringLiteral("baixando_versao"), { { QStringLiteral("v"), v } }), corpo(14), "atualizacoes-texto");
            l->addSpacing(8);
            // Progress that is not known yet draws an empty bar.
            l->addWidget(new BarraProgresso(at_.progresso().value_or(0), paleta().ciano, fundoBarra, 10));
            break;
        case EtapaUpdate::pronto: {
            EstiloTexto t = tituloEstilo(18);
            t.cor = paleta().ouro;
            rotulo(tx.t(QStringLiteral("versao_pronta"), { { QStringLiteral("v"), v } }), t, "atualizacoes-texto");
            // The notes are looked up by language; without an entry for this one the block and its
            // spacing are left out.
            const QString notas = at_.notas.value(tx.lingua);
            if (!notas.isEmpty()) {
                l->addSpacing(8);
                rotulo(notas, corpo(13.5), "atualizacoes-notas");
                l->addSpacing(8);
            }
            l->addSpacing(8);
            // The button captures the updater, not the panel, since a notice during the install
            // can replace the body. The inner lambda takes it as a parameter because a coroutine
            // copies its parameters into its frame, while captures would die with the temporary
            // lambda.
            Atualizador* at = &at_;
            auto* instalar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("instalar_agora")),
                .aoTocar = [at] { estadoApoio::soltar([](Atualizador* a) -> QCoro::Task<> { co_await a->instalar(); }(at)); },
                .variante = VarianteBotao::ouro });
            instalar->setObjectName(QStringLiteral("instalar-agora"));
            l->addWidget(instalar, 0, Qt::AlignRight);
            break;
        }
        }
        layout()->addWidget(corpo_);
    }

    Atualizador& at_;
    QString lingua_;
    QWidget* corpo_ = nullptr;
};

} // namespace

// Shared by the banners so that a closed notice stays closed when another banner is built later in
// the run.
QSet<QString>& tarjasFechadas()
{
    static QSet<QString> s;
    return s;
}

TarjaAtualizacao::TarjaAtualizacao(Atualizador& atualizador, QWidget* pai)
    : QWidget(pai)
    , at_(atualizador)
{
    setObjectName(QStringLiteral("tarja-atualizacao"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    at_.observar(this, [this] { reconstruir(); });
    reconstruir();
}

// Leaves either one content widget with its key in chave_, or no content and an empty key.
void TarjaAtualizacao::reconstruir()
{
    if (conteudo_) {
        conteudo_->hide();
        conteudo_->deleteLater();
        // Cleared because the return below may leave without new content; the next rebuild would
        // otherwise touch a deleted widget.
        conteudo_ = nullptr;
    }
    const QString v = at_.versao.value_or(QString());
    // Stage and version together form the key: closing "pronto:1.2" does not hide "pronto:1.3".
    const QString chave = nomeEtapa(at_.etapa) + QLatin1Char(':') + v;
    const bool pronto = at_.etapa == EtapaUpdate::pronto;
    if (v.isEmpty() || tarjasFechadas().contains(chave) || !(pronto || at_.etapa == EtapaUpdate::baixando)) {
        // An empty key also tells a running instalar that its banner is no longer on show.
        chave_.clear();
        setAccessibleName({});
        return;
    }
    chave_ = chave;
    const Textos tx = Textos::de(this);
    const QString texto = tx.t(pronto ? QStringLiteral("tarja_pronta") : QStringLiteral("tarja_baixando"), { { QStringLiteral("v"), v } });

    auto* linha = new QWidget;
    linha->setMaximumWidth(520);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(new IconeTarvix(Gx::atualizar, 22, paleta().ciano));
    h->addSpacing(8);
    auto* coluna = new QVBoxLayout;
    coluna->setSpacing(0);
    auto* rotulo = new RotuloTarvix(texto, corpo(12.5, 700), { Qt::AlignLeft | Qt::AlignVCenter, 2 });
    rotulo->setObjectName(QStringLiteral("tarja-texto"));
    coluna->addWidget(rotulo);
    // A ready version has actions in place of the bar, and a download has the bar without actions.
    if (!pronto) {
        coluna->addSpacing(4);
        auto* barra = new BarraProgresso(at_.progresso().value_or(0), paleta().ciano, fundoBarra, 4);
        barra->setFixedWidth(180);
        barra->setObjectName(QStringLiteral("tarja-progresso"));
        coluna->addWidget(barra);
    }
    h->addLayout(coluna, 1);
    if (pronto) {
        h->addSpacing(8);
        EstiloTexto e = tituloEstilo(14);
        e.cor = Qt::white;
        EstiloPainel ep;
        ep.cor = paleta().teal;
        ep.borda = paleta().ciano;
        ep.chanfro = 6;
        ep.opacidade = 0.88;
        const QString acao = tx.t(QStringLiteral("instalar"));
        auto* botao = new PainelTarvix(new RotuloTarvix(maiusculas(acao), e, { Qt::AlignCenter, 1 }), QMarginsF(12, 8, 12, 8), ep);
        // The inner panel only draws the button; the touch wrapper around it carries the action,
        // the spoken label and the 44-pixel minimum target.
        auto* toque = new ToqueTarvix({ .filho = botao, .aoTocar = [this] { estadoApoio::soltar(instalar(this)); }, .semantica = acao, .tamanhoMinimo = 44 });
        toque->setObjectName(QStringLiteral("tarja-instalar"));
        h->addWidget(toque);
        // The key is captured by value because chave_ can change before the click. The notice
        // rebuilds this banner from within its own click, which works because the old content is
        // deleted later.
        auto* fechar = new IconeToque({ .icone = Gx::fechar, .rotulo = tx.t(QStringLiteral("fechar")), .aoTocar = [this, chave] {
                                           tarjasFechadas().insert(chave);
                                           at_.notificar(); // every banner hides
                                       },
            .cor = paleta().apagado,
            .tamanho = 14 });
        fechar->setObjectName(QStringLiteral("tarja-fechar"));
        h->addWidget(fechar);
    } else {
        h->addSpacing(8);
    }
    EstiloPainel ep;
    ep.cor = coresLobby().fundoTeal;
    ep.borda = paleta().ciano;
    ep.chanfro = 10;
    ep.opacidade = 0.94;
    conteudo_ = new PainelTarvix(linha, QMarginsF(10, 4, 4, 4), ep);
    // The 520 of the row plus the side margins of 10 and 4.
    conteudo_->setMaximumWidth(520 + 14);
    layout()->addWidget(conteudo_);
    setAccessibleName(texto);
}

void TarjaAtualizacao::changeEvent(QEvent* e)
{
    // Its texts follow the language of wherever it is placed.
    if (e->type() == QEvent::LocaleChange)
        reconstruir();
    QWidget::changeEvent(e);
}

// Static with a guarded pointer, since the banner can disappear during either wait. It tries the
// installer first and, if that fails with a file at hand, offers to open the folder.
QCoro::Task<> TarjaAtualizacao::instalar(QPointer<TarjaAtualizacao> eu)
{
    if (!eu)
        co_return;
    // Taken before the wait, while the banner surely exists; afterwards the updater is reached
    // without going through it.
    Atualizador* at = &eu->at_;
    const bool ok = co_await at->instalar();
    // On Linux the system never runs the installer: the file's folder is the normal way.
    if (ok || !eu || eu->chave_.isEmpty() || !at->arquivo)
        co_return;
    const Textos tx = Textos::de(eu);
    OpcoesConfirmar o;
    o.sim = tx.t(QStringLiteral("tarja_abrir_pasta"));
    const QString texto = tx.t(QStringLiteral("tarja_instalar_manual"), { { QStringLiteral("v"), at->versao.value_or(QString()) }, { QStringLiteral("arquivo"), *at->arquivo } });
    const QString titulo = tx.t(QStringLiteral("tarja_instalar_manual_t"));
    const bool sim = co_await confirmar(eu, texto, titulo, o);
    // The banner is checked again because it may have gone while the question was open.
    if (sim && eu)
        co_await at->abrirPasta();
}

QCoro::Task<> abrirAtualizacoes(QWidget* contexto, Atualizador& at)
{
    // The check runs detached, so the panel opens at once and follows the stages as they arrive.
    if (!at.ocupado() && at.etapa != EtapaUpdate::pronto)
        estadoApoio::soltar(at.verificar());
    Atualizador* a = &at;
    // Read before the wait and fixed for the panel's life; unlike the banner, it does not follow
    // later language changes.
    const QString lingua = Textos::de(contexto).lingua;
    // Named locals: g++ 12 destroys temporaries built inside co_await twice.
    std::function<QWidget*()> construtor = [a, lingua]() -> QWidget* { return new PainelAtualizacoes(*a, lingua); };
    OpcoesPainel opcoes { .fechavel = true, .largura = 480 };
    co_await abrirPainel(contexto, std::move(construtor), std::move(opcoes));
}
