/*
 * Shows the friends screen and runs the friend actions started from it. A loader fetches one
 * document, and the screen turns it into either a notice or two columns: code, search and results
 * on the left, tabbed lists on the right. Taps on the rows mostly go through one shared action
 * path, which sends the request, shows a toast, reloads the document and then asks the central
 * state to refresh. The search text, the results and the chosen tab are members, so they survive
 * the rebuild that follows a reload. Coroutines and callbacks hold the screen weakly and test it
 * after a wait, because it may close meanwhile.
 */
#include "src/telas/social/tela_amigos.h"

#include "plataforma/tarefa_solta.h"
#include "src/estado/amigos.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/telas/social/linha_jogador.h"
#include "src/widgets/grupo_social.h"
#include "src/widgets/postal.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace tela_amigos {

// Asks the central state for a new snapshot without waiting; its failure is dropped.
QCoro::Task<> atualizarSemEsperar(Jogo* j)
{
    try {
        auto t = j->atualizar();
        co_await std::move(t);
    } catch (...) {
    }
}
// An action that never makes two players friends.
QCoro::Task<bool> naoAmigos(QCoro::Task<> t)
{
    // A failure of the awaited request passes through here to the caller, so false means that the
    // request succeeded without creating a friendship.
    co_await std::move(t);
    co_return false;
}

void soltarAtualizacao(Jogo& j) { soltarTarefa(atualizarSemEsperar(&j)); }

} // namespace tela_amigos

using namespace tela_amigos;

// Decides whether a search text is sent as a code or looked up as a name. "ABC123" is a code;
// "abc123" fits the pattern but differs from its upper-case form, so it counts as a name. A name
// typed in capitals with 6 to 10 letters, such as "MARIANA", is therefore taken as a code.
bool ehCodigoAmigo(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9]{6,10}$"));
    return forma.match(texto).hasMatch() && texto == texto.toUpper();
}

TelaAmigos::TelaAmigos(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("TelaAmigos"));
    const Textos tx(jogo.lingua());
    Jogo* j = &jogo;
    // The first function fetches the document and the second turns it into widgets. Whatever must
    // outlast one document has to live in this class, not in the widgets that conteudo builds.
    carga_ = new CarregaApi<DocumentoAmigos>([j]() -> QCoro::Task<DocumentoAmigos> { return j->amigos().carregar(); },
        [this](CarregaApi<DocumentoAmigos>*, const DocumentoAmigos& r) { return conteudo(r); });
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("amigos")), .corpo = carga_, .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
}

// Picks what the document allows: the account-linking notice comes first, then the notice about a
// guardian, then the lists. When both flags are set, the player sees the linking notice, the one
// with a button to act on.
QWidget* TelaAmigos::conteudo(const DocumentoAmigos& r)
{
    const Textos tx(jogo_.lingua());
    if (r.precisaVincular) {
        Jogo* j = &jogo_;
        QPointer<TelaAmigos> eu(this);
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("vincular_agora")), .aoTocar = [eu, j] {
                                       if (eu) {
                                           soltarTarefa(Nav::configuracoes(eu, *j));
                                       }
                                   } });
        b->setObjectName(QStringLiteral("amigos-vincular"));
        return new EstadoVazio(tx.t(QStringLiteral("amigos_convidado")), Gx::cadeado, b);
    }
    if (r.precisaResponsavel)
        return new EstadoVazio(tx.t(QStringLiteral("amigos_responsavel")), Gx::escudo);
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(12);
    auto* esquerda = new AreaRolavel(colunaEsquerda(r));
    esquerda->setFixedWidth(250);
    l->addWidget(esquerda);
    l->addWidget(abas(r), 1);
    return w;
}

// Builds the left column anew for a document. Whatever the player had typed or found is put back
// from textoBusca_ and resultados_, since the previous column's widgets do not carry over.
QWidget* TelaAmigos::colunaEsquerda(const DocumentoAmigos& r)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaAmigos> eu(this);
    Jogo* j = &jogo_;
    // A document without a code gives an empty string here, and the label below then shows a dash
    // in its place.
    const QString codigo = r.codigo.value_or(QString());
    auto* painelCodigo = new AlvoToque;
    painelCodigo->setObjectName(QStringLiteral("amigos-codigo"));
    painelCodigo->setMinimumHeight(48);
    auto* lc = new QVBoxLayout(painelCodigo);
    lc->setContentsMargins(12, 8, 12, 8);
    lc->addWidget(new RotuloTarvix(tx.t(QStringLiteral("meu_codigo")), corpoEstilo(12, { .cor = paleta().apagado })));
    auto* linhaCodigo = new QHBoxLayout;
    EstiloTexto grande = tituloEstilo(22, { .cor = paleta().teal, .espaco = 3 });
    linhaCodigo->addWidget(new RotuloTarvix(codigo.isEmpty() ? QStringLiteral("—") : codigo, grande));
    linhaCodigo->addWidget(new IconeTarvix(Gx::colecao, 16, paleta().apagado));
    linhaCodigo->addStretch();
    lc->addLayout(linhaCodigo);
    painelCodigo->definirSemantica(tx.t(QStringLiteral("meu_codigo")) + QStringLiteral(": ") + codigo + QStringLiteral(". ") + tx.t(QStringLiteral("copiar")));
    // The code is captured by value, so copying needs neither the document nor the screen; the
    // screen is tested just for the toast.
    painelCodigo->definirAoTocar([eu, codigo] {
        QGuiApplication::clipboard()->setText(codigo);
        if (eu)
            toast(eu, Textos::de(eu).t(QStringLiteral("copiado")));
    });
    auto* moldura = new PainelTarvix(painelCodigo, {});

    auto* campoBusca = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("codigo_ou_nome"))), .texto = textoBusca_ });
    busca_ = campoBusca->linha();
    busca_->setObjectName(QStringLiteral("amigos-busca"));
    // Mirrors each edit into the member. buscar reads that copy, not the field, and a rebuilt
    // column starts its field with it.
    connect(busca_, &QLineEdit::textChanged, this, [this](const QString& t) { textoBusca_ = t; });
    // Shared by the field's submit signal and the button below, so both start the same search.
    auto disparar = [eu] {
        if (eu) {
            soltarTarefa(eu->buscar());
        }
    };
    connect(campoBusca, &CampoTarvix::enviado, this, disparar);
    auto* buscar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("buscar_adicionar")), .aoTocar = disparar, .largo = true });
    buscar->setObjectName(QStringLiteral("amigos-buscar"));
    auto* grupo = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("grupo_equipe")), .aoTocar = [eu, j] { if (eu) { soltarTarefa(Nav::grupo(eu, *j)); } },
        .variante = VarianteBotao::secundario, .icone = new IconeTarvix(Gx::grupo, 16), .largo = true });
    auto* sala = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("sala_titulo")), .aoTocar = [eu, j] { if (eu) { soltarTarefa(Nav::sala(eu, *j)); } },
        .variante = VarianteBotao::secundario, .icone = new IconeTarvix(Gx::sala, 16), .largo = true });
    auto* chamar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("amigos_chamar")), .aoTocar = [eu, j] {
                                        if (eu) {
                                            soltarTarefa(abrirPostal(eu, *j, DadosPostal::convite(*j, j->proprio().heroiAtual)));
                                        }
                                    },
        .variante = VarianteBotao::ouro, .icone = new IconeTarvix(Gx::presente, 16), .largo = true });
    areaResultados_ = new QWidget;
    areaResultados_->setObjectName(QStringLiteral("amigos-resultados"));
    auto* lr = new QVBoxLayout(areaResultados_);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(0);
    // The area and its layout must exist by now, because the rows go into them. After a reload
    // this call draws the last search's rows again in the new column.
    mostrarResultados();
    return colunaSocial({ moldura, campoBusca, buscar, grupo, sala, chamar, areaResultados_ });
}

// Only the results' rows are rebuilt: a search asks nothing of the lists.
void TelaAmigos::mostrarResultados()
{
    // The area is held weakly: a search can end when no column is on screen, for example after the
    // content turned into a notice. The results then stay in resultados_ until a column is built.
    if (!areaResultados_)
        return;
    auto* lay = areaResultados_->layout();
    esvaziarLayout(lay);
    const Textos tx(jogo_.lingua());
    QPointer<TelaAmigos> eu(this);
    for (const JogadorSocial& p : resultados_) {
        // Copied for the callback, since the next search replaces resultados_ and the player that
        // p refers to.
        const QString id = p.id;
        lay->addWidget(new LinhaJogador(p, jogo_, { botaoMini(Gx::amigos, tx.t(QStringLiteral("adicionar")), [eu, id] {
                                                        if (eu) {
                                                            soltarTarefa(eu->acao([id](Amigos& am) { return am.adicionarJogador(id); }, QStringLiteral("pedido_enviado")));
                                                        }
                                                    },
                                           corBotaoClaro(), QStringLiteral("amigos-resultado-adicionar-") + id) }));
    }
}

// Puts the tab strip above an area holding the list of the chosen tab. Changing tabs replaces just
// that list, from the document already loaded, with no request.
QWidget* TelaAmigos::abas(const DocumentoAmigos& r)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaAmigos> eu(this);
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto* area = new QWidget;
    auto* la = new QVBoxLayout(area);
    la->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> areaViva(area);
    // The strip shows the choice only when told: it is set on every change.
    auto faixa = std::make_shared<QPointer<Abas>>();
    // The callback is written before the strip exists, so it reaches the strip through the shared
    // holder, which is filled right after construction. The document is captured by copy, so later
    // tab changes can still build lists from it. The last argument attaches the number of received
    // requests to tab 1.
    auto* tabs = new Abas({ { tx.t(QStringLiteral("amigos")), tx.t(QStringLiteral("pedidos")), tx.t(QStringLiteral("sugestoes")) }, aba_,
        [eu, areaViva, faixa, r](int i) {
            // Tapping the tab already shown leaves its list in place instead of rebuilding it.
            if (!eu || !areaViva || eu->aba_ == i)
                return;
            // Must come before the list is built, because listaDaAba chooses its rows by aba_.
            eu->aba_ = i;
            if (*faixa)
                (*faixa)->definirAtual(i);
            auto* lay = areaViva->layout();
            esvaziarLayout(lay);
            lay->addWidget(eu->listaDaAba(r));
        },
        { { 1, int(r.pedidos.size()) } } });
    *faixa = tabs;
    tabs->setObjectName(QStringLiteral("amigos-abas"));
    l->addWidget(tabs);
    la->addWidget(listaDaAba(r));
    l->addWidget(area, 1);
    return w;
}

// Collects one row factory per entry for the current tab (0 friends, 1 requests, otherwise
// suggestions) and hands them to a lazy list. A tab with no entries gets a single row with its
// empty notice, so the list has at least one row.
QWidget* TelaAmigos::listaDaAba(const DocumentoAmigos& r)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaAmigos> eu(this);
    Jogo* j = &jogo_;
    // These references are good during this call alone. The factories below run later, so they
    // copy the player they show.
    const auto &amigos = r.amigos, &pedidos = r.pedidos, &enviados = r.enviados, &sugestoes = r.sugestoes;
    // Turns a request and its toast key into a tap callback. Nothing is sent until the tap, and a
    // tap after the screen is gone does nothing.
    auto acaoDe = [eu](std::function<QCoro::Task<bool>(Amigos&)> pedido, std::optional<QString> ok) {
        return [eu, pedido, ok] {
            if (!eu)
                return;
            soltarTarefa(eu->acao(pedido, ok));
        };
    };
    // Each row is made when the list scrolls to it.
    std::vector<std::function<QWidget*()>> itens;
    if (aba_ == 0) {
        if (amigos.empty())
            itens.push_back([tx] { return new EstadoVazio(tx.t(QStringLiteral("sem_amigos")), Gx::amigos); });
        for (const JogadorSocial& a : amigos) itens.push_back([this, tx, eu, j, a, acaoDe]() -> QWidget* {
            const QString id = a.id, nome = a.nome;
            auto convidar = botaoMini(Gx::grupo, tx.t(QStringLiteral("convidar_time_x"), { { QStringLiteral("x"), nome } }), [eu, j, id, nome] {
                if (eu) {
                    soltarTarefa(eu->convidar(id, nome));
                }
            }, paleta().ouro, QStringLiteral("amigos-convidar-") + id);
            // When set, the gift button shows a check and gets an empty callback, so a second gift
            // cannot be sent from this row. The flag comes from the document: after a gift, the
            // reload in acao is what brings the new state.
            const bool presenteHoje = a.presenteHoje;
            auto presente = presenteHoje ? botaoMini(Gx::check, tx.t(QStringLiteral("presente_enviado")), {}, paleta().ouro, QStringLiteral("amigos-presente-") + id)
                                         : botaoMini(Gx::presente, tx.t(QStringLiteral("mandar_presente")), acaoDe([id](Amigos& am) { return naoAmigos(am.presentear(id)); }, QStringLiteral("presente_enviado")), paleta().ouro,
                                             QStringLiteral("amigos-presente-") + id);
            auto remover = botaoMini(Gx::amigos, tx.t(QStringLiteral("remover")), [eu, id, nome] {
                if (eu) {
                    soltarTarefa(eu->remover(id, nome));
                }
            }, corBotaoClaro(), QStringLiteral("amigos-remover-") + id);
            return new LinhaJogador(a, jogo_, { convidar, presente, remover }, true);
        });
    } else if (aba_ == 1) {
        if (pedidos.empty() && enviados.empty())
            itens.push_back([tx] { return new EstadoVazio(tx.t(QStringLiteral("sem_pedidos")), Gx::correio); });
        for (const JogadorSocial& p : pedidos) itens.push_back([this, tx, p, acaoDe] {
            const QString id = p.id;
            // Both buttons answer the same request, with true or false. naoAmigos makes the result
            // false, so accepting passes "agora_amigos" as its own toast key; refusing passes no
            // key and stays silent.
            return new LinhaJogador(p, jogo_,
                { botaoMini(Gx::check, tx.t(QStringLiteral("aceitar")), acaoDe([id](Amigos& am) { return naoAmigos(am.responderPedido(id, true)); }, QStringLiteral("agora_amigos")), corBotaoAceitar(), QStringLiteral("amigos-aceitar-") + id),
                    botaoMini(Gx::fechar, tx.t(QStringLiteral("recusar")), acaoDe([id](Amigos& am) { return naoAmigos(am.responderPedido(id, false)); }, std::nullopt), corBotaoClaro(), QStringLiteral("amigos-recusar-") + id) });
        });
        // The heading appears just when something was sent. With 2 received and 1 sent, the tab
        // has 4 rows: two requests, the heading and the sent one.
        if (!enviados.empty()) {
            itens.push_back([tx] {
                auto* titulo = new TituloSecao(tx.t(QStringLiteral("enviados")));
                titulo->setObjectName(QStringLiteral("amigos-enviados"));
                return titulo;
            });
        }
        for (const JogadorSocial& p : enviados) itens.push_back([this, tx, p, acaoDe] {
            const QString id = p.id;
            // Cancelling a sent request uses the same call as removing a friend, but without the
            // confirmation and with no toast on success.
            return new LinhaJogador(p, jogo_, { botaoMini(Gx::fechar, tx.t(QStringLiteral("cancelar")), acaoDe([id](Amigos& am) { return naoAmigos(am.remover(id)); }, std::nullopt), corBotaoClaro(), QStringLiteral("amigos-cancelar-") + id) },
                false, tx.t(QStringLiteral("aguardando_resposta")));
        });
    } else {
        if (sugestoes.empty())
            itens.push_back([tx] { return new EstadoVazio(tx.t(QStringLiteral("sem_sugestoes")), Gx::busca); });
        for (const JogadorSocial& p : sugestoes) itens.push_back([this, tx, p, acaoDe] {
            const QString id = p.id;
            return new LinhaJogador(p, jogo_, { botaoMini(Gx::amigos, tx.t(QStringLiteral("adicionar")), acaoDe([id](Amigos& am) { return am.adicionarJogador(id); }, QStringLiteral("pedido_enviado")), corBotaoClaro(), QStringLiteral("amigos-sugestao-adicionar-") + id) });
        });
    }
    // The factories sit behind a shared pointer, so copies of the list's callback share one
    // vector, which lives as long as any of them.
    const auto fabricas = std::make_shared<const std::vector<std::function<QWidget*()>>>(std::move(itens));
    auto* lista = new ListaPreguicosa(int(fabricas->size()), [fabricas](int i) { return (*fabricas)[std::size_t(i)](); });
    lista->setObjectName(QStringLiteral("amigos-lista"));
    return lista;
}

// Invites a friend to the party. It does not use acao, because the invitation is not a call on
// Amigos; a failure gives a generic toast. The lists are reloaded after success and failure alike.
QCoro::Task<> TelaAmigos::convidar(QString id, QString nome)
{
    QPointer<TelaAmigos> eu(this);
    try {
        auto t = convidarParaTime(this, jogo_, id, nome, true);
        co_await std::move(t);
    } catch (...) {
        if (eu)
            toast(eu, Textos::de(eu).erro(QStringLiteral("generico")), true);
    }
    if (eu) {
        auto t = recarregar();
        co_await std::move(t);
    }
}

// Asks first and removes on a yes. The screen may close while the question is open, so it is
// tested again before acao touches it. No toast key is given: the friend missing from the reloaded
// list is the answer.
QCoro::Task<> TelaAmigos::remover(QString id, QString nome)
{
    QPointer<TelaAmigos> eu(this);
    const Textos tx = Textos::de(this);
    auto p = confirmar(this, tx.t(QStringLiteral("remover_texto"), { { QStringLiteral("x"), nome } }), tx.t(QStringLiteral("remover")), { .perigo = true });
    const bool sim = co_await std::move(p);
    if (sim && eu) {
        auto t = acao([id](Amigos& am) { return naoAmigos(am.remover(id)); });
        co_await std::move(t);
    }
}

QCoro::Task<> TelaAmigos::recarregar()
{
    QPointer<TelaAmigos> eu(this);
    if (!carga_)
        co_return;
    try {
        // After a change a load already running may carry the lists from before it: load again
        // once it ends.
        auto t = carga_->carregarDeNovo();
        co_await std::move(t);
    } catch (...) {
        // The last list stays on screen.
    }
}

// Runs the request, shows the toast, reloads the lists and asks the central state for a refresh,
// in that order. Just ApiErro is handled here; any other exception goes on to whoever awaits this
// task.
QCoro::Task<> TelaAmigos::acao(std::function<QCoro::Task<bool>(Amigos&)> pedido, std::optional<QString> ok)
{
    QPointer<TelaAmigos> eu(this);
    // The screen may close while the action or the reload runs; the central state still learns
    // of the change.
    QPointer<Jogo> jogo(&jogo_);
    try {
        auto t = pedido(jogo_.amigos());
        const bool agoraAmigos = co_await std::move(t);
        // The result outranks the key: with ok "pedido_enviado" and a result of true, the toast
        // reads "agora_amigos", as the two are friends already. Without a key there is no toast,
        // whatever the result.
        if (ok && eu)
            toast(eu, Textos::de(eu).t(agoraAmigos ? QStringLiteral("agora_amigos") : *ok));
        // recarregar keeps its own failures to itself, so a failed reload is not reported as a
        // failed action and does not stop the refresh that follows.
        if (eu) {
            auto t = recarregar();
            co_await std::move(t);
        }
        if (jogo)
            soltarAtualizacao(*jogo);
    } catch (const ApiErro&) {
        // A refused action skips the reload, so the lists stay as they were.
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
}

QCoro::Task<> TelaAmigos::buscar()
{
    // Spaces around the text do not count: " A " becomes "A", one character, and nothing is sent.
    const QString texto = textoBusca_.trimmed();
    if (texto.size() < 2)
        co_return;
    // A code goes through acao like any other change. It takes no search number and leaves the
    // results shown as they are.
    if (ehCodigoAmigo(texto)) {
        auto t = acao([texto](Amigos& am) { return am.adicionarCodigo(texto); }, QStringLiteral("pedido_enviado"));
        co_await std::move(t);
        co_return;
    }
    QPointer<TelaAmigos> eu(this);
    // Numbers the searches. If search 1 is still waiting when search 2 starts, ultimaBusca_ is 2;
    // the reply to 1 finds 1 against 2 and is dropped.
    const int minha = ++ultimaBusca_;
    try {
        auto t = jogo_.amigos().buscar(texto);
        auto achados = co_await std::move(t);
        // A reply to an older search arriving late never replaces a newer one's results.
        if (!eu || minha != ultimaBusca_)
            co_return;
        // Set and drawn even when empty, so the rows of the previous search go away before the
        // toast says that nobody was found.
        resultados_ = std::move(achados);
        mostrarResultados();
        if (resultados_.empty())
            toast(this, Textos::de(this).t(QStringLiteral("ninguem_encontrado")));
    } catch (const ApiErro&) {
        // The failure of an overtaken search is dropped too. The screen is tested first, since
        // ultimaBusca_ belongs to it.
        if (eu && minha == ultimaBusca_)
            mostrarErro(eu, std::current_exception());
    }
}

#include "moc_tela_amigos.cpp"
