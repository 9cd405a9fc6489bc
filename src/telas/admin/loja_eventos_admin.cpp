/*
 * Shows the store's event packs as panels and lets staff edit a pack's record as raw JSON. The
 * tab's CarregaApi fetches the document and builds the list; an edit button opens a panel through
 * editarEventoLojaAdmin, which hands its widgets to a shared EditorEventoLoja. Saving parses the
 * text, claims the busy flag, sends the record with the reason, closes the panel and then reloads
 * the list. Widgets are held by QPointer because the panel or the tab can vanish during an await.
 */
#include "src/telas/admin/loja_eventos_admin.h"

#include "src/estado/admin.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/telas/admin/pecas_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>

using estadoApoio::soltar;

namespace {

// State of one open editor, owned jointly by the save button's closure and a running save. The
// widgets are QPointers, so the closure stored in the button makes no ownership cycle and a closed
// panel reads as null.
struct EditorEventoLoja {
    Administracao adm;
    QString erroInvalido;
    QPointer<QWidget> painel;
    QPointer<CampoTarvix> json, motivo;
    QPointer<BotaoTarvix> botao;
    QPointer<CarregaApi<DocumentoLojaEventosAdmin>> carga;
    OcupadoAdmin ocupado;
};

QCoro::Task<> salvarEventoLojaAdmin(std::shared_ptr<EditorEventoLoja> e)
{
    if (!e->painel || !e->json || !e->motivo)
        co_return;
    // Parsed before the busy flag is taken, so text that does not parse costs no request and
    // leaves the panel open for correction.
    const std::optional<std::pair<QString, Json>> lido = lerEventoLojaAdmin(e->json->texto());
    if (!lido) {
        toast(e->painel, e->erroInvalido, true);
        co_return;
    }
    // Held in a local until the coroutine ends, so a second tap is turned away while the request
    // or the reload below still runs.
    std::optional<OcupadoAdmin::Posse> posse = e->ocupado.tomar(e->botao);
    if (!posse)
        co_return;
    try {
        auto t = e->adm.salvarEventoLoja(lido->first, lido->second, e->motivo->texto().trimmed());
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (e->painel)
            mostrarErro(e->painel, std::current_exception());
        // Leaving here skips fecharRota, so the panel keeps what was typed.
        co_return;
    } catch (...) {
        if (e->painel)
            toast(e->painel, e->erroInvalido, true);
        co_return;
    }
    // The panel may have been dismissed while the request ran; the save went through, so the list
    // is reloaded either way.
    if (e->painel)
        fecharRota(e->painel);
    if (e->carga)
        co_await e->carga->recarregar();
}

QCoro::Task<> editarEventoLojaAdmin(QPointer<QWidget> ctx, Administracao adm, QString lingua, Json registro, QPointer<CarregaApi<DocumentoLojaEventosAdmin>> carga)
{
    if (!ctx)
        co_return;
    const Textos tx(lingua);
    auto construtor = [=]() -> QWidget* {
        // The error text is resolved now because the save coroutine has no Textos of its own.
        auto e = std::make_shared<EditorEventoLoja>(EditorEventoLoja { .adm = adm, .erroInvalido = tx.erro(QStringLiteral("evento_invalido")), .carga = carga });
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-loja-editor"));
        e->painel = w;
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_loja_editar"))));
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_loja_config")), corpoEstilo(12, { .cor = paleta().apagado })));
        auto* json = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("adm_loja_json"))), .texto = textoEventoLojaAdmin(registro), .linhas = 9 });
        json->setObjectName(QStringLiteral("adm-loja-json"));
        e->json = json;
        l->addWidget(json);
        auto* motivo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))) });
        motivo->setObjectName(QStringLiteral("adm-loja-motivo"));
        e->motivo = motivo;
        l->addWidget(motivo);
        auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("lo_salvar")), .aoTocar = [e] { soltar(salvarEventoLojaAdmin(e)); } });
        ok->setObjectName(QStringLiteral("adm-loja-salvar"));
        e->botao = ok;
        l->addWidget(ok, 0, Qt::AlignRight);
        return w;
    };
    auto t = abrirPainel(ctx, construtor, { .largura = 640 });
    co_await std::move(t);
}

} // namespace

LojaEventosAdmin::LojaEventosAdmin(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("adm-tab-loja_eventos"));
    const Administracao adm(jogo.api());
    // Read once here, so the list and the editor keep the language the tab was built with, reloads
    // included.
    const QString lingua = jogo.lingua();
    carga_ = new CarregaApi<DocumentoLojaEventosAdmin>(
        [adm]() -> QCoro::Task<DocumentoLojaEventosAdmin> {
            auto t = adm.lojaEventos();
            co_return co_await std::move(t);
        },
        [adm, lingua](CarregaApi<DocumentoLojaEventosAdmin>* c, const DocumentoLojaEventosAdmin& r) -> QWidget* {
            const Textos tx(lingua);
            auto* dentro = new QWidget;
            auto* l = new QVBoxLayout(dentro);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(8);
            l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_loja_config")), corpoEstilo(13)));
            QPointer<CarregaApi<DocumentoLojaEventosAdmin>> pc(c);
            for (const EventoLojaAdmin& ev : r.eventos) {
                const QString mostrado = ev.nomeEm(lingua);
                auto* linha = new QWidget;
                auto* ll = new QHBoxLayout(linha);
                ll->setContentsMargins(0, 0, 0, 0);
                ll->addWidget(new RotuloTarvix(mostrado, corpoEstilo(16, { .peso = 700 }), { .maxLinhas = 2 }), 1);
                QPointer<QWidget> ctx(dentro);
                // The record is copied into the closure because r is a reference to the loaded
                // document; the editor therefore starts from the pack as last loaded.
                auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_loja_editar")), .aoTocar = [ctx, adm, lingua, registro = ev.registro, pc] { soltar(editarEventoLojaAdmin(ctx, adm, lingua, registro, pc)); } });
                b->setObjectName(QStringLiteral("adm-loja-editar"));
                ll->addWidget(b);
                l->addWidget(new PainelTarvix(linha, QMarginsF(10, 8, 10, 8)));
            }
            l->addStretch(1);
            return new AreaRolavel(dentro);
        },
        this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(carga_);
}

#include "moc_loja_eventos_admin.cpp"
