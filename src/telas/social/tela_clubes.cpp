/*
 * Shows the clubs screen: the player's own club, a club search, the ranking and, for staff with
 * the right, a tab to manage clubs. Loads fill a few members, and the whole content is then
 * rebuilt from those members, so widgets hold no lasting state. Changes go through one action path
 * that lets a single change run at a time, announces when it starts and ends, and loads again
 * afterwards. Open panels follow that announcement to turn their buttons on and off. A timer
 * repeats the load while the application is active and the screen is uncovered.
 */
#include "src/telas/social/tela_clubes.h"

#include "plataforma/tarefa_solta.h"
#include "src/estado/amigos.h"
#include "src/estado/clubes.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/telas/social/linha_jogador.h"
#include "src/telas/social/tag_clube.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include "plataforma/navegador.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tela_clubes {

// Builds the text key from the role as received: "lider" gives "clube_papel_lider", so a new role
// needs a text with that ending.
QString papelTexto(const Textos& tx, const QString& papel) { return tx.t(QStringLiteral("clube_papel_") + papel); }

// Makes the screen's buttons with their object name. Callers pass an empty function when the
// button should show but do nothing, as while a change is running.
BotaoTarvix* botaoClube(const char* nome, const QString& rotulo, std::function<void()> f, VarianteBotao v = VarianteBotao::primario)
{
    auto* b = new BotaoTarvix({ .rotulo = rotulo, .aoTocar = std::move(f), .variante = v });
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace tela_clubes

using namespace tela_clubes;

// Decides which controls a member's panel offers, from the two roles. On the player's own entry
// the default set is returned untouched. Anyone else can be invited to the party; just the leader
// changes roles.
ControlesMembro controlesMembro(const QString& meuPapel, const QString& papelMembro, bool eleMesmo)
{
    if (eleMesmo)
        return {};
    const bool lider = meuPapel == QLatin1String("lider");
    const bool gestor = lider || meuPapel == QLatin1String("oficial");
    ControlesMembro c;
    c.convidarTime = true;
    c.papeis = lider;
    // A leader may expel anyone but a leader, an officer plain members alone. For an officer
    // looking at another officer, gestor is true and the target is no leader, but the last part
    // fails, as lider is false and the role is not "membro"; so no expulsion.
    c.expulsar = gestor && papelMembro != QLatin1String("lider") && (lider || papelMembro == QLatin1String("membro"));
    return c;
}

// Prepares the frame that reconstruir fills, then starts the first load and the timer. corpo_ must
// be set before the first reconstruir, which adds the content to it.
TelaClubes::TelaClubes(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , clubes_(new Clubes(jogo.api(), this))
{
    setObjectName(QStringLiteral("TelaClubes"));
    const Textos tx(jogo.lingua());
    auto* corpo = new QWidget;
    corpo->setMaximumWidth(860);
    corpo_ = new QVBoxLayout(corpo);
    corpo_->setContentsMargins(10, 10, 10, 10);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("clubes")), .corpo = corpo, .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
    // Keeps ativo_ up to date for tique, which skips its load while the application is in the
    // background. The connection is kept so that the destructor can end it.
    observadorApp_ = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) { ativo_ = s == Qt::ApplicationActive; });
    // Nothing is loaded yet, so this first build shows the tabs and the spinner until carregar
    // ends.
    reconstruir();
    soltarTarefa(carregar());
    relogio_ = Relogio::atual().aCada(this, std::chrono::seconds(15), [this] { tique(); });
    // The profile's flag decides just whether to ask. Whether the staff tab appears depends on the
    // rights that verDireitos receives.
    if (jogo.perfil().admin()) {
        soltarTarefa(verDireitos());
    }
}

TelaClubes::~TelaClubes()
{
    // Timer first, so no tick lands on a half-gone screen; then the search text; then the
    // application-state observer.
    relogio_.cancelar();
    busca_.clear();
    disconnect(observadorApp_);
}

// Empty until a summary has loaded, which makes gestor false as well.
QString TelaClubes::meuPapel() const { return resumo_ ? resumo_->meuPapel() : QString(); }
bool TelaClubes::gestor() const { return meuPapel() == QLatin1String("lider") || meuPapel() == QLatin1String("oficial"); }

// Runs on each timer tick. A skipped tick is not made up for; the next one comes 15 seconds later.
// Where no route or navigator is found, the screen counts as uncovered and loads.
void TelaClubes::tique()
{
    if (!ativo_)
        return;
    // Only when nothing covers the screen.
    if (Rota* r = rotaDe(this))
        if (auto* nav = qobject_cast<Navegador*>(r->parent()); nav && nav->topo() != r)
            return;
    soltarTarefa(carregar());
}

// Asks for the staff rights and shows the extra tab when they allow it. It starts no load itself:
// the staff list arrives with a load that reaches its third step after podeVerClubes_ is set.
QCoro::Task<> TelaClubes::verDireitos()
{
    QPointer<TelaClubes> eu(this);
    try {
        auto t = clubes_->direitosAdmin();
        const DireitosClubes d = co_await std::move(t);
        if (!eu)
            co_return;
        podeVerClubes_ = d.ver;
        podeEditarClubes_ = d.editar;
        reconstruir();
    } catch (...) {
        // The staff tab stays hidden.
    }
}

// Shows the new tab at once with the data already held, then loads to bring it up to date. aba_ is
// set first because conteudo chooses by it.
void TelaClubes::trocarAba(int i)
{
    aba_ = i;
    reconstruir();
    soltarTarefa(carregar());
}

// Loads the summary, the ranking and, with the right, the staff list, one after the other, then
// rebuilds the screen. One load runs at a time, so replies from two loads cannot mix.
QCoro::Task<> TelaClubes::carregar()
{
    // Dropped rather than postponed, because acao starts a load of its own when its change ends.
    if (enviando_)
        co_return;
    // The wish is a flag, not a count: three requests during one load lead to a single further
    // load.
    if (recarregando_) {
        // A load asked for during another (after an action, say) runs once more after it.
        recarregarDepois_ = true;
        co_return;
    }
    QPointer<TelaClubes> eu(this);
    recarregando_ = true;
    try {
        auto a = clubes_->resumo(busca_);
        DocumentoClubes resumo = co_await std::move(a);
        if (!eu)
            co_return;
        auto b = clubes_->ranking();
        std::vector<LinhaRankingClube> ranking = co_await std::move(b);
        if (!eu)
            co_return;
        // The replies wait in local variables until all have arrived. If a later request fails,
        // the members still hold one consistent earlier set.
        std::vector<ClubeVisto> admin;
        if (podeVerClubes_) {
            auto c = clubes_->listaAdmin();
            admin = co_await std::move(c);
            if (!eu)
                co_return;
        }
        // Replaced together with no wait in between, so no rebuild can see a new summary beside an
        // old ranking. Clearing falha_ takes the error view away.
        resumo_ = std::move(resumo);
        ranking_ = std::move(ranking);
        clubesAdmin_ = std::move(admin);
        falha_ = nullptr;
    } catch (...) {
        if (!eu)
            co_return;
        // Kept for conteudo, which shows the error in place of the tab. The earlier data stays in
        // the members but is out of view until a load succeeds.
        falha_ = std::current_exception();
    }
    // Must be cleared before the repeated load below; otherwise that call would find a load
    // running, set the flag again and return.
    recarregando_ = false;
    reconstruir();
    if (recarregarDepois_) {
        recarregarDepois_ = false;
        auto t = carregar();
        co_await std::move(t);
    }
}

// Runs one change, with the screen marked busy, and tells whether it succeeded. A call made while
// another change runs also returns false, but without showing an error.
QCoro::Task<bool> TelaClubes::acao(std::function<QCoro::Task<>()> mudanca)
{
    if (enviando_)
        co_return false;
    QPointer<TelaClubes> eu(this);
    // The flag is set before the signal and the rebuild, since both lead to code that reads it:
    // the rebuilt buttons get empty callbacks, and open panels disable theirs.
    enviando_ = true;
    emit ocupadoMudou(true);
    reconstruir();
    bool ok = true;
    try {
        auto t = mudanca();
        co_await std::move(t);
    } catch (...) {
        ok = false;
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
    // With the screen gone, its flag, signal and content must not be touched, but the caller still
    // learns the result.
    if (!eu)
        co_return ok;
    // Cleared before the load, because carregar returns at once while a change is marked as
    // running. The rebuild gives the buttons their callbacks back without waiting for the load.
    enviando_ = false;
    emit ocupadoMudou(false);
    reconstruir();
    // Loads after a refused change too, since a refusal may mean that the data on screen was out
    // of date.
    auto t = carregar();
    co_await std::move(t);
    co_return ok;
}

// Asks with titulo as the label, then runs the change through acao. The result is not passed on,
// as acao has already shown any error.
QCoro::Task<> TelaClubes::confirmarAcao(QString titulo, std::function<QCoro::Task<>()> mudanca)
{
    QPointer<TelaClubes> eu(this);
    const Textos tx(jogo_.lingua());
    auto p = confirmar(this, tx.t(QStringLiteral("clube_confirmar")), titulo);
    const bool sim = co_await std::move(p);
    if (sim && eu) {
        auto t = acao(std::move(mudanca));
        co_await std::move(t);
    }
}

// Replaces the whole content with a new tree made from the members. Anything to be kept across a
// rebuild, such as the typed search or the chosen tab, must therefore be a member.
void TelaClubes::reconstruir()
{
    if (atual_) {
        corpo_->removeWidget(atual_);
        // Out of the tree now; deleted once the event that may have led here is done.
        atual_->hide();
        atual_->setParent(nullptr);
        atual_->deleteLater();
    }
    atual_ = conteudo();
    corpo_->addWidget(atual_, 1);
}

// Builds the tab buttons and, below them, one of three things: the error, the spinner or the tab.
// The order matters: meu and buscarAba read resumo_ without testing it, and they are reached only
// after the test here.
QWidget* TelaClubes::conteudo()
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaClubes> eu(this);
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("clubes-abas"));
    auto* fluxo = new LayoutFluxo(8, 4, Qt::AlignLeft, barra);
    const char* rotulos[] = { "clube_meu", "clube_buscar", "clube_ranking", "clube_admin" };
    // The staff button is the fourth and last, so leaving it out does not shift the numbers of the
    // others: with the right i runs from 0 to 3, without it from 0 to 2.
    for (int i = 0; i < (podeVerClubes_ ? 4 : 3); ++i) {
        auto* b = botaoClube(qPrintable(QStringLiteral("clubes-aba-%1").arg(i)), tx.t(QString::fromLatin1(rotulos[i])), [eu, i] {
            if (eu)
                eu->trocarAba(i);
        }, i == aba_ ? VarianteBotao::primario : VarianteBotao::secundario);
        b->setObjectName(QStringLiteral("clubes-aba-%1").arg(i));
        fluxo->addWidget(b);
    }
    l->addWidget(barra);
    QWidget* miolo = nullptr;
    if (falha_) {
        auto* erro = new QWidget;
        auto* le = new QVBoxLayout(erro);
        le->addWidget(new EstadoErro(falha_, [eu] { if (eu) { soltarTarefa(eu->carregar()); } }), 1);
        QString codigo;
        // Rethrowing is how the stored exception's type and code can be read. Any error other than
        // ApiErro leaves codigo empty, and no extra button appears.
        try {
            std::rethrow_exception(falha_);
        } catch (const ApiErro& e) {
            codigo = e.codigo;
        } catch (...) {
        }
        // With these two codes the club tab cannot be shown, so the way out of the club is offered
        // here, beside the retry. It goes through the same confirmation as the button in meu.
        if (codigo == QLatin1String("clube_so_amigos") || codigo == QLatin1String("precisa_responsavel")) {
            Clubes* c = clubes_;
            le->addWidget(botaoClube("clubes-erro-sair", tx.t(QStringLiteral("clube_sair")), enviando_ ? std::function<void()>() : [eu, c, sair = tx.t(QStringLiteral("clube_sair"))] {
                if (eu) {
                    soltarTarefa(eu->confirmarAcao(sair, [c] { return c->sair(); }));
                }
            }), 0, Qt::AlignHCenter);
        }
        miolo = erro;
    } else if (!resumo_) {
        auto* c = new QWidget;
        auto* lc = new QVBoxLayout(c);
        lc->addWidget(new Carregando(40), 0, Qt::AlignCenter);
        miolo = c;
    } else if (aba_ == 0)
        miolo = meu();
    else if (aba_ == 1)
        miolo = buscarAba();
    else if (aba_ == 2)
        miolo = rankingAba();
    else
        miolo = adminAba();
    l->addWidget(miolo, 1);
    return w;
}

// Emblem and label of a club, shared by the own club's tab and the search rows.
QWidget* TelaClubes::selo(const ClubeVisto& clube)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("clube-selo"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new EmblemaClube(clube.emblema, 30));
    l->addWidget(new RotuloTarvix(clube.rotulo(), tituloEstilo(17)), 1);
    return w;
}

// Builds the own club's tab: without a club, a notice and the button to create one; with a club,
// its data, the tag switch, the buttons and the members. The pending entries follow in both cases.
// resumo_ must be set.
QWidget* TelaClubes::meu()
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaClubes> eu(this);
    Clubes* c = clubes_;
    const std::optional<MeuClube>& clube = resumo_->clube;
    // Rows are made as the list scrolls; the few at the top are made at once.
    std::vector<std::function<QWidget*()>> itens;
    // Wraps a widget already made so that it fits among the factories. Such a factory hands back
    // that same widget, whereas the others make a new one when called.
    const auto pronto = [&itens](QWidget* w) { itens.push_back([w] { return w; }); };
    // Gives an empty function while a change runs. The flag is read when livre is called, which
    // for the entries is when their row is made; acao rebuilds the screen at each change of the
    // flag, so rows do not keep an old answer.
    auto livre = [this](std::function<void()> f) { return enviando_ ? std::function<void()>() : std::move(f); };
    if (!clube) {
        auto* sem = new RotuloTarvix(tx.t(QStringLiteral("clube_sem")), corpoEstilo(14));
        sem->setObjectName(QStringLiteral("clube-sem"));
        pronto(sem);
        pronto(botaoClube("clube-criar", tx.t(QStringLiteral("clube_criar")), livre([eu] { if (eu) { soltarTarefa(eu->abrirForm()); } })));
    } else {
        pronto(selo(*clube));
        pronto(new RotuloTarvix(tx.t(QStringLiteral("clube_tamanho"), { { QStringLiteral("n"), QString::number(clube->tamanho) } }), corpoEstilo(13, { .cor = paleta().apagado })));
        // The switch starts from the loaded value and a flip is sent through acao. The load that
        // follows rebuilds it, so after a refusal it shows the received value again.
        auto* alternador = new AlternadorTarvix(resumo_->mostrarTag, enviando_ ? std::function<void(bool)>() : [eu, c](bool v) {
            if (eu) {
                soltarTarefa(eu->acao([c, v] { return c->mostrarTag(v); }));
            }
        }, tx.t(QStringLiteral("clube_tag_perfil")));
        alternador->setObjectName(QStringLiteral("clube-tag-perfil"));
        pronto(new LinhaTarvix({ .titulo = tx.t(QStringLiteral("clube_tag_perfil")), .final = alternador }));
        auto* botoes = new QWidget;
        auto* fb = new LayoutFluxo(8, 4, Qt::AlignLeft, botoes);
        // Leaders and officers get the invitation button; leaving is offered to every member,
        // after a confirmation.
        if (gestor())
            fb->addWidget(botaoClube("clube-convidar", tx.t(QStringLiteral("clube_convidar")), livre([eu] { if (eu) { soltarTarefa(eu->abrirConvite()); } })));
        fb->addWidget(botaoClube("clube-sair", tx.t(QStringLiteral("clube_sair")), livre([eu, c, sair = tx.t(QStringLiteral("clube_sair"))] {
            if (eu) {
                soltarTarefa(eu->confirmarAcao(sair, [c] { return c->sair(); }));
            }
        }), VarianteBotao::secundario));
        pronto(botoes);
        Api* api = &jogo_.api();
        for (const MembroClube& m : clube->membros) {
            // The member is copied, since a later load replaces the summary while the list may
            // still make rows.
            itens.push_back([eu, tx, api, m] {
                DadosAvatar d { m.id, m.nome, m.avatar, m.moldura, {}, 40, true, api };
                auto* linha = new LinhaTarvix({ .titulo = m.nome + QStringLiteral(" · ") + papelTexto(tx, m.papel),
                    .subtitulo = tx.t(QStringLiteral("presenca_") + m.presenca), .icone = new AvatarTarvix(d), .aoTocar = [eu, m] {
                        if (eu) {
                            soltarTarefa(eu->abrirMembro(m));
                        }
                    } });
                linha->setObjectName(QStringLiteral("clube-membro-") + m.id);
                return linha;
            });
        }
    }
    itens.push_back([tx] {
        auto* titulo = new TituloSecao(tx.t(QStringLiteral("clube_pedidos")));
        titulo->setObjectName(QStringLiteral("clube-pedidos"));
        return titulo;
    });
    const QString meuId = jogo_.perfil().id;
    for (const EntradaClube& e : resumo_->entradas) {
        // Whether the player may answer is worked out now, from the own id and role, and stored in
        // the row's factory. Entries that are not the player's to answer are shown without
        // buttons.
        itens.push_back([eu, c, tx, livre, responde = e.respondidaPor(meuId, meuPapel()), e]() -> QWidget* {
            QWidget* final = nullptr;
            if (responde) {
                final = new QWidget;
                auto* fr = new LayoutFluxo(6, 4, Qt::AlignRight, final);
                const QString clubeId = e.id, jogador = e.jogador;
                // Makes both buttons with one body: the first pass accepts, the second refuses,
                // and aceitar is captured so that each sends its own answer.
                for (bool aceitar : { true, false })
                    fr->addWidget(botaoClube(aceitar ? "clube-entrada-aceitar" : "clube-entrada-recusar", tx.t(aceitar ? QStringLiteral("aceitar") : QStringLiteral("recusar")),
                        livre([eu, c, clubeId, jogador, aceitar] {
                            if (eu) {
                                soltarTarefa(eu->acao([c, clubeId, jogador, aceitar] { return c->responder(clubeId, jogador, aceitar); }));
                            }
                        }),
                        aceitar ? VarianteBotao::primario : VarianteBotao::secundario));
            }
            auto* linha = new LinhaTarvix({ .titulo = e.rotulo() + QStringLiteral(" · ") + e.jogadorNome, .subtitulo = tx.t(QStringLiteral("clube_") + e.tipo), .final = final });
            linha->setObjectName(QStringLiteral("clube-entrada-") + e.id);
            return linha;
        });
    }
    auto* lista = new ListaPreguicosa(std::move(itens), 6);
    lista->setObjectName(QStringLiteral("clubes-meu"));
    return lista;
}

// Builds the search field and the clubs found. The results come with the summary, so searching is
// the ordinary load, which sends busca_. resumo_ must be set.
QWidget* TelaClubes::buscarAba()
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaClubes> eu(this);
    Clubes* c = clubes_;
    auto* linha = new QWidget;
    auto* ll = new QHBoxLayout(linha);
    ll->setContentsMargins(0, 0, 0, 0);
    // A rebuild makes a new field, so it starts with the text typed so far, held in busca_.
    auto* campo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("clube_buscar"))), .texto = busca_, .maxCaracteres = 20 });
    campo->setObjectName(QStringLiteral("clube-busca"));
    // Typing just stores the text. It is sent by the field's submit, by the button, or by
    // whichever load comes next, including the timer's.
    connect(campo, &CampoTarvix::textoMudou, this, [this](const QString& t) { busca_ = t; });
    auto recarregar = [eu] {
        if (eu) {
            soltarTarefa(eu->carregar());
        }
    };
    connect(campo, &CampoTarvix::enviado, this, recarregar);
    ll->addWidget(campo, 1);
    ll->addSpacing(8);
    ll->addWidget(botaoClube("clube-buscar", tx.t(QStringLiteral("clube_buscar")), recarregar));
    std::vector<std::function<QWidget*()>> itens;
    // A player already in a club sees the clubs without the request button.
    const bool semClube = !resumo_->clube;
    // Copied for the factories. It cannot grow old on screen, as acao rebuilds the list when it
    // starts and when it ends.
    const bool enviando = enviando_;
    for (const ClubeVisto& clube : resumo_->lista) {
        itens.push_back([this, eu, c, tx, semClube, enviando, clube] {
            auto* dentro = new QWidget;
            auto* ld = new QVBoxLayout(dentro);
            ld->addWidget(selo(clube));
            ld->addWidget(new RotuloTarvix(tx.t(QStringLiteral("clube_tamanho"), { { QStringLiteral("n"), QString::number(clube.tamanho) } }), corpoEstilo(13, { .cor = paleta().apagado })));
            if (semClube) {
                const QString id = clube.id;
                ld->addWidget(botaoClube("clube-pedir", tx.t(QStringLiteral("clube_pedir")), enviando ? std::function<void()>() : [eu, c, id] {
                    if (eu) {
                        soltarTarefa(eu->acao([c, id] { return c->pedir(id); }));
                    }
                }), 0, Qt::AlignLeft);
            }
            auto* painel = new PainelTarvix(dentro, { 8, 8, 8, 8 });
            painel->setObjectName(QStringLiteral("clube-achado-") + clube.id);
            return painel;
        });
    }
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(linha);
    auto* lista = new ListaPreguicosa(std::move(itens), 4);
    lista->setObjectName(QStringLiteral("clubes-achados"));
    l->addWidget(lista, 1);
    return w;
}

// Lists the ranking in the order received, below a heading row, and numbers the places here.
QWidget* TelaClubes::rankingAba()
{
    const Textos tx(jogo_.lingua());
    std::vector<std::function<QWidget*()>> itens { [tx] { return new RotuloTarvix(tx.t(QStringLiteral("clube_semana")), corpoEstilo(13, { .cor = paleta().apagado })); } };
    int pos = 0;
    for (const LinhaRankingClube& r : ranking_) {
        // The place is fixed while the loop runs, not when the row is made: the first club
        // captures 1, the second 2, whatever order the list later creates them in.
        itens.push_back([tx, r, n = ++pos] {
            auto* linha = new LinhaTarvix({ .titulo = QString::number(n) + QStringLiteral(". ") + r.rotulo(),
                .subtitulo = tx.t(QStringLiteral("clube_vitorias"), { { QStringLiteral("n"), QString::number(r.vitorias) } }) });
            linha->setObjectName(QStringLiteral("clube-ranking-%1").arg(n));
            return linha;
        });
    }
    auto* lista = new ListaPreguicosa(std::move(itens), 6);
    lista->setObjectName(QStringLiteral("clubes-ranking"));
    return lista;
}

// Lists the clubs for staff. With the right to edit, a tap opens the club's form; with the right
// to view alone, f stays empty and the row has no action.
QWidget* TelaClubes::adminAba()
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaClubes> eu(this);
    std::vector<std::function<QWidget*()>> itens;
    for (const ClubeVisto& clube : clubesAdmin_) {
        itens.push_back([eu, tx, clube, editar = podeEditarClubes_] {
            std::function<void()> f;
            if (editar)
                f = [eu, clube] {
                    if (eu) {
                        soltarTarefa(eu->abrirForm(clube));
                    }
                };
            auto* linha = new LinhaTarvix({ .titulo = clube.rotulo(), .subtitulo = tx.t(QStringLiteral("clube_tamanho"), { { QStringLiteral("n"), QString::number(clube.tamanho) } }), .aoTocar = f });
            linha->setObjectName(QStringLiteral("clube-admin-") + clube.id);
            return linha;
        });
    }
    auto* lista = new ListaPreguicosa(std::move(itens), 6);
    lista->setObjectName(QStringLiteral("clubes-admin"));
    return lista;
}

// Opens a member's panel with the controls that the two roles allow. They are worked out once, on
// opening, so a role changed meanwhile shows when the panel is opened again.
QCoro::Task<> TelaClubes::abrirMembro(MembroClube membro)
{
    QPointer<TelaClubes> eu(this);
    const Textos tx(jogo_.lingua());
    const QString id = membro.id, nome = membro.nome;
    const ControlesMembro ctl = controlesMembro(meuPapel(), membro.papel, id == jogo_.perfil().id);
    Jogo* j = &jogo_;
    Clubes* c = clubes_;
    auto t = abrirPainel(this, [eu, j, c, tx, id, nome, ctl] {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("clube-painel-membro"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new CabecalhoPainel(nome));
        QList<BotaoTarvix*> botoes;
        // Closes the panel first, so that the profile opens from the screen and not on top of the
        // panel.
        botoes << botaoClube("clube-membro-perfil", tx.t(QStringLiteral("perfil")), [w, eu, j, id] {
            fecharRota(w);
            if (eu) {
                soltarTarefa(Nav::perfilDe(eu, *j, id));
            }
        });
        if (ctl.convidarTime)
            botoes << botaoClube("clube-membro-convidar", tx.t(QStringLiteral("convidar_time")), [w, eu, j, id, nome] {
                fecharRota(w);
                if (eu) {
                    soltarTarefa(convidarParaTime(eu, *j, id, nome));
                }
            });
        // While another change runs, these do nothing and the panel stays open.
        // The confirmation is titled with the button's own label ("Assign: Officer").
        auto mudar = [w, eu](QString titulo, std::function<QCoro::Task<>()> m) {
            return [w, eu, titulo, m] {
                // Tested at the tap, before the panel closes, so a change that could not start
                // does not cost the player the panel.
                if (!eu || eu->enviando())
                    return;
                fecharRota(w);
                soltarTarefa(eu->confirmarAcao(titulo, m));
            };
        };
        if (ctl.papeis)
            for (const char* p : { "oficial", "membro", "lider" }) {
                const QString papel = QString::fromLatin1(p);
                const QString rotulo = tx.t(QStringLiteral("clube_definir_papel"), { { QStringLiteral("papel"), papelTexto(tx, papel) } });
                auto* b = botaoClube(qPrintable(QStringLiteral("clube-membro-papel-") + papel), rotulo,
                    mudar(rotulo, [c, id, papel] { return c->definirPapel(id, papel); }));
                b->setObjectName(QStringLiteral("clube-membro-papel-") + papel);
                botoes << b;
            }
        if (ctl.expulsar)
            botoes << botaoClube("clube-membro-expulsar", tx.t(QStringLiteral("clube_expulsar")), mudar(tx.t(QStringLiteral("clube_expulsar")), [c, id] { return c->expulsar(id); }), VarianteBotao::secundario);
        // Profile and party invitation are no club changes, so they stay usable while one runs.
        // They are told apart by object name, so renaming either button means changing this test
        // too.
        for (auto* b : botoes) {
            l->addWidget(b);
            if (eu && b->objectName() != QLatin1String("clube-membro-perfil") && b->objectName() != QLatin1String("clube-membro-convidar")) {
                // The signal reports changes alone, so the state at opening is set by hand. The
                // connection has the button as its context and ends with it.
                b->setEnabled(!eu->enviando());
                QObject::connect(eu.data(), &TelaClubes::ocupadoMudou, b, [b](bool ocupado) { b->setEnabled(!ocupado); });
            }
        }
        return w;
    });
    co_await std::move(t);
}

// Loads the friends first and opens the panel afterwards, so a failed load shows an error and no
// empty panel.
QCoro::Task<> TelaClubes::abrirConvite()
{
    QPointer<TelaClubes> eu(this);
    DocumentoAmigos r;
    try {
        auto t = jogo_.amigos().carregar();
        r = co_await std::move(t);
    } catch (...) {
        if (eu)
            mostrarErro(eu, std::current_exception());
        co_return;
    }
    if (!eu)
        co_return;
    const Textos tx(jogo_.lingua());
    Clubes* c = clubes_;
    auto t = abrirPainel(this, [eu, c, tx, r] {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("clube-painel-convidar"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("clube_convidar"))));
        QList<QWidget*> linhas;
        for (const JogadorSocial& a : r.amigos) {
            const QString id = a.id;
            // One tap closes the panel and sends the invitation, without a confirmation. While
            // another change runs the tap does nothing and the panel stays.
            auto* linha = new LinhaTarvix({ .titulo = a.nome, .aoTocar = [w, eu, c, id] {
                if (!eu || eu->enviando())
                    return;
                fecharRota(w);
                soltarTarefa(eu->acao([c, id] { return c->convidar(id); }));
            } });
            linha->setObjectName(QStringLiteral("clube-convidar-") + id);
            if (eu) {
                linha->setEnabled(!eu->enviando());
                QObject::connect(eu.data(), &TelaClubes::ocupadoMudou, linha, [linha](bool ocupado) { linha->setEnabled(!ocupado); });
            }
            linhas << linha;
        }
        l->addWidget(new AreaRolavel(colunaSocial(linhas, 2)), 1);
        return w;
    });
    co_await std::move(t);
}

// One form for two uses: without admin it creates a club, with admin it changes or dissolves that
// club as staff. It waits for the panel to close, sends what was chosen, and opens itself again
// after a refusal.
QCoro::Task<> TelaClubes::abrirForm(std::optional<ClubeVisto> admin, FormClube inicial)
{
    QPointer<TelaClubes> eu(this);
    const Textos tx(jogo_.lingua());
    // Fills in the club's present data on the first opening. A form reopened with a name or a tag
    // already typed skips this, so the typed values are not overwritten.
    if (admin && inicial.nome.isEmpty() && inicial.tag.isEmpty()) {
        inicial.nome = admin->nome;
        inicial.tag = admin->tag;
        // A club without an emblem keeps the one that the form starts with.
        if (!admin->emblema.isEmpty())
            inicial.emblema = admin->emblema;
    }
    // Shared by the panel and this coroutine. The panel's widgets write into it, and it is still
    // there to be read after they are gone.
    auto form = std::make_shared<FormClube>(inicial);
    const bool equipe = admin.has_value();
    auto t = abrirPainel(this, [eu, tx, form, equipe] {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("clube-form"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(8);
        l->addWidget(new CabecalhoPainel(tx.t(equipe ? QStringLiteral("clube_admin") : QStringLiteral("clube_criar"))));
        // Adds a field tied to one string of the form. valor points into the shared form, which
        // this coroutine holds until it ends, so it stays valid while the panel is open.
        auto campo = [&](const char* nome, const char* rotulo, QString* valor, int max) {
            auto* c = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QString::fromLatin1(rotulo))), .texto = *valor, .maxCaracteres = max });
            c->setObjectName(QString::fromLatin1(nome));
            QObject::connect(c, &CampoTarvix::textoMudou, c, [valor](const QString& t) { *valor = t; });
            l->addWidget(c);
        };
        campo("clube-form-nome", "clube_nome", &form->nome, 16);
        campo("clube-form-tag", "clube_tag", &form->tag, 4);
        auto* emblemas = new QWidget;
        auto* fe = new LayoutFluxo(6, 6, Qt::AlignLeft, emblemas);
        QList<AlvoToque*> alvos;
        int n = 0;
        for (const QString& id : emblemasArte()) {
            auto* alvo = new AlvoToque;
            alvo->setObjectName(QStringLiteral("clube-form-emblema-") + id);
            alvo->setFixedSize(48, 48);
            alvo->definirSemantica(tx.t(QStringLiteral("clube_emblema_n"), { { QStringLiteral("n"), QString::number(++n) } }));
            auto* la = new QHBoxLayout(alvo);
            la->setContentsMargins(3, 3, 3, 3);
            la->addWidget(new EmblemaClube(id, 40));
            alvos << alvo;
            fe->addWidget(alvo);
        }
        // Marks the chosen emblem and unmarks the others. The id is read back from the object
        // name, and the length is compared because the ending alone is not enough: with "sol"
        // chosen, an id "girassol" also ends in "sol", but its name has 27 characters and not 19 +
        // 3 = 22.
        auto marcar = [alvos, form] {
            for (AlvoToque* a : alvos) {
                const bool escolhido = a->objectName().endsWith(form->emblema) && a->objectName().size() == QStringLiteral("clube-form-emblema-").size() + form->emblema.size();
                a->setStyleSheet(escolhido ? QStringLiteral("AlvoToque{border:2px solid %1;border-radius:10px;}").arg(paleta().ouro.name()) : QString());
                // Without this attribute a QWidget subclass may not paint the border given by its
                // style sheet.
                a->setAttribute(Qt::WA_StyledBackground, escolhido);
                a->definirSelecionado(escolhido);
            }
        };
        for (AlvoToque* a : alvos) {
            const QString id = a->objectName().mid(QStringLiteral("clube-form-emblema-").size());
            a->definirAoTocar([form, id, marcar] {
                form->emblema = id;
                marcar();
            });
        }
        // Shows the form's initial emblem as chosen; later marks come from taps.
        marcar();
        l->addWidget(emblemas);
        // The reason is asked of staff alone. It goes with both of their changes, editing and
        // dissolving.
        if (equipe)
            campo("clube-form-motivo", "clube_motivo", &form->motivo, 500);
        // While another change runs the buttons are off, so the form keeps its input.
        auto* confirmarB = botaoClube("clube-form-confirmar", tx.t(QStringLiteral("confirmar")), [w] { fecharRota(w, QStringLiteral("confirmar")); });
        l->addWidget(confirmarB);
        QList<QWidget*> ocupaveis { confirmarB };
        if (equipe) {
            auto* dissolver = botaoClube("clube-form-dissolver", tx.t(QStringLiteral("clube_dissolver")), [w] { fecharRota(w, QStringLiteral("dissolver")); }, VarianteBotao::secundario);
            l->addWidget(dissolver);
            ocupaveis << dissolver;
        }
        // Staff have two buttons to switch off while a change runs, a player creating a club has
        // one.
        for (QWidget* b : ocupaveis)
            if (eu) {
                b->setEnabled(!eu->enviando());
                QObject::connect(eu.data(), &TelaClubes::ocupadoMudou, b, [b](bool ocupado) { b->setEnabled(!ocupado); });
            }
        return new AreaRolavel(w);
    });
    // The value given to fecharRota arrives here: "confirmar" or "dissolver". Closing without a
    // value leaves it invalid, and nothing is sent.
    const QVariant escolha = co_await std::move(t);
    if (!eu || !escolha.isValid())
        co_return;
    Clubes* c = clubes_;
    // A copy, so that the change and a possible reopening use the values as they were when the
    // panel closed.
    const FormClube f = *form;
    // The button behind this value exists in the staff form alone, so admin is set here.
    // Dissolving asks for a confirmation, and a refusal does not bring the form back.
    if (escolha.toString() == QLatin1String("dissolver")) {
        auto d = confirmarAcao(Textos(jogo_.lingua()).t(QStringLiteral("clube_dissolver")), [c, id = admin->id, f] { return c->dissolverComoEquipe(id, f.motivo); });
        co_await std::move(d);
        co_return;
    }
    std::function<QCoro::Task<>()> mudanca;
    if (equipe) {
        mudanca = [c, id = admin->id, f] { return c->alterarComoEquipe(id, f.nome, f.tag, f.emblema, f.motivo); };
    } else
        mudanca = [c, f] { return c->criar(f.nome, f.tag, f.emblema); };
    // acao shows the error itself and has loaded again by the time it returns, so a reopened form
    // lies over current data. It also returns false when another change was running, and the form
    // comes back then as well.
    auto a = acao(mudanca);
    const bool ok = co_await std::move(a);
    // A refused form opens again with what was typed.
    if (!ok && eu) {
        auto de = abrirForm(admin, f);
        co_await std::move(de);
    }
}

#include "moc_tela_clubes.cpp"
