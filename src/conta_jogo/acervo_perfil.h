#pragma once
// What the rest of the client needs of the game-account module until it lands: the
// profile-collection binding, built over the API client, which the central state only holds.
#include <QColor>
#include <QString>

#include <functional>

class Api;

// The profile-collection binding (the collection session over the service port).
class LigacaoAcervoPerfil {
public:
    explicit LigacaoAcervoPerfil(Api& api)
        : api_(api)
    {
    }
    Api& api() const { return api_; }

private:
    Api& api_;
};

// Builds the binding; makes no request. The caller owns it.
inline LigacaoAcervoPerfil* ligacaoAcervoVosk(Api& api) { return new LigacaoAcervoPerfil(api); }

