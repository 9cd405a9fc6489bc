#include "src/telas/entrada/provisorias.h"

#include "src/estado.h"
#include "src/l10n/textos.h"
#include "src/navegacao.h"
#include "src/telas/entrada/abertura.h"
#include "ui/kit/botao.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QPointer>
#include <QStackedLayout>

namespace {

// A backdrop with a centred panel.
QWidget* sobreFundo(const QString& nome, QWidget* conteudo)
{
    auto* w = new QWidget;
    w->setObjectName(nome);
    auto* pilha = new QStackedLayout(w);
    pilha->setStackingMode(QStackedLayout::StackAll);
    auto* frente = new QWidget;
    auto* v = new QVBoxLayout(frente);
    v->addStretch();
    v->addWidget(conteudo, 0, Qt::AlignHCenter);
    v->addStretch();
    pilha->addWidget(frente);
    pilha->addWidget(new FundoArena({ .escurecer = 0.6, .animar = false, .particulas = 8 }));
    frente->raise();
    return w;
}

QWidget* botaoSair(Jogo* jogo, const Textos& t)
{
    auto* b = new BotaoTarvix({ .rotulo = t.t(QStringLiteral("sair")), .aoTocar = [jogo] { jogo->sair(); }, .variante = VarianteBotao::secundario });
    b->setObjectName(QStringLiteral("provisoria-sair"));
    return b;
}

class LobbyProvisorio : public QWidget {
public:
    explicit LobbyProvisorio(Jogo& jogo)
    {
        const Textos t = Textos::de(this);
        auto* col = new QWidget;
        auto* v = new QVBoxLayout(col);
        v->setSpacing(12);
        nome_ = new RotuloTarvix(QString(), tituloEstilo(24));
        nome_->setObjectName(QStringLiteral("lobby-nome"));
        carteira_ = new RotuloTarvix(QString(), corpoEstilo(15, { .cor = paleta().ouro }));
        carteira_->setObjectName(QStringLiteral("lobby-carteira"));
        v->addWidget(new LogoTarvix(90));
        v->addWidget(nome_, 0, Qt::AlignHCenter);
        v->addWidget(carteira_, 0, Qt::AlignHCenter);
        v->addWidget(botaoSair(&jogo, t), 0, Qt::AlignHCenter);
        auto* painel = new PainelTarvix(col, QMarginsF(32, 24, 32, 24));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(sobreFundo(QStringLiteral("lobby-provisorio"), painel));
        setObjectName(QStringLiteral("Lobby"));
        Jogo* j = &jogo;
        const auto ler = [this, j] {
            const Textos tx = Textos::de(this);
            // The name is the player's own text: shown plainly.
            nome_->definirTexto(json::qtexto(j->perfil(), "nome"));
            carteira_->definirTexto(tx.t(QStringLiteral("lobby_carteira"), { { QStringLiteral("prismas"), QString::number(j->prismas()) }, { QStringLiteral("lumens"), QString::number(j->lumens()) } }));
        };
        ler();
        jogo.observar(this, ler);
    }

private:
    RotuloTarvix* nome_;
    RotuloTarvix* carteira_;
};

class LobbyOfflineProvisorio : public QWidget {
public:
    explicit LobbyOfflineProvisorio(Jogo& jogo)
    {
        setObjectName(QStringLiteral("LobbyOffline"));
        QPointer<LobbyOfflineProvisorio> eu(this);
        Jogo* j = &jogo;
        semRede_ = new TelaSemRede([eu, j] { if (eu) eu->tentar(j); }, [eu, j] { if (eu) Nav::tutorial(eu, *j); }, false);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        auto* col = new QWidget;
        auto* v = new QVBoxLayout(col);
        v->addWidget(new LogoTarvix(90));
        v->addWidget(semRede_);
        l->addWidget(sobreFundo(QStringLiteral("lobby-offline"), col));
        setFocusProxy(semRede_);
    }
    void showEvent(QShowEvent*) override { semRede_->tentar()->setFocus(Qt::OtherFocusReason); }

private:
    void tentar(Jogo* j)
    {
        if (ocupado_)
            return;
        ocupado_ = true;
        semRede_->definirOcupado(true);
        [](QPointer<LobbyOfflineProvisorio> eu, Jogo* j) -> QCoro::Task<> {
            try {
                co_await j->tentarDeNovo();
            } catch (...) {
            }
            if (eu) {
                eu->ocupado_ = false;
                eu->semRede_->definirOcupado(false);
            }
        }(this, j);
    }
    TelaSemRede* semRede_;
    bool ocupado_ = false;
};

QWidget* telaBloqueio(const QString& nome, Jogo& jogo)
{
    auto* base = new QWidget;
    const Textos t = Textos::de(base);
    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setSpacing(12);
    const QString titulo = nome == QLatin1String("TelaCondutaAuto") ? t.t(QStringLiteral("conduta")) : t.t(QStringLiteral("conta_bloqueada_titulo"));
    v->addWidget(new RotuloTarvix(maiusculas(titulo), tituloEstilo(22, { .cor = paleta().erro })), 0, Qt::AlignHCenter);
    auto* texto = new RotuloTarvix(jogo.textoBloqueio(t).value_or(QString()), corpoEstilo(15));
    texto->setObjectName(QStringLiteral("bloqueio-texto"));
    texto->definirLarguraMaxima(520);
    v->addWidget(texto, 0, Qt::AlignHCenter);
    v->addWidget(botaoSair(&jogo, t), 0, Qt::AlignHCenter);
    auto* l = new QVBoxLayout(base);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(sobreFundo(nome == QLatin1String("TelaCondutaAuto") ? QStringLiteral("conduta-provisoria") : QStringLiteral("bloqueio-provisorio"),
        new PainelTarvix(col, QMarginsF(32, 24, 32, 24))));
    base->setObjectName(nome);
    return base;
}

} // namespace

void registrarTelasProvisorias()
{
    const auto registrar = [](const QString& nome, ConstrutorTela c) {
        if (!registroTelas::registrada(nome))
            registroTelas::registrar(nome, std::move(c));
    };
    registrar(QStringLiteral("Lobby"), [](const PedidoTela& p) -> QWidget* { return new LobbyProvisorio(*p.jogo); });
    registrar(QStringLiteral("LobbyOffline"), [](const PedidoTela& p) -> QWidget* { return new LobbyOfflineProvisorio(*p.jogo); });
    registrar(QStringLiteral("TelaCondutaAuto"), [](const PedidoTela& p) -> QWidget* { return telaBloqueio(QStringLiteral("TelaCondutaAuto"), *p.jogo); });
    registrar(QStringLiteral("TelaContaBloqueada"), [](const PedidoTela& p) -> QWidget* { return telaBloqueio(QStringLiteral("TelaContaBloqueada"), *p.jogo); });
}
