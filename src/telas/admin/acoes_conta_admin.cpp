/*
 * Builds the staff actions on a player's account: a card with one button per right, and the sheet
 * that applies a sanction. The card's actions share one BlocoConta, and photo, coins and
 * recalculation go through one helper that asks for the reason, sends the request and reloads the
 * account. The sanction sheet keeps its own form and its own prepared request, and closes with
 * true so that the card reloads. Waits can outlast the widgets, hence the QPointer tests after
 * them, and an OcupadoAdmin hold keeps a second tap from sending twice.
 */
#include "src/telas/admin/acoes_conta_admin.h"

#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/telas/admin/acesso_admin.h"
#include "src/estado/datas_admin.h"
#include "src/widgets/avatar.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

using estadoApoio::soltar;

namespace {

// 365 days of 24 hours.
constexpr int maxHorasSancao = 8760;
constexpr int maxMotivoSancao = 300;
constexpr qint64 maxQuantidadeMoedas = 1'000'000'000;

// Decides three things together: whether the hours field shows, whether hours are required and
// whether the request carries an end time.
bool temporaria(const QString& acao) { return acao == QLatin1String("mute") || acao == QLatin1String("block"); }

// `semMotivo` also covers a widget that was already gone, so it means that nothing was sent.
enum class FimAcao { enviada,
    falhou,
    semMotivo };

// The reason, the request, the sheet's reload; a refusal shows on `ctx`.
QCoro::Task<FimAcao> agirContaAdmin(QPointer<QWidget> ctx, std::function<QCoro::Task<>(QString)> enviar, std::function<QCoro::Task<>()> recarregar)
{
    if (!ctx)
        co_return FimAcao::semMotivo;
    auto pedido = motivoAdminFoto(ctx);
    const std::optional<QString> motivo = co_await std::move(pedido);
    if (!motivo)
        co_return FimAcao::semMotivo;
    try {
        auto t = enviar(*motivo);
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
        co_return FimAcao::falhou;
    }
    // Outside the try, so a failing reload is not taken for a refused action.
    auto t = recarregar();
    co_await std::move(t);
    co_return FimAcao::enviada;
}

// Held by shared_ptr from the buttons' closures and the running coroutines, so it outlasts the
// card when an action is still under way; `vista` then reads null. The three holds are separate,
// so removing a photo does not block the coins.
struct BlocoConta {
    Administracao adm;
    QString lingua;
    QString id;
    DireitosAdmin pode;
    std::function<QCoro::Task<>()> recarregar;
    QPointer<QWidget> vista;
    OcupadoAdmin moedas, recalculo, foto;
};

QCoro::Task<> removerFotoAdmin(std::shared_ptr<BlocoConta> b, QPointer<BotaoTarvix> botao)
{
    // Held until the coroutine ends, thus through the reason prompt and the reload too.
    std::optional<OcupadoAdmin::Posse> posse = b->foto.tomar(botao);
    if (!posse)
        co_return;
    auto t = agirContaAdmin(
        b->vista, [b](QString m) { return b->adm.removerFoto(b->id, m); }, b->recarregar);
    co_await std::move(t);
}

// One object per opened form, shared by its closures. An empty `requestId` means that the next
// sending needs a new one. The widgets are QPointers, so the form state does not keep them alive.
struct FormMoedas {
    QString moeda = QStringLiteral("lumens");
    bool remover = false;
    QString requestId;
    QPointer<QWidget> painel;
    QPointer<CampoTarvix> quantidade;
    QPointer<BotaoTarvix> botao;
};

QCoro::Task<> enviarMoedasAdmin(std::shared_ptr<BlocoConta> b, std::shared_ptr<FormMoedas> f)
{
    if (!f->painel || !f->quantidade)
        co_return;
    bool ok = false;
    // " 50 " gives 50. Empty text, "abc", "0" and "-3" end here without a request or a message.
    const qint64 q = f->quantidade->texto().trimmed().toLongLong(&ok);
    if (!ok || q <= 0)
        co_return;
    std::optional<OcupadoAdmin::Posse> posse = b->moedas.tomar(f->botao);
    if (!posse)
        co_return;
    // Kept while the form is unchanged: a retry after a failure is the same grant.
    if (f->requestId.isEmpty())
        f->requestId = Administracao::novoRequestId();
    // The values are copied into the closure now, so later edits to the form do not alter this
    // request. An amount of 5,000,000,000 is sent as 1,000,000,000.
    auto t = agirContaAdmin(
        f->painel, [b, moeda = f->moeda, q = std::min(q, maxQuantidadeMoedas), remover = f->remover, requestId = f->requestId](QString m) {
            return b->adm.moedas(b->id, moeda, q, remover, requestId, m);
        },
        b->recarregar);
    const FimAcao fim = co_await std::move(t);
    // Only a refusal keeps the form open for another try; backing out of the reason prompt closes
    // it as well.
    if (fim != FimAcao::falhou && f->painel)
        fecharRota(f->painel);
}

QCoro::Task<> abrirMoedasAdmin(std::shared_ptr<BlocoConta> b)
{
    if (!b->vista)
        co_return;
    const Textos tx(b->lingua);
    auto construtor = [b, tx]() -> QWidget* {
        auto f = std::make_shared<FormMoedas>();
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-moedas-painel"));
        f->painel = w;
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("admin_moedas"))));
        QList<OpcaoValor> opcoes { { QStringLiteral("lumens"), tx.t(QStringLiteral("m_lumens")) } };
        // The second currency is offered only with its own right; `moeda` starts as "lumens", the
        // option that is there in either case.
        if (direitoAdmin(b->pode, "presente_bonus"))
            opcoes.append({ QStringLiteral("prismas"), tx.t(QStringLiteral("m_prismas")) });
        // Another currency makes another grant, so the kept id is dropped; the remove switch and
        // the amount field do the same.
        auto* seletor = new SeletorTarvix({ .valor = f->moeda, .opcoes = opcoes, .aoMudar = [f](const QVariant& v) {
                                               f->moeda = v.toString();
                                               f->requestId.clear();
                                           },
            .titulo = tx.t(QStringLiteral("admin_moedas")) });
        seletor->setObjectName(QStringLiteral("adm-moedas-moeda"));
        l->addWidget(seletor);
        // Without this right the switch is not built and `remover` stays false.
        if (direitoAdmin(b->pode, "moedas_remover")) {
            auto* alt = new AlternadorTarvix(
                false, [f](bool v) {
                    f->remover = v;
                    f->requestId.clear();
                },
                tx.t(QStringLiteral("admin_moedas_remover")));
            alt->setObjectName(QStringLiteral("adm-moedas-remover"));
            auto* linha = new QHBoxLayout;
            linha->addWidget(new RotuloTarvix(tx.t(QStringLiteral("admin_moedas_remover")), corpoEstilo(13)), 1);
            linha->addWidget(alt);
            l->addLayout(linha);
        }
        auto* q = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("quantidade"))) });
        q->setObjectName(QStringLiteral("adm-moedas-quantidade"));
        q->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
        QObject::connect(q, &CampoTarvix::textoMudou, w, [f] { f->requestId.clear(); });
        f->quantidade = q;
        l->addWidget(q);
        auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = [b, f] { soltar(enviarMoedasAdmin(b, f)); } });
        ok->setObjectName(QStringLiteral("adm-moedas-confirmar"));
        f->botao = ok;
        l->addWidget(ok);
        return w;
    };
    auto t = abrirPainel(b->vista, construtor);
    co_await std::move(t);
}

// Works in two stages: a preview is fetched and shown, and confirming sends the preview's
// `conferencia` back with the reason. The account's hold covers the fetching alone.
QCoro::Task<> recalcularAdmin(std::shared_ptr<BlocoConta> b, QPointer<BotaoTarvix> botao)
{
    std::optional<OcupadoAdmin::Posse> posse = b->recalculo.tomar(botao);
    if (!posse)
        co_return;
    PreviaRecalculoAdmin previa;
    try {
        auto t = b->adm.previaRecalculo(b->id);
        previa = co_await std::move(t);
    } catch (const ApiErro&) {
        if (b->vista)
            mostrarErro(b->vista, std::current_exception());
        co_return;
    }
    // The card may have closed while the preview was on its way.
    if (!b->vista)
        co_return;
    const Textos tx(b->lingua);
    auto construtor = [b, tx, previa]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-recalculo"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("admin_recalcular"))));
        for (const char* m : { "lumens", "prismas" }) {
            auto* r = new RotuloTarvix(linhaPreviaAdmin(tx.t(QStringLiteral("m_") + QLatin1String(m)), previa.de(m)), corpoEstilo(14));
            r->setObjectName(QStringLiteral("adm-recalculo-") + QLatin1String(m));
            l->addWidget(r);
        }
        QPointer<QWidget> pw(w);
        // The panel has its own hold, because the one on the account is released before the panel
        // opens.
        auto ocupado = std::make_shared<OcupadoAdmin>();
        auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")) });
        ok->setObjectName(QStringLiteral("adm-recalculo-confirmar"));
        QPointer<BotaoTarvix> pb(ok);
        const Json conferencia = previa.conferencia;
        // Set after construction because the handler needs a pointer to the button itself.
        ok->definirAoTocar([b, pw, pb, ocupado, conferencia] {
            // The coroutine lambda takes its values as parameters, not captures. Parameters are
            // copied into the coroutine frame, while captures live in the lambda object, a
            // temporary that is gone once the call has returned at its first suspension.
            soltar([](std::shared_ptr<BlocoConta> b, QPointer<QWidget> pw, QPointer<BotaoTarvix> pb, std::shared_ptr<OcupadoAdmin> ocupado, Json conferencia) -> QCoro::Task<> {
                std::optional<OcupadoAdmin::Posse> posse = ocupado->tomar(pb);
                if (!posse)
                    co_return;
                auto t = agirContaAdmin(
                    pw, [b, conferencia](QString m) { return b->adm.aplicarRecalculo(b->id, conferencia, m); }, b->recarregar);
                co_await std::move(t);
                // Closes after a refusal too, unlike the coins form, so a further try starts from
                // a fresh preview.
                if (pw)
                    fecharRota(pw);
            }(b, pw, pb, ocupado, conferencia));
        });
        l->addWidget(ok);
        return w;
    };
    // Released by hand: otherwise the hold would last until the panel is closed, since this
    // coroutine waits for that below.
    posse.reset();
    auto t = abrirPainel(b->vista, construtor);
    co_await std::move(t);
}

// `jogo` is a plain pointer and must outlive the card and the sheet; the account is copied.
QCoro::Task<> abrirSancoesAdmin(std::shared_ptr<BlocoConta> b, Jogo* jogo, ContaAdmin jogador)
{
    if (!b->vista)
        co_return;
    auto construtor = [jogo, jogador]() -> QWidget* { return new SancaoContaAdmin(*jogo, jogador); };
    auto t = abrirPainel(b->vista, construtor);
    const QVariant r = co_await std::move(t);
    // True comes from the sheet after a sanction went through. A sheet closed in another way gives
    // no true, and nothing is reloaded.
    if (r.toBool() && b->vista) {
        auto rt = b->recarregar();
        co_await std::move(rt);
    }
}

} // namespace

// " 24 " gives 24 and "8760" passes, while "0", "8761", "1.5" and empty text give none. The limit
// of six digits keeps toInt() from overflowing.
std::optional<int> horasSancaoAdmin(const QString& campo)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,6}$"));
    const QString t = campo.trimmed();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    const int h = t.toInt();
    if (h < 1 || h > maxHorasSancao)
        return std::nullopt;
    return h;
}

// With the values 120, 100 and -20 the line reads "label: 120 → 100 (-20)". The difference is
// taken as given, not worked out here.
QString linhaPreviaAdmin(const QString& rotulo, const PreviaRecalculoAdmin::Moeda& m)
{
    return rotulo + QStringLiteral(": ") + m.atual + QStringLiteral(" → ") + m.livro + QStringLiteral(" (") + m.diferenca + QLatin1Char(')');
}

QWidget* fichaAdminFoto(Jogo& jogo, const ContaAdmin& jogador, const DireitosAdmin& pode, std::function<QCoro::Task<>()> recarregar)
{
    const Textos tx(jogo.lingua());
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("adm-acoes-conta"));
    // The reload function is moved into the shared block, so the photo, coins, recalculation and
    // sanction actions all use this one copy.
    auto b = std::make_shared<BlocoConta>(BlocoConta { .adm = Administracao(jogo.api()), .lingua = jogo.lingua(), .id = jogador.publicId, .pode = pode, .recarregar = std::move(recarregar), .vista = w });
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new AvatarTarvix(DadosAvatar { .id = b->id, .nome = jogador.nome, .avatar = jogador.avatar, .moldura = jogador.moldura, .foto = jogador.foto, .tamanho = 64, .usarAcervo = true, .api = &jogo.api() }),
        0, Qt::AlignLeft);
    auto* botoes = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, botoes);
    fluxo->setContentsMargins(0, 0, 0, 0);
    const auto botao = [&](const char* nome, const char* rotulo, VarianteBotao v) {
        auto* bt = new BotaoTarvix({ .rotulo = tx.t(QLatin1String(rotulo)), .variante = v });
        bt->setObjectName(QLatin1String(nome));
        fluxo->addWidget(bt);
        return bt;
    };
    // The right alone is not enough: without a photo reference there is nothing to remove.
    if (direitoAdmin(pode, "fotos_reverter") && jogador.temFotoRef) {
        BotaoTarvix* bt = botao("adm-foto-remover", "foto_remover", VarianteBotao::primario);
        QPointer<BotaoTarvix> pb(bt);
        bt->definirAoTocar([b, pb] { soltar(removerFotoAdmin(b, pb)); });
    }
    if (direitoAdmin(pode, "moedas"))
        botao("adm-moedas", "admin_moedas", VarianteBotao::primario)->definirAoTocar([b] { soltar(abrirMoedasAdmin(b)); });
    if (direitoAdmin(pode, "moedas_recalcular")) {
        BotaoTarvix* bt = botao("adm-recalcular", "admin_recalcular", VarianteBotao::primario);
        QPointer<BotaoTarvix> pb(bt);
        bt->definirAoTocar([b, pb] { soltar(recalcularAdmin(b, pb)); });
    }
    if (direitoAdmin(pode, "liveops_sancoes")) {
        Jogo* j = &jogo;
        botao("adm-sancoes", "sancao_conta", VarianteBotao::secundario)->definirAoTocar([b, j, jogador] { soltar(abrirSancoesAdmin(b, j, jogador)); });
    }
    // With no right that gives a button, the empty row is hidden and the avatar stands alone.
    if (fluxo->count() == 0)
        botoes->hide();
    l->addWidget(botoes);
    return w;
}

// ---- the sanction sheet

SancaoContaAdmin::SancaoContaAdmin(Jogo& jogo, ContaAdmin jogador, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
    , jogador_(std::move(jogador))
{
    setObjectName(QStringLiteral("adm-sancao"));
    setMinimumHeight(380);
    const Administracao adm = adm_;
    const QString id = jogador_.publicId;
    QPointer<SancaoContaAdmin> eu(this);
    // The request uses copies of the API object and the id, so it does not read this widget while
    // it runs. The builder has to return a widget even when the sheet is gone, hence the empty
    // one.
    carga_ = new CarregaApi<SancoesContaAdmin>(
        [adm, id]() -> QCoro::Task<SancoesContaAdmin> {
            auto t = adm.sancoes(id);
            co_return co_await std::move(t);
        },
        [eu](CarregaApi<SancoesContaAdmin>*, const SancoesContaAdmin& r) -> QWidget* { return eu ? eu->montar(r) : new QWidget; });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(carga_);
}

// Fields start from the members, not from blanks, so building the content again keeps the action,
// hours and reason already entered.
QWidget* SancaoContaAdmin::montar(const SancoesContaAdmin& r)
{
    const Textos tx(lingua_);
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sancao_conta")) + QStringLiteral(" · ") + jogador_.nome));
    auto* pena = new RotuloTarvix(penaAtualAdmin(r.situacao, tx), corpoEstilo(13));
    pena->setObjectName(QStringLiteral("adm-sancao-pena"));
    l->addWidget(pena);
    l->addSpacing(8);
    QList<OpcaoValor> opcoes;
    for (const char* a : { "mute", "block", "ban" })
        opcoes.append({ QString::fromLatin1(a), tx.t(QStringLiteral("sancao_") + QLatin1String(a)) });
    // Lifting a penalty is offered only when the reply reports a manual suspension.
    if (r.suspensaoManual)
        opcoes.append({ QStringLiteral("reset"), tx.t(QStringLiteral("sancao_reset")) });
    // A kept action may no longer be on offer, such as "reset" after the suspension ended; the
    // choice then returns to the first option.
    if (std::none_of(opcoes.begin(), opcoes.end(), [&](const OpcaoValor& o) { return o.first.toString() == acao_; }))
        acao_ = QStringLiteral("mute");
    QPointer<SancaoContaAdmin> eu(this);
    auto* seletor = new SeletorTarvix({ .valor = acao_, .opcoes = opcoes, .aoMudar = [eu](const QVariant& v) {
                                           if (eu)
                                               eu->escolher(v.toString());
                                       },
        .titulo = tx.t(QStringLiteral("sancao_conta")),
        .expandir = true });
    seletor->setObjectName(QStringLiteral("adm-sancao-acao"));
    seletor_ = seletor;
    l->addWidget(seletor);
    l->addSpacing(8);
    auto* horas = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("sancao_horas"))), .texto = horas_ });
    horas->setObjectName(QStringLiteral("adm-sancao-horas"));
    horas->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Each edit calls largarCorpo(), because aplicar() reuses a prepared request for as long as
    // one is set.
    connect(horas, &CampoTarvix::textoMudou, this, [this](const QString& t) {
        horas_ = t;
        largarCorpo();
    });
    campoHoras_ = horas;
    l->addWidget(horas);
    // Hidden, not removed: hours already typed come back when a timed action is chosen again.
    horas->setVisible(temporaria(acao_));
    l->addSpacing(8);
    auto* motivo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))), .texto = motivo_, .maxCaracteres = maxMotivoSancao });
    motivo->setObjectName(QStringLiteral("adm-sancao-motivo"));
    connect(motivo, &CampoTarvix::textoMudou, this, [this](const QString& t) {
        motivo_ = t;
        largarCorpo();
        // The length of the reason decides whether the button has a handler, so it is judged again
        // on each edit.
        atualizarBotao();
    });
    campoMotivo_ = motivo;
    l->addWidget(motivo);
    l->addSpacing(8);
    auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")), .variante = VarianteBotao::perigo });
    ok->setObjectName(QStringLiteral("adm-sancao-confirmar"));
    confirmar_ = ok;
    atualizarBotao();
    l->addWidget(ok);
    l->addStretch(1);
    return new AreaRolavel(w);
}

void SancaoContaAdmin::escolher(const QString& acao)
{
    // Picking the same action again changes nothing, so a prepared request survives it.
    if (acao == acao_)
        return;
    acao_ = acao;
    largarCorpo();
    if (campoHoras_)
        campoHoras_->setVisible(temporaria(acao_));
}

void SancaoContaAdmin::atualizarBotao()
{
    if (!confirmar_)
        return;
    QPointer<SancaoContaAdmin> eu(this);
    // Counted without outer spaces: "  ok " has 2 characters and leaves the button with an empty
    // handler.
    if (motivo_.trimmed().size() >= 4)
        confirmar_->definirAoTocar([eu] {
            if (eu)
                soltar(eu->aplicar());
        });
    else
        confirmar_->definirAoTocar({});
}

// The order matters: check the input, ask for confirmation, prepare the request once, take the
// hold, lock the fields, send. After a failure the prepared request stays, so confirming again
// without edits sends the same id and end time.
QCoro::Task<> SancaoContaAdmin::aplicar()
{
    if (ocupado_.ocupado() || motivo_.trimmed().size() < 4)
        co_return;
    const Textos tx(lingua_);
    const bool tempo = temporaria(acao_);
    const std::optional<int> horas = horasSancaoAdmin(horas_);
    // This return is also what makes `*horas` valid further down, where it is read just for timed
    // actions.
    if (tempo && !horas) {
        toast(this, tx.t(QStringLiteral("sancao_horas_invalidas")));
        co_return;
    }
    const QString nome = jogador_.nome;
    // Timed actions share one question that names the hours; the others have their own, such as
    // "sancao_confirmar_ban".
    const QString texto = tempo
        ? tx.t(QStringLiteral("sancao_confirmar_tempo"), { { QStringLiteral("jogador"), nome }, { QStringLiteral("horas"), QString::number(*horas) } })
        : tx.t(QStringLiteral("sancao_confirmar_") + acao_, { { QStringLiteral("jogador"), nome } });
    QPointer<SancaoContaAdmin> eu(this);
    auto pergunta = confirmar(this, texto, tx.t(QStringLiteral("sancao_") + acao_), { .perigo = true });
    const bool sim = co_await std::move(pergunta);
    if (!sim || !eu)
        co_return;
    // Built once and reused while nothing changes: a retry is the same request to the server.
    if (!corpo_) {
        std::optional<QDateTime> ate;
        // 24 hours give an end 86,400 seconds from now. It is fixed here once, so a retry ten
        // minutes later does not move it.
        if (tempo)
            ate = Relogio::atual().agora().addSecs(qint64(*horas) * 3600);
        corpo_ = PedidoSancaoAdmin { acao_, motivo_.trimmed(), Administracao::novoRequestId(), ate };
    }
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar(confirmar_);
    if (!posse)
        co_return;
    // Locked while the request runs, so the form keeps showing what was sent.
    for (QWidget* c : { static_cast<QWidget*>(seletor_.data()), static_cast<QWidget*>(campoHoras_.data()), static_cast<QWidget*>(campoMotivo_.data()) })
        if (c)
            c->setEnabled(false);
    const Administracao adm = adm_;
    const QString id = jogador_.publicId;
    const PedidoSancaoAdmin corpo = *corpo_;
    // Kept for later, because the widget test and the unlocking come first for success and failure
    // alike.
    std::exception_ptr falha;
    try {
        auto t = adm.sancionar(id, corpo);
        co_await std::move(t);
    } catch (...) {
        falha = std::current_exception();
    }
    // The sheet may have been closed during the request; then there is nothing to unlock, close or
    // report on.
    if (!eu)
        co_return;
    for (QWidget* c : { static_cast<QWidget*>(seletor_.data()), static_cast<QWidget*>(campoHoras_.data()), static_cast<QWidget*>(campoMotivo_.data()) })
        if (c)
            c->setEnabled(true);
    // Released before the outcome is shown, so the button can be used again after a failure.
    posse.reset();
    if (!falha) {
        fecharRota(this, true);
        co_return;
    }
    // Thrown again only to sort it by type: an ApiErro is shown on the sheet, other exceptions
    // leave through the task.
    try {
        std::rethrow_exception(falha);
    } catch (const ApiErro&) {
        mostrarErro(this, falha);
    }
}

#include "moc_acoes_conta_admin.cpp"
