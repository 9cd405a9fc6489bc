/*
 * Lists the scheduled live events for staff and, where the loaded document allows editing, lets
 * them create, change or end one. AgendaAdmin loads the document, builds the list and opens the
 * editor or the end sheet in a panel; either closes with true once its request succeeds, which
 * makes the tab show a toast and reload. The editor works in two steps: a preview sends the event
 * built from the fields and keeps the event that comes back, then apply sends that kept event with
 * a reason. Both sheets send through mudarAgendaVista, which holds their busy flag, and the
 * coroutines check a QPointer after waiting because a panel may close while a request runs.
 */
#include "src/telas/admin/agenda_admin.h"

#include "plataforma/data_hora.h"
#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/estado/datas_admin.h"
#include "src/telas/admin/pecas_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>

#include <cmath>

using estadoApoio::soltar;

namespace {

// Each code is the map key of a title and a text field, the end of their object names and, in
// capitals, part of their labels.
const char* const linguasAgenda[] = { "pt", "en", "ja" };
// The values an effect's operation can take; each needs a text under "agenda_op_" plus the value,
// such as agenda_op_mult.
const char* const operacoesAgenda[] = { "mult", "soma", "valor" };
// Limits only how many events the tab draws; the loaded document keeps the rest.
constexpr int maxEventosAgenda = 200;

// Kinds without a text of their own show as they came.
QString rotuloSegmentoAgenda(const Textos& tx, const QString& tipo)
{
    // The key is looked up before it is translated, so a kind the catalogue adds later still gets
    // a readable option: its raw name.
    const QString chave = QStringLiteral("agenda_") + tipo;
    return Textos::tem(chave) ? tx.t(chave) : tipo;
}

// The audience kinds that need a value beside them. For other kinds the editor hides the value
// field, so a new kind that takes one must be added here.
bool comValorAgenda(const QString& tipo)
{
    return tipo == QLatin1String("contas") || tipo == QLatin1String("plataforma") || tipo == QLatin1String("pais") || tipo == QLatin1String("novatos");
}

QString rotuloValorAgenda(const Textos& tx, const QString& tipo)
{
    // The "_ids" ending belongs to the second branch only: novatos gives agenda_novatos_dias,
    // while pais gives agenda_pais_ids.
    return tx.t(tipo == QLatin1String("novatos") ? QStringLiteral("agenda_novatos_dias") : QStringLiteral("agenda_") + tipo + QStringLiteral("_ids"));
}

QString periodoAgenda(const EventoAgenda& ev) { return dataLocalAdmin(ev.inicio) + QStringLiteral(" – ") + dataLocalAdmin(ev.fim); }

BotaoTarvix* botaoAgenda(const QString& rotulo, VarianteBotao variante, const char* nome, std::function<void()> acao)
{
    auto* b = new BotaoTarvix({ .rotulo = rotulo, .aoTocar = std::move(acao), .variante = variante });
    b->setObjectName(QLatin1String(nome));
    return b;
}

// One agenda change under a view's busy flag: set for its time, released while the view lives,
// also after a failure. A refusal shows on the view and gives false; other failures pass on.
QCoro::Task<bool> mudarAgendaVista(QPointer<QWidget> vista, std::function<void(bool)> ocupar, std::function<QCoro::Task<>()> pedido)
{
    // Needs no check of the view: the task starts at once in the caller, so nothing has been
    // awaited yet. The later calls come after a wait, and since the callbacks passed in hold a
    // bare pointer to the view, they may run only while `vista` is set.
    ocupar(true);
    try {
        // `pedido` is a parameter, so it lives in this coroutine's frame with all it captured
        // until the request ends, even if the view that asked is gone.
        auto t = pedido();
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (vista) {
            ocupar(false);
            // Must stay inside the handler: std::current_exception() gives null once the handler
            // is left.
            mostrarErro(vista, std::current_exception());
        }
        co_return false;
    } catch (...) {
        if (vista)
            ocupar(false);
        throw;
    }
    if (vista)
        ocupar(false);
    co_return true;
}

// A preview's validated event into `destino`, which outlives the view that asked.
QCoro::Task<> previaEm(QCoro::Task<std::optional<EventoAgenda>> pedido, std::shared_ptr<std::optional<EventoAgenda>> destino)
{
    *destino = co_await std::move(pedido);
}

} // namespace

// ---- the editor

EditorAgendaAdmin::EditorAgendaAdmin(Administracao adm, QString lingua, CatalogoAgenda cat, std::optional<EventoAgenda> guardado, QDateTime agora, QWidget* pai)
    : QWidget(pai)
    , adm_(adm)
    , lingua_(std::move(lingua))
    , cat_(std::move(cat))
    , guardado_(std::move(guardado))
{
    setObjectName(QStringLiteral("adm-agenda-editor"));
    const Textos tx(lingua_);
    // guardado_ is already set by the initialiser list, so guardadoJson() gives the stored event
    // here, or a null Json for a new one.
    const FormAgenda f = formAgendaAdmin(cat_, guardadoJson(), agora);
    // The segment and the operations are kept in members rather than read from their selectors;
    // form() takes them from here.
    segmento_ = f.segmento;
    operacoes_ = f.operacoes;
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->setSpacing(8);
    fora->addWidget(new CabecalhoPainel(tx.t(guardado_ ? QStringLiteral("agenda_editar") : QStringLiteral("adm_evento_novo"))));
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 6, 0);
    l->setSpacing(8);

    // Builds one text field and enters it in campos_, which is what atualizar() disables during a
    // request. The starting text goes in before the signal is connected, so filling the form
    // cannot call alterou() while the buttons it refreshes do not exist yet. With mudaEvento false
    // the field leaves the preview alone.
    const auto campo = [&](const QString& nome, const QString& rotulo, const QString& texto, Qt::InputMethodHints teclado = Qt::ImhNone, bool mudaEvento = true) {
        auto* c = new CampoTarvix({ .decoracao = campoTarvix(rotulo), .texto = texto });
        c->setObjectName(nome);
        c->linha()->setInputMethodHints(teclado);
        campos_ << c;
        if (mudaEvento)
            connect(c, &CampoTarvix::textoMudou, this, [this] { alterou(); });
        return c;
    };
    for (const char* lg : linguasAgenda) {
        const QString codigo = QLatin1String(lg);
        // value() gives an empty string for a language the event lacks, so the three pairs of
        // fields are there in any case.
        titulos_[codigo] = campo(QStringLiteral("adm-agenda-titulo-") + codigo, tx.t(QStringLiteral("titulo")) + QStringLiteral(" · ") + codigo.toUpper(), f.titulos.value(codigo));
        l->addWidget(titulos_[codigo]);
        textos_[codigo] = campo(QStringLiteral("adm-agenda-texto-") + codigo, tx.t(QStringLiteral("adm_texto")) + QStringLiteral(" · ") + codigo.toUpper(), f.textos.value(codigo));
        l->addWidget(textos_[codigo]);
    }
    auto* datas = new QHBoxLayout;
    inicio_ = campo(QStringLiteral("adm-agenda-inicio"), tx.t(QStringLiteral("agenda_inicio")), f.inicio);
    fim_ = campo(QStringLiteral("adm-agenda-fim"), tx.t(QStringLiteral("agenda_fim")), f.fim);
    for (CampoTarvix* c : { inicio_, fim_ }) {
        // The decoration is copied, changed and put back whole, which keeps the label set by
        // campo().
        DecoracaoCampo d = c->decoracao();
        d.dica = QStringLiteral("YYYY-MM-DD HH:mm");
        c->definirDecoracao(d);
        datas->addWidget(c);
    }
    // A running event has started: only its end can move.
    inicio_->linha()->setReadOnly(guardado_ && guardado_->ativo());
    l->addLayout(datas);
    imagem_ = campo(QStringLiteral("adm-agenda-imagem"), tx.t(QStringLiteral("agenda_imagem")), f.imagem, Qt::ImhUrlCharactersOnly);
    l->addWidget(imagem_);

    l->addWidget(new TituloSecao(tx.t(QStringLiteral("agenda_publico"))));
    QStringList tipos = cat_.segmentos;
    // A stored event may carry a segment the catalogue does not list. It is added so the selector
    // has an option for the current value.
    if (!tipos.contains(segmento_))
        tipos << segmento_;
    QList<OpcaoValor> opcoes;
    for (const QString& t : tipos)
        opcoes.append({ t, rotuloSegmentoAgenda(tx, t) });
    QPointer<EditorAgendaAdmin> eu(this);
    seletorSegmento_ = new SeletorTarvix({ .valor = segmento_, .opcoes = opcoes, .aoMudar = [eu](const QVariant& v) {
                                              if (eu)
                                                  eu->escolherSegmento(v.toString());
                                          },
        .titulo = tx.t(QStringLiteral("agenda_publico")) });
    seletorSegmento_->setObjectName(QStringLiteral("adm-agenda-segmento"));
    l->addWidget(seletorSegmento_, 0, Qt::AlignLeft);
    // Created for every kind, also those without a value; atualizarSegmento() then shows or hides
    // it.
    segValor_ = campo(QStringLiteral("adm-agenda-seg-valor"), rotuloValorAgenda(tx, segmento_), f.segValor);
    l->addWidget(segValor_);

    // An optional section behind a chip; opening or closing it leaves the preview standing.
    const auto secao = [&](const QString& nome, const QString& rotulo) {
        auto* corpo = new QWidget;
        corpo->setObjectName(nome + QStringLiteral("-secao"));
        auto* lc = new QVBoxLayout(corpo);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->setSpacing(6);
        // Sections start closed even when the stored event has effects or gifts. form() reads the
        // fields whether they show or not, so a closed section still sends its values.
        corpo->hide();
        QPointer<QWidget> pc(corpo);
        auto* chip = new OpcaoTarvix(rotulo, false, {});
        QPointer<OpcaoTarvix> pchip(chip);
        // The callback is set after construction because it needs a pointer to its own chip.
        chip->definirAoTocar([pc, pchip] {
            if (!pc || !pchip)
                return;
            // isVisible() also depends on the parents, but a tap on the chip means the form is on
            // screen, so here it tells the state of the section itself. The first tap finds it
            // false, shows the body and then marks the chip as selected from the new state.
            pc->setVisible(!pc->isVisible());
            pchip->definirSelecionado(pc->isVisible());
            pchip->update();
        });
        chip->setObjectName(nome);
        l->addWidget(chip, 0, Qt::AlignLeft);
        l->addWidget(corpo);
        return lc;
    };
    if (!cat_.efeitos.isEmpty()) {
        QVBoxLayout* lc = secao(QStringLiteral("adm-agenda-efeitos"), tx.t(QStringLiteral("agenda_efeitos")));
        QList<OpcaoValor> ops;
        for (const char* op : operacoesAgenda)
            ops.append({ QString::fromLatin1(op), tx.t(QStringLiteral("agenda_op_") + QLatin1String(op)) });
        for (const CatalogoAgenda::Efeito& e : cat_.efeitos) {
            const QString chave = e.chave;
            auto* linha = new QHBoxLayout;
            CampoTarvix* c = campo(QStringLiteral("adm-agenda-efeito-") + chave, e.rotulo.em(lingua_), f.efeitos.value(chave), Qt::ImhFormattedNumbersOnly);
            efeitos_[chave] = c;
            linha->addWidget(c, 1);
            auto* s = new SeletorTarvix({ .valor = operacoes_.value(chave), .opcoes = ops, .aoMudar = [eu, chave](const QVariant& v) {
                                             // Operation selectors are not in campos_ and so are
                                             // not disabled during a request; this check keeps the
                                             // change out of operacoes_ meanwhile.
                                             if (!eu || eu->ocupado_)
                                                 return;
                                             eu->operacoes_[chave] = v.toString();
                                             eu->alterou();
                                         },
                .compacto = true });
            s->setObjectName(QStringLiteral("adm-agenda-op-") + chave);
            // Each effect must enter both efeitos_ and seletoresOp_ under the same key. alterou()
            // walks the first and indexes the second, and a missing key would insert a null
            // pointer there and then use it.
            seletoresOp_[chave] = s;
            linha->addWidget(s, 0, Qt::AlignBottom);
            lc->addLayout(linha);
        }
    }
    if (!cat_.recursos.isEmpty()) {
        QVBoxLayout* lc = secao(QStringLiteral("adm-agenda-presente"), tx.t(QStringLiteral("agenda_presente")));
        for (const CatalogoAgenda::Recurso& r : cat_.recursos) {
            // The label shows the range from the catalogue. The amount stays plain text here;
            // eventoAgendaAdmin takes it with the rest of the form when a preview is asked for.
            CampoTarvix* c = campo(QStringLiteral("adm-agenda-qtd-") + r.chave, r.rotulo.em(lingua_) + QStringLiteral(" (0–") + r.max + QLatin1Char(')'),
                f.quantidades.value(r.chave), Qt::ImhDigitsOnly);
            quantidades_[r.chave] = c;
            lc->addWidget(c);
        }
    }
    // The reason is not part of the event, so typing it must not void the preview. It is left out
    // of alterou() and only refreshes the buttons.
    motivo_ = campo(QStringLiteral("adm-agenda-motivo"), tx.t(QStringLiteral("motivo_obrigatorio")), {}, Qt::ImhNone, false);
    connect(motivo_, &CampoTarvix::textoMudou, this, [this] { atualizar(); });
    l->addWidget(motivo_);

    validadaTexto_ = new RotuloTarvix({}, corpoEstilo(13, { .cor = paleta().verde, .peso = 600 }));
    validadaTexto_->setObjectName(QStringLiteral("adm-agenda-validada-texto"));
    validada_ = new PainelTarvix(validadaTexto_, QMarginsF(10, 8, 10, 8), EstiloPainel { .borda = paleta().verde });
    validada_->setObjectName(QStringLiteral("adm-agenda-validada"));
    l->addWidget(validada_);
    l->addStretch(1);
    fora->addWidget(new AreaRolavel(dentro), 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    previa_ = botaoAgenda(tx.t(QStringLiteral("adm_previa")), VarianteBotao::secundario, "adm-agenda-previa", [eu] {
        if (eu)
            soltar(eu->enviar(false));
    });
    aplicar_ = botaoAgenda(tx.t(QStringLiteral("agenda_aplicar")), VarianteBotao::ouro, "adm-agenda-aplicar", [eu] {
        if (eu)
            soltar(eu->enviar(true));
    });
    botoes->addWidget(previa_);
    botoes->addWidget(aplicar_);
    fora->addLayout(botoes);
    // The form scrolls inside a panel that fits the smallest window.
    setFixedHeight(560);
    // The first refresh waits until here because atualizar() touches both buttons, the reason and
    // the preview panel, which must all exist.
    atualizarSegmento();
    for (const auto& [chave, c] : efeitos_.asKeyValueRange())
        seletoresOp_[chave]->setVisible(!c->texto().trimmed().isEmpty());
    atualizar();
}

// The fields go with the editor; a send still running finds it gone through its guard.
EditorAgendaAdmin::~EditorAgendaAdmin() = default;

// Takes the raw, untrimmed text of all event fields, hidden ones included. An operation stays in
// the result even when its effect is blank.
FormAgenda EditorAgendaAdmin::form() const
{
    FormAgenda f;
    for (const auto& [k, c] : titulos_.asKeyValueRange())
        f.titulos[k] = c->texto();
    for (const auto& [k, c] : textos_.asKeyValueRange())
        f.textos[k] = c->texto();
    f.inicio = inicio_->texto();
    f.fim = fim_->texto();
    f.imagem = imagem_->texto();
    f.segmento = segmento_;
    f.segValor = segValor_->texto();
    for (const auto& [k, c] : efeitos_.asKeyValueRange())
        f.efeitos[k] = c->texto();
    f.operacoes = operacoes_;
    for (const auto& [k, c] : quantidades_.asKeyValueRange())
        f.quantidades[k] = c->texto();
    return f;
}

void EditorAgendaAdmin::alterou()
{
    // Apply sends the previewed event, never the fields: any edit voids the preview.
    validado_.reset();
    // The operation matters only next to an amount: typing "2" in an effect shows its selector,
    // and clearing the field or leaving only spaces hides it again.
    for (const auto& [chave, c] : efeitos_.asKeyValueRange())
        seletoresOp_[chave]->setVisible(!c->texto().trimmed().isEmpty());
    atualizar();
}

void EditorAgendaAdmin::escolherSegmento(const QString& tipo)
{
    // The segment selector stays active during a request, so the change is turned away here;
    // otherwise the form could differ from the event being previewed.
    if (ocupado_)
        return;
    segmento_ = tipo;
    seletorSegmento_->definirValor(tipo);
    // A value means something else for each kind, so it never carries over: account ids must not
    // turn into countries. novatos starts at 7 days, other kinds start empty.
    segValor_->definirTexto(tipo == QLatin1String("novatos") ? QStringLiteral("7") : QString());
    atualizarSegmento();
    // Called outright so the preview is dropped even if the value text did not change, as when
    // going from contas with an empty value to pais.
    alterou();
}

void EditorAgendaAdmin::atualizarSegmento()
{
    const Textos tx(lingua_);
    segValor_->setVisible(comValorAgenda(segmento_));
    DecoracaoCampo d = segValor_->decoracao();
    d.rotulo = rotuloValorAgenda(tx, segmento_);
    segValor_->definirDecoracao(d);
}

// Derives the state of the widgets from ocupado_, validado_ and the reason. Call it after changing
// any of them.
void EditorAgendaAdmin::atualizar()
{
    for (CampoTarvix* c : campos_)
        c->setEnabled(!ocupado_);
    previa_->definirCarregando(ocupado_);
    aplicar_->definirCarregando(ocupado_);
    // Apply needs an idle editor, a standing preview and four characters of reason after trimming:
    // " abc " counts as 3 and keeps it off, "abcd" turns it on.
    aplicar_->setEnabled(!ocupado_ && validado_ && motivo_->texto().trimmed().size() >= 4);
    previa_->setEnabled(!ocupado_);
    validada_->setVisible(validado_.has_value());
    if (validado_) {
        const Textos tx(lingua_);
        validadaTexto_->definirTexto(tx.t(QStringLiteral("agenda_validada")) + QLatin1Char('\n') + validado_->titulo.em(lingua_)
            + QStringLiteral(" · ") + periodoAgenda(*validado_));
    }
}

// Sends the preview (false) or the change itself (true). A preview needs no reason. After a
// refusal the editor stays open with its fields and any earlier preview as they were.
QCoro::Task<> EditorAgendaAdmin::enviar(bool aplicar)
{
    if (ocupado_)
        co_return;
    const Textos tx(lingua_);
    // Apply takes the JSON of the previewed event and does not look at the fields; preview builds
    // it from them. Both ways can give nothing, either for lack of a preview or because the form
    // makes no event, and both end in the same toast.
    const std::optional<Json> evento = aplicar ? (validado_ ? std::optional(validado_->guardado) : std::nullopt) : eventoAgendaAdmin(form(), cat_, guardadoJson());
    if (!evento) {
        toast(this, tx.t(QStringLiteral("agenda_dados_invalidos")), true);
        co_return;
    }
    const QString motivo = motivo_->texto().trimmed();
    if (aplicar && motivo.size() < 4)
        co_return;
    // The request captures copies of what it needs, so it can finish after the editor is
    // destroyed.
    const Administracao adm = adm_;
    // A new event has no id yet, so a default Json goes in its place.
    const Json id = guardado_ ? guardado_->id : Json();
    // The answer lands in shared storage, not in a member, because the editor may be gone when it
    // arrives.
    auto validado = std::make_shared<std::optional<EventoAgenda>>();
    std::function<QCoro::Task<>()> pedido;
    if (aplicar)
        pedido = [adm, id, evento, motivo] { return adm.aplicarAgenda(id, *evento, motivo); };
    else
        pedido = [adm, id, evento, validado] { return previaEm(adm.previaAgenda(id, *evento), validado); };
    QPointer<EditorAgendaAdmin> eu(this);
    auto t = mudarAgendaVista(
        this, [this](bool o) { ocupado_ = o; atualizar(); }, std::move(pedido));
    const bool ok = co_await std::move(t);
    if (!ok || !eu)
        co_return;
    if (aplicar) {
        fecharRota(eu, true);
        co_return;
    }
    // The busy flag was already released, with a refresh that still saw the old preview, so
    // atualizar() has to run again after this. If the answer held no event, validado_ becomes
    // empty and apply stays off.
    eu->validado_ = std::move(*validado);
    eu->atualizar();
}

Json EditorAgendaAdmin::guardadoJson() const { return guardado_ ? guardado_->guardado : Json(); }

// ---- the end sheet

EncerrarAgendaAdmin::EncerrarAgendaAdmin(Administracao adm, QString lingua, EventoAgenda evento, QWidget* pai)
    : QWidget(pai)
    , adm_(adm)
    , lingua_(std::move(lingua))
    , evento_(std::move(evento))
{
    setObjectName(QStringLiteral("adm-agenda-encerrar-folha"));
    const Textos tx(lingua_);
    auto* l = new QVBoxLayout(this);
    l->setSpacing(10);
    l->addWidget(new CabecalhoPainel(evento_.titulo.em(lingua_)));
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("agenda_encerrar_confirmar")), corpoEstilo(13, { .cor = paleta().apagado })));
    motivo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))) });
    motivo_->setObjectName(QStringLiteral("adm-agenda-encerrar-motivo"));
    connect(motivo_, &CampoTarvix::textoMudou, this, [this] { atualizar(); });
    l->addWidget(motivo_);
    QPointer<EncerrarAgendaAdmin> eu(this);
    botao_ = botaoAgenda(tx.t(QStringLiteral("adm_encerrar")), VarianteBotao::perigo, "adm-agenda-encerrar-confirmar", [eu] {
        if (eu)
            soltar(eu->encerrar());
    });
    l->addWidget(botao_, 0, Qt::AlignRight);
    atualizar();
}

// Same rule as the editor's apply button: at least four characters after trimming, and no request
// running.
void EncerrarAgendaAdmin::atualizar()
{
    motivo_->setEnabled(!ocupado_);
    botao_->definirCarregando(ocupado_);
    botao_->setEnabled(!ocupado_ && motivo_->texto().trimmed().size() >= 4);
}

QCoro::Task<> EncerrarAgendaAdmin::encerrar()
{
    const QString motivo = motivo_->texto().trimmed();
    // Repeats the button's conditions, so a second call during a request, or one with a short
    // reason, sends nothing.
    if (ocupado_ || motivo.size() < 4)
        co_return;
    QPointer<EncerrarAgendaAdmin> eu(this);
    const Administracao adm = adm_;
    const Json id = evento_.id;
    auto t = mudarAgendaVista(
        this, [this](bool o) { ocupado_ = o; atualizar(); }, [adm, id, motivo] { return adm.encerrarAgenda(id, motivo); });
    const bool ok = co_await std::move(t);
    // On a refusal the sheet stays open with the typed reason, ready for another try.
    if (ok && eu)
        fecharRota(eu, true);
}

// ---- the tab

AgendaAdmin::AgendaAdmin(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
{
    setObjectName(QStringLiteral("adm-tab-agenda_liveops"));
    const Administracao adm = adm_;
    // The loader captures its own copy of the API handle; montar() builds the content from each
    // loaded document.
    carga_ = cargaAdmin(
        this, [adm] { return adm.agenda(); }, [this](const DocumentoAgenda& r) { return montar(r); });
}

QWidget* AgendaAdmin::montar(const DocumentoAgenda& r)
{
    const Textos tx(lingua_);
    const bool editar = r.podeEditar;
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<AgendaAdmin> eu(this);
    if (editar) {
        // The catalogue is copied into the callback because `r` is only a reference and the button
        // can be tapped long after montar() returns.
        auto* novo = botaoAgenda(tx.t(QStringLiteral("adm_evento_novo")), VarianteBotao::ouro, "adm-agenda-novo", [eu, cat = r.catalogo] {
            if (eu)
                soltar(eu->editar(cat, std::nullopt));
        });
        l->addWidget(novo, 0, Qt::AlignRight);
    } else {
        auto* aviso = new RotuloTarvix(tx.t(QStringLiteral("agenda_so_leitura")), corpoEstilo(12.5, { .cor = paleta().apagado }));
        aviso->setObjectName(QStringLiteral("adm-agenda-so-leitura"));
        l->addWidget(aviso);
    }
    int n = 0;
    for (const EventoAgenda& ev : r.eventos) {
        // With 201 events the last pass raises n to 201 and leaves the loop with 200 drawn. n
        // stays 0 only for an empty list, which the check after the loop relies on.
        if (++n > maxEventosAgenda)
            break;
        const QString estado = ev.estado;
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(3);
        auto* titulo = new RotuloTarvix(ev.titulo.em(lingua_), corpoEstilo(14, { .cor = paleta().ciano, .peso = 700 }));
        titulo->setObjectName(QStringLiteral("adm-agenda-titulo"));
        col->addWidget(titulo);
        auto* periodo = new RotuloTarvix(periodoAgenda(ev), corpoEstilo(12, { .cor = paleta().apagado }));
        periodo->setObjectName(QStringLiteral("adm-agenda-periodo"));
        col->addWidget(periodo);
        // A state without a text of its own shows as it came, as with the segment kinds.
        const QString chaveEstado = QStringLiteral("agenda_estado_") + estado;
        auto* rotuloEstado = new RotuloTarvix(Textos::tem(chaveEstado) ? tx.t(chaveEstado) : estado, corpoEstilo(12, { .peso = 700 }));
        rotuloEstado->setObjectName(QStringLiteral("adm-agenda-estado"));
        col->addWidget(rotuloEstado);
        col->addWidget(new RotuloTarvix(ev.texto.em(lingua_), corpoEstilo(12.5)));
        const bool ativo = estado == QLatin1String("ativo");
        // Only running and scheduled events can be changed or ended; any other state gets no
        // buttons, even for staff who may edit.
        if (editar && (ativo || estado == QLatin1String("agendado"))) {
            auto* botoes = new QHBoxLayout;
            botoes->addStretch(1);
            auto* b = botaoAgenda(tx.t(QStringLiteral("agenda_editar")), VarianteBotao::secundario, "adm-agenda-editar", [eu, cat = r.catalogo, ev] {
                if (eu)
                    soltar(eu->editar(cat, ev));
            });
            botoes->addWidget(b);
            auto* fim = botaoAgenda(tx.t(QStringLiteral("adm_encerrar")), VarianteBotao::perigo, "adm-agenda-encerrar", [eu, ev] {
                if (eu)
                    soltar(eu->encerrar(ev));
            });
            botoes->addWidget(fim);
            col->addLayout(botoes);
        }
        auto* painel = new PainelTarvix(w, QMarginsF(10, 8, 10, 8), EstiloPainel { .borda = ativo ? paleta().verde : paleta().linha });
        painel->setObjectName(QStringLiteral("adm-agenda-evento"));
        painel->setProperty("borda", ativo ? paleta().verde : paleta().linha);
        l->addWidget(painel);
    }
    if (n == 0)
        l->addWidget(new EstadoVazio(tx.t(QStringLiteral("adm_sem_eventos")), Gx::calendario), 1);
    else
        l->addStretch(1);
    return new AreaRolavel(dentro);
}

QCoro::Task<> AgendaAdmin::editar(CatalogoAgenda cat, std::optional<EventoAgenda> evento)
{
    const Administracao adm = adm_;
    const QString lingua = lingua_;
    // The time is read once, before the panel opens, and handed to the editor, which uses it to
    // fill the starting form.
    const QDateTime agora = Relogio::atual().agora();
    // The members are copied to locals first because [=] would capture `this` if a member were
    // named here. As written, the builder holds only values and does not depend on the tab.
    std::function<QWidget*()> construtor = [=]() -> QWidget* { return new EditorAgendaAdmin(adm, lingua, cat, evento, agora); };
    auto t = emPainel(std::move(construtor), 680);
    co_await std::move(t);
}

QCoro::Task<> AgendaAdmin::encerrar(EventoAgenda evento)
{
    const Administracao adm = adm_;
    const QString lingua = lingua_;
    std::function<QWidget*()> construtor = [=]() -> QWidget* { return new EncerrarAgendaAdmin(adm, lingua, evento); };
    auto t = emPainel(std::move(construtor), 500);
    co_await std::move(t);
}

// Shared end of both flows: opens the panel, waits for it to close and refreshes the tab if
// something changed.
QCoro::Task<> AgendaAdmin::emPainel(std::function<QWidget*()> construtor, int largura)
{
    const QString lingua = lingua_;
    QPointer<AgendaAdmin> eu(this);
    auto t = abrirPainel(this, std::move(construtor), { .largura = double(largura) });
    const QVariant r = co_await std::move(t);
    // The sheets pass true to fecharRota only after a successful request. Any other result, such
    // as a panel dismissed without a change, ends here with no toast and no reload.
    if (!eu || r != QVariant(true))
        co_return;
    toast(eu, Textos(lingua).t(QStringLiteral("agenda_feito")));
    if (eu->carga()) {
        // The list still shows the events from before the change; reloading fetches the document
        // again so that it shows the new state.
        auto recarga = eu->carga()->recarregar();
        co_await std::move(recarga);
    }
}

#include "moc_agenda_admin.cpp"
