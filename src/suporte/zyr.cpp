#include "src/suporte/zyr.h"

#include "plataforma/navegador.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/widgets/tela_provisoria.h"
#include "ui/kit/feedback.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

ZyrCaptura::ZyrCaptura(QWidget* filho, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("zyr-captura"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(filho);
}

namespace {
bool& aberto()
{
    static bool a = false;
    return a;
}
} // namespace

QCoro::Task<> ZyrTarvix::abrir(QWidget* contexto, Jogo& jogo, bool historico)
{
    if (aberto())
        co_return;
    QPointer<QWidget> tela(contexto);
    Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
    if (!nav) {
        toast(contexto, Textos::de(contexto).erro(QStringLiteral("zyr_indisponivel")), true);
        co_return;
    }
    aberto() = true;
    const auto fim = qScopeGuard([] { aberto() = false; });
    const QString id = Jogo::mapa(jogo.perfil()).contains("id") ? qs(json::texto(jogo.perfil(), "id")) : QString();
    QVariantMap args { { QStringLiteral("historico"), historico },
        { QStringLiteral("conta"), jogo.logado() && !id.isEmpty() ? id : QStringLiteral("convidado") } };
    co_await nav->empilharEsperar(rota(new TelaProvisoria(QStringLiteral("ZyrTarvix"), args)));
}
