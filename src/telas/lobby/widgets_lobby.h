#pragma once
// Small views and texts the lobby screens share: the league label and stars, the last-seen
// text of a friend, the unread badge of the party chat and the friends' presence order.
#include "plataforma/json.h"
#include "src/widgets/texto_liga.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

class Textos;


// What the stars of a league show: `por` stars with `cheias` filled, or, when the division has
// no star count (or more than fit on a line), one star and " ×cheias".
struct ModeloEstrelas {
    int por = 0;
    int cheias = 0;
    bool compacta = true;
    bool protegida = false;
};
ModeloEstrelas modeloEstrelas(const Json& liga);

class Estrelas : public QWidget {
    Q_OBJECT
public:
    // More stars than this are drawn in the compact form.
    static constexpr int maxEstrelas = 10;
    Estrelas(const Json& liga, double tamanho, QWidget* pai = nullptr);
    const ModeloEstrelas& modelo() const { return m_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString textoCompacto() const;
    ModeloEstrelas m_;
    double tamanho_;
};

// "Seen 5 min ago" from "visto_em"; "grupo_offline" when it is missing or unreadable. A time in
// the future reads as 0 min.
QString textoVisto(const Textos& tx, const Json& vistoEm, const QDateTime& agora);

// Unread party chat messages for the badge, 0..99.
int naoLidos(qsizetype total, qsizetype vistos);

// The match room's order of friends by presence: online, searching, in a match, away, offline.
int ordemPresencaSala(const QString& presenca);
