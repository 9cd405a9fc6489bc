/*
 * Turns one reward map into text and a picture, and an array of them into a row of chips. The code
 * branches on the reward's type string: nomeRecompensa picks the words, the IconeRecompensa
 * constructor picks the widget, and the two chains are kept separately, so a new type needs a
 * branch in each. ListaRecompensas walks the array once in its constructor, joins name and icon
 * inside a ChipRecompensa and keeps the chips for its accessor. A type that neither chain knows
 * still gets a text and a star.
 */
#include "src/widgets/recompensas.h"

#include "sim/src/dados/herois.h"
#include "src/cosmeticos/cosmeticos.h"
#include "src/estado/documentos_widgets.h"
#include "src/l10n/textos.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/avatar.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace {

// Both helpers parse the whole map on each call, so functions that compare the type several times
// hold it in a local first.
QString tipoDe(const Json& r) { return RecompensaMapa::ler(r).tipo; }
QString idDe(const Json& r) { return RecompensaMapa::ler(r).id; }

// The chip around one reward: a dark rounded box with a thin border.
class ChipRecompensa : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath caixa;
        // A 1 px pen is centred on its path, so the half pixel inset keeps the outer half of the
        // border inside the widget instead of being clipped.
        caixa.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.fillPath(caixa, comAlfa(paleta().campo, 0.8));
        p.setPen(QPen(paleta().linha, 1));
        p.drawPath(caixa);
    }
};

} // namespace

qint64 quantidadeRecompensa(const Json& r) { return RecompensaMapa::ler(r).qtd; }

QString nomeRecompensa(const Textos& tx, const Json& r)
{
    const QString tipo = tipoDe(r);
    const QString id = idDe(r);
    const QString l = tx.lingua;
    // Runs only in the currency and experience branches: an amount of 50 gives the formatted
    // number, a space and the text of the key.
    const auto comQtd = [&](const char* chave) {
        return tx.n(double(quantidadeRecompensa(r))) + QLatin1Char(' ') + tx.t(QString::fromLatin1(chave));
    };
    if (tipo == QLatin1String("lumens"))
        return comQtd("m_lumens");
    if (tipo == QLatin1String("prismas"))
        return comQtd("m_prismas");
    if (tipo == QLatin1String("xp_conta"))
        return comQtd("xp_conta");
    if (tipo == QLatin1String("xp_passe"))
        return comQtd("xp_passe");
    // A hero the simulation does not know falls back to the generic word, since heroiPorId is
    // asked only after heroiExiste.
    if (tipo == QLatin1String("heroi"))
        return sim::heroiExiste(ss(id)) ? qs(sim::heroiPorId(ss(id)).nome.em(ss(l))) : tx.t(QStringLiteral("heroi"));
    if (tipo == QLatin1String("skin")) {
        const auto& t = Cosmeticos::nomesEmbutidos();
        const auto it = t.constFind(id);
        if (it == t.constEnd())
            return tx.t(QStringLiteral("skin"));
        // Index 2 serves "ja", 1 serves "en" and 0 serves every other language.
        return l == QLatin1String("ja") ? (*it)[2] : l == QLatin1String("en") ? (*it)[1]
                                                                              : (*it)[0];
    }
    if (tipo == QLatin1String("avatar"))
        return tx.t(QStringLiteral("avatar"));
    if (tipo == QLatin1String("moldura"))
        return tx.t(QStringLiteral("moldura"));
    if (tipo == QLatin1String("passe"))
        return tx.t(QStringLiteral("passe_premium"));
    if (tipo == QLatin1String("emote")) {
        if (const EmoteDados* e = Cosmeticos::emotes().achar(id))
            return Cosmeticos::nomeEm(e->nomes, l, id);
        return id;
    }
    return tipo;
}

Json IconeRecompensa::jogadorDoItem(const Json& r)
{
    const QString id = idDe(r);
    QString nome = id;
    // Both prefixes are three characters long, so "av_lobo" gives the name "lobo"; an id without
    // one stays whole. The full id still goes into the map.
    if (nome.startsWith(QLatin1String("av_")) || nome.startsWith(QLatin1String("fr_")))
        nome = nome.mid(3);
    Json j { { "nome", ss(nome) } };
    // Whatever is not an avatar is stored as a frame, so callers must pass one of these two types.
    j[tipoDe(r) == QLatin1String("avatar") ? "avatar" : "moldura"] = ss(id);
    return j;
}

IconeRecompensa::IconeRecompensa(const Json& r, double s, QString lingua, QWidget* pai)
    : QWidget(pai)
    , tamanho_(s)
{
    const QString tipo = tipoDe(r);
    const QString id = idDe(r);
    // A skin's hero is the part of its id before the first underscore: "abc_neve" gives "abc", and
    // the full id goes along as the skin.
    if (tipo == QLatin1String("lumens") || tipo == QLatin1String("prismas"))
        conteudo_ = new IconeMoeda(tipo, s);
    else if (tipo == QLatin1String("heroi"))
        conteudo_ = new IconeHeroi(id, std::nullopt, s, lingua);
    else if (tipo == QLatin1String("skin"))
        conteudo_ = new IconeHeroi(id.section(QLatin1Char('_'), 0, 0), id, s, lingua);
    else if (tipo == QLatin1String("avatar") || tipo == QLatin1String("moldura"))
        conteudo_ = new AvatarTarvix(jogadorDoItem(r), s);
    else if (tipo == QLatin1String("emote"))
        conteudo_ = new EmoteVisual(id, s);
    else if (tipo == QLatin1String("xp_passe") || tipo == QLatin1String("passe"))
        conteudo_ = new IconeTarvix(Gx::passe, s, paleta().ouro);
    else
        conteudo_ = new IconeTarvix(Gx::estrela, s, paleta().ciano);
    // The chain ends in a plain else, so conteudo_ is set by now whatever the type.
    conteudo_->setParent(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(conteudo_);
    setFixedSize(QSize(qRound(s), qRound(s)));
}

QSize IconeRecompensa::sizeHint() const { return QSize(qRound(tamanho_), qRound(tamanho_)); }

ListaRecompensas::ListaRecompensas(const Json& recompensas, double tamanhoIcone, bool compacta, QString lingua, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("lista-recompensas"));
    const Textos tx(lingua);
    auto* fluxo = new LayoutFluxo(6, 6, Qt::AlignLeft, this);
    fluxo->setContentsMargins(0, 0, 0, 0);
    // Anything but an array leaves a valid widget with an empty layout and no chips.
    if (!recompensas.is_array())
        return;
    for (const Json& r : recompensas) {
        if (!r.is_object())
            continue;
        const QString nome = nomeRecompensa(tx, r);
        auto* chip = new ChipRecompensa;
        chip->setObjectName(QStringLiteral("recompensa-chip"));
        chip->setAccessibleName(nome);
        auto* l = new QHBoxLayout(chip);
        const int recuo = compacta ? 5 : 8;
        l->setContentsMargins(recuo, 3, recuo, 3);
        l->setSpacing(5);
        l->addWidget(new IconeRecompensa(r, tamanhoIcone, lingua));
        auto* rotulo = new RotuloTarvix(nome, corpoEstilo(compacta ? 12 : 13, { .cor = paleta().texto, .peso = 700 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
        rotulo->setObjectName(QStringLiteral("recompensa-nome"));
        l->addWidget(rotulo);
        fluxo->addWidget(chip);
        // Skipped entries leave no gap, so an index here can be lower than the reward's index in
        // the array.
        chips_.append(chip);
    }
}
