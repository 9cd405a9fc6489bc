#pragma once
// The least profile-collection binding the rest of the client needs (the collection's own
// batching and cache are not built yet), over the API client; the central state only holds it.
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

