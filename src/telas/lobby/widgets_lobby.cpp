#include "src/telas/lobby/widgets_lobby.h"

#include "src/l10n/textos.h"
#include "src/telas/lobby/modos_texto.h"
#include "ui/kit/icones.h"
#include "ui/tema/texto.h"

#include <QPainter>

#include <algorithm>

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

QString textoVisto(const Textos& tx, const Json& vistoEm, const QDateTime& agora)
{
    QDateTime quando;
    if (vistoEm.is_string())
        quando = QDateTime::fromString(qs(vistoEm.get<std::string>()), Qt::ISODateWithMs);
    if (!quando.isValid())
        return tx.t(QStringLiteral("grupo_offline"));
    // A clock running ahead of ours must not read as "-3 min".
    const qint64 m = std::max<qint64>(0, quando.secsTo(agora) / 60);
    QString x;
    if (m < 60)
        x = QString::number(m) + QStringLiteral(" min");
    else if (m < 2880)
        x = QString::number(m / 60) + QStringLiteral(" h");
    else
        x = QString::number(m / 1440) + QStringLiteral(" d");
    return tx.t(QStringLiteral("status_offline_x"), { { QStringLiteral("x"), x } });
}

int naoLidos(qsizetype total, qsizetype vistos) { return int(std::clamp<qsizetype>(total - vistos, 0, 99)); }

int ordemPresencaSala(const QString& presenca)
{
    if (presenca == QLatin1String("online"))
        return 0;
    if (presenca == QLatin1String("procurando"))
        return 1;
    if (presenca == QLatin1String("em_partida"))
        return 2;
    if (presenca == QLatin1String("ausente"))
        return 3;
    return 4;
}
