/*
 * Builds the profile of the signed-in player or of another one, a choice made once in the
 * constructor by comparing ids. Both ways meet in lado, which sets a header column beside the tabs
 * and the current view. The own header is drawn from the local snapshot and follows the central
 * state, while the public one is built from a ResumoPerfil that is loaded first and then shared
 * with the views. A tab change goes through escolherAba, which replaces the view only when the tab
 * maps to a different Vista.
 */
#include "src/telas/social/tela_perfil.h"

#include "plataforma/tarefa_solta.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/perfil_jogador.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/liga.h"
#include "src/telas/social/conduta_perfil.h"
#include "src/telas/social/foto_perfil.h"
#include "src/telas/social/perfil_abas.h"
#include "src/telas/social/perfil_historico.h"
#include "src/telas/social/perfil_publico.h"
#include "src/telas/social/perfil_visao.h"
#include "src/telas/social/tag_clube.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Must match the number of labels that lado gives to both kinds of profile; the achievements label
// added after them is for the own profile only.
constexpr int abasPublicas = 4;

// Makes a named column without margins that serves as a slot: with a null child it stays empty
// until trocar fills it, and trocar relies on the layout made here.
QWidget* emColunaPerfil(QWidget* filho, const QString& nome)
{
    auto* w = new QWidget;
    w->setObjectName(nome);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (filho)
        l->addWidget(filho);
    return w;
}

} // namespace

// The own profile's header column. The pieces that own requests or state (account block,
// photo, club tag, conduct badge) are made once per signed-in player; the rest is redrawn from
// the snapshot on every change of the central state.
class CabecalhoPerfilProprio : public QWidget {
public:
    CabecalhoPerfilProprio(Jogo& jogo, TelaPerfil* tela, TelaPerfil::FabricaBlocoConta blocoConta)
        : jogo_(jogo)
        , tela_(tela)
        , blocoConta_(std::move(blocoConta))
    {
        setObjectName(QStringLiteral("perfil-cabecalho"));
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        // Runs before the observer is set, because atualizar writes to labels and slots that only
        // montar creates.
        montar();
        jogo.observar(this, [this] { atualizar(); });
    }

    void atualizar()
    {
        const PerfilProprio& perfil = jogo_.perfil();
        // Another player has signed in: the pieces made once per player belong to the old one, so
        // the whole column is rebuilt. montar ends by calling atualizar, so nothing is left to do
        // here.
        if (perfil.id != id_) {
            montar();
            return;
        }
        const Textos tx(jogo_.lingua());
        nome_->definirTexto(perfil.nome);
        nivel_->definirTexto(tx.t(QStringLiteral("nivel")) + QLatin1Char(' ') + QString::number(jogo_.perfil().nivel));
        barraXp_->definirValor(perfil.fracaoXp());
        // A done text of "120" and a goal text of "300" give "120/300 XP".
        textoXp_->definirTexto(perfil.xpFeitoTexto + QLatin1Char('/') + perfil.xpMetaTexto + QStringLiteral(" XP"));
        // These three are made anew on each change, since their widgets depend on several fields
        // at once. The slots themselves stay, which keeps the places in the column.
        trocar(avatar_, avatar(perfil));
        trocar(liga_, liga());
        trocar(codigo_, codigoAmigo(perfil));
    }

private:
    // Empties the slot and puts the new widget in. A null widget leaves the slot empty, which is
    // how the friend code disappears for a guest.
    static void trocar(QWidget* slot, QWidget* novo)
    {
        auto* l = slot->layout();
        esvaziarLayout(l);
        if (novo)
            l->addWidget(novo);
    }

    void montar()
    {
        // Null on the first run, where delete does nothing. On a rebuild, the raw pointers to
        // labels and slots must all be assigned again below before atualizar reads them.
        delete conteudo_;
        // Must be set before the atualizar call at the end: with the old id still here, atualizar
        // would call montar again without end.
        id_ = jogo_.perfil().id;
        const Textos tx(jogo_.lingua());
        const EstiloPerfil& e = estiloPerfil();
        // The tap callbacks hold this guarded pointer instead of tela_, so a tap handled after the
        // screen has gone does nothing.
        QPointer<TelaPerfil> tela(tela_);
        Jogo* j = &jogo_;

        auto* col = new QWidget;
        auto* l = new QVBoxLayout(col);
        l->setContentsMargins(10, 12, 10, 12);
        l->setSpacing(8);
        // The factory is optional; without one the column starts with the avatar.
        if (blocoConta_)
            l->addWidget(blocoConta_(jogo_));
        avatar_ = emColunaPerfil(nullptr, QStringLiteral("perfil-avatar-slot"));
        l->addWidget(avatar_, 0, Qt::AlignHCenter);
        // The photo piece is not rebuilt by atualizar; its callback runs atualizar so that the
        // avatar above is drawn again.
        l->addWidget(new FotoPerfil(jogo_, [this] { atualizar(); }));
        auto* conduta = new LinkTarvix({ .texto = tx.t(QStringLiteral("conduta_titulo")), .aoTocar = [tela, j] {
                                            if (tela)
                                                estadoApoio::soltar(Nav::condutaAuto(tela, *j));
                                        } });
        conduta->setObjectName(QStringLiteral("perfil-conduta"));
        l->addWidget(conduta, 0, Qt::AlignHCenter);
        auto* linhaNome = new QHBoxLayout;
        linhaNome->setSpacing(4);
        nome_ = new RotuloTarvix(QString(), tituloEstilo(18), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        nome_->setObjectName(QStringLiteral("perfil-nome"));
        auto* trocarNome = new IconeToque({ .icone = Gx::preparar, .rotulo = tx.t(QStringLiteral("trocar_nome")), .aoTocar = [tela] {
                                               if (tela)
                                                   estadoApoio::soltar(tela->trocarNome());
                                           },
            .tamanho = 18 });
        trocarNome->setObjectName(QStringLiteral("perfil-trocar-nome"));
        linhaNome->addStretch();
        linhaNome->addWidget(nome_, 1);
        linhaNome->addWidget(trocarNome);
        linhaNome->addStretch();
        l->addLayout(linhaNome);
        l->addWidget(new TagClube(jogo_, std::nullopt), 0, Qt::AlignHCenter);
        nivel_ = new RotuloTarvix(QString(), corpoEstilo(13), { .alinhamento = Qt::AlignCenter });
        nivel_->setObjectName(QStringLiteral("perfil-nivel"));
        l->addWidget(nivel_);
        // The bar starts at zero and the labels start empty; the atualizar call at the end fills
        // them from the snapshot, so the values are set in one place.
        barraXp_ = new BarraProgresso(0, e.vitoria, comAlfa(paleta().linha, 0.6), 6);
        barraXp_->setObjectName(QStringLiteral("perfil-xp"));
        l->addWidget(barraXp_);
        textoXp_ = new RotuloTarvix(QString(), corpoEstilo(11, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
        textoXp_->setObjectName(QStringLiteral("perfil-xp-texto"));
        l->addWidget(textoXp_);
        liga_ = emColunaPerfil(nullptr, QStringLiteral("perfil-liga"));
        l->addWidget(liga_);
        l->addWidget(new SeloConduta(jogo_), 0, Qt::AlignHCenter);
        codigo_ = emColunaPerfil(nullptr, QStringLiteral("perfil-codigo-slot"));
        l->addWidget(codigo_);
        l->addStretch();
        conteudo_ = new FundoPerfilAcervo(id_, new AreaRolavel(col));
        layout_->addWidget(conteudo_);
        // Comes last, when every label and slot that it writes to exists.
        atualizar();
    }

    QWidget* avatar(const PerfilProprio& perfil)
    {
        const Textos tx(jogo_.lingua());
        auto* caixa = new QWidget;
        // The children are placed by hand and not by a layout, so the box needs a fixed size. The
        // 18 px mark at 50,50 ends at 68,68, exactly in the lower right corner.
        caixa->setFixedSize(68, 68);
        auto* av = new AvatarTarvix(dadosAvatar(perfil, 68), caixa);
        av->setGeometry(0, 0, 68, 68);
        auto* marca = new IconeTarvix(Gx::preparar, 18, paleta().ciano, caixa);
        marca->setGeometry(50, 50, 18, 18);
        Jogo* j = &jogo_;
        QPointer<TelaPerfil> tela(tela_);
        auto* toque = new ToqueTarvix({ .filho = caixa, .aoTocar = [tela, j] {
                                           if (tela)
                                               estadoApoio::soltar(Nav::colecao(tela, *j));
                                       },
            .semantica = tx.t(QStringLiteral("trocar_visual")) });
        toque->setObjectName(QStringLiteral("perfil-avatar"));
        // The box has no layout to give a size hint, so the touch area is fixed to the same 68 by
        // 68.
        toque->setFixedSize(caixa->size());
        return toque;
    }

    QWidget* liga()
    {
        const Textos tx(jogo_.lingua());
        const LigaPropria& liga = jogo_.proprio().liga;
        // The emblem and the name's colour use this id, which falls back to a default, while the
        // name text and the stars are read from the league map.
        const QString id = liga.idOuPadrao();
        auto* w = new QWidget;
        auto* c = new QVBoxLayout(w);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        c->addWidget(new EmblemaLiga(id, 58), 0, Qt::AlignHCenter);
        auto* nome = new RotuloTarvix(textoLiga(tx, liga.mapa), tituloEstilo(14, { .cor = corLiga(id) }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        nome->setObjectName(QStringLiteral("perfil-liga-nome"));
        c->addWidget(nome);
        c->addWidget(new Estrelas(liga.mapa, 11), 0, Qt::AlignHCenter);
        return w;
    }

    // Only for a player who is not a guest and has a code: a tap copies the code alone.
    QWidget* codigoAmigo(const PerfilProprio& perfil)
    {
        const QString codigo = perfil.codigoAmigo;
        // The null return makes trocar leave the slot empty, and the code appears without a
        // rebuild once the player stops being a guest and has one.
        if (jogo_.perfil().convidado || codigo.isEmpty())
            return nullptr;
        const Textos tx(jogo_.lingua());
        auto* dentro = new QWidget;
        auto* l = new QVBoxLayout(dentro);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("codigo_amigo")), corpoEstilo(11, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter }));
        auto* linha = new QHBoxLayout;
        linha->addStretch();
        EstiloTexto estilo = tituloEstilo(17, { .cor = paleta().ciano });
        estilo.espaco = 3;
        auto* rot = new RotuloTarvix(codigo, estilo, { .encolher = true });
        rot->setObjectName(QStringLiteral("perfil-codigo-texto"));
        linha->addWidget(rot);
        linha->addWidget(new IconeTarvix(Gx::colecao, 16, paleta().ciano));
        linha->addStretch();
        l->addLayout(linha);
        // The toast hangs on the header and not on the touched widget, which the next atualizar
        // replaces.
        QPointer<QWidget> contexto(this);
        // The copy needs no widget, so it happens even if the header has gone; only the toast is
        // skipped. The spoken label joins the title, the code and the copy action: a code "AB12"
        // gives the title, then ": AB12. ", then the word for copying.
        auto* toque = new ToqueTarvix({ .filho = dentro, .aoTocar = [contexto, codigo, tx] {
                                           QGuiApplication::clipboard()->setText(codigo);
                                           if (contexto)
                                               toast(contexto, tx.t(QStringLiteral("copiado")));
                                       },
            .semantica = tx.t(QStringLiteral("codigo_amigo")) + QStringLiteral(": ") + codigo + QStringLiteral(". ") + tx.t(QStringLiteral("copiar")) });
        toque->setObjectName(QStringLiteral("perfil-codigo"));
        return toque;
    }

    Jogo& jogo_;
    // Kept raw because the screen creates this header inside its own body; callbacks wrap it in a
    // QPointer before use.
    TelaPerfil* tela_;
    TelaPerfil::FabricaBlocoConta blocoConta_;
    // The player the current column was built for, compared with the snapshot to decide between a
    // refresh and a rebuild.
    QString id_;
    QVBoxLayout* layout_;
    QPointer<QWidget> conteudo_;
    QWidget* avatar_ = nullptr;
    QWidget* liga_ = nullptr;
    QWidget* codigo_ = nullptr;
    RotuloTarvix* nome_ = nullptr;
    RotuloTarvix* nivel_ = nullptr;
    BarraProgresso* barraXp_ = nullptr;
    RotuloTarvix* textoXp_ = nullptr;
};

// publico_ is computed from jogador_, since the parameter has been moved from, so jogador_ must be
// declared before it in the class. No id or the player's own id gives the own profile; any other
// id gives the public one. The choice is not made again if another player signs in later.
TelaPerfil::TelaPerfil(Jogo& jogo, int abaInicial, std::optional<QString> jogador, FabricaBlocoConta blocoConta, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , blocoConta_(std::move(blocoConta))
    , jogador_(std::move(jogador))
    , publico_(jogador_ && *jogador_ != jogo.perfil().id)
    , aba_(abaInicial)
    , servico_(new ServicoPerfil(jogo.api(), this))
{
    setObjectName(QStringLiteral("TelaPerfil"));
    const Textos tx(jogo.lingua());
    QWidget* corpo = nullptr;
    if (!publico_) {
        // Drops an own id that was passed explicitly, so that jogador_ has a value only on a
        // public profile.
        jogador_.reset();
        corpo = corpoProprio();
    } else {
        QPointer<TelaPerfil> eu(this);
        ServicoPerfil* s = servico_;
        const QString id = *jogador_;
        // The request captures the service and the id, not the screen. The builder has to return a
        // widget in any case, so it gives an empty one when the screen has gone.
        auto* carga = new CarregaApi<ResumoPerfil>([s, id]() -> QCoro::Task<ResumoPerfil> { return s->resumo(id); },
            [eu](CarregaApi<ResumoPerfil>*, const ResumoPerfil& r) -> QWidget* { return eu ? eu->corpoPublico(r) : new QWidget; });
        carga->setObjectName(QStringLiteral("perfil-publico-carga"));
        corpo = carga;
    }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TelaTarvix({ .titulo = tx.t(QStringLiteral("perfil")), .corpo = corpo, .semMoedas = true }));
}

// Maps a tab number to a view. Tab 4 is the achievements on the own profile; a public profile has
// no such tab and gets the statistics instead, the view of its last tab.
TelaPerfil::Vista TelaPerfil::vistaDe(int aba, bool publico)
{
    switch (aba) {
    case 0:
        return Vista::visao;
    case 1:
        return Vista::historico;
    case 2:
        return Vista::maisJogados;
    case 3:
        return Vista::estatisticas;
    default:
        return publico ? Vista::estatisticas : Vista::conquistas;
    }
}

// Gives the tab to highlight, which can differ from aba_: a public profile opened with tab 4 keeps
// 4 in aba_ but marks 3, the statistics tab whose view vistaDe shows.
int TelaPerfil::abaMarcada() const { return publico_ ? std::clamp(aba_, 0, abasPublicas - 1) : aba_; }

QWidget* TelaPerfil::lado(QWidget* cabecalho, std::optional<ResumoPerfil> resumo)
{
    // Stored before mostrarVista runs at the end, because the views are created with it. The own
    // profile passes none.
    resumo_ = std::move(resumo);
    const Textos tx(jogo_.lingua());
    auto* linha = new QWidget;
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(12);
    auto* painel = new PainelTarvix(cabecalho, QMarginsF(0, 0, 0, 0));
    painel->setObjectName(QStringLiteral("perfil-cabecalho-painel"));
    l->addWidget(painel);
    auto* direita = new QWidget;
    vistaLayout_ = new QVBoxLayout(direita);
    vistaLayout_->setContentsMargins(0, 0, 0, 0);
    vistaLayout_->setSpacing(6);
    QStringList rotulos;
    // The order must follow the numbers in vistaDe, since Abas reports only an index.
    for (const char* k : { "perfil_visao", "perfil_historico", "perfil_mais_jogados", "perfil_estatisticas" })
        rotulos << tx.t(QLatin1String(k));
    if (!publico_)
        rotulos << tx.t(QStringLiteral("perfil_conquistas"));
    QPointer<TelaPerfil> eu(this);
    abas_ = new Abas({ .rotulos = rotulos, .atual = abaMarcada(), .aoMudar = [eu](int i) {
                          if (eu)
                              eu->escolherAba(i);
                      } });
    abas_->setObjectName(QStringLiteral("perfil-abas"));
    vistaLayout_->addWidget(abas_, 0, Qt::AlignHCenter);
    l->addWidget(direita, 1);
    if (publico_) {
        // A public header has a fixed width; only the own one follows the screen's size.
        painel->setFixedWidth(240);
    } else {
        // 23 % of the screen, 176..224 wide.
        struct Largura : QObject {
            QWidget* painel;
            QWidget* tela;
            Largura(QWidget* p, QWidget* t)
                : QObject(p)
                , painel(p)
                , tela(t)
            {
                // The filter is a child of the panel and so is deleted with it, which is why no
                // pointer to it is kept.
                t->installEventFilter(this);
            }
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Resize)
                    painel->setFixedWidth(std::clamp(int(tela->width() * 0.23), 176, 224));
                // Only watches: false lets the screen handle its resize and other events as usual.
                return false;
            }
        };
        new Largura(painel, this);
        // For the own profile this runs inside the constructor, before the screen has its final
        // size, and the filter corrects it on the first resize. A width of 700 gives 161 and so
        // 176, 800 gives 184, and 1000 gives 230 and so 224.
        painel->setFixedWidth(std::clamp(int(width() * 0.23), 176, 224));
    }
    // Needs vistaLayout_ with the tabs already in it, because the view is appended below them.
    mostrarVista();
    return linha;
}

QWidget* TelaPerfil::corpoProprio() { return lado(new CabecalhoPerfilProprio(jogo_, this, blocoConta_), std::nullopt); }

QWidget* TelaPerfil::corpoPublico(const ResumoPerfil& resumo)
{
    const Textos tx(jogo_.lingua());
    const QString id = *jogador_;
    PessoaSocial jogador = resumo.jogador;
    // The person in the summary takes the id that was asked for, so the avatar does not depend on
    // the reply carrying one.
    jogador.id = id;
    auto* col = new QWidget;
    auto* l = new QVBoxLayout(col);
    l->setContentsMargins(10, 14, 10, 12);
    l->setSpacing(8);
    auto* av = new AvatarTarvix(dadosAvatar(jogador, 92, nullptr));
    av->setObjectName(QStringLiteral("perfil-avatar"));
    l->addWidget(av, 0, Qt::AlignHCenter);
    auto* nome = new RotuloTarvix(jogador.nome, tituloEstilo(18), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    nome->setObjectName(QStringLiteral("perfil-nome"));
    l->addWidget(nome);
    l->addWidget(new TagClube(jogo_, id), 0, Qt::AlignHCenter);
    auto* nivel = new RotuloTarvix(tx.t(QStringLiteral("nivel")) + QLatin1Char(' ') + resumo.nivel, corpoEstilo(13),
        { .alinhamento = Qt::AlignCenter });
    nivel->setObjectName(QStringLiteral("perfil-nivel"));
    l->addWidget(nivel);
    // A reply without a league object leaves the row out altogether; one with a league but no id
    // uses "brasa" for the emblem and colour.
    if (const Json& liga = resumo.liga; liga.is_object()) {
        const QString lid = resumo.ligaId.isEmpty() ? QStringLiteral("brasa") : resumo.ligaId;
        auto* linhaLiga = new QWidget;
        linhaLiga->setObjectName(QStringLiteral("perfil-liga"));
        auto* ll = new QHBoxLayout(linhaLiga);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->addStretch();
        ll->addWidget(new EmblemaLiga(lid, 36));
        ll->addWidget(new RotuloTarvix(textoLiga(tx, liga), tituloEstilo(13, { .cor = corLiga(lid) }), { .maxLinhas = 1 }));
        ll->addStretch();
        l->addWidget(linhaLiga);
    }
    const QString& faixa = resumo.faixaConduta;
    // An empty conduct band is shown as "boa".
    auto* faixaW = new FaixaConduta(faixa.isEmpty() ? QStringLiteral("boa") : faixa, std::nullopt);
    faixaW->setObjectName(QStringLiteral("perfil-faixa"));
    l->addWidget(faixaW);
    QPointer<TelaPerfil> eu(this);
    auto* adicionar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adicionar")), .aoTocar = [eu, id] {
                                           // The tap only hands this id to abrirPerfilPublico; no
                                           // request is sent from here.
                                           if (eu) {
                                               soltarTarefa(abrirPerfilPublico(eu, eu->jogo_, id));
                                           }
                                       },
        .variante = VarianteBotao::secundario });
    adicionar->setObjectName(QStringLiteral("perfil-adicionar"));
    l->addWidget(adicionar, 0, Qt::AlignHCenter);
    l->addStretch();
    // The same summary goes on to the views, so those that take it start with the data already
    // loaded for the header.
    return lado(new FundoPerfilAcervo(id, new AreaRolavel(col)), resumo);
}

void TelaPerfil::escolherAba(int i)
{
    if (i == aba_)
        return;
    // Compared before aba_ changes. On a public profile opened with tab 4, a tap on tab 3 changes
    // the number but both map to the statistics, so the view stays and keeps its state.
    const bool mesmaVista = vistaDe(i, publico_) == vistaDe(aba_, publico_);
    aba_ = i;
    // abaMarcada reads aba_, so the highlight is set after the new number is stored.
    if (abas_)
        abas_->definirAtual(abaMarcada());
    if (!mesmaVista)
        mostrarVista();
}

void TelaPerfil::mostrarVista()
{
    if (!vistaLayout_)
        return;
    // Deleting a widget also takes it out of its layout, so the new view lands in the same place
    // below the tabs.
    delete vista_;
    // No id means the signed-in player for the views, as it does for the club tag in the header.
    const std::optional<QString> id = publico_ ? jogador_ : std::nullopt;
    switch (vistaDe(aba_, publico_)) {
    case Vista::visao:
        vista_ = new VisaoGeralPerfil(jogo_, id, resumo_);
        break;
    case Vista::historico:
        vista_ = new HistoricoPerfil(jogo_, id);
        break;
    case Vista::maisJogados:
        vista_ = new MaisJogadosPerfil(jogo_, id, resumo_);
        break;
    case Vista::estatisticas:
        vista_ = new EstatisticasPerfil(jogo_, id, resumo_);
        break;
    case Vista::conquistas:
        // Takes no id because vistaDe gives this view only for the own profile.
        vista_ = new ConquistasPerfil(jogo_);
        break;
    }
    vistaLayout_->addWidget(vista_, 1);
}

// Asks for the price, then the name, then the consent to spend, and only then sends the change.
// Each step can end the flow, and the screen is checked after each await because it can be closed
// while a request or a panel is open.
QCoro::Task<> TelaPerfil::trocarNome()
{
    QPointer<TelaPerfil> eu(this);
    Jogo& jogo = jogo_; // outlives the screen
    const Textos tx(jogo.lingua());
    PrecoTrocaNome preco;
    try {
        auto t = servico_->precoTrocaNome();
        // The price comes first because the panel states it; if it cannot be read, the error is
        // shown and no form opens.
        preco = co_await std::move(t);
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
        co_return;
    }
    if (!eu)
        co_return;
    const QString atual = jogo_.perfil().nome;
    auto painel = abrirPainel(
        this, [tx, preco, atual] {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("perfil-painel-nome"));
            auto* l = new QVBoxLayout(w);
            l->setSpacing(12);
            l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("trocar_nome"))));
            const QString aviso = preco.gratis ? tx.t(QStringLiteral("trocar_nome_gratis"))
                                               : tx.t(QStringLiteral("trocar_nome_preco"), { { QStringLiteral("n"), tx.n(double(preco.prismas)) } });
            l->addWidget(new RotuloTarvix(aviso, estilos().modal.textoConfirmar));
            auto* campo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("nome_jogador"))), .texto = atual, .maxCaracteres = 20 });
            campo->setObjectName(QStringLiteral("perfil-nome-campo"));
            l->addWidget(campo);
            // The button and the field's submit signal share this function. The trimmed text
            // becomes the panel's result, which the coroutine receives below.
            auto fechar = [w, campo] { fecharRota(w, campo->texto().trimmed()); };
            QObject::connect(campo, &CampoTarvix::enviado, w, fechar);
            auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = fechar, .variante = VarianteBotao::primario });
            ok->setObjectName(QStringLiteral("perfil-nome-confirmar"));
            l->addWidget(ok, 0, Qt::AlignRight);
            // Queued because the field is not on screen yet while the panel's content is being
            // built; the focus is set once control is back in the event loop.
            QMetaObject::invokeMethod(campo->linha(), qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
            return w;
        },
        { .largura = 460 });
    const QVariant resposta = co_await std::move(painel);
    // A panel closed without an answer yields an empty string, just like a name made only of
    // spaces, and both end here without a change.
    const QString novo = resposta.toString();
    if (!eu || novo.isEmpty())
        co_return;
    // A free change, or a price below 1, goes straight to the request. With a price of 50 the
    // player confirms first, with the current balance passed along and a way to the shop.
    if (!preco.gratis && preco.prismas >= 1) {
        Jogo* j = &jogo_;
        QPointer<TelaPerfil> contexto(this);
        auto c = confirmarGastoPrismas(
            this, [contexto, j] {
                if (contexto)
                    estadoApoio::soltar(Nav::loja(contexto, *j));
            },
            tx.t(QStringLiteral("trocar_nome")), preco.prismas, jogo_.proprio().carteira.prismas);
        const bool sim = co_await std::move(c);
        if (!sim || !eu)
            co_return;
    }
    try {
        auto t = servico_->trocarNome(novo);
        const Json moedas = co_await std::move(t);
        // From here on the change is made, so the new balance and the refresh go through the Jogo
        // reference even if the screen has closed. The refresh is also what brings the new name to
        // the own header, through its observer.
        jogo.aplicarMoedas(moedas);
        auto a = jogo.atualizar();
        co_await std::move(a);
        if (eu)
            toast(eu, tx.t(QStringLiteral("nome_trocado")));
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
}

// The factory is moved into the registered function and copied into each screen made, so it serves
// any number of openings.
void registrarTelaPerfil(TelaPerfil::FabricaBlocoConta blocoConta)
{
    registroTelas::registrar(QStringLiteral("TelaPerfil"), [blocoConta = std::move(blocoConta)](const PedidoTela& p) -> QWidget* {
        // A missing or null "jogador" opens the own profile, and a missing "aba" opens the first
        // tab.
        const QVariant id = p.argumentos.value(QStringLiteral("jogador"));
        const int aba = p.argumentos.value(QStringLiteral("aba"), 0).toInt();
        return new TelaPerfil(*p.jogo, aba, id.isValid() && !id.isNull() ? std::optional<QString>(id.toString()) : std::nullopt, blocoConta);
    });
}

#include "moc_tela_perfil.cpp"
