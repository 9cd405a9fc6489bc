/*
 * Builds a text-only loading view: a title, one label per roster entry and a tip. The constructor
 * creates the labels empty and keeps them by slot, then atualizar computes each percent, stores it
 * for percentual and rewrites the label. Later calls reuse those same labels, so the roster is
 * fixed at construction.
 */
#include "src/partida/partida_provisoria.h"

#include "src/partida/estado_cliente.h"
#include "src/partida/fonte_partida.h"
#include "src/partida/protocolo_partida.h"
#include "src/partida/remake_partida.h"

#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "ui/kit/botao.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

EstiloTexto corpo(double tamanho, QColor cor = paleta().texto) { return corpoEstilo(tamanho, { .cor = cor }); }

// Falls back to the slot when the name is empty, for example "#3", or "#-1" if the slot is missing
// too.
QString nomeDe(const Json& entrada)
{
    const QString n = json::qtexto(entrada, "nome");
    return n.isEmpty() ? QStringLiteral("#%1").arg(protocolo::inteiro(entrada, "slot", -1)) : n;
}

} // namespace

// ---- Loading ----

CarregamentoProvisorio::CarregamentoProvisorio(Json roster, int slot, QString arena, std::optional<QString> tema, TP tp, QWidget* pai)
    : QWidget(pai)
    , roster_(roster.is_array() ? std::move(roster) : Json::array())
    , slot_(slot)
{
    setObjectName(QStringLiteral("carregamento"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(40, 40, 40, 40);
    QString titulo = arena;
    if (tema && !tema->isEmpty())
        titulo += QStringLiteral(" · ") + tp.temaDoMapa() + QStringLiteral(": ") + *tema;
    l->addWidget(new RotuloTarvix(titulo, tituloEstilo(24, { .cor = paleta().ciano }), { .alinhamento = Qt::AlignCenter }));
    // A roster that was not a JSON array has already been replaced by an empty one, so this loop
    // then adds no rows.
    for (const Json& e : roster_) {
        const int s = protocolo::inteiro(e, "slot", -1);
        auto* r = new RotuloTarvix(QString(), corpo(15, s == slot_ ? paleta().ouro : paleta().texto));
        linhas_[s] = r;
        l->addWidget(r);
    }
    const QStringList dicas = tp.dicas();
    // value(0) yields an empty string when there are no tips, where indexing would be out of
    // range.
    l->addWidget(new RotuloTarvix(tp.dicaTitulo() + QStringLiteral(": ") + dicas.value(0), corpo(13, paleta().apagado)));
    l->addStretch(1);
    // Must come after the rows exist; with no reports yet, bots start at 100 and the others at 0.
    atualizar({}, 0);
}

void CarregamentoProvisorio::atualizar(const std::map<int, int>& cargas, double meuProgresso)
{
    for (const Json& e : roster_) {
        const int s = protocolo::inteiro(e, "slot", -1);
        const auto it = cargas.find(s);
        int p = 0;
        // Own progress of 0.426 rounds to 43: a report of 40 still shows 43, while a report of 60
        // shows 60. Clamping first keeps the local share within 0 to 100.
        if (s == slot_)
            p = std::max(int(std::lround(std::clamp(meuProgresso, 0.0, 1.0) * 100)), it == cargas.end() ? 0 : it->second);
        else if (it != cargas.end())
            p = it->second;
        else if (json::em(e, "bot") == Json(true))
            p = 100;
        mostrados_[s] = p;
        if (auto* r = linhas_[s])
            r->definirTexto(nomeDe(e) + QStringLiteral("  ") + json::qtexto(e, "heroi") + QStringLiteral("  ") + QString::number(p) + QLatin1Char('%'));
    }
}
