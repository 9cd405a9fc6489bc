/*
 * Lets staff search for accounts, open one in a sheet and act on it. ContasAdmin searches as soon
 * as it is built and replaces its list after each successful reply; a row opens
 * abrirFichaContaAdmin(), whose loader hands the reply to fichaContaAdmin() together with a
 * callback that reloads it. A suspension asks for a reason, sends, then uses that callback, while
 * a gift has its own panel that closes on success. The coroutines test their QPointers after
 * waiting, because a panel or the tab can close meanwhile.
 */
#include "src/telas/admin/contas_admin.h"

#include "sim/src/dados/herois.h"
#include "sim/src/dados/modos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/telas/admin/acoes_conta_admin.h"
#include "src/estado/datas_admin.h"
#include "src/telas/admin/pecas_admin.h"
#include "src/telas/admin/tela_admin.h"
#include "src/widgets/avatar.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>

using estadoApoio::soltar;

namespace {

// The limit for one typed amount, applied to both signs by inteiroDigitado().
constexpr qint64 maxQuantidadePresente = 1'000'000'000;

// Only a missing e-mail reads as guest; one that is present but empty would be shown empty.
QString emailOuConvidado(const Textos& tx, const ContaAdmin& conta) { return conta.email.value_or(tx.t(QStringLiteral("convidado"))); }

// Passes on the address of api, not a copy, so the Api must outlive the avatar.
DadosAvatar avatarDe(const ContaAdmin& conta, double tamanho, const Api& api)
{
    return { .id = conta.publicId, .nome = conta.nome, .avatar = conta.avatar, .moldura = conta.moldura, .foto = conta.foto, .tamanho = tamanho, .usarAcervo = true, .api = &api };
}

// A whole number typed by staff; anything else counts as 0.
qint64 inteiroDigitado(const QString& t)
{
    // " 250 " gives 250, while "12a" and an empty field give 0. "5000000000" is cut to
    // 1'000'000'000, but a number too long for 64 bits fails to parse and gives 0 instead of the
    // limit. Negative amounts pass, down to the same limit.
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    return ok ? std::clamp<qint64>(v, -maxQuantidadePresente, maxQuantidadePresente) : 0;
}

// Suspends the account, or reactivates it when suspender is false. The parameters are taken by
// value because the coroutine goes on after the tap handler that started it has returned.
QCoro::Task<> suspenderContaAdmin(QPointer<QWidget> ctx, QPointer<BotaoTarvix> botao, std::shared_ptr<OcupadoAdmin> ocupado, Administracao adm,
    QString id, bool suspender, std::function<QCoro::Task<>()> recarregar)
{
    // Held from before the reason dialog, so a second tap cannot open another one. Each early
    // return destroys posse and with it the hold.
    std::optional<OcupadoAdmin::Posse> posse = ocupado->tomar(botao);
    if (!posse || !ctx)
        co_return;
    auto pedido = pedirMotivoAdmin(ctx);
    const std::optional<QString> motivo = co_await std::move(pedido);
    if (!motivo || !ctx)
        co_return;
    auto envio = enviarAdmin(ctx, adm.suspender(id, *motivo, suspender));
    // A false result ends here, with no success toast and no reload.
    if (!co_await std::move(envio))
        co_return;
    if (!ctx)
        co_return;
    toast(ctx, Textos::de(ctx).t(QStringLiteral("adm_feito")));
    // Given back before the reload, which builds the sheet anew with another button and another
    // lock.
    posse.reset();
    auto t = recarregar();
    co_await std::move(t);
}

// The state of one open gift form, shared by the button's handler and a send in progress. The
// widgets belong to the panel, so they are held as QPointers; prismas is null when the staff
// member lacks the bonus right. tab is the widget the form was opened over and takes the toast.
struct FormPresente {
    QPointer<QWidget> painel, tab;
    QPointer<BotaoTarvix> botao;
    QPointer<CampoTarvix> titulo, lumens, prismas, motivo;
    OcupadoAdmin ocupado;
    // Empty until the first send and again after an edit; enviarPresenteAdmin() fills it only when
    // it is empty.
    QString requestId;
    QString texto; // the success toast
};

QCoro::Task<> enviarPresenteAdmin(std::shared_ptr<FormPresente> f, Administracao adm, QString publicId)
{
    // The hold lasts until the coroutine ends, so a second tap during the request does not send
    // again.
    std::optional<OcupadoAdmin::Posse> posse = f->ocupado.tomar(f->botao);
    if (!posse || !f->painel)
        co_return;
    if (f->requestId.isEmpty())
        f->requestId = Administracao::novoRequestId();
    try {
        // The fields are read here, before the wait, so closing the panel afterwards does not
        // affect what is sent. Without a prismas field the amount is 0.
        auto t = adm.presente(publicId, f->motivo->texto().trimmed(), f->titulo->texto().trimmed(), inteiroDigitado(f->lumens->texto()),
            f->prismas ? inteiroDigitado(f->prismas->texto()) : 0, f->requestId);
        co_await std::move(t);
    } catch (const ApiErro&) {
        // The panel stays open with its values and requestId, so the next tap repeats the same
        // grant. If the form was closed meanwhile, the error is not shown.
        if (f->painel)
            mostrarErro(f->painel, std::current_exception());
        co_return;
    }
    // The toast goes to the widget below, since the panel is about to close. The two are tested
    // apart because either may have gone during the request.
    if (f->tab)
        toast(f->tab, f->texto);
    if (f->painel)
        fecharRota(f->painel);
}

QWidget* secao(const QString& titulo) { return new RotuloTarvix(titulo, tituloEstilo(14, { .cor = paleta().ciano })); }

} // namespace

// ---- the tab

ContasAdmin::ContasAdmin(Jogo& jogo, DireitosAdmin pode, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , adm_(jogo.api())
    , pode_(std::move(pode))
{
    setObjectName(QStringLiteral("adm-tab-contas"));
    const Textos tx(jogo.lingua());
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto* topo = new QHBoxLayout;
    campo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("buscar_jogador"))) });
    campo_->setObjectName(QStringLiteral("adm-contas-busca"));
    QPointer<ContasAdmin> eu(this);
    // Shared by the Enter key and the magnifier icon.
    auto rodar = [eu] {
        if (eu)
            soltar(eu->buscar());
    };
    connect(campo_->linha(), &QLineEdit::returnPressed, this, rodar);
    topo->addWidget(campo_, 1);
    auto* lupa = new IconeToque({ .icone = Gx::busca, .rotulo = tx.t(QStringLiteral("buscar_jogador")), .aoTocar = rodar, .cor = paleta().ciano, .tamanho = 24 });
    lupa->setObjectName(QStringLiteral("adm-contas-buscar"));
    topo->addWidget(lupa);
    l->addLayout(topo);
    // Draws the empty state first, so the tab has content while the opening search, made with an
    // empty field, is on its way. Both calls need the layout and campo_ created above.
    mostrarResultados();
    soltar(buscar());
}

QCoro::Task<> ContasAdmin::buscar()
{
    QPointer<ContasAdmin> eu(this);
    try {
        auto t = adm_.jogadores(campo_->texto());
        // The reply is held in a local until eu has been tested, because a destroyed tab has no
        // resultados_ to write to.
        std::vector<ContaAdmin> r = co_await std::move(t);
        if (!eu)
            co_return;
        eu->resultados_ = std::move(r);
        eu->mostrarResultados();
    } catch (const ApiErro&) {
        // A failed search leaves the earlier results and their list on screen.
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
}

void ContasAdmin::mostrarResultados()
{
    // Hiding takes the old list off the screen at once, while its deletion waits for the event
    // loop. lista_ is pointed at the new widget further down.
    if (lista_) {
        lista_->hide();
        lista_->deleteLater();
    }
    const Textos tx(jogo_.lingua());
    QWidget* w;
    // The same message serves before the first reply and for a search that found nobody.
    if (resultados_.empty()) {
        w = new EstadoVazio(tx.t(QStringLiteral("admin_busque")), Gx::busca);
    } else {
        auto* dentro = new QWidget;
        auto* l = new QVBoxLayout(dentro);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        QPointer<ContasAdmin> eu(this);
        for (const ContaAdmin& c : resultados_) {
            QString titulo = c.nome;
            if (c.suspensa)
                titulo += QStringLiteral(" · ") + tx.t(QStringLiteral("adm_suspensa"));
            const QString sub = emailOuConvidado(tx, c) + QStringLiteral(" · ") + tx.t(QStringLiteral("nv")) + QLatin1Char(' ') + c.nivel + QStringLiteral(" · ")
                + c.plataforma + QStringLiteral(" · ") + c.origem(c.origemRotulo);
            // A reference here, but the row's handler captures it by value, so a tap does not
            // depend on resultados_, which the next search replaces.
            const QString& id = c.publicId;
            auto* linha = new LinhaTarvix({ .titulo = titulo,
                .subtitulo = sub,
                .icone = static_cast<QWidget*>(new AvatarTarvix(avatarDe(c, 32, jogo_.api()))),
                .final = new IconeTarvix(Gx::avancar, 16, paleta().apagado),
                .aoTocar = [eu, id] {
                    if (eu)
                        soltar(abrirFichaContaAdmin(eu, eu->jogo_, eu->pode_, id));
                } });
            linha->setObjectName(QStringLiteral("adm-conta-") + id);
            l->addWidget(linha);
        }
        l->addStretch(1);
        w = new AreaRolavel(dentro);
    }
    w->setObjectName(QStringLiteral("adm-contas-lista"));
    lista_ = w;
    // The cast relies on the QVBoxLayout made in the constructor. The stretch of 1 gives the list
    // the height left under the search row.
    static_cast<QVBoxLayout*>(layout())->addWidget(w, 1);
}

// ---- the sheet

QStringList pedidosFichaAdmin(const std::vector<PedidoAdmin>& compras)
{
    QStringList r;
    for (const PedidoAdmin& p : compras) {
        // Tested before a line is added, so the result stops at maxLinhas: with a limit of 10 and
        // 12 orders, the last two are not read. The order of the reply is kept.
        if (std::size_t(r.size()) >= FichaContaAdmin::maxLinhas)
            break;
        QString s = QLatin1Char('#') + p.id + QLatin1Char(' ') + p.sku + QStringLiteral(" · ") + p.canal + QStringLiteral(" · ") + p.status + QStringLiteral(" · ") + p.classe;
        // The currency and amount are added only when the order has a value; otherwise the line
        // ends with the class.
        if (p.valor)
            s += QStringLiteral(" · ") + p.moeda + QLatin1Char(' ') + *p.valor;
        r << s;
    }
    return r;
}

QStringList partidasFichaAdmin(const Textos& tx, const std::vector<PartidaContaAdmin>& partidas)
{
    // Picks the language for the mode and hero names; whatever is neither "ja" nor "en" falls back
    // to Portuguese.
    const std::string lingua = tx.lingua == QLatin1String("ja") ? "ja" : tx.lingua == QLatin1String("en") ? "en" : "pt";
    QStringList r;
    for (const PartidaContaAdmin& m : partidas) {
        if (std::size_t(r.size()) >= FichaContaAdmin::maxLinhas)
            break;
        // A win with 7, 2 and 5 as the best player ends in "V 7/2/5 MVP". A match that was not won
        // is marked D.
        r << quandoAdmin(m.criadaEm) + QStringLiteral(" · ") + qs(sim::modoPorId(ss(m.modo)).nome.em(lingua)) + QStringLiteral(" · ")
                + qs(sim::heroiPorId(ss(m.heroi)).nome.em(lingua)) + QStringLiteral(" · ") + (m.vitoria ? QStringLiteral("V") : QStringLiteral("D"))
                + QLatin1Char(' ') + m.k + QLatin1Char('/') + m.d + QLatin1Char('/') + m.a + (m.mvp ? QStringLiteral(" MVP") : QString());
    }
    return r;
}

// Builds the sheet once from r and does not update it in place; what an action changes appears
// when recarregar fetches a new reply. The handlers copy the id and name, so they do not refer to
// r.
QWidget* fichaContaAdmin(Jogo& jogo, const DireitosAdmin& pode, const FichaContaAdmin& r, std::function<QCoro::Task<>()> recarregar)
{
    const Textos tx(jogo.lingua());
    const ContaAdmin& conta = r.jogador;
    const QString id = conta.publicId;
    const QString nome = conta.nome;
    auto* dentro = new QWidget;
    dentro->setObjectName(QStringLiteral("adm-ficha"));
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new CabecalhoPainel(nome + QStringLiteral(" · ") + tx.t(QStringLiteral("nv")) + QLatin1Char(' ') + conta.nivel));
    l->addWidget(fichaAdminFoto(jogo, conta, pode, recarregar));

    l->addWidget(linhaTextoAdmin(QStringLiteral("E-mail"), emailOuConvidado(tx, conta)));
    // The label comes from the sheet's reply, whereas the search list takes it from the account
    // itself.
    l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("adm_origem")), conta.origem(r.origemRotulo)));
    l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("adm_plataforma")), QStringList({ conta.plataforma, conta.canal, conta.pais }).join(QStringLiteral(" · "))));
    l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("adm_criada")),
        quandoAdmin(conta.criadaEm) + QStringLiteral(" · ") + tx.t(QStringLiteral("adm_visto")) + QLatin1Char(' ') + quandoAdmin(conta.vistoEm)));
    l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("m_lumens")), tx.n(r.lumens), coresTelas().gemas.lumen));
    l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("m_prismas")), tx.n(r.prismas), paleta().violeta));
    // Fixed for this build, it decides the date line, the button's text and colour, and what the
    // button sends.
    const bool susp = conta.suspensa;
    if (susp)
        l->addWidget(linhaTextoAdmin(tx.t(QStringLiteral("adm_suspensa")), quandoAdmin(conta.suspensaEm), paleta().erro));
    if (r.avaliacao)
        for (QWidget* w : fichaAvaliacaoAdmin(tx, *r.avaliacao))
            l->addWidget(w);

    auto* botoes = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 6, Qt::AlignLeft, botoes);
    fluxo->setContentsMargins(0, 0, 0, 0);
    Administracao adm(jogo.api());
    // The first right shows the button. The second only adds the prismas field to the form;
    // without it a gift carries 0 prismas.
    if (direitoAdmin(pode, "presente")) {
        const bool bonus = direitoAdmin(pode, "presente_bonus");
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("mandar_presente")), .variante = VarianteBotao::ouro });
        QPointer<QWidget> ctx(dentro);
        const QString lingua = jogo.lingua();
        b->definirAoTocar([ctx, adm, lingua, id, nome, bonus] {
            if (ctx)
                soltar(abrirPresenteAdmin(ctx, adm, lingua, id, nome, bonus));
        });
        b->setObjectName(QStringLiteral("adm-presente"));
        fluxo->addWidget(b);
    }
    if (direitoAdmin(pode, "suspender")) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(susp ? QStringLiteral("adm_reativar") : QStringLiteral("adm_suspender")),
            .variante = susp ? VarianteBotao::secundario : VarianteBotao::perigo });
        b->setObjectName(QStringLiteral("adm-suspender"));
        // Shared with the coroutine, so the lock still exists if the sheet closes while the reason
        // dialog is open.
        auto ocupado = std::make_shared<OcupadoAdmin>();
        QPointer<QWidget> ctx(dentro);
        QPointer<BotaoTarvix> botao(b);
        // Sends the opposite of the present state: for an active account susp is false, so
        // suspender is true; for a suspended one it is false. ctx is tested inside the coroutine.
        b->definirAoTocar([ctx, botao, ocupado, adm, id, susp, recarregar] { soltar(suspenderContaAdmin(ctx, botao, ocupado, adm, id, !susp, recarregar)); });
        fluxo->addWidget(b);
    }
    l->addWidget(botoes);

    // The heading is added only when there are lines below it, so an account without orders shows
    // no empty section. Matches follow the same rule.
    if (const QStringList pedidos = pedidosFichaAdmin(r.compras); !pedidos.isEmpty()) {
        l->addWidget(secao(tx.t(QStringLiteral("adm_aba_pedidos"))));
        for (const QString& s : pedidos)
            l->addWidget(new RotuloTarvix(s, corpoEstilo(12)));
    }
    if (const QStringList partidas = partidasFichaAdmin(tx, r.partidas); !partidas.isEmpty()) {
        l->addWidget(secao(tx.t(QStringLiteral("partidas_recentes"))));
        for (const QString& s : partidas)
            l->addWidget(new RotuloTarvix(s, corpoEstilo(12)));
    }
    l->addStretch(1);
    return new AreaRolavel(dentro);
}

QCoro::Task<> abrirFichaContaAdmin(QWidget* contexto, Jogo& jogo, DireitosAdmin pode, QString publicId)
{
    Administracao adm(jogo.api());
    // A pointer lets the builder capture by value without copying the game, which must outlive the
    // open sheet.
    Jogo* j = &jogo;
    auto construtor = [adm, j, pode, publicId]() -> QWidget* {
        auto* carga = new CarregaApi<FichaContaAdmin>(
            [adm, publicId] { return adm.ficha(publicId); },
            [j, pode](CarregaApi<FichaContaAdmin>* c, const FichaContaAdmin& r) -> QWidget* {
                // The reload callback travels into button handlers and running actions, so it
                // watches the loader and does nothing once the sheet has closed.
                QPointer<CarregaApi<FichaContaAdmin>> pc(c);
                return fichaContaAdmin(*j, pode, r, [pc]() -> QCoro::Task<> {
                    if (pc)
                        co_await pc->recarregar();
                });
            });
        carga->setObjectName(QStringLiteral("adm-ficha-carga"));
        // Gives the panel some height before there is a sheet to fill it.
        carga->setMinimumHeight(420);
        return carga;
    };
    auto t = abrirPainel(contexto, construtor, { .largura = 620 });
    co_await std::move(t);
}

// ---- the gift

QCoro::Task<> abrirPresenteAdmin(QWidget* contexto, Administracao adm, QString lingua, QString publicId, QString nome, bool bonus)
{
    // The texts come from lingua, so the form needs no Jogo.
    const Textos tx(lingua);
    QPointer<QWidget> tab(contexto);
    // Captures by value, including the QPointer to the widget below, so the form's handlers do not
    // depend on this function's locals.
    auto construtor = [=]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-presente-form"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("mandar_presente")) + QStringLiteral(" · ") + nome));
        auto* titulo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("titulo"))), .texto = tx.t(QStringLiteral("presente_da_equipe")) });
        titulo->setObjectName(QStringLiteral("adm-presente-titulo"));
        l->addWidget(titulo);
        auto* linha = new QHBoxLayout;
        auto* lumens = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("m_lumens"))), .texto = QStringLiteral("0") });
        lumens->setObjectName(QStringLiteral("adm-presente-lumens"));
        lumens->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
        linha->addWidget(lumens);
        // Stays null without the bonus right; the loop below skips it, and the send treats it as
        // 0.
        CampoTarvix* prismas = nullptr;
        if (bonus) {
            prismas = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("m_prismas"))), .texto = QStringLiteral("0") });
            prismas->setObjectName(QStringLiteral("adm-presente-prismas"));
            prismas->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
            linha->addWidget(prismas);
        }
        l->addLayout(linha);
        auto* motivo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))) });
        motivo->setObjectName(QStringLiteral("adm-presente-motivo"));
        l->addWidget(motivo);
        // The id stays while the form is unchanged, so a retry after a failure is the same
        // grant to the server; any edit makes it a new one.
        auto f = std::make_shared<FormPresente>();
        f->painel = w;
        f->tab = tab;
        f->titulo = titulo;
        f->lumens = lumens;
        f->prismas = prismas;
        f->motivo = motivo;
        f->texto = tx.t(QStringLiteral("presente_enviado"));
        // Covers every field that is sent: raising the lumens from 100 to 200 after a failure
        // clears the id, so the next send counts as a new gift. The form's initial texts are set
        // before these connections exist. With w as context, they end with the form.
        for (CampoTarvix* c : { titulo, lumens, prismas, motivo })
            if (c)
                QObject::connect(c, &CampoTarvix::textoMudou, w, [f] { f->requestId.clear(); });
        auto* enviar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("enviar")) });
        enviar->setObjectName(QStringLiteral("adm-presente-enviar"));
        // Set before a tap can happen, because the send passes this button to the busy lock.
        f->botao = enviar;
        enviar->definirAoTocar([f, adm, publicId] { soltar(enviarPresenteAdmin(f, adm, publicId)); });
        l->addWidget(enviar, 0, Qt::AlignRight);
        return new AreaRolavel(w);
    };
    auto t = abrirPainel(contexto, construtor, { .largura = 520 });
    co_await std::move(t);
}

#include "moc_contas_admin.cpp"
