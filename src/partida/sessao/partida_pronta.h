#pragma once
// An online match handed over by the queue (or a room): where to connect and with which ticket.
#include "plataforma/json.h"

#include <QString>

struct PartidaPronta {
    QString id; // match id
    QString ws; // the match server's WebSocket address
    QString ingresso; // this player's ticket for the match
    QString modo;
    QString arena;

    bool operator==(const PartidaPronta&) const = default;

    // Never fails on a map: a missing id, address or ticket reads as "null".
    static PartidaPronta deJson(const Json& j)
    {
        const auto textoDe = [&j](const char* k, const char* ausente) -> QString {
            if (!j.is_object())
                return QString::fromLatin1(ausente);
            const auto it = j.find(k);
            if (it == j.end() || it->is_null())
                return QString::fromLatin1(ausente);
            if (it->is_string())
                return qs(it->get<std::string>());
            return qs(it->dump());
        };
        PartidaPronta p;
        p.id = textoDe("id", "null");
        p.ws = textoDe("ws", "null");
        p.ingresso = textoDe("ingresso", "null");
        p.modo = textoDe("modo", "classica");
        p.arena = textoDe("arena", "vale");
        return p;
    }
};
