#pragma once
// Pieces the staff tabs share beyond the frame's: the label-and-value line, the store-rating
// lines, the moderation reason prompt, the current-penalty line, server values as plain text,
// and the busy flag that keeps one change at a time.
#include "plataforma/json.h"
#include "src/estado/documentos_admin.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/ocupado.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class BotaoTarvix;
class Textos;
class QWidget;

// The label in muted text, two blanks, the value in bold in `cor` (the text colour by default). Object name "adm-linha";
// its "texto" property holds both as one text.
QWidget* linhaTextoAdmin(const QString& rotulo, const QString& valor, std::optional<QColor> cor = std::nullopt);
// One account's store-rating record as lines.
QList<QWidget*> fichaAvaliacaoAdmin(const Textos& tx, const AvaliacaoLojaContaAdmin& ficha);

// The moderation reason prompt: 300 characters at most, its button inert below 4 trimmed; the
// trimmed reason, or none when dismissed.
QCoro::Task<std::optional<QString>> motivoAdminFoto(QWidget* contexto);
// The load of a staff tab, filling `dono`: `carregar` gives the reply (raw or read by the
// service) and `montar` its view (only while `dono` lives).
void encaixarCargaAdmin(QWidget* dono, QWidget* carga);
template <class>
struct ValorTarefaAdmin;
template <class T>
struct ValorTarefaAdmin<QCoro::Task<T>> {
    using Tipo = T;
};
template <class Carregar, class Montar>
auto cargaAdmin(QWidget* dono, Carregar carregar, Montar montar)
{
    using T = typename ValorTarefaAdmin<std::invoke_result_t<Carregar&>>::Tipo;
    QPointer<QWidget> vivo(dono);
    auto* c = new CarregaApi<T>(std::move(carregar), [vivo, montar = std::move(montar)](CarregaApi<T>*, const T& r) -> QWidget* { return vivo ? montar(r) : new QWidget; });
    encaixarCargaAdmin(dono, c);
    return c;
}
// Awaits a staff change: a refusal (`ApiErro`) shows on `vista` while it is shown and gives
// false; other failures pass.
QCoro::Task<bool> enviarAdmin(QPointer<QWidget> vista, QCoro::Task<> pedido);
// "Pena atual: <penalty>" from a situation map; only an exact true "banido" bans.
QString penaAtualAdmin(const SituacaoCondutaAdmin& situacao, const Textos& tx);
QString penaAtualAdmin(const Json& situacao, const Textos& tx);

// The staff tabs' busy guard: one change at a time, its button showing the busy look.
using OcupadoAdmin = Ocupado;
