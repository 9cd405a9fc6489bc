/*
 * Lists timed events as cards, ends one on request and opens a form that starts a new one. A
 * loader fetches the document and montar() turns it into widgets; the buttons there start
 * encerrar() or novo(), and both end a successful send by reloading through carga(). Ending an
 * event claims the tab's ocupado_, while the form has a claim of its own. Each coroutine may
 * outlive the widget it began from, so they test guarded pointers after a wait before they touch
 * the screen.
 */
#include "src/telas/admin/eventos_admin.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/telas/admin/tela_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>

using estadoApoio::soltar;

namespace {

// State of one open form, shared by its callbacks. The widgets belong to the panel, so they are
// held as guarded pointers that turn null when the panel goes; chave is the chosen effect and
// outlives the rebuilding of the chips.
struct FormEvento {
    QString chave;
    QPointer<QWidget> painel;
    QPointer<CampoTarvix> titulo, valor, horas, motivo;
    QList<QPointer<OpcaoTarvix>> chips;
};

} // namespace

EventosAdmin::EventosAdmin(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
{
    setObjectName(QStringLiteral("adm-tab-eventos"));
    // The loader's closure gets its own copy, so a fetch does not go through this widget.
    const Administracao adm = adm_;
    carga_ = cargaAdmin(
        this, [adm] { return adm.eventos(); }, [this](const DocumentoEventosAdmin& r) { return montar(r); });
}

QWidget* EventosAdmin::montar(const DocumentoEventosAdmin& r)
{
    const Textos tx(lingua_);
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<EventosAdmin> eu(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_eventos_x")), corpoEstilo(12, { .cor = paleta().apagado })), 1);
    // The document is captured by value: the form takes its effects and limits from the same reply
    // as the list on screen.
    auto* novo = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_evento_novo")), .aoTocar = [eu, r] {
                                      if (eu)
                                          soltar(eu->novo(r));
                                  },
        .variante = VarianteBotao::ouro });
    novo->setObjectName(QStringLiteral("adm-evento-novo"));
    topo->addWidget(novo);
    l->addLayout(topo);
    int n = 0;
    for (const EventoTemporizadoAdmin& ev : r.eventos) {
        ++n;
        const QString& estado = ev.estado;
        auto* w = new QWidget;
        auto* linha = new QHBoxLayout(w);
        linha->setContentsMargins(0, 0, 0, 0);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        auto* titulo = new RotuloTarvix(ev.titulo.rotulo(lingua_, QLatin1Char('#') + ev.id) + QStringLiteral(" · ") + estado,
            corpoEstilo(14, { .peso = 700 }));
        titulo->setObjectName(QStringLiteral("adm-evento-titulo"));
        col->addWidget(titulo);
        col->addWidget(new RotuloTarvix(ev.inicio + QStringLiteral(" → ") + ev.fim + QStringLiteral(" · ") + ev.criadoPor,
            corpoEstilo(12, { .cor = paleta().apagado })));
        auto* efeitos = new RotuloTarvix(ev.efeitos, corpoEstilo(12, { .cor = paleta().ciano }));
        efeitos->setObjectName(QStringLiteral("adm-evento-efeitos"));
        col->addWidget(efeitos);
        linha->addLayout(col, 1);
        // The end button needs both the permission in the document and a state of "ativo" or
        // "agendado"; an event in another state is shown without it.
        if (r.podeEncerrar && (estado == QLatin1String("ativo") || estado == QLatin1String("agendado"))) {
            // Copied because ev refers into the document passed to montar(), and the press comes
            // after that call has returned.
            const QString id = ev.id;
            auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_encerrar")), .aoTocar = [eu, id] {
                                           if (eu)
                                               soltar(eu->encerrar(id));
                                       },
                .variante = VarianteBotao::perigo });
            b->setObjectName(QStringLiteral("adm-evento-encerrar"));
            linha->addWidget(b);
        }
        auto* painel = new PainelTarvix(w, QMarginsF(10, 8, 10, 8), EstiloPainel { .borda = estado == QLatin1String("ativo") ? paleta().verde : paleta().linha });
        painel->setObjectName(QStringLiteral("adm-evento"));
        l->addWidget(painel);
    }
    // The empty notice takes the stretch itself and fills the area. With cards, a trailing stretch
    // keeps them at the top instead.
    if (n == 0)
        l->addWidget(new EstadoVazio(tx.t(QStringLiteral("adm_sem_eventos")), Gx::calendario), 1);
    else
        l->addStretch(1);
    return new AreaRolavel(dentro);
}

QCoro::Task<> EventosAdmin::encerrar(QString id)
{
    // Claimed before the reason is asked, so a second press while that dialog is open does
    // nothing. The claim then lasts through the send and the reload.
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    QPointer<EventosAdmin> eu(this);
    auto pedido = pedirMotivoAdmin(this);
    const std::optional<QString> motivo = co_await std::move(pedido);
    // No reason means the dialog was left without one, and nothing is sent. The tab may also have
    // gone in the meantime.
    if (!motivo || !eu)
        co_return;
    const Administracao adm = adm_;
    auto envio = enviarAdmin(eu.data(), adm.encerrarEvento(id, *motivo));
    // A send that does not succeed ends here, and the list stays as it was.
    if (!co_await std::move(envio))
        co_return;
    if (eu && eu->carga())
        co_await eu->carga()->recarregar();
}

QCoro::Task<> EventosAdmin::novo(DocumentoEventosAdmin r)
{
    const std::vector<EfeitoEventoAdmin> defs = r.efeitos;
    // The form preselects defs.front(), which is undefined on an empty vector, so without effects
    // no form opens.
    if (defs.empty())
        co_return;
    const int horasMax = r.horasMax;
    const Textos tx(lingua_);
    const QString lingua = lingua_;
    QPointer<EventosAdmin> eu(this);
    const Administracao adm = adm_;
    // Shared by the form's callbacks and separate from ocupado_, so ocupado() on the tab does not
    // report a send made from the form.
    auto ocupado = std::make_shared<OcupadoAdmin>();
    // Captures by value, since the callbacks made inside run long after this call and keep their
    // own copies.
    auto construtor = [=]() -> QWidget* {
        auto f = std::make_shared<FormEvento>();
        f->chave = defs.front().chave;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-evento-form"));
        f->painel = w;
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_evento_novo"))));
        const auto campo = [&](const char* nome, const QString& rotulo, const QString& texto) {
            auto* c = new CampoTarvix({ .decoracao = campoTarvix(rotulo), .texto = texto });
            c->setObjectName(QLatin1String(nome));
            return c;
        };
        f->titulo = campo("adm-evento-nome", tx.t(QStringLiteral("titulo")), {});
        l->addWidget(f->titulo);
        auto* chips = new QWidget;
        auto* fluxo = new LayoutFluxo(8, 6, Qt::AlignLeft, chips);
        fluxo->setContentsMargins(0, 0, 0, 0);
        // Chips carry their selection from construction: a choice rebuilds them.
        auto montarChips = std::make_shared<std::function<void()>>();
        // The function below holds itself weakly. A strong pointer would make a cycle, and neither
        // the function nor the form state would be freed.
        std::weak_ptr<std::function<void()>> fraco = montarChips;
        *montarChips = [f, defs, lingua, fluxo, fraco] {
            esvaziarLayout(fluxo);
            for (const EfeitoEventoAdmin& d : defs) {
                const QString chave = d.chave;
                auto* o = new OpcaoTarvix(d.rotulo.rotulo(lingua, chave), chave == f->chave, [f, chave, fraco] {
                    // The choice is stored at once, so a send before the rebuild already uses the
                    // new effect.
                    f->chave = chave;
                    if (auto m = fraco.lock())
                        QTimer::singleShot(0, [m] {
                            // The panel may be destroyed between the tap and this timer; the
                            // function is empty by then and the rebuild is skipped.
                            if (*m)
                                (*m)();
                        });
                });
                o->setObjectName(QStringLiteral("adm-evento-efeito-") + chave);
                fluxo->addWidget(o);
            }
        };
        (*montarChips)();
        // This connection holds the strong pointer that keeps the function alive while the panel
        // exists. Emptying it on destruction also releases its hold on f.
        QObject::connect(w, &QObject::destroyed, [montarChips] { *montarChips = nullptr; });
        l->addWidget(chips);
        auto* linha = new QHBoxLayout;
        f->valor = campo("adm-evento-valor", tx.t(QStringLiteral("adm_valor")), QStringLiteral("1.5"));
        f->valor->linha()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Starts at 24 hours or at the limit if that is lower: a horasMax of 72 gives 24, and one
        // of 12 gives 12.
        f->horas = campo("adm-evento-horas", tx.t(QStringLiteral("adm_horas"), { { QStringLiteral("n"), QString::number(horasMax) } }), QString::number(std::min(horasMax, 24)));
        f->horas->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
        linha->addWidget(f->valor);
        linha->addWidget(f->horas);
        l->addLayout(linha);
        if (r.multMax) {
            auto* nota = new RotuloTarvix(tx.t(QStringLiteral("adm_teto_gm"), { { QStringLiteral("m"), *r.multMax }, { QStringLiteral("h"), QString::number(horasMax) } }),
                corpoEstilo(12, { .cor = paleta().ouro }));
            nota->setObjectName(QStringLiteral("adm-evento-teto"));
            l->addWidget(nota);
        }
        f->motivo = campo("adm-evento-motivo", tx.t(QStringLiteral("motivo_obrigatorio")), {});
        l->addWidget(f->motivo);
        auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_ligar_agora")), .variante = VarianteBotao::ouro });
        ok->setObjectName(QStringLiteral("adm-evento-ligar"));
        QPointer<BotaoTarvix> pb(ok);
        ok->definirAoTocar([f, pb, ocupado, adm, eu] {
            if (!f->painel || !f->titulo)
                return;
            // The texts are read at the press, before the coroutine starts, so typing during the
            // send does not change the request. They are passed on as typed, with no trimming or
            // number check here.
            NovoEventoAdmin novo { f->titulo->texto(), f->chave, f->valor->texto(), f->horas->texto(), f->motivo->texto() };
            // The lambda captures nothing and takes its state as parameters. Parameters are copied
            // into the coroutine frame, whereas captures would die with the temporary lambda at
            // the end of this statement.
            soltar([](std::shared_ptr<FormEvento> f, QPointer<BotaoTarvix> pb, std::shared_ptr<OcupadoAdmin> ocupado, Administracao adm, QPointer<EventosAdmin> eu, NovoEventoAdmin novo) -> QCoro::Task<> {
                std::optional<OcupadoAdmin::Posse> posse = ocupado->tomar(pb);
                if (!posse)
                    co_return;
                try {
                    auto t = adm.ligarEvento(std::move(novo));
                    co_await std::move(t);
                } catch (const ApiErro&) {
                    // On an error the form stays open with its contents, so the values can be
                    // corrected and sent again.
                    if (f->painel)
                        mostrarErro(f->painel, std::current_exception());
                    co_return;
                }
                // The form closes before the list reloads, so it does not wait for the second
                // request. The panel and the tab are tested apart, as either can be gone without
                // the other.
                if (f->painel)
                    fecharRota(f->painel);
                if (eu && eu->carga())
                    co_await eu->carga()->recarregar();
            }(f, pb, ocupado, adm, eu, std::move(novo)));
        });
        l->addWidget(ok, 0, Qt::AlignRight);
        return w;
    };
    auto t = abrirPainel(this, construtor);
    co_await std::move(t);
}

#include "moc_eventos_admin.cpp"
