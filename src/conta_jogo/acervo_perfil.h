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

// The account module's look.
struct TemaConta {
    QColor fundo, superficie, borda, texto, textoSuave, destaque, erro, sucesso;
    double raio = 0;
    double alturaControle = 0;
    QString fonte;
};

// The account module's process-wide defaults, set by the entry point.
struct ContaJogoEscopo {
    static inline TemaConta temaPadrao {};
    static inline std::function<QString()> linguaPadrao {};
};
