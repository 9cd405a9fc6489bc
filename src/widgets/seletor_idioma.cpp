#include "src/widgets/seletor_idioma.h"

#include "src/estado.h"
#include "src/l10n/i18n_central.h"
#include "src/l10n/textos.h"
#include "ui/kit/formularios.h"

#include <QBoxLayout>

namespace {

// "auto" (follow the device) and the languages the service offers, by their own names.
QList<OpcaoValor> opcoes(const Jogo& jogo, const Textos& t)
{
    QList<OpcaoValor> r { { QStringLiteral("auto"), t.t(QStringLiteral("idioma_aparelho")) } };
    for (const IdiomaOferecido& i : jogo.i18n().disponiveis())
        r.append({ i.codigo, i.nome });
    return r;
}

QString escolhido(const Jogo& jogo) { return jogo.i18n().escolhido().value_or(QStringLiteral("auto")); }

} // namespace

SeletorIdioma::SeletorIdioma(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("seletor-idioma"));
    Jogo* j = &jogo;
    const Textos t = Textos::de(this);
    seletor_ = new SeletorTarvix({ .valor = escolhido(jogo), .opcoes = opcoes(jogo, t), .aoMudar = [j](const QVariant& v) { j->trocarLingua(v.toString()); }, .titulo = t.t(QStringLiteral("idioma")), .compacto = true });
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(seletor_);
    jogo.observar(this, [this, j] { seletor_->definirValor(escolhido(*j)); });
}
