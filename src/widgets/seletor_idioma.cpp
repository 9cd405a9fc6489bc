#include "src/widgets/seletor_idioma.h"

#include "src/estado.h"
#include "ui/kit/formularios.h"

#include <QBoxLayout>

namespace {

QList<OpcaoValor> opcoes()
{
    return {
        { QStringLiteral("pt"), QStringLiteral("Português") },
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("ja"), QStringLiteral("日本語") },
    };
}

} // namespace

SeletorIdioma::SeletorIdioma(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("seletor-idioma"));
    Jogo* j = &jogo;
    seletor_ = new SeletorTarvix({ .valor = jogo.lingua(), .opcoes = opcoes(), .aoMudar = [j](const QVariant& v) { j->trocarLingua(v.toString()); }, .compacto = true });
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(seletor_);
    jogo.observar(this, [this, j] { seletor_->definirValor(j->lingua()); });
}
