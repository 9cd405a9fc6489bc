/*
 * Builds a column of labels, icons and flow rows that explains how to play one hero, from its own
 * copies of the hero and the guide. Both constructors end in `construir`, which puts all visible
 * content under one child, `conteudo_`, so that a language change can delete that child and build
 * it again. The combo row filters the guide's keys through `comboMostrado` and then fetches each
 * skill with `skillDaChave`, so the two must agree on what counts as a skill.
 */
#include "src/widgets/guia_heroi.h"

#include "sim/src/dados/itens.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QEvent>

namespace {


QString em(const sim::TextoL& t, const QString& lingua) { return QString::fromStdString(t.em(lingua.toStdString())); }

// The height-for-width flag makes a layout ask for the height at the width it gives, so text that
// wraps gets room for its extra lines.
RotuloTarvix* rotulo(const QString& texto, const EstiloTexto& e, OpcoesTexto o = { .alinhamento = Qt::AlignLeft | Qt::AlignTop })
{
    auto* r = new RotuloTarvix(texto, e, o);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    r->setSizePolicy(sp);
    return r;
}

// An icon with a text beside it, the icon `recuo` below the line's top.
QWidget* linhaComIcone(Gx g, double tamanho, QColor cor, const QString& texto, const EstiloTexto& e, const QString& nome)
{
    auto* w = new QWidget;
    w->setObjectName(nome);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 3);
    h->setSpacing(6);
    // The stretch under the icon takes the spare height, so the icon stays beside the first line
    // when the text wraps. The text alone has a stretch factor in the row and takes the remaining
    // width.
    auto* coluna = new QVBoxLayout;
    coluna->setContentsMargins(0, 2, 0, 0);
    coluna->addWidget(new IconeTarvix(g, tamanho, cor));
    coluna->addStretch(1);
    h->addLayout(coluna);
    h->addWidget(rotulo(texto, e), 1);
    return w;
}

} // namespace

// The result points into `heroi` and is valid only while that object lives. An unknown key and a
// slot whose skill has an empty id both give null.
const sim::SkillDef* skillDaChave(const sim::HeroiDef& heroi, std::string_view chave)
{
    const sim::SkillDef* s = nullptr;
    if (chave == "s1")
        s = &heroi.s1;
    else if (chave == "s2")
        s = &heroi.s2;
    else if (chave == "s3")
        s = &heroi.s3;
    else if (chave == "ult")
        s = &heroi.ult;
    return s && !s->id.empty() ? s : nullptr;
}

// Order and repeats are kept: for a hero without a third skill, {s1, s3, ult, s1} gives s1, ult,
// s1.
QStringList comboMostrado(const sim::HeroiDef& heroi, const std::vector<std::string>& combo)
{
    QStringList r;
    for (const std::string& k : combo)
        if (skillDaChave(heroi, k))
            r.append(QString::fromStdString(k));
    return r;
}

GuiaDoHeroi::GuiaDoHeroi(const sim::HeroiDef& heroi, bool mostrarBuild, QWidget* pai)
    : GuiaDoHeroi(heroi, sim::guiaDoHeroi(heroi), mostrarBuild, pai)
{
}

// Hero and guide are kept as members because `construir` reads them again on a language change.
// The outer layout is made once and must exist before `construir`, which reaches it through
// `layout()`.
GuiaDoHeroi::GuiaDoHeroi(const sim::HeroiDef& heroi, sim::GuiaHeroi guia, bool mostrarBuild, QWidget* pai)
    : QWidget(pai)
    , heroi_(heroi)
    , guia_(std::move(guia))
    , mostrarBuild_(mostrarBuild)
{
    setObjectName(QStringLiteral("guia-heroi"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    construir();
}

void GuiaDoHeroi::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LocaleChange)
        construir();
}

void GuiaDoHeroi::construir()
{
    // Deleting the old content also takes it out of the layout and destroys the widgets inside, so
    // no pointer to them may be kept across a rebuild. On the first call it is null and the delete
    // does nothing.
    delete conteudo_;
    conteudo_ = new QWidget(this);
    layout()->addWidget(conteudo_);
    const Textos tx = Textos::de(this);
    const QString lingua = tx.lingua;
    const QString id = QString::fromStdString(heroi_.id);
    auto* v = new QVBoxLayout(conteudo_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->setAlignment(Qt::AlignTop);
    // The key serves as the text to translate and as the end of the object name: "cp_dicas" gives
    // "guia-titulo-cp_dicas".
    const auto titulo = [&](QVBoxLayout* l, const char* chave) {
        l->addSpacing(8);
        auto* r = rotulo(maiusculas(tx.t(QString::fromLatin1(chave))), tituloEstilo(14, { .cor = paleta().ouro }));
        r->setObjectName(QStringLiteral("guia-titulo-") + QString::fromLatin1(chave));
        l->addWidget(r);
        l->addSpacing(4);
    };

    titulo(v, "guia_como_jogar");
    v->addWidget(rotulo(tx.t(QStringLiteral("guia_rota")) + QStringLiteral(": ") + em(guia_.textoRota, lingua),
        corpoEstilo(13, { .cor = paleta().ciano, .peso = 700 })));

    // The combo: only keys the hero has a skill for, arrows between them.
    v->addSpacing(6);
    auto* combo = new QWidget;
    combo->setObjectName(QStringLiteral("guia-combo"));
    auto* fluxo = new LayoutFluxo(4, 4, Qt::AlignLeft, combo);
    fluxo->addWidget(new RotuloTarvix(tx.t(QStringLiteral("guia_combo")) + QStringLiteral(": "), corpoEstilo(13, { .peso = 700 })));
    bool primeiro = true;
    for (const QString& chave : comboMostrado(heroi_, guia_.ordemSkills)) {
        // Not null here, because `comboMostrado` kept only keys with a skill in this same hero.
        const sim::SkillDef* s = skillDaChave(heroi_, chave.toStdString());
        // The arrow goes before each entry but the first, so a key that was filtered out leaves no
        // stray arrow.
        if (!primeiro) {
            auto* seta = new IconeTarvix(Gx::avancar, 14, paleta().apagado);
            seta->setObjectName(QStringLiteral("guia-combo-seta"));
            fluxo->addWidget(seta);
        }
        primeiro = false;
        const QString nome = em(s->nome, lingua);
        auto* par = new QWidget;
        par->setObjectName(QStringLiteral("guia-combo-") + chave);
        par->setAccessibleName(nome);
        auto* h = new QHBoxLayout(par);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        h->addWidget(new ImagemArte(Arte::skill(id, chave), nullptr, AjusteImagem::cobrir, Qt::AlignCenter, 28, 28));
        auto* r = new RotuloTarvix(nome, corpoEstilo(12.5, { .altura = 1.3, .peso = 500 }), { .maxLinhas = 2 });
        r->definirLarguraMaxima(180);
        h->addWidget(r);
        fluxo->addWidget(par);
    }
    v->addWidget(combo);

    v->addSpacing(6);
    for (const sim::TextoL& f : guia_.fases) {
        v->addWidget(rotulo(em(f, lingua), corpoEstilo(13, { .altura = 1.4 })));
        v->addSpacing(4);
    }

    auto* colunas = new QHBoxLayout;
    colunas->setSpacing(10);
    // Both columns get stretch 1 and share the width. The heading is added even when its list is
    // empty.
    const auto coluna = [&](const char* chave, const std::vector<sim::TextoL>& linhas, Gx g, QRgb cor) {
        auto* c = new QVBoxLayout;
        c->setSpacing(0);
        c->setAlignment(Qt::AlignTop);
        titulo(c, chave);
        for (const sim::TextoL& t : linhas)
            c->addWidget(linhaComIcone(g, 15, QColor::fromRgba(cor), em(t, lingua), corpoEstilo(13), QStringLiteral("guia-linha")));
        colunas->addLayout(c, 1);
    };
    coluna("guia_fortes", guia_.fortes, Gx::check, paleta().verde.rgba());
    coluna("guia_fracos", guia_.fracos, Gx::fechar, paleta().erro.rgba());
    v->addLayout(colunas);

    if (!guia_.dicas.empty()) {
        titulo(v, "cp_dicas");
        for (const sim::TextoL& d : guia_.dicas)
            v->addWidget(linhaComIcone(Gx::avancar, 14, paleta().ciano, em(d, lingua), corpoEstilo(13, { .altura = 1.35, .peso = 500 }), QStringLiteral("guia-dica")));
    }

    if (mostrarBuild_) {
        titulo(v, "guia_build");
        auto* itens = new QWidget;
        itens->setObjectName(QStringLiteral("guia-build"));
        auto* f = new LayoutFluxo(6, 6, Qt::AlignLeft, itens);
        for (const std::string& item : heroi_.build) {
            const sim::ItemDef* def = sim::itemPorId(item);
            if (!def)
                continue;
            const QString nome = em(def->nome, lingua);
            // The second argument is the name's first character. One that takes two UTF-16 units
            // starts with a high surrogate and needs left(2) to stay whole; the empty check guards
            // nome[0].
            auto* icone = new IconeQuadrado(Arte::item(QString::fromStdString(item)), nome.left(!nome.isEmpty() && nome[0].isHighSurrogate() ? 2 : 1), paleta().ouro, 38);
            icone->setObjectName(QStringLiteral("guia-item"));
            definirDicaTexto(icone, nome);
            f->addWidget(icone);
        }
        v->addWidget(itens);
        v->addSpacing(4);
        v->addWidget(rotulo(tx.t(QStringLiteral("guia_build_loja")), corpoEstilo(11.5, { .cor = paleta().apagado })));
    }
}
