#pragma once
// Game controllers as the match screen reads them: the host bridge's SDL events turned into one
// normalised shape (controller id, a named button or axis, a value from -1 to 1) and
// disconnection notices. Sticks report up as positive; buttons report 1 pressed, 0 released.
// No rumble is ever asked for.
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QObject;

struct EventoControle {
    int id = 0;
    // Buttons: "a", "b", "x", "y", "lb", "rb", "l3", "r3", "cima", "direita", "baixo",
    // "esquerda", "voltar", "iniciar"; axes: "lx", "ly", "rx", "ry", "rt" (trigger, 0..1).
    QString entrada;
    double valor = 0;
    bool operator==(const EventoControle&) const = default;
};

class ControlesJogo {
public:
    ControlesJogo() = delete;

    // One bridge event in the normalised shape; none for connections, unknown names and
    // malformed events.
    static std::optional<EventoControle> normalizar(const QVariant& evento);
    // The id of a disconnection notice, if the event is one.
    static std::optional<int> desconexao(const QVariant& evento);

    // Listens while `dono` lives (the bridge polls only while someone listens); the returned
    // connection cancels it. Malformed events print "Gamepad: " and a reason.
    static QMetaObject::Connection escutar(QObject* dono, std::function<void(const EventoControle&)> aoEvento,
        std::function<void(int id)> aoDesconectar);
};
