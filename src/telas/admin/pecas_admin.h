#pragma once
// Pieces the staff tabs share beyond the frame's: the label-and-value line, the store-rating
// lines, the moderation reason prompt, the current-penalty line, server values as plain text,
// and the busy flag that keeps one change at a time.
#include "plataforma/json.h"
#include "ui/kit/ocupado.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class BotaoTarvix;
class Textos;
class QWidget;

// A server value as plain text: texts as they are, numbers and booleans written out, nothing
// (absent, null, lists, maps) as the empty text; cut to `maximo` code units.
QString textoAdmin(const Json& valor, qsizetype maximo = 200);
// A localized value: a map's entry for `lingua`, else for "pt", else `reserva`; a non-empty text
// as it is; anything else `reserva`.
QString rotuloAdmin(const Json& valor, const QString& lingua, const QString& reserva);
// "amount_minor" in hundredths as "12.34"; none when absent or not a number.
std::optional<QString> valorMinorAdmin(const Json& pedido);

// The label in muted text, two blanks, the value in bold in `cor`. Object name "adm-linha";
// its "texto" property holds both as one text.
QWidget* linhaTextoAdmin(const QString& rotulo, const QString& valor, QColor cor = QColor::fromRgba(0xFFEAF6FF));
// One account's store-rating record as lines.
QList<QWidget*> fichaAvaliacaoAdmin(const Textos& tx, const Json& ficha);

// The moderation reason prompt: 300 characters at most, its button inert below 4 trimmed; the
// trimmed reason, or none when dismissed.
QCoro::Task<std::optional<QString>> motivoAdminFoto(QWidget* contexto);
// The load of a staff tab, filling `dono`: `carregar` gives the reply and `montar` its view
// (only while `dono` lives).
QWidget* cargaAdmin(QWidget* dono, std::function<QCoro::Task<Json>()> carregar, std::function<QWidget*(const Json&)> montar);
// Awaits a staff change: a refusal (`ApiErro`) shows on `vista` while it is shown and gives
// false; other failures pass.
QCoro::Task<bool> enviarAdmin(QPointer<QWidget> vista, QCoro::Task<> pedido);
// "Pena atual: <penalty>" from a situation map; only an exact true "banido" bans.
QString penaAtualAdmin(const Json& situacao, const Textos& tx);

// The staff tabs' busy guard: one change at a time, its button showing the busy look.
using OcupadoAdmin = Ocupado;
