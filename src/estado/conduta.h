#pragma once
// The fair-play and conduct requests: the mandatory name, a pending justification, the player's
// own conduct cases and their appeals. Screens call these verbs and never name the routes.
#include "plataforma/json.h"
#include "src/estado/documentos_entrada.h"
#include "src/estado/documentos_perfil.h"

#include <QString>

#include <qcoro/qcorotask.h>

class Jogo;

class ServicoConduta {
public:
    explicit ServicoConduta(Jogo& jogo)
        : jogo_(jogo)
    {
    }

    // A suggested name in the game's language (empty when the server gives none).
    QCoro::Task<QString> sugerirNome();
    // Saves the chosen name (prismas may be charged for later changes: never sent twice).
    QCoro::Task<> escolherNome(QString nome);
    // What a refused name is called: the body's "codigo" when a non-empty text, else the reply's code.
    static QString codigoDaRecusa(const Json& corpo, const QString& codigo);
    QCoro::Task<> enviarJustificativa(qint64 ocorrencia, QString texto);
    // GET "/conduta/minha": the player's cases.
    QCoro::Task<DocumentoCasosConduta> casos();
    // POST "/conduta/recurso" with the case's id as it came.
    QCoro::Task<> recorrer(CasoConduta caso, QString texto);
    // GET "/conduta": the band, the score, the ranked threshold and the score changes.
    QCoro::Task<PaginaConduta> pagina();

private:
    Jogo& jogo_;
};
