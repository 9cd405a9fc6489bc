#include "src/telas/conta/tela_perfil.h"

#include "src/conta_jogo/lembrete_vincular.h"
#include "src/conta_jogo/tarvix/ponte_tarvix.h"
#include "src/conta_jogo/textos_conta.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/conta/conta_perfil.h"
#include "src/telas/lobby/lobby.h"
#include "ui/kit/formularios.h"
#include "ui/kit/tela.h"

#include <QPointer>

#include <QVBoxLayout>

TelaPerfil::TelaPerfil(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("TelaPerfil"));
    auto* corpo = new QWidget;
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(24, 16, 24, 16);
    auto* conta = new ContaPerfil(jogo);
    conta->setMaximumWidth(560);
    col->addWidget(conta, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The player's own conduct cases, with their appeals.
    Jogo* j = &jogo;
    QPointer<TelaPerfil> eu(this);
    auto* conduta = new LinkTarvix({ .texto = Textos(jogo.lingua()).t(QStringLiteral("conduta_titulo")), .aoTocar = [eu, j] {
                                        if (eu)
                                            estadoApoio::soltar(Nav::condutaAuto(eu, *j));
                                    } });
    conduta->setObjectName(QStringLiteral("perfil-conduta"));
    col->addWidget(conduta, 0, Qt::AlignHCenter);
    col->addStretch();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TelaTarvix({ .titulo = Textos(jogo.lingua()).t(QStringLiteral("perfil")), .corpo = corpo }));
}

void registrarTelasConta()
{
    registroTelas::registrar(QStringLiteral("TelaPerfil"), [](const PedidoTela& p) -> QWidget* { return new TelaPerfil(*p.jogo); });
    PassosEntrada& passos = passosEntrada();
    passos.lembreteVincular = [](QWidget* contexto, Jogo& jogo) -> QCoro::Task<std::optional<QString>> {
        auto fluxo = fluxoContaTarvix(jogo);
        auto t = mostrarLembreteVincular(contexto, fluxo->ponte().resumoLocal(), fluxo->provedores());
        co_return co_await std::move(t);
    };
    passos.vincular = [](QWidget* contexto, Jogo& jogo, QString provedor) -> QCoro::Task<> {
        auto fluxo = fluxoContaTarvix(jogo);
        auto t = fluxo->vincular(contexto, provedor);
        co_await std::move(t);
    };
}
