/*
 * Builds the staff screen: it loads the staff identity first, then lays a side list of tabs beside
 * one framed view of the chosen tab. The loader in TelaAdmin runs AcessoAdmin::carregar and then
 * montarCorpo, which fills the body through preencherCorpo and mostrarAba; a tap goes through
 * trocarAba, which changes the choice in AcessoAdmin and swaps just the framed view. AcessoAdmin
 * is the shared state: the screen owns it and reads the tabs, rights and current tab from it, and
 * the summary fetches its figures through it. The free functions supply figure tiles, the reason
 * prompt and the web panel address.
 */
#include "src/telas/admin/tela_admin.h"

#include "plataforma/canais.h"
#include "plataforma/endereco_seguro.h"
#include "plataforma/nomes_canais.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/ajustes_build.h"
#include "src/rede/config.h"
#include "src/telas/admin/acesso_admin.h"
#include "src/telas/admin/agenda_admin.h"
#include "src/telas/admin/avaliacao_loja_admin.h"
#include "src/telas/admin/balanceamento_admin.h"
#include "src/telas/admin/codigos_admin.h"
#include "src/telas/admin/contas_admin.h"
#include "src/telas/admin/correio_admin.h"
#include "src/telas/admin/eventos_admin.h"
#include "src/telas/admin/jogo_limpo_admin.h"
#include "src/telas/admin/loja_eventos_admin.h"
#include "src/telas/admin/moderacao_admin.h"
#include "src/telas/admin/registros_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/grade_maxima.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <cmath>


namespace {

// Width of the side list, fixed so that the rest of the row goes to the chosen tab.
constexpr int larguraColuna = 158;

// An id missing from the table gets the ranking icon, the same one as the summary, in line with
// montarAba, which also falls back to the summary view.
Gx iconeDaAba(const QString& id)
{
    static const QHash<QString, Gx> icones {
        { QStringLiteral("resumo"), Gx::ranking },
        { QStringLiteral("contas"), Gx::perfil },
        { QStringLiteral("conduta"), Gx::escudo },
        { QStringLiteral("fotos"), Gx::perfil },
        { QStringLiteral("codigos"), Gx::presente },
        { QStringLiteral("jogo_limpo"), Gx::escudo },
        { QStringLiteral("avaliacao_loja"), Gx::estrela },
        { QStringLiteral("correio"), Gx::correio },
        { QStringLiteral("loja_eventos"), Gx::loja },
        { QStringLiteral("eventos"), Gx::calendario },
        { QStringLiteral("agenda_liveops"), Gx::calendario },
        { QStringLiteral("balanceamento"), Gx::configuracoes },
        { QStringLiteral("pedidos"), Gx::loja },
        { QStringLiteral("equipe"), Gx::amigos },
        { QStringLiteral("auditoria"), Gx::olho },
        { QStringLiteral("servidor"), Gx::servidor },
        { QStringLiteral("partidas"), Gx::servidor },
    };
    return icones.value(id, Gx::ranking);
}

} // namespace

// The build's setting, else the game API's origin (where the staff web panel is served); only
// https, or http on this machine (a developer's local service), is ever opened.
QString enderecoPainelWebAdmin()
{
    // Trimmed so that a setting made of blanks counts as empty and falls to the API's origin.
    QString endereco = QString::fromUtf8(ajustesBuild::painelWeb()).trimmed();
    if (endereco.isEmpty()) {
        const QUrl api(Config::baseApi());
        // Scheme, host and port remain, so a base ending in a path such as /v1 still gives the
        // bare origin.
        endereco = api.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    }
    // Both sources pass the same check. A refused address becomes an empty text, on which
    // TelaAdmin leaves the link out.
    const std::optional<QUrl> u = enderecoSeguro::aceitar(endereco);
    return u ? u->toString(QUrl::FullyEncoded) : QString();
}

// ---- pieces

AbaBotaoAdmin::AbaBotaoAdmin(const QString& rotulo, Gx icone, bool selecionada, QWidget* pai)
    : AlvoToque(pai)
{
    setMinimumHeight(42);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(12, 6, 8, 6);
    l->setSpacing(8);
    icone_ = new IconeTarvix(icone, 18, paleta().apagado);
    l->addWidget(icone_);
    rotulo_ = new RotuloTarvix(rotulo, corpoEstilo(13, { .cor = paleta().apagado, .peso = 700 }), { .maxLinhas = 1 });
    rotulo_->setObjectName(QStringLiteral("adm-aba-rotulo"));
    l->addWidget(rotulo_, 1);
    definirSemantica(rotulo);
    // Runs last because it needs icone_ and rotulo_; the muted colours given above hold just until
    // this call.
    definirSelecionada(selecionada);
}

// Keeps the flag, the icon and label colours, the semantic state and the background in step. The
// repaint has to be requested because paintEvent reads the flag.
void AbaBotaoAdmin::definirSelecionada(bool s)
{
    selecionada_ = s;
    icone_->definirCor(s ? paleta().ouro : paleta().apagado);
    rotulo_->definirEstilo(corpoEstilo(13, { .cor = s ? paleta().texto : paleta().apagado, .peso = 700 }));
    definirSelecionado(s);
    update();
}

// Paints the background alone; the icon and label are child widgets drawn over it. The bar is 3
// wide and the layout's left margin is 12, so the bar stays clear of the icon.
void AbaBotaoAdmin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = rect();
    if (selecionada_) {
        p.fillRect(r, comAlfa(paleta().ouro, 0.14));
        p.fillRect(QRectF(0, 0, 3, r.height()), paleta().ouro);
    } else {
        p.fillRect(r, comAlfa(paleta().painel, 0.7));
    }
}

namespace {

// Shared body of both tile sizes. The value keeps to one line and is allowed to shrink, while the
// label may wrap to two lines.
QWidget* tileNumero(const QString& rotulo, const QString& valor, double tamanhoValor, double tamanhoRotulo, QMarginsF margens)
{
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* v = new RotuloTarvix(valor, tituloEstilo(tamanhoValor, { .cor = paleta().ciano }), { .maxLinhas = 1, .encolher = true });
    v->setObjectName(QStringLiteral("adm-numero-valor"));
    l->addWidget(v);
    const EstiloTexto estiloRotulo = corpoEstilo(tamanhoRotulo, { .cor = paleta().apagado });
    auto* r = new RotuloTarvix(rotulo, estiloRotulo, { .maxLinhas = 2 });
    r->setObjectName(QStringLiteral("adm-numero-rotulo"));
    // Room for both lines in every tile: the tile's height does not follow the label's wrapping,
    // and a row of tiles keeps one height.
    r->setMinimumHeight(int(std::ceil(alturaLinhas(estiloRotulo, 2))));
    l->addWidget(r);
    return new PainelTarvix(dentro, margens, EstiloPainel { .chanfro = 12, .opacidade = 0.88 });
}

} // namespace

// The fixed width of 150 less the two side margins of 8 leaves at most 134 for the value and
// label.
QWidget* numeroAdmin(const QString& rotulo, const QString& valor)
{
    QWidget* painel = tileNumero(rotulo, valor, 22, 11.5, QMarginsF(8, 8, 8, 8));
    painel->setFixedWidth(150);
    return painel;
}

QWidget* numeroResumoAdmin(const QString& rotulo, const QString& valor) { return tileNumero(rotulo, valor, 32, 13, QMarginsF(16, 14, 16, 12)); }

QString motivoVazioAdmin(const Textos& tx, const QString& motivo)
{
    // "  ok  " trims to 2 units and is refused; " spam " trims to 4 and passes. A text of blanks
    // trims to 0 and is refused too.
    return motivo.trimmed().size() >= 4 ? QString() : tx.t(QStringLiteral("e_motivo_obrigatorio"));
}

// Opens a panel with one field and waits for it to close. The answer travels as the route's
// QVariant, and `contexto` is not used here after the wait.
QCoro::Task<std::optional<QString>> pedirMotivoAdmin(QWidget* contexto)
{
    const Textos tx = Textos::de(contexto);
    // The builder and the tap handler hold their own copies of the texts, so neither depends on
    // this local.
    auto construtor = [tx]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-motivo"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("motivo_obrigatorio"))));
        auto* campo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))) });
        campo->setObjectName(QStringLiteral("adm-motivo-campo"));
        l->addWidget(campo);
        // The text is trimmed again on closing because motivoVazioAdmin trims its own copy; the
        // caller thus gets the same text that passed the check.
        auto* confirmar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_confirmar")), .aoTocar = [w, campo, tx] {
                                               // A short reason keeps the prompt open with the text as typed.
                                               if (const QString erro = motivoVazioAdmin(tx, campo->texto()); !erro.isEmpty())
                                                   toast(w, erro, true);
                                               else
                                                   fecharRota(w, campo->texto().trimmed());
                                           } });
        confirmar->setObjectName(QStringLiteral("adm-motivo-confirmar"));
        l->addWidget(confirmar, 0, Qt::AlignRight);
        // Focus waits for the next turn of the event loop, since the field is not yet in the
        // opened panel while the builder runs. With the field as the timer's context, the call is
        // dropped if the field is deleted first.
        QTimer::singleShot(0, campo, [campo] { campo->linha()->setFocus(); });
        return w;
    };
    const QVariant r = co_await abrirPainel(contexto, construtor, { .largura = 460 });
    // The type tells a confirmation from a dismissal: a result that is not a QString means no
    // reason was given.
    if (r.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return r.toString();
}

// ---- summary

ResumoAdmin::ResumoAdmin(Jogo& jogo, AcessoAdmin& acesso, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("adm-tab-resumo"));
    // The loader's closures run after this constructor has returned, so they hold a guarded
    // pointer and a copy of the language instead of the references passed in.
    QPointer<AcessoAdmin> a(&acesso);
    const QString lingua = jogo.lingua();
    carga_ = new CarregaApi<NumerosResumoAdmin>(
        [a]() -> QCoro::Task<NumerosResumoAdmin> {
            // With the access object gone, the load ends with empty figures instead of reaching a
            // deleted object.
            if (!a)
                co_return NumerosResumoAdmin {};
            co_return co_await a->resumo();
        },
        [lingua](CarregaApi<NumerosResumoAdmin>*, const NumerosResumoAdmin& r) -> QWidget* {
            const Textos tx(lingua);
            auto* tiles = new QWidget;
            // Rows that wrap, the tiles sharing each row's width, so the figures fill the page
            // instead of a narrow strip at its top.
            auto* fluxo = new GradeMaxima(280, 104, 12, tiles);
            fluxo->setContentsMargins(0, 0, 0, 0);
            // The key gives both the text and the object name: a figure "x" is labelled by the
            // text "adm_x" and its tile is named "adm-resumo-x". A new key in the reply therefore
            // needs a matching text.
            for (const auto& [k, valor] : r.figuras) {
                QWidget* n = numeroResumoAdmin(tx.t(QStringLiteral("adm_") + k), valor);
                n->setObjectName(QStringLiteral("adm-resumo-") + k);
                fluxo->addWidget(n);
            }
            // Without a revenue in the reply there is no tile at all, rather than a zero.
            // QString::number ignores the locale, so 1234.5 shows as "R$ 1234.50".
            if (r.receita30d) {
                QWidget* n = numeroResumoAdmin(tx.t(QStringLiteral("adm_receita30d")), QStringLiteral("R$ ") + QString::number(*r.receita30d, 'f', 2));
                n->setObjectName(QStringLiteral("adm-resumo-receita30d"));
                fluxo->addWidget(n);
            }
            // Added whatever the reply holds, so the grid has at least this tile even when there
            // are no figures.
            QWidget* n = numeroResumoAdmin(tx.t(QStringLiteral("adm_duracao_media")), tx.duracao(double(r.duracaoMediaS)));
            n->setObjectName(QStringLiteral("adm-resumo-duracao_media"));
            fluxo->addWidget(n);
            return new AreaRolavel(tiles);
        },
        this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(carga_);
}

// ---- the screen

TelaAdmin::TelaAdmin(Jogo& jogo, QString aba, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , acesso_(new AcessoAdmin(jogo.api(), std::move(aba), this))
{
    setObjectName(QStringLiteral("TelaAdmin"));
    const Textos tx(jogo.lingua());
    QPointer<AcessoAdmin> a(acesso_);
    QPointer<TelaAdmin> eu(this);
    // The identity comes before the body because the side list depends on the staff member's
    // rights. The builder ignores the reply passed to it: montarCorpo takes the name, roles and
    // tabs from acesso_.
    carga_ = new CarregaApi<IdentidadeAdmin>(
        [a]() -> QCoro::Task<IdentidadeAdmin> {
            if (!a)
                co_return IdentidadeAdmin {};
            co_return co_await a->carregar();
        },
        [eu](CarregaApi<IdentidadeAdmin>*, const IdentidadeAdmin&) -> QWidget* { return eu ? eu->montarCorpo() : new QWidget; });
    QList<QWidget*> acoes;
    // The handler keeps a copy of the checked address, so a tap opens that very text without
    // working it out again.
    if (const QString web = enderecoPainelWebAdmin(); !web.isEmpty()) {
        auto* link = new LinkTarvix({ .texto = tx.t(QStringLiteral("painel_web")),
            .aoTocar = [web] {
                QVariantMap m;
                m.insert(QStringLiteral("url"), web);
                CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), m);
            },
            .cor = paleta().ciano,
            .tamanho = 13,
            .peso = 400 });
        link->setObjectName(QStringLiteral("adm-painel-web"));
        acoes.append(link);
    }
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("administracao")), .corpo = carga_, .acoes = acoes, .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
}

TelaAdmin::~TelaAdmin() = default;

// Runs again on a reload and hands the loader a new body. corpo_ and its row layout must be in
// place before preencherCorpo, which reaches the row through corpo_.
QWidget* TelaAdmin::montarCorpo()
{
    auto* corpo = new QWidget;
    corpo_ = corpo;
    auto* linha = new QHBoxLayout(corpo);
    linha->setContentsMargins(12, 8, 12, 8);
    linha->setSpacing(8);
    preencherCorpo();
    return corpo;
}

void TelaAdmin::preencherCorpo()
{
    // The cast holds because montarCorpo gives the body a QHBoxLayout.
    auto* linha = static_cast<QHBoxLayout*>(corpo_->layout());
    // A reload (the locale, a retry) builds the list anew: it stays where it was scrolled to.
    const int rolado = lista_ ? lista_->verticalScrollBar()->value() : 0;
    // Comes after the scroll position is read, as the old list may go here. Clearing painelAba_
    // makes mostrarAba add a panel to this row instead of looking for one to replace.
    esvaziarLayout(linha);
    abasLista_.clear();
    painelAba_ = nullptr;
    const Textos tx(jogo_.lingua());
    auto* lista = new QWidget;
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(3);
    // The name over the roles, muted.
    for (const QString& linha : { acesso_->nome(), acesso_->papeis().join(QStringLiteral(", ")) }) {
        auto* identidade = new RotuloTarvix(linha, corpoEstilo(11.5, { .cor = paleta().apagado }), { .maxLinhas = 1 });
        identidade->setObjectName(QStringLiteral("adm-identidade"));
        ll->addWidget(identidade);
    }
    ll->addSpacing(6);
    QPointer<TelaAdmin> eu(this);
    for (const AbaAdmin& a : acesso_->abas()) {
        auto* b = new AbaBotaoAdmin(tx.t(a.rotulo), iconeDaAba(a.id), a.id == acesso_->aba());
        b->setObjectName(QStringLiteral("adm-aba-") + a.id);
        // The tap handler outlives this loop, so it keeps its own copy of the id and a guarded
        // pointer to the screen.
        const QString id = a.id;
        b->definirAoTocar([eu, id] {
            if (eu)
                eu->trocarAba(id);
        });
        ll->addWidget(b);
        // Kept by id so that trocarAba can move the selection mark without rebuilding the list.
        abasLista_.insert(id, b);
    }
    // Takes up the spare height, keeping the buttons together at the top when the list is shorter
    // than the column.
    ll->addStretch(1);
    auto* rolagem = new AreaRolavel(lista);
    rolagem->setObjectName(QStringLiteral("adm-lista-abas"));
    rolagem->setFixedWidth(larguraColuna);
    lista_ = rolagem;
    linha->addWidget(rolagem);
    if (rolado > 0) {
        // The range comes with the list's layout, a turn later.
        auto* guarda = new QObject(rolagem);
        // A scroll bar clamps to its current range, so the value is set again on each range
        // change. With 300 saved and a first range up to 120, it lands on 120 and the connection
        // stays; once the range reaches 300 the value fits, and deleting `guarda` ends the
        // connection, leaving later scrolling to the user.
        QObject::connect(rolagem->verticalScrollBar(), &QScrollBar::rangeChanged, guarda, [rolagem, rolado, guarda] {
            rolagem->verticalScrollBar()->setValue(rolado);
            if (rolagem->verticalScrollBar()->value() == rolado)
                guarda->deleteLater();
        });
    }
    // Comes after the list is in the row, because the tab's panel is appended to its right.
    mostrarAba();
}

// Serves both the first fill and a tab switch; painelAba_ tells them apart, null meaning that
// there is no panel to replace.
void TelaAdmin::mostrarAba()
{
    auto* linha = static_cast<QHBoxLayout*>(corpo_->layout());
    QWidget* aba = montarAba(acesso_->aba());
    abaAtual_ = aba;
    auto* painel = new PainelTarvix(aba, QMarginsF(10, 10, 10, 10), EstiloPainel { .chanfro = 12, .opacidade = 0.9 });
    // The old tab goes whole (late replies of its requests find it gone); the new one starts afresh.
    if (painelAba_) {
        // replaceWidget puts the new panel in the same slot, stretch included, and returns the old
        // layout item, which the caller must delete. The old widget itself stays alive until the
        // next line. Deleting it at once works because a switch starts from a side list button,
        // outside this panel.
        delete linha->replaceWidget(painelAba_, painel);
        delete painelAba_;
    } else {
        linha->addWidget(painel, 1);
    }
    painelAba_ = painel;
}

// Turns a tab id into a new view, created without a parent; the panel made in mostrarAba takes it
// in. Depending on the tab, a view receives the whole set of rights, the answer for one named
// right, or no rights.
QWidget* TelaAdmin::montarAba(const QString& id)
{
    if (id == QLatin1String("contas"))
        return new ContasAdmin(jogo_, acesso_->pode());
    if (id == QLatin1String("correio"))
        return new CorreioAdmin(jogo_, acesso_->pode());
    if (id == QLatin1String("loja_eventos"))
        return new LojaEventosAdmin(jogo_);
    // One view serves both ids and is given the id to tell them apart.
    if (id == QLatin1String("conduta") || id == QLatin1String("fotos"))
        return new ModeracaoAdmin(jogo_, id, acesso_->pode());
    if (id == QLatin1String("codigos"))
        return new CodigosAdmin(jogo_, acesso_->pode("codigos_criar"));
    if (id == QLatin1String("eventos"))
        return new EventosAdmin(jogo_);
    if (id == QLatin1String("agenda_liveops"))
        return new AgendaAdmin(jogo_);
    if (id == QLatin1String("avaliacao_loja"))
        return new AvaliacaoLojaAdmin(jogo_, acesso_->pode("avaliacao_loja_config"));
    if (id == QLatin1String("balanceamento"))
        return new BalanceamentoAdmin(jogo_);
    if (id == QLatin1String("jogo_limpo"))
        return new JogoLimpoAdmin(jogo_, acesso_->pode("jogo_limpo_decidir"));
    // These ids share RegistroAdmin, which takes the id as its kind. Another kind must be listed
    // here too, or it would open the summary.
    for (const char* registro : { "pedidos", "equipe", "auditoria", "servidor", "partidas" })
        if (id == QLatin1String(registro))
            return new RegistroAdmin(jogo_, id, acesso_->pode());
    // The summary, and any tab id without a view of its own.
    return new ResumoAdmin(jogo_, *acesso_);
}

void TelaAdmin::trocarAba(const QString& id)
{
    // Copied before escolher so that the comparison shows whether the choice took effect. If the
    // tab is unchanged, the open view is kept along with whatever was typed or loaded in it.
    const QString antes = acesso_->aba();
    acesso_->escolher(id);
    if (acesso_->aba() == antes || !corpo_)
        return;
    // The side list stays as it is, scrolled where the player left it; only the marks move.
    for (auto it = abasLista_.cbegin(); it != abasLista_.cend(); ++it)
        if (*it)
            (*it)->definirSelecionada(it.key() == acesso_->aba());
    // Must follow escolher, since mostrarAba asks acesso_ which tab to build.
    mostrarAba();
}

// Makes the screen available to the registry by name. A request without an "aba" argument opens
// the summary, and it must carry a game, since p.jogo is dereferenced unchecked.
void registrarTelaAdmin()
{
    registroTelas::registrar(QStringLiteral("TelaAdmin"), [](const PedidoTela& p) -> QWidget* {
        const QString aba = p.argumentos.value(QStringLiteral("aba"), QStringLiteral("resumo")).toString();
        return new TelaAdmin(*p.jogo, aba);
    });
}

#include "moc_tela_admin.cpp"
