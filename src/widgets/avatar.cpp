#include "src/widgets/avatar.h"

#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QPainter>

namespace {

QColor corDoId(const QString& id)
{
    // A steady colour per player, from the id's hash.
    const uint h = qHash(id);
    return QColor::fromHsv(int(h % 360), 120, 170);
}

} // namespace

AvatarTarvix::AvatarTarvix(const Json& jogador, double tamanho, QWidget* pai)
    : QWidget(pai)
    , tamanho_(tamanho)
{
    const QString nome = json::qtexto(jogador, "nome").trimmed();
    inicial_ = nome.isEmpty() ? QStringLiteral("?") : maiusculas(nome.left(1));
    cor_ = corDoId(json::qtexto(jogador, "id"));
    setFixedSize(int(tamanho), int(tamanho));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString AvatarTarvix::enderecoFoto(const Json& jogador)
{
    const QString mini = json::qtexto(jogador, "foto_mini_url");
    return mini.isEmpty() ? json::qtexto(jogador, "foto_url") : mini;
}

QSize AvatarTarvix::sizeHint() const { return QSize(int(tamanho_), int(tamanho_)); }

void AvatarTarvix::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(paleta().ouro, std::max(1.0, tamanho_ / 20)));
    p.setBrush(cor_.darker(160));
    p.drawEllipse(r);
    pintarTexto(p, r, inicial_, tituloEstilo(tamanho_ * 0.42), { Qt::AlignCenter, 1 });
}
