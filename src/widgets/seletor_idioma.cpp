#include "src/widgets/seletor_idioma.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/i18n_central.h"
#include "src/l10n/textos.h"
#include "ui/kit/formularios.h"

#include <QBoxLayout>
#include <QEvent>

SeletorIdioma::SeletorIdioma(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("seletor-idioma"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    reconstruir();
    // A downloaded language, a new choice or the device's language: the field follows at once.
    jogo.i18n().observar(this, [this] { reconstruir(); });
    jogo.observar(this, [this] { reconstruir(); });
}

void SeletorIdioma::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LocaleChange)
        reconstruir();
}

void SeletorIdioma::reconstruir()
{
    const Textos t = Textos::de(this);
    QList<OpcaoValor> opcoes { { QStringLiteral("auto"), t.t(QStringLiteral("idioma_aparelho")) } };
    for (const IdiomaOferecido& i : jogo_.i18n().disponiveis())
        opcoes.append({ i.codigo, i.nome });
    const QString valor = jogo_.i18n().escolhido().value_or(QStringLiteral("auto"));
    const QString titulo = t.t(QStringLiteral("idioma"));
    if (seletor_ && opcoes == opcoes_ && seletor_->valor() == QVariant(valor) && titulo == titulo_)
        return;
    opcoes_ = opcoes;
    titulo_ = titulo;
    Jogo* j = &jogo_;
    auto* novo = new SeletorTarvix({ .valor = valor,
        .opcoes = opcoes,
        // The field calls this only for a value other than the current one.
        .aoMudar = [j](const QVariant& v) { estadoApoio::soltar(j->trocarLingua(v.toString())); },
        .titulo = titulo,
        .compacto = true });
    if (seletor_) {
        // Possibly from inside the old field's own pick: it goes on a later turn.
        layout()->replaceWidget(seletor_, novo);
        seletor_->hide();
        seletor_->deleteLater();
    } else {
        layout()->addWidget(novo);
    }
    seletor_ = novo;
}
