/*
 * Shows the promo codes as a list and, when criar_ is set, a form above it; preencher() redraws
 * both from the members and the loaded document. Typing goes straight into the members, while
 * buttons, rows and the type selector change the state and then call preencher(). A save passes
 * through salvar(), which asks for a reason, takes the busy hold, sends, resets the form and
 * reloads the list. Handlers and coroutines hold a QPointer to the tab, because it can be
 * destroyed while they wait.
 */
#include "src/telas/admin/codigos_admin.h"

#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/estado/datas_admin.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>

using estadoApoio::soltar;

namespace {

// The type ids in the order the selector shows them. Each is also the suffix of a codigo_tipo_
// text key, so a new entry needs its text as well.
const char* const tiposRecompensaCodigo[] = { "lumens", "prismas", "heroi", "skin", "avatar", "moldura" };

// Types given as an amount. They show the quantity field; the others choose an item from the
// catalogue.
bool moeda(const QString& tipo) { return tipo == QLatin1String("lumens") || tipo == QLatin1String("prismas"); }

// Joins the reward names in list order. Entries that are not objects are skipped, and an empty
// list gives an empty text.
QString nomesRecompensas(const Textos& tx, const Json& lista)
{
    QStringList r;
    for (const Json& m : lista)
        if (m.is_object())
            r << nomeRecompensa(tx, m);
    return r.join(QStringLiteral(" · "));
}

} // namespace

QString validadeInicialAdmin()
{
    // 2'592'000 seconds are 30 days of 86'400. They count elapsed time, so a daylight saving
    // change within the span shifts the clock hour shown.
    return Relogio::atual().agora().toLocalTime().addSecs(2'592'000).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

CodigosAdmin::CodigosAdmin(Jogo& jogo, bool criar, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
    , criar_(criar)
    , form_ { .validade = validadeInicialAdmin(), .maxTotal = QStringLiteral("100"), .maxConta = QStringLiteral("1") }
{
    setObjectName(QStringLiteral("adm-tab-codigos"));
    const Administracao adm = adm_;
    QPointer<CodigosAdmin> eu(this);
    // The loader gets its own copy of adm, so a request does not read this tab. The builder
    // answers with a blank widget if the tab is gone, because it has to return one.
    auto* c = new CarregaApi<DocumentoCodigosAdmin>(
        [adm]() -> QCoro::Task<DocumentoCodigosAdmin> {
            auto t = adm.codigos();
            co_return co_await std::move(t);
        },
        [eu](CarregaApi<DocumentoCodigosAdmin>*, const DocumentoCodigosAdmin&) -> QWidget* { return eu ? eu->montar() : new QWidget; });
    // carga_ has no value before this line and preencher() reads it, so nothing may rebuild the
    // content earlier.
    carga_ = c;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(c);
}

// The member is a plain QWidget*; the constructor alone sets it, with exactly this type, so a
// static cast is enough.
CarregaApi<DocumentoCodigosAdmin>* CodigosAdmin::carga() const { return static_cast<CarregaApi<DocumentoCodigosAdmin>*>(carga_); }

QWidget* CodigosAdmin::montar()
{
    auto* area = new QWidget;
    // Set before preencher(), which finds the layout to fill through conteudo_ and returns at once
    // when it is null.
    conteudo_ = area;
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 10, 0, 0);
    preencher();
    return area;
}

// Rebuilds the form and the list from the state and the last reply.
void CodigosAdmin::preencher()
{
    // Without content or a reply there is nothing to draw, so callers need not check first.
    if (!conteudo_ || !carga() || !carga()->dados())
        return;
    const DocumentoCodigosAdmin& r = *carga()->dados();
    QLayout* raiz = conteudo_->layout();
    esvaziarLayout(raiz);
    const Textos tx(lingua_);
    const bool salvando = ocupado_.ocupado();
    // Preselects the first catalogue item of the chosen type.
    const QStringList itens = r.itensDoTipo(tipo_);
    // An item still offered is kept; after a change from one catalogue type to another, the old
    // item is not in the new list and the first takes its place. An empty list leaves item_ as it
    // was.
    if (!itens.isEmpty() && !itens.contains(item_))
        item_ = itens.first();
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<CodigosAdmin> eu(this);
    // Each edit is written through valor without a rebuild, and the next preencher() starts from
    // that text. The pointer is kept by the connection, so it must point to a member, not to a
    // local.
    const auto campo = [&](const char* nome, const QString& rotulo, QString* valor, bool ativo) {
        auto* c = new CampoTarvix({ .decoracao = campoTarvix(rotulo), .texto = *valor });
        c->setObjectName(QLatin1String(nome));
        c->setFixedWidth(200);
        c->setEnabled(ativo);
        connect(c, &CampoTarvix::textoMudou, this, [valor](const QString& t) { *valor = t; });
        return c;
    };
    // An inactive button gets an empty handler in place of f, so a tap on it runs nothing from
    // here.
    const auto botao = [&](const char* nome, const char* chave, VarianteBotao v, bool ativo, std::function<void()> f) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QLatin1String(chave)), .aoTocar = ativo ? std::move(f) : std::function<void()>(), .variante = v });
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    if (criar_) {
        if (selecionado_)
            l->addWidget(new TituloSecao(tx.t(QStringLiteral("codigo_editar"))));
        auto* campos = new QWidget;
        auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, campos);
        fluxo->setContentsMargins(0, 0, 0, 0);
        // The code can be typed only for a new entry; with a row selected, the expiry and the
        // limits stay editable but the code is fixed.
        fluxo->addWidget(campo("adm-cod-codigo", tx.t(QStringLiteral("codigo_gerar")), &form_.codigo, !salvando && !selecionado_));
        fluxo->addWidget(campo("adm-cod-validade", tx.t(QStringLiteral("codigo_validade")), &form_.validade, !salvando));
        fluxo->addWidget(campo("adm-cod-max-total", tx.t(QStringLiteral("codigo_max_total")), &form_.maxTotal, !salvando));
        fluxo->addWidget(campo("adm-cod-max-conta", tx.t(QStringLiteral("codigo_max_conta")), &form_.maxConta, !salvando));
        l->addWidget(campos);
        // The same test is passed on by corpo() and salvar(), so the screen and the request agree:
        // a selected code with 0 uses shows this editor, one with 3 uses shows just the names
        // below.
        if (podeMudarRecompensa()) {
            QList<OpcaoValor> tipos;
            for (const char* t : tiposRecompensaCodigo)
                tipos.append({ QString::fromLatin1(t), tx.t(QStringLiteral("codigo_tipo_") + QLatin1String(t)) });
            auto* seletor = new SeletorTarvix({ .valor = tipo_, .opcoes = tipos, .aoMudar = salvando ? std::function<void(const QVariant&)>() : [eu](const QVariant& v) {
                if (eu)
                    eu->escolherTipo(v.toString());
            },
                .titulo = tx.t(QStringLiteral("recompensa")) });
            seletor->setObjectName(QStringLiteral("adm-cod-tipo"));
            l->addWidget(seletor, 0, Qt::AlignLeft);
            // An amount or an item is shown, not both; a catalogue type with no items shows
            // neither.
            if (moeda(tipo_)) {
                CampoTarvix* q = campo("adm-cod-quantidade", tx.t(QStringLiteral("quantidade")), &quantidade_, !salvando);
                q->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
                l->addWidget(q);
            } else if (!itens.isEmpty()) {
                QList<OpcaoValor> opcoes;
                for (const QString& i : itens)
                    opcoes.append({ i, i });
                // No rebuild follows, unlike in escolherTipo(): no other widget here depends on
                // the item.
                auto* item = new SeletorTarvix({ .valor = item_, .opcoes = opcoes, .aoMudar = salvando ? std::function<void(const QVariant&)>() : [eu](const QVariant& v) {
                    if (eu)
                        eu->item_ = v.toString();
                },
                    .titulo = tx.t(QStringLiteral("recompensa")) });
                item->setObjectName(QStringLiteral("adm-cod-item"));
                l->addWidget(item, 0, Qt::AlignLeft);
            }
            auto* linha = new QHBoxLayout;
            linha->setSpacing(8);
            // Appends without merging: two taps with lumens and 100 leave two entries in the list.
            linha->addWidget(botao("adm-cod-adicionar", "codigo_adicionar", VarianteBotao::primario, !salvando, [eu] {
                if (!eu)
                    return;
                eu->form_.recompensas.push_back(recompensaCodigoAdmin(eu->tipo_, eu->quantidade_, eu->item_));
                eu->preencher();
            }));
            linha->addWidget(botao("adm-cod-limpar-recompensa", "codigo_limpar", VarianteBotao::primario, !salvando, [eu] {
                if (!eu)
                    return;
                eu->form_.recompensas = Json::array();
                eu->preencher();
            }));
            linha->addStretch(1);
            l->addLayout(linha);
        }
        auto* nomes = new RotuloTarvix(nomesRecompensas(tx, form_.recompensas), corpoEstilo(12));
        nomes->setObjectName(QStringLiteral("adm-cod-recompensas"));
        l->addWidget(nomes);
        auto* acoes = new QWidget;
        auto* fa = new LayoutFluxo(8, 8, Qt::AlignLeft, acoes);
        fa->setContentsMargins(0, 0, 0, 0);
        // Saving needs at least one reward in the list, so clearing the rewards turns this button
        // off until one is added.
        BotaoTarvix* salvar = botao("adm-cod-salvar", selecionado_ ? "codigo_salvar" : "codigo_criar", VarianteBotao::primario, !salvando && !form_.recompensas.empty(), [eu] {
            if (eu)
                soltar(eu->salvar(false));
        });
        salvar->definirCarregando(salvando);
        fa->addWidget(salvar);
        if (selecionado_) {
            fa->addWidget(botao("adm-cod-cancelar", "cancelar", VarianteBotao::secundario, !salvando, [eu] {
                if (!eu)
                    return;
                eu->limpar();
                eu->preencher();
            }));
            fa->addWidget(botao("adm-cod-encerrar", "codigo_encerrar", VarianteBotao::perigo, !salvando, [eu] {
                if (eu)
                    soltar(eu->salvar(true));
            }));
        }
        l->addWidget(acoes);
    }
    // Rows can be tapped only with the right to create, with no save running and when the reply
    // itself allows editing.
    const bool tocavel = criar_ && !salvando && r.podeEditar;
    for (const CodigoAdmin& c : r.codigos) {
        const QString titulo = c.codigo + QStringLiteral(" · ") + c.usos + QLatin1Char('/') + c.maxTotal;
        const QString sub = c.validade + QStringLiteral(" · ") + nomesRecompensas(tx, c.recompensa);
        // The handler captures a copy of c, since a reload can replace the document that r refers
        // to.
        auto* linha = new LinhaTarvix({ .titulo = titulo,
            .subtitulo = sub,
            .aoTocar = tocavel ? std::function<void()>([eu, c] {
                if (!eu)
                    return;
                eu->selecionar(c);
                eu->preencher();
            })
                               : std::function<void()>(),
            .selecionada = selecionado_ && selecionado_->id == c.id });
        linha->setObjectName(QStringLiteral("adm-cod-linha"));
        l->addWidget(linha);
    }
    l->addStretch(1);
    raiz->addWidget(new AreaRolavel(dentro));
}

void CodigosAdmin::escolherTipo(const QString& tipo)
{
    tipo_ = tipo;
    preencher();
}

// Changes the state only and replaces whatever was typed in the form; the caller must run
// preencher() afterwards.
void CodigosAdmin::selecionar(const CodigoAdmin& c)
{
    selecionado_ = c;
    form_ = { .codigo = c.codigo, .validade = c.validade, .maxTotal = c.maxTotal, .maxConta = c.maxConta, .recompensas = c.recompensa };
}

// Goes back to the constructor's form values. The chosen type, amount and item are kept for the
// next code.
void CodigosAdmin::limpar()
{
    selecionado_.reset();
    form_ = { .validade = validadeInicialAdmin(), .maxTotal = QStringLiteral("100"), .maxConta = QStringLiteral("1") };
}

Json CodigosAdmin::corpo(bool encerrar) const
{
    // Ending a code sends this flag alone, so unsaved edits in the form do not go with it.
    if (encerrar)
        return Json { { "encerrar", true } };
    return corpoCodigoAdmin(form_, !selecionado_, podeMudarRecompensa());
}

QCoro::Task<> CodigosAdmin::salvar(bool encerrar)
{
    // Avoids opening the reason dialog during a save. The hold is taken only after the dialogs,
    // where tomar() decides again.
    if (ocupado_.ocupado())
        co_return;
    QPointer<CodigosAdmin> eu(this);
    auto pedido = motivoAdminFoto(this);
    const std::optional<QString> motivo = co_await std::move(pedido);
    if (!motivo || !eu)
        co_return;
    // No id means that a new code is created. The copy also tells the steps after the request
    // which case it was, without reading selecionado_ again.
    const std::optional<QString> id = selecionado_ ? std::optional<QString>(selecionado_->idTexto) : std::nullopt;
    if (encerrar) {
        const Textos tx(lingua_);
        auto pergunta = confirmar(this, tx.t(QStringLiteral("codigo_encerrar_x"), { { QStringLiteral("codigo"), form_.codigo } }), tx.t(QStringLiteral("codigo_encerrar")), { .perigo = true });
        const bool sim = co_await std::move(pergunta);
        // The id is tested as well because the end request below dereferences it.
        if (!sim || !eu || !id)
            co_return;
    }
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    // Must follow tomar(): the rebuild reads ocupado_ to turn the controls off and show the button
    // as loading.
    preencher();
    // A copy in the coroutine's frame stays valid if the tab is destroyed during the request.
    const Administracao adm = adm_;
    try {
        auto t = encerrar ? adm.encerrarCodigo(*id, *motivo) : id ? adm.editarCodigo(*id, form_, podeMudarRecompensa(), *motivo) : adm.criarCodigo(form_, *motivo);
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (eu) {
            mostrarErro(eu, std::current_exception());
            // Released before the rebuild, or preencher() would still see a save running and draw
            // the form disabled. The typed values remain for another try.
            posse.reset();
            eu->preencher();
        }
        co_return;
    }
    if (!eu)
        co_return;
    // An edit or an end leaves editing mode. After a creation the code, expiry and limits stay in
    // the form and only the rewards are emptied, which turns the save button off.
    if (id)
        limpar();
    else
        form_.recompensas = Json::array();
    posse.reset();
    // Draws the reset form over the old list at once; the reload then brings the changed codes.
    preencher();
    if (CarregaApi<DocumentoCodigosAdmin>* c = carga())
        co_await c->recarregar();
}

#include "moc_codigos_admin.cpp"
