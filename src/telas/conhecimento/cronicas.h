#pragma once
// The story screen: the five chapters as cards; an open chapter plays in the dialogue scene,
// and finishing one that is marked available claims its reward.
#include "plataforma/json.h"
#include "src/estado/cronicas.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

struct Capitulo;
class Jogo;

// A chapter's state as the card reads it.
enum class EstadoCapitulo { bloqueado,
    disponivel,
    concluido };
EstadoCapitulo estadoCapitulo(const Json& mapa);
// The reply's chapter maps by id (a later map replaces an earlier one); a chapter the reply
// lacks is {"estado": "bloqueado"}.
Json mapaDoCapitulo(const Json& resposta, const QString& id);

class TelaCronicas : public QWidget {
    Q_OBJECT
public:
    explicit TelaCronicas(Jogo& jogo, QWidget* pai = nullptr);
    // Plays a chapter and, when due, completes it; `recarregar` reads the chapters again.
    static QCoro::Task<> ler(QPointer<QWidget> tela, QPointer<Jogo> jogo, Cronicas servico, Capitulo capitulo, Json mapa,
        std::function<QCoro::Task<>()> recarregar);

private:
    Jogo& jogo_;
    Cronicas servico_;
};
