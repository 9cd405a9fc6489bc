/*
 * Lays out the settings rows on a touch target: an optional icon, a column with title and
 * subtitle, then a trailing widget. The plain row also derives its spoken text and its role from
 * the same fields, and installs the tap handler last. The switch row is that plain row with a
 * toggle as its trailing widget, so a tap on the toggle and a tap on the row reach the same
 * callback.
 */
#include "src/telas/configuracoes/linhas_config.h"

#include "ui/kit/formularios.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

LinhaConfig::LinhaConfig(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , direita_(c.direita)
{
    if (!c.chave.isEmpty())
        setObjectName(c.chave);
    setMinimumHeight(52);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(0);
    if (const Gx* g = std::get_if<Gx>(&c.icone)) {
        l->addWidget(new IconeTarvix(*g, 22, paleta().ciano), 0, Qt::AlignVCenter);
        l->addSpacing(10);
    } else if (QWidget* const* w = std::get_if<QWidget*>(&c.icone); w && *w) {
        l->addWidget(*w, 0, Qt::AlignVCenter);
        l->addSpacing(10);
    }
    auto* textos = new QVBoxLayout;
    textos->setContentsMargins(0, 0, 0, 0);
    textos->setSpacing(2);
    titulo_ = new RotuloTarvix(c.titulo, corpoEstilo(14.5, { .peso = 700 }));
    textos->addWidget(titulo_);
    if (c.sub) {
        sub_ = new RotuloTarvix(*c.sub, corpoEstilo(12, { .cor = paleta().apagado }));
        textos->addWidget(sub_);
    }
    l->addLayout(textos, 1);
    // A trailing widget wins over the chevron, even when the row has an action.
    if (direita_)
        l->addWidget(direita_, 0, Qt::AlignVCenter);
    else if (c.aoTocar)
        l->addWidget(new IconeTarvix(Gx::avancar, 24, paleta().apagado), 0, Qt::AlignVCenter);
    definirSemantica(c.sub ? c.titulo + QStringLiteral(". ") + *c.sub : c.titulo);
    // Reads the handler before the move below takes it away.
    if (!c.aoTocar)
        definirPapel(QAccessible::StaticText);
    definirAoTocar(std::move(c.aoTocar));
}

ChaveConfig::ChaveConfig(Campos c, QWidget* pai)
    : ChaveConfig(c, new AlternadorTarvix(c.valor, c.aoMudar, c.titulo), pai)
{
}

// The toggle is built by the delegating constructor because the base needs it before `alternador_`
// is initialised. The row's tap sends the negation of the value captured here: built with false,
// it sends true until a new row replaces it.
ChaveConfig::ChaveConfig(Campos c, AlternadorTarvix* alternador, QWidget* pai)
    : LinhaConfig({ .titulo = c.titulo,
                      .aoTocar = [f = c.aoMudar, v = c.valor] {
                          if (f)
                              f(!v);
                      },
                      .direita = alternador,
                      .icone = c.icone,
                      .sub = c.sub,
                      .chave = c.chave },
        pai)
    , alternador_(alternador)
{
    // Only the toggle itself sounds.
    definirSom(false);
    definirPapel(QAccessible::CheckBox);
    definirMarcado(c.valor);
}

#include "moc_linhas_config.cpp"
