#include "src/widgets/liga.h"

#include "src/l10n/textos.h"
#include "ui/kit/icones.h"
#include "ui/tema/texto.h"

#include <QPainter>

#include <algorithm>

namespace {

// Servers have sent the id as text and as a number.
QString idLiga(const Json& liga)
{
    const Json& v = json::em(liga, "id");
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    return {};
}

} // namespace

QString textoLiga(const Textos& tx, const Json& liga)
{
    QString id = idLiga(liga);
    if (id.isEmpty())
        id = QStringLiteral("brasa");
    const QString nome = tx.t(QStringLiteral("liga_") + id);
    if (id == QLatin1String("convergente")) {
        const auto pontos = json::truncado(liga, "pontos", 0, 999'999'999).value_or(0);
        return nome + QStringLiteral(" \u00b7 ") + tx.n(double(pontos));
    }
    const auto div = json::truncado(liga, "divisao", -1'000, 1'000);
    if (!div)
        return nome;
    static const char* const romanos[] = { "I", "II", "III" };
    return nome + QLatin1Char(' ') + QLatin1String(romanos[std::clamp<qint64>(*div, 1, 3) - 1]);
}

ModeloEstrelas modeloEstrelas(const Json& liga)
{
    ModeloEstrelas m;
    const auto por = json::truncado(liga, "por_div", -1, 1'000'000);
    m.cheias = int(json::truncado(liga, "estrelas_div", 0, 1'000'000).value_or(0));
    m.protegida = json::verdade(liga, "protegida");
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
