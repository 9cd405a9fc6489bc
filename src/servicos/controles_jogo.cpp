/*
 * Translates raw controller events from the host channel into one small vocabulary of inputs and
 * values. Each event is a map whose "tipo" decides its path: disconnections go to one callback,
 * button and axis events pass through normalizar to the other, and connections are dropped. Two
 * fixed tables hold the accepted names, so a name outside them yields no event.
 */
#include "src/servicos/controles_jogo.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const QHash<QString, QString>& botoes()
{
    static const QHash<QString, QString> m {
        { QStringLiteral("a"), QStringLiteral("a") },
        { QStringLiteral("b"), QStringLiteral("b") },
        { QStringLiteral("x"), QStringLiteral("x") },
        { QStringLiteral("y"), QStringLiteral("y") },
        { QStringLiteral("leftshoulder"), QStringLiteral("lb") },
        { QStringLiteral("rightshoulder"), QStringLiteral("rb") },
        { QStringLiteral("leftstick"), QStringLiteral("l3") },
        { QStringLiteral("rightstick"), QStringLiteral("r3") },
        { QStringLiteral("dpup"), QStringLiteral("cima") },
        { QStringLiteral("dpright"), QStringLiteral("direita") },
        { QStringLiteral("dpdown"), QStringLiteral("baixo") },
        { QStringLiteral("dpleft"), QStringLiteral("esquerda") },
        { QStringLiteral("back"), QStringLiteral("voltar") },
        { QStringLiteral("start"), QStringLiteral("iniciar") },
    };
    return m;
}

const QHash<QString, QString>& eixos()
{
    static const QHash<QString, QString> m {
        { QStringLiteral("leftx"), QStringLiteral("lx") },
        { QStringLiteral("lefty"), QStringLiteral("ly") },
        { QStringLiteral("rightx"), QStringLiteral("rx") },
        { QStringLiteral("righty"), QStringLiteral("ry") },
        { QStringLiteral("righttrigger"), QStringLiteral("rt") },
    };
    return m;
}

// A missing id and one that does not convert to a number both give none, so an absent id is not
// mistaken for controller 0.
std::optional<int> idDe(const QVariantMap& m)
{
    const QVariant v = m.value(QStringLiteral("id"));
    bool ok = false;
    const int id = v.toInt(&ok);
    if (!ok || !v.isValid())
        return std::nullopt;
    return id;
}

} // namespace

std::optional<EventoControle> ControlesJogo::normalizar(const QVariant& evento)
{
    const QVariantMap m = evento.toMap();
    const QString tipo = m.value(QStringLiteral("tipo")).toString();
    const auto id = idDe(m);
    if (!id)
        return std::nullopt;
    if (tipo == QLatin1String("botao")) {
        const auto it = botoes().constFind(m.value(QStringLiteral("botao")).toString());
        // An unlisted button is dropped without a message, since escutar only prints types it does
        // not know.
        if (it == botoes().cend())
            return std::nullopt;
        return EventoControle { *id, *it, m.value(QStringLiteral("pressionado")).toBool() ? 1.0 : 0.0 };
    }
    if (tipo == QLatin1String("eixo")) {
        const auto it = eixos().constFind(m.value(QStringLiteral("eixo")).toString());
        if (it == eixos().cend())
            return std::nullopt;
        bool ok = false;
        double v = m.value(QStringLiteral("valor")).toDouble(&ok);
        // NaN and infinity are refused before the clamp, because a clamp lets NaN through.
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        v = std::clamp(v, -1.0, 1.0);
        // SDL's sticks grow downwards; ours grow upwards.
        if (*it == QLatin1String("ly") || *it == QLatin1String("ry"))
            v = -v;
        // Negating a centred stick gives -0.0, which is written as plain 0.0 here. A raw "lefty"
        // of -0.5 leaves as "ly" 0.5, and a raw 1.4 on "leftx" as 1.
        return EventoControle { *id, *it, v == 0 ? 0.0 : v };
    }
    return std::nullopt;
}

std::optional<int> ControlesJogo::desconexao(const QVariant& evento)
{
    const QVariantMap m = evento.toMap();
    if (m.value(QStringLiteral("tipo")).toString() != QLatin1String("desconectado"))
        return std::nullopt;
    return idDe(m);
}

QMetaObject::Connection ControlesJogo::escutar(QObject* dono, std::function<void(const EventoControle&)> aoEvento,
    std::function<void(int)> aoDesconectar)
{
    return CanalEventos(canais::controlesEventos).escutar(dono, [aoEvento = std::move(aoEvento), aoDesconectar = std::move(aoDesconectar)](const QVariant& v) {
        try {
            // Tested first: normalizar gives none for a disconnection, which would then be printed
            // as an unknown event.
            if (const auto id = desconexao(v)) {
                if (aoDesconectar)
                    aoDesconectar(*id);
                return;
            }
            const QString tipo = v.toMap().value(QStringLiteral("tipo")).toString();
            if (tipo == QLatin1String("conectado"))
                return;
            // A malformed button or axis event also gives none, and the type check in the else
            // branch keeps it quiet.
            if (const auto e = normalizar(v)) {
                if (aoEvento)
                    aoEvento(*e);
            } else if (tipo != QLatin1String("botao") && tipo != QLatin1String("eixo")) {
                qWarning().noquote() << "Gamepad: unknown event" << tipo;
            }
        } catch (const std::exception& e) {
            // A standard exception thrown by either callback ends here as a printed line and does
            // not travel back into the channel.
            qWarning().noquote() << "Gamepad:" << e.what();
        }
    });
}
