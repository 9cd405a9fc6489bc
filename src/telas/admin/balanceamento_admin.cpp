/*
 * Lists the balance parameters by group and opens a sheet where one of them can be moved,
 * previewed and saved with a reason. A tap on a row creates a fresh FolhaBal, which the sheet's
 * callbacks and the coroutines share; they change its state and then call atualizar to bring the
 * widgets in line. When the reply sets contrato, a save also needs a preview with a revision and,
 * if that preview asks for it, a confirmation. Moving the slider discards both. After a save the
 * sheet closes and the tab reloads, so the rows show the server's values.
 */
#include "src/telas/admin/balanceamento_admin.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/telas/admin/historico_liveops_admin.h"
#include "src/telas/admin/pecas_admin.h"
#include "src/telas/admin/tela_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>

#include <cmath>

using estadoApoio::soltar;

namespace {

// Twelve significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3", not
// "0.30000000000000004".
QString numeroBal(double v) { return QString::number(v, 'g', 12); }
// A bound written as a decimal: 1 gives "1.0".
QString decimalBal(double v)
{
    // The exponent test matters for large bounds: 1e12 is written "1e+12" and must not become
    // "1e+12.0". A value such as 0.25 already has its point and passes unchanged.
    QString t = numeroBal(v);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}

// State of one open sheet, shared through a shared_ptr so that a request still in flight can
// finish after the sheet closes. The widgets are held as QPointers because Qt owns them: after
// each co_await, painel tells whether the sheet still exists. salvar stays null in a read-only
// sheet.
struct FolhaBal {
    EdicaoBalanceamento e;
    ParametroBalanceamento param;
    bool editar = false, contrato = false, inteiro = false;
    QString lingua;
    Administracao adm;
    QPointer<QWidget> painel, tab;
    QPointer<DeslizanteTarvix> deslizante;
    QPointer<RotuloTarvix> valor;
    QPointer<BotaoTarvix> previa, salvar;
    QPointer<QWidget> blocoPrevia;
    std::function<void()> recarregarTab;
    void atualizar();
};

// Asks the server what the current value would change. The busy flag goes up before the request;
// it blocks a second preview, a save and slider moves, so the answer that arrives belongs to the
// value on screen.
QCoro::Task<> previaBal(std::shared_ptr<FolhaBal> f)
{
    if (f->e.ocupado)
        co_return;
    f->e.ocupado = true;
    f->atualizar();
    try {
        auto t = f->adm.previaBalanceamento(f->param.chave, valorBalanceamentoAdmin(f->e.valor, f->inteiro), f->contrato);
        PreviaBalanceamento r = co_await std::move(t);
        if (f->painel) {
            f->e.previa = std::move(r);
            // A confirmation counts for one preview, so a new one has to be confirmed again.
            f->e.confirmado = false;
        }
    } catch (const ApiErro&) {
        if (f->painel)
            mostrarErro(f->painel, std::current_exception());
    }
    f->e.ocupado = false;
    if (f->painel)
        f->atualizar();
}

// Sends the value and the reason, plus the previewed revision and the confirmation under the
// contract. On success it closes the sheet, announces the save over the tab and reloads it. On an
// API error the sheet stays open with the value and reason kept.
QCoro::Task<> salvarBal(std::shared_ptr<FolhaBal> f)
{
    if (!f->e.podeSalvar(f->contrato))
        co_return;
    f->e.ocupado = true;
    f->atualizar();
    std::optional<Administracao::ContratoBalanceamento> contrato;
    // podeSalvar has already required a preview with a revision in contract mode, so both
    // dereferences have a value. Without the contract the optional stays empty.
    if (f->contrato)
        contrato = Administracao::ContratoBalanceamento { .revisao = *f->e.previa->revisao, .confirmo = f->e.confirmado };
    bool ok = true;
    try {
        auto t = f->adm.salvarBalanceamento(f->param.chave, valorBalanceamentoAdmin(f->e.valor, f->inteiro), f->e.motivo, contrato);
        co_await std::move(t);
    } catch (const ApiErro&) {
        ok = false;
        if (f->painel) {
            // After a refused save the old preview no longer counts: in contract mode the save
            // button stays disabled until a new preview is fetched.
            f->e.previa.reset();
            f->e.confirmado = false;
            mostrarErro(f->painel, std::current_exception());
        }
    }
    f->e.ocupado = false;
    if (!ok) {
        if (f->painel)
            f->atualizar();
        co_return;
    }
    // The sheet may have been closed while the save was pending. The toast and the reload hang on
    // the tab instead, so they still happen in that case.
    if (f->painel)
        fecharRota(f->painel);
    if (f->tab)
        toast(f->tab, Textos(f->lingua).t(QStringLiteral("adm_salvo_central")));
    if (f->recarregarTab)
        f->recarregarTab();
}

// Brings the widgets in line with the state and may be called at any time; it does nothing once
// the sheet is gone. Code that changes e calls it afterwards, since nothing here watches the
// fields.
void FolhaBal::atualizar()
{
    if (!painel)
        return;
    const Textos tx(lingua);
    if (deslizante)
        deslizante->setEnabled(editar && !e.ocupado);
    if (valor)
        valor->definirTexto(textoBalanceamentoAdmin(e.valor, inteiro));
    if (previa)
        previa->definirCarregando(e.ocupado);
    if (salvar) {
        salvar->setEnabled(e.podeSalvar(contrato));
        salvar->definirCarregando(e.ocupado);
    }
    if (!blocoPrevia)
        return;
    QLayout* l = blocoPrevia->layout();
    // The preview block is rebuilt from nothing on each call, so a discarded preview vanishes and
    // lines never pile up.
    esvaziarLayout(l);
    if (!e.previa)
        return;
    const PreviaBalanceamento& p = *e.previa;
    const QColor ciano = paleta().ciano;
    if (p.variacaoPct)
        l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("adm_variacao")), *p.variacaoPct + QLatin1Char('%'), ciano));
    for (const PreviaBalanceamento::Exemplo& ex : p.exemplos)
        l->addWidget(linhaTextoAdmin(ex.rotulo.rotulo(lingua, {}), ex.de + QStringLiteral(" → ") + ex.para, ciano));
    // The warning and its button appear when the preview asks for confirmation and the user may
    // edit. Once confirmed, the button stays visible but disabled, with its text changed.
    if (editar && p.confirmacao) {
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_liveops_faixa_segura")), corpoEstilo(12.5, { .cor = paleta().ouro })));
        auto* b = new BotaoTarvix({ .rotulo = tx.t(e.confirmado ? QStringLiteral("adm_liveops_confirmado") : QStringLiteral("adm_confirmar")), .variante = VarianteBotao::secundario });
        b->setObjectName(QStringLiteral("adm-bal-confirmar"));
        b->setEnabled(!e.ocupado && !e.confirmado);
        QPointer<QWidget> pw(painel);
        // The sheet's state outlives its buttons: they go with the sheet.
        b->definirAoTocar([this, pw] {
            if (!pw || e.ocupado || e.confirmado)
                return;
            e.confirmado = true;
            atualizar();
        });
        l->addWidget(b);
    }
}

// Builds the sheet and stays suspended while it is open. Its caller checks editavel() first; the
// zero fallback for a missing bound just keeps this function from reading an empty optional.
QCoro::Task<> editarBal(std::shared_ptr<FolhaBal> f)
{
    if (!f->tab)
        co_return;
    const Textos tx(f->lingua);
    const ParametroBalanceamento& p = f->param;
    const double minimo = p.min.value_or(0), maximo = p.max.value_or(0);
    const std::optional<int> divisoes = divisoesBalanceamentoAdmin(minimo, maximo, p.passo);
    auto construtor = [f, tx, minimo, maximo, divisoes]() -> QWidget* {
        // Reads the parameter again through the shared state, because the outer reference is not
        // captured by this lambda.
        const ParametroBalanceamento& p = f->param;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-bal-folha"));
        f->painel = w;
        auto* l = new QVBoxLayout(w);
        l->setSpacing(8);
        l->addWidget(new CabecalhoPainel(p.rotuloEm(f->lingua)));
        l->addWidget(new RotuloTarvix(p.descricao.rotulo(f->lingua, {}), corpoEstilo(12.5, { .cor = paleta().apagado })));
        l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("adm_atual")),
            p.atualTexto + QStringLiteral("  ·  ") + tx.t(QStringLiteral("adm_padrao")) + QLatin1Char(' ') + p.padraoTexto
                + QStringLiteral("  ·  ") + tx.t(QStringLiteral("adm_faixa")) + QLatin1Char(' ') + decimalBal(minimo) + QStringLiteral(" – ") + decimalBal(maximo)));
        auto* linha = new QHBoxLayout;
        auto* d = new DeslizanteTarvix({ .valor = f->e.valor, .minimo = minimo, .maximo = maximo, .aoMudar = [f](double v) {
                                            if (f->e.ocupado || !f->editar)
                                                return;
                                            f->e.valor = v;
                                            // The preview and its confirmation described the
                                            // previous value. Keeping them would let a value be
                                            // saved under a preview made for another one.
                                            f->e.previa.reset();
                                            f->e.confirmado = false;
                                            f->atualizar();
                                        },
            .divisoes = divisoes });
        d->setObjectName(QStringLiteral("adm-bal-deslizante"));
        f->deslizante = d;
        linha->addWidget(d, 1);
        auto* v = new RotuloTarvix(textoBalanceamentoAdmin(f->e.valor, f->inteiro), corpoEstilo(14, { .cor = paleta().ouro, .peso = 700 }));
        v->setObjectName(QStringLiteral("adm-bal-valor"));
        v->setFixedWidth(80);
        f->valor = v;
        linha->addWidget(v);
        l->addLayout(linha);
        auto* previa = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_previa")), .aoTocar = [f] { soltar(previaBal(f)); }, .variante = VarianteBotao::secundario });
        previa->setObjectName(QStringLiteral("adm-bal-previa"));
        f->previa = previa;
        l->addWidget(previa, 0, Qt::AlignLeft);
        auto* bloco = new QWidget;
        auto* lb = new QVBoxLayout(bloco);
        lb->setContentsMargins(0, 0, 0, 0);
        lb->setSpacing(4);
        f->blocoPrevia = bloco;
        l->addWidget(bloco);
        // A reader without edit rights can still see the preview button, but gets a notice in
        // place of the reason field and the save button.
        if (f->editar) {
            auto* motivo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))) });
            motivo->setObjectName(QStringLiteral("adm-bal-motivo"));
            QObject::connect(motivo, &CampoTarvix::textoMudou, w, [f](const QString& t) {
                // Each keystroke refreshes the sheet, so the save button becomes available as soon
                // as the reason is long enough.
                f->e.motivo = t.trimmed();
                f->atualizar();
            });
            l->addWidget(motivo);
            auto* salvar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_salvar_central")), .aoTocar = [f] { soltar(salvarBal(f)); }, .variante = VarianteBotao::ouro });
            salvar->setObjectName(QStringLiteral("adm-bal-salvar"));
            f->salvar = salvar;
            l->addWidget(salvar, 0, Qt::AlignRight);
        } else {
            l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_so_leitura")), corpoEstilo(12.5, { .cor = paleta().ouro })));
        }
        // Has to come after the widgets are stored in f: it sets their first state, such as a save
        // button disabled for lack of a reason.
        f->atualizar();
        return w;
    };
    auto t = abrirPainel(f->tab, construtor, { .largura = 600 });
    co_await std::move(t);
}

// The history over the tab; the tab reloads once it closes.
QCoro::Task<> abrirHistoricoBal(QPointer<BalanceamentoAdmin> tab, Administracao adm, QString lingua, QHash<QString, QString> rotulos)
{
    auto t = abrirPainel(tab, [adm, lingua, rotulos]() -> QWidget* { return new HistoricoLiveOpsAdmin(adm, lingua, rotulos); }, { .largura = 640 });
    co_await std::move(t);
    // The tab can disappear while the history is open, so it is checked again before the reload.
    if (tab && tab->carga())
        co_await tab->carga()->recarregar();
}

} // namespace

// The reason needs at least four characters once trimmed: "  abc " counts three and is refused. In
// contract mode there must also be a preview carrying a revision, confirmed if it asks for that. A
// request in progress blocks saving in both modes.
bool EdicaoBalanceamento::podeSalvar(bool contrato) const
{
    if (ocupado || motivo.trimmed().size() < 4)
        return false;
    if (!contrato)
        return true;
    return previa && previa->revisao && (!previa->confirmacao || confirmado);
}

// Number of slider steps between the bounds: 0.5 to 2.0 with a step of 0.1 gives round(1.5 / 0.1)
// = 15. No result means a slider without fixed divisions.
std::optional<int> divisoesBalanceamentoAdmin(double minimo, double maximo, std::optional<double> passo)
{
    if (!passo)
        return std::nullopt;
    const double p = *passo;
    // Written as a negation so that NaN is rejected too, along with zero and negative steps.
    if (!(p > 0) || !std::isfinite(p))
        return std::nullopt;
    const double n = std::round((maximo - minimo) / p);
    // A tiny step can overflow the division to infinity. This test comes before the clamp because
    // a NaN would pass through std::clamp, and converting it to int is undefined.
    if (!std::isfinite(n))
        return 1000;
    // Equal or reversed bounds give one division, and a very fine step is capped at 1000.
    return int(std::clamp(n, 1.0, 1000.0));
}

// The number as it is sent. Whole parameters round half away from zero, so 2.5 goes as 3; the
// clamp keeps the result within the range where a double holds integers exactly. Others are cut to
// four decimals by way of text: 1.23456 goes as 1.2346.
Json valorBalanceamentoAdmin(double valor, bool inteiro)
{
    if (inteiro)
        return std::int64_t(std::clamp(std::round(valor), -9e15, 9e15));
    return QString::number(valor, 'f', 4).toDouble();
}

// The label beside the slider. It shows two decimals while valorBalanceamentoAdmin sends up to
// four, so 1.2346 reads "1.23".
QString textoBalanceamentoAdmin(double valor, bool inteiro)
{
    return inteiro ? QString::number(std::int64_t(std::clamp(std::round(valor), -9e15, 9e15))) : QString::number(valor, 'f', 2);
}

// Reference rows with constants written here: the server's reply does not feed them, so a change
// of pace means editing this list. 2.0 is given a fixed decimal because the default format would
// print "2".
QList<QPair<QString, QString>> ritmoReferenciaAdmin(const Textos& tx)
{
    const QString ponto = QStringLiteral("  ·  ");
    return {
        { tx.t(QStringLiteral("adm_r200_tempo")), QString::number(18) + QStringLiteral(" min") },
        { tx.t(QStringLiteral("adm_r200_rendicao")), QString::number(8) + QStringLiteral(" min") },
        { tx.t(QStringLiteral("adm_r200_torre")), QStringLiteral("× ") + QString::number(0.42) + ponto + tx.t(QStringLiteral("adm_r200_alcance")) + QLatin1Char(' ') + QString::number(600) },
        { tx.t(QStringLiteral("adm_r200_nucleo")), QStringLiteral("× 0.48") },
        { tx.t(QStringLiteral("adm_r200_ouro_xp")), QStringLiteral("× 1.2 / × 1.3") },
        { tx.t(QStringLiteral("adm_r200_vida_heroi")), QStringLiteral("× 0.92") },
        { tx.t(QStringLiteral("adm_r200_ecos")), QStringLiteral("× ") + QString::number(1.8) + ponto + tx.t(QStringLiteral("adm_r200_rota_aberta")) + QStringLiteral(" × 1.7") },
        { tx.t(QStringLiteral("adm_r200_renascer")), QStringLiteral("+") + QString::number(2.0, 'f', 1) + QStringLiteral(" s/min > ") + QString::number(8) + QStringLiteral(" min") },
        { tx.t(QStringLiteral("adm_r200_visao")), QString::number(820) + QStringLiteral(" / ") + QString::number(600) + QStringLiteral(" / ") + QString::number(950) },
        { tx.t(QStringLiteral("adm_r200_ult")), QStringLiteral("5 · 9 · 13") },
    };
}

BalanceamentoAdmin::BalanceamentoAdmin(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
{
    setObjectName(QStringLiteral("adm-tab-balanceamento"));
    const Administracao adm = adm_;
    carga_ = cargaAdmin(
        this, [adm] { return adm.balanceamento(); }, [this](const DocumentoBalanceamento& r) { return montar(r); });
}

// Draws the whole tab from one reply. editar and contrato are read once here and copied into each
// row, so a sheet keeps the mode of the reply it was opened from.
QWidget* BalanceamentoAdmin::montar(const DocumentoBalanceamento& r)
{
    const Textos tx(lingua_);
    const bool editar = r.podeEditar;
    const bool contrato = r.contrato;
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new RotuloTarvix(tx.t(editar ? QStringLiteral("adm_bal_x") : QStringLiteral("adm_so_leitura")),
        corpoEstilo(12.5, { .cor = editar ? paleta().apagado : paleta().ouro })));
    QPointer<BalanceamentoAdmin> eu(this);
    if (contrato)
        l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("adm_liveops_revisao")), r.revisao));
    if (contrato && editar) {
        // The history receives each parameter's label by key, taken from this same reply.
        QHash<QString, QString> rotulos;
        for (const ParametroBalanceamento& p : r.parametros)
            rotulos.insert(p.chaveTexto, p.rotuloEm(lingua_));
        const Administracao adm = adm_;
        const QString lingua = lingua_;
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_liveops_historico")), .aoTocar = [eu, adm, lingua, rotulos] {
                                       if (eu)
                                           soltar(abrirHistoricoBal(eu, adm, lingua, rotulos));
                                   },
            .variante = VarianteBotao::secundario });
        b->setObjectName(QStringLiteral("adm-bal-historico"));
        l->addWidget(b, 0, Qt::AlignLeft);
    }
    if (r.aviso)
        l->addWidget(new RotuloTarvix(*r.aviso, corpoEstilo(12.5, { .cor = paleta().erro })));
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_ritmo200"))));
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_ritmo200_sub")), corpoEstilo(12, { .cor = paleta().apagado })));
    for (const auto& [rotulo, valor] : ritmoReferenciaAdmin(tx)) {
        auto* linha = new QWidget;
        linha->setObjectName(QStringLiteral("adm-bal-ritmo"));
        linha->setProperty("texto", rotulo + QLatin1Char('=') + valor);
        auto* ll = new QHBoxLayout(linha);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->addWidget(new RotuloTarvix(rotulo, corpoEstilo(12.5)), 1);
        ll->addWidget(new RotuloTarvix(valor, corpoEstilo(12.5, { .cor = paleta().ciano, .peso = 700 })));
        l->addWidget(linha);
    }
    // Groups in the order they first appear; parameters in the reply's order within each.
    QStringList grupos;
    // The map sorts its keys, which is why grupos keeps the order of appearance separately. The
    // pointers refer to r.parametros and are used within this call alone.
    QMap<QString, QList<const ParametroBalanceamento*>> porGrupo;
    for (const ParametroBalanceamento& p : r.parametros) {
        const QString& g = p.grupo;
        if (!grupos.contains(g))
            grupos << g;
        porGrupo[g] << &p;
    }
    for (const QString& g : grupos) {
        const QString chaveGrupo = QStringLiteral("adm_grupo_") + g;
        // A group without a translated title appears under the name the server sent.
        auto* titulo = new TituloSecao(Textos::tem(chaveGrupo) ? tx.t(chaveGrupo) : g);
        titulo->setObjectName(QStringLiteral("adm-bal-grupo"));
        l->addWidget(titulo);
        for (const ParametroBalanceamento* pp : porGrupo[g]) {
            const ParametroBalanceamento& p = *pp;
            const QString& chave = p.chaveTexto;
            auto* valor = new RotuloTarvix(p.atualTexto + QStringLiteral("   ") + p.minTexto + QStringLiteral("–") + p.maxTexto,
                corpoEstilo(12.5, { .cor = p.atual && p.padrao && *p.atual == *p.padrao ? paleta().texto : paleta().ouro }));
            valor->setObjectName(QStringLiteral("adm-bal-atual"));
            auto* fim = new QWidget;
            auto* lf = new QHBoxLayout(fim);
            lf->setContentsMargins(0, 0, 0, 0);
            lf->addWidget(valor);
            lf->addWidget(new IconeTarvix(Gx::avancar, 16, paleta().apagado));
            const Administracao adm = adm_;
            const QString lingua = lingua_;
            // The parameter is captured by value, since a tap can come long after the reference to
            // the reply has ended.
            auto* linha = new LinhaTarvix({ .titulo = p.rotuloEm(lingua_), .final = fim, .aoTocar = [eu, adm, lingua, p, editar, contrato] {
                                               if (!eu || !p.editavel())
                                                   return;
                                               // Each tap starts with new state, so no reason,
                                               // preview or confirmation carries over from an
                                               // earlier sheet.
                                               auto f = std::make_shared<FolhaBal>(FolhaBal { .param = p, .editar = editar, .contrato = contrato, .inteiro = p.inteiro, .lingua = lingua, .adm = adm, .tab = eu.data() });
                                               const double mn = *p.min, mx = *p.max;
                                               // std::clamp is undefined when the lower bound
                                               // exceeds the upper, so the bounds are put in order
                                               // first: with 5 and 1, an opening value of 7 becomes
                                               // 5.
                                               f->e.valor = std::clamp(*p.abertura, std::min(mn, mx), std::max(mn, mx));
                                               // Called after a successful save, perhaps with the
                                               // tab already gone, so it checks eu again instead of
                                               // keeping a plain pointer.
                                               f->recarregarTab = [eu] {
                                                   if (eu && eu->carga())
                                                       soltar(eu->carga()->recarregar());
                                               };
                                               soltar(editarBal(f));
                                           } });
            linha->setObjectName(QStringLiteral("adm-bal-") + chave);
            linha->setMinimumHeight(44);
            l->addWidget(linha);
        }
    }
    l->addStretch(1);
    return new AreaRolavel(dentro);
}

#include "moc_balanceamento_admin.cpp"
