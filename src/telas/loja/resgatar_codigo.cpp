/*
 * Builds a form for redeeming a code and runs the request behind it. The constructor chooses
 * between two layouts: a guest gets a linking button, anyone else the field, a hidden confirmation
 * and the redeem button. resgatar changes ocupado_ and resultado_ around its waits, and atualizar
 * copies both to the widgets after each change. The request id is drawn at construction and again
 * on every edit, so pressing again with the same text sends the same id.
 */
#include "src/telas/loja/resgatar_codigo.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/loja/falha_progresso.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int maxCodigo = 48;
} // namespace

TelaResgatarCodigo::TelaResgatarCodigo(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , progresso_(jogo.api())
    , requestId_(Progresso::novoRequestId())
{
    setObjectName(QStringLiteral("TelaResgatarCodigo"));
    const Textos tx(jogo.lingua());

    auto* conteudo = new QWidget;
    auto* l = new QVBoxLayout(conteudo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto* cabecalho = new CabecalhoPainel(tx.t(QStringLiteral("codigo_resgatar")), new IconeTarvix(Gx::presente, 20, paleta().ciano));
    l->addWidget(cabecalho);
    // The guest branch leaves campo_, botao_ and confirmacao_ null. atualizar and resgatar both
    // test campo_ first, and that one test covers all three.
    if (jogo.perfil().convidado) {
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("foto_ligar")), corpoEstilo(14, { .cor = paleta().texto }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop }));
        QPointer<TelaResgatarCodigo> eu(this);
        auto* vincular = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("vincular")), .aoTocar = [eu] {
                                              if (eu)
                                                  estadoApoio::soltar(Nav::configuracoes(eu, eu->jogo_, 4));
                                          },
            .variante = VarianteBotao::primario, .largo = true });
        vincular->setObjectName(QStringLiteral("resgate-vincular"));
        l->addWidget(vincular);
    } else {
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("codigo_explica")), corpoEstilo(14, { .cor = paleta().texto }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop }));
        campo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("codigo_campo"))), .maxCaracteres = maxCodigo });
        campo_->setObjectName(QStringLiteral("resgate-campo"));
        campo_->linha()->setInputMethodHints(Qt::ImhPreferUppercase);
        // Every edit is a new attempt; nothing else changes.
        connect(campo_, &CampoTarvix::textoMudou, this, [this] { requestId_ = Progresso::novoRequestId(); });
        l->addWidget(campo_);
        confirmacao_ = new RotuloTarvix(QString(), corpoEstilo(14, { .cor = paleta().ciano, .peso = 700 }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop });
        confirmacao_->setObjectName(QStringLiteral("resgate-resultado"));
        confirmacao_->hide();
        l->addWidget(confirmacao_);
        botao_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("codigo_resgatar")), .variante = VarianteBotao::primario, .largo = true });
        botao_->setObjectName(QStringLiteral("resgate-botao"));
        l->addWidget(botao_);
    }
    auto* painel = new PainelTarvix(conteudo, QMarginsF(20, 16, 20, 20));
    painel->setMaximumWidth(500);

    auto* coluna = new QWidget;
    coluna->setAttribute(Qt::WA_TranslucentBackground);
    auto* cl = new QVBoxLayout(coluna);
    cl->setContentsMargins(16, 24, 16, 24);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    // The 1000 to 1 stretch gives the panel nearly the whole width up to its 500 maximum; beyond
    // that the two side stretches share the rest and centre it.
    linha->addWidget(painel, 1000);
    linha->addStretch(1);
    cl->addLayout(linha);
    cl->addStretch(1);
    auto* rolagem = new AreaRolavel(coluna);

    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("codigo_resgatar")), .corpo = rolagem, .semMoedas = true });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
    // The redeem button was made without a tap handler, and this first pass gives it one.
    atualizar();
}

void TelaResgatarCodigo::atualizar()
{
    if (!campo_)
        return;
    campo_->setEnabled(!ocupado_);
    botao_->definirCarregando(ocupado_);
    QPointer<TelaResgatarCodigo> eu(this);
    // While a request runs the button holds an empty function. Spelling out its type lets the
    // lambda in the other branch convert to it.
    botao_->definirAoTocar(ocupado_ ? std::function<void()>() : [eu] {
        if (eu)
            estadoApoio::soltar(eu->resgatar());
    });
    if (resultado_) {
        confirmacao_->definirTexto(*resultado_);
        confirmacao_->show();
    }
}

QCoro::Task<> TelaResgatarCodigo::resgatar()
{
    if (ocupado_ || !campo_)
        co_return;
    // The screen may close during a wait, so what is needed later is copied to locals before the
    // first one, and members are reached only after testing this pointer.
    QPointer<TelaResgatarCodigo> eu(this);
    ocupado_ = true;
    atualizar();
    Jogo& jogo = jogo_;
    const QString lingua = jogo.lingua();
    Progresso servico = progresso_;
    try {
        auto pedido = servico.resgatarCodigo(campo_->texto().trimmed(), requestId_);
        co_await std::move(pedido);
        if (eu) {
            // The confirmation is shown before the state refresh, so it stays on screen even if
            // that refresh fails.
            resultado_ = Textos(lingua).t(QStringLiteral("codigo_correio"));
            atualizar();
        }
        auto estado = jogo.atualizar();
        co_await std::move(estado);
    } catch (...) {
        mostrarFalhaProgresso(eu.data(), std::current_exception(), "redeeming a code");
    }
    // Reached after success and after a caught failure alike, so the field and button are released
    // either way.
    if (eu) {
        ocupado_ = false;
        atualizar();
    }
}

#include "moc_resgatar_codigo.cpp"
