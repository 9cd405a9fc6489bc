/*
 * Lists the player's conduct cases and carries an appeal from the button on a case to the service.
 * A loader widget fetches the cases and hands them to a builder, which draws the list anew for
 * each result. An appeal opens a text panel, sends the answer, reloads the list and then has the
 * game state check the conduct again. Button actions run as detached coroutines, so widgets are
 * held by guarded pointers, while the game state is held by plain pointer or reference and must
 * outlive them.
 */
#include "src/telas/entrada/conduta_auto.h"

#include "src/estado/conduta.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/jogo_limpo.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(logConduta, "tarvix.conduta")

void registrarConduta(const QString& linha) { qCInfo(logConduta).noquote() << linha; }

using CarregaConduta = CarregaApi<DocumentoCasosConduta>;

// Closes itself with the appeal text as the panel's result. A text that is too short never leaves
// it: the panel stays open, with the message on the field.
class PainelRecurso : public QWidget {
public:
    explicit PainelRecurso(const Jogo& jogo)
    {
        setObjectName(QStringLiteral("conduta-recurso-painel"));
        const Textos tx(jogo.lingua());
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        col->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("conduta_recurso"))));
        campo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("conduta_explicacao"))), .maxCaracteres = 1000, .linhas = 3 });
        campo_->setObjectName(QStringLiteral("conduta-recurso-campo"));
        col->addWidget(campo_);
        // Looked up now, so the click handler carries only the finished message.
        const QString curta = tx.t(QStringLiteral("jl_just_curta"));
        auto* enviar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("enviar")), .aoTocar = [this, curta] {
                                            const QString texto = campo_->texto().trimmed();
                                            // Counted after trimming, so spaces around a text do
                                            // not help it reach 10 characters.
                                            if (texto.size() < 10) {
                                                campo_->definirErro(curta);
                                                return;
                                            }
                                            fecharRota(this, texto);
                                        } });
        enviar->setObjectName(QStringLiteral("conduta-recurso-enviar"));
        col->addWidget(enviar, 0, Qt::AlignRight);
    }

private:
    CampoTarvix* campo_;
};

// Takes the pointer by value so that it lives in the coroutine's frame. If the list is already
// gone, the task ends without doing anything.
QCoro::Task<> recarregarLista(QPointer<CarregaConduta> c)
{
    if (c)
        co_await c->recarregar();
}

QWidget* painelCaso(const CasoConduta& caso, const Textos& tx, std::function<void()> recorrer)
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(new RotuloTarvix(tx.t(caso.chavePena()), corpoEstilo(15, { .peso = 700 })));
    col->addWidget(new RotuloTarvix(caso.motivo(tx.lingua), corpoEstilo(13.5)));
    if (caso.temAte)
        col->addWidget(new RotuloTarvix(caso.dataAte(), corpoEstilo(12.5, { .cor = paleta().apagado })));
    col->addWidget(new RotuloTarvix(caso.estado, corpoEstilo(12.5, { .cor = paleta().apagado })));
    // The callback is used only for a case that can be appealed; for the others it is dropped and
    // no button appears.
    if (caso.podeRecorrer) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("conduta_recurso")), .aoTocar = std::move(recorrer) });
        b->setObjectName(QStringLiteral("conduta-recorrer"));
        col->addWidget(b, 0, Qt::AlignLeft);
    }
    // The frame around the column is what the caller receives, so the object name is set on it and
    // not on the inner widget.
    auto* p = new PainelTarvix(w, QMarginsF(14, 12, 14, 12));
    p->setObjectName(QStringLiteral("conduta-caso"));
    return p;
}

} // namespace

QCoro::Task<std::optional<QString>> abrirRecursoConduta(QWidget* contexto, Jogo& jogo)
{
    const Jogo* j = &jogo;
    auto p = abrirPainel(contexto, [j] { return new PainelRecurso(*j); });
    const QVariant r = co_await std::move(p);
    // Tells a panel closed without an answer from one that sent text; toString() alone would turn
    // both into a string.
    if (r.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return r.toString();
}

// The case is taken by value because the coroutine outlasts the click, and the reload in its
// middle may replace the row and the data it came from.
QCoro::Task<> recorrerConduta(QPointer<QWidget> contexto, Jogo& jogo, CasoConduta caso, std::function<QCoro::Task<>()> recarregar)
{
    if (!contexto)
        co_return;
    auto painel = abrirRecursoConduta(contexto, jogo);
    const std::optional<QString> texto = co_await std::move(painel);
    // Repeats the panel's minimum next to the sending: 9 characters stop here, 10 go on. The
    // widget is tested again because it may have closed while the panel was open.
    if (!texto || texto->size() < 10 || !contexto)
        co_return;
    try {
        // A local of the coroutine, so the service exists until the try block ends, across the
        // waits inside it.
        ServicoConduta s(jogo);
        auto envio = s.recorrer(caso, *texto);
        co_await std::move(envio);
        // An empty std::function throws when called, so a caller with no list to reload may pass
        // none.
        if (recarregar) {
            auto recarga = recarregar();
            co_await std::move(recarga);
        }
        // Needs only the game state, so it runs even if the widget has gone by now.
        auto revisao = jogo.reverConduta();
        co_await std::move(revisao);
    } catch (const ApiErro& e) {
        // Logged in any case, with the error's code; the message on screen needs a widget that
        // still exists.
        registrarConduta(QStringLiteral("appeal failed: ") + e.codigo);
        if (contexto)
            mostrarErro(contexto, std::make_exception_ptr(e));
    }
}

TelaCondutaAuto::TelaCondutaAuto(Jogo& jogo, bool bloqueante, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("TelaCondutaAuto"));
    const Textos tx(jogo.lingua());
    Jogo* j = &jogo;
    auto* carrega = new CarregaConduta(
        [j]() -> QCoro::Task<DocumentoCasosConduta> {
            // The service is a local of the coroutine, so it stays alive until the cases have
            // arrived.
            ServicoConduta s(*j);
            co_return co_await s.casos();
        },
        [j, bloqueante](CarregaConduta* c, const DocumentoCasosConduta& dados) -> QWidget* {
            // Read from the loader at each build instead of captured, so a reload uses the
            // language in force at that moment.
            const Textos tx = Textos::de(c);
            auto* lista = new QWidget;
            auto* col = new QVBoxLayout(lista);
            col->setSpacing(12);
            col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("conduta_termos")), corpoEstilo(13.5, { .cor = paleta().apagado })));
            QPointer<CarregaConduta> carrega(c);
            // Only the blocking form gets its own ways out: checking again and leaving.
            if (bloqueante) {
                auto* botoes = new QHBoxLayout;
                auto* atualizar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("atualizar")), .aoTocar = [j, carrega] {
                                                       // The lambda is a temporary that is gone when the
                                                       // call returns, while its coroutine runs on. The
                                                       // state and the loader are therefore parameters,
                                                       // which are kept in the frame, and not captures.
                                                       estadoApoio::soltar([](Jogo* j, QPointer<CarregaConduta> c) -> QCoro::Task<> {
                                                           std::exception_ptr e;
                                                           try {
                                                               // The game state is checked first and the list
                                                               // reloaded after it. The loader may disappear during
                                                               // the first wait, so it is tested before the second.
                                                               co_await j->reverConduta();
                                                               if (c)
                                                                   co_await c->recarregar();
                                                           } catch (...) {
                                                               // Takes every exception, not just ApiErro, because
                                                               // the task is detached and no caller awaits it.
                                                               e = std::current_exception();
                                                           }
                                                           if (e && c)
                                                               mostrarErro(c, e);
                                                       }(j, carrega));
                                                   } });
                atualizar->setObjectName(QStringLiteral("conduta-atualizar"));
                botoes->addWidget(atualizar);
                auto* sair = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("sair")), .aoTocar = [j] { estadoApoio::soltar(j->sair()); } });
                sair->setObjectName(QStringLiteral("conduta-sair"));
                botoes->addWidget(sair);
                col->addLayout(botoes);
            }
            for (const CasoConduta& caso : dados.casos) {
                // The case is copied into the handler: dados is only a reference passed to this
                // builder, and the click comes long after it has returned.
                col->addWidget(painelCaso(caso, tx, [j, carrega, caso] {
                    estadoApoio::soltar(recorrerConduta(carrega.data(), *j, caso, [carrega] { return recarregarLista(carrega); }));
                }));
            }
            col->addStretch();
            return new AreaRolavel(lista);
        });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TelaTarvix({ .titulo = tx.t(QStringLiteral("conduta_titulo")), .corpo = carrega, .semMoedas = true }));
}

#include "moc_conduta_auto.cpp"
