/*
 * Turns a league's JSON into a line of text and into a small row of stars. Both paths read the map
 * through LigaJogador::ler(). modeloEstrelas() settles once, at construction, whether the widget
 * shows a full row or the compact count, and sizeHint() and paintEvent() both follow that model,
 * so their measurements have to change together.
 */
#include "src/widgets/liga.h"

#include "src/estado/documentos_widgets.h"
#include "src/l10n/textos.h"
#include "ui/kit/icones.h"
#include "ui/tema/texto.h"

#include <QPainter>

#include <algorithm>

QString textoLiga(const Textos& tx, const Json& mapa)
{
    const LigaJogador liga = LigaJogador::ler(mapa);
    QString id = liga.id;
    if (id.isEmpty())
        id = QStringLiteral("brasa");
    const QString nome = tx.t(QStringLiteral("liga_") + id);
    // This league shows its points in place of a division, so the division is not looked at.
    if (id == QLatin1String("convergente"))
        return nome + QStringLiteral(" \u00b7 ") + tx.n(double(liga.pontos));
    const std::optional<qint64> div = liga.divisao;
    if (!div)
        return nome;
    static const char* const romanos[] = { "I", "II", "III" };
    return nome + QLatin1Char(' ') + QLatin1String(romanos[std::clamp<qint64>(*div, 1, 3) - 1]);
}

ModeloEstrelas modeloEstrelas(const Json& mapa)
{
    const LigaJogador liga = LigaJogador::ler(mapa);
    ModeloEstrelas m;
    const std::optional<qint64> por = liga.porDivisao;
    m.cheias = int(liga.estrelas);
    m.protegida = liga.protegida;
    // A division of hundreds of stars would be an endless row: such counts go compact.
    if (por && *por > 0 && *por <= Estrelas::maxEstrelas) {
        m.compacta = false;
        m.por = int(*por);
        m.cheias = std::min(m.cheias, m.por);
    }
    return m;
}

Estrelas::Estrelas(const Json& liga, double tamanho, QWidget* pai)
    : QWidget(pai)
    , m_(modeloEstrelas(liga))
    , tamanho_(tamanho)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString Estrelas::textoCompacto() const { return QStringLiteral(" \u00d7") + QString::number(m_.cheias); }

// Five stars of 16 with the shield need 5 x 16 + 4 + 16 = 100, plus one spare pixel. The compact
// form reserves no room for a shield, as paintEvent() draws none there.
QSize Estrelas::sizeHint() const
{
    double w = 0;
    if (m_.compacta)
        w = tamanho_ + larguraTexto(textoCompacto(), tituloEstilo(tamanho_, { paleta().ouro }));
    else
        w = m_.por * tamanho_ + (m_.protegida ? 4 + tamanho_ : 0);
    return QSize(int(std::ceil(w)) + 1, int(std::ceil(std::max(tamanho_, alturaLinhas(tituloEstilo(tamanho_))))));
}

void Estrelas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = (height() - tamanho_) / 2;
    if (m_.compacta) {
        pintarIcone(p, QRectF(0, y, tamanho_, tamanho_), Gx::estrela, paleta().ouro);
        pintarTexto(p, QRectF(tamanho_, 0, width() - tamanho_, height()), textoCompacto(), tituloEstilo(tamanho_, { paleta().ouro }));
        return;
    }
    for (int i = 0; i < m_.por; ++i) {
        const QRectF r(i * tamanho_, y, tamanho_, tamanho_);
        if (i < m_.cheias) {
            pintarIcone(p, r, Gx::estrela, paleta().ouro);
        } else {
            p.save();
            p.setOpacity(0.35);
            pintarIcone(p, r, Gx::estrela, paleta().apagado);
            p.restore();
        }
    }
    if (m_.protegida)
        pintarIcone(p, QRectF(m_.por * tamanho_ + 4, y, tamanho_, tamanho_), Gx::escudo, paleta().ciano);
}

#include "moc_liga.cpp"
