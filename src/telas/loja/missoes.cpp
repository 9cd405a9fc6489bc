/*
 * Shows missions, the daily calendar and achievements as three tabs and runs the collecting of
 * their rewards. mostrarAba puts a loader in place for the chosen tab, and the loaded document
 * becomes goal rows or the calendar card. A tap on one of these reaches iniciarColeta, which
 * records a key in ocupadas_ and starts coletar: request, balances, effects, reload, badges. These
 * coroutines can outlive the screen, so they hold it by QPointer and test it before touching it.
 * ocupadas_ belongs to the screen and not to the rows, so a row rebuilt in the middle of a collect
 * comes back in its loading state.
 */
#include "src/telas/loja/missoes.h"

#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/historia/fala.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/loja/calendario.h"
#include "src/telas/loja/falha_progresso.h"
#include "src/widgets/cena_dialogo.h"
#include "src/widgets/festa.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/destaques.h"
#include "ui/kit/estados.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

using estadoApoio::soltar;
using progressoDoc::Categoria;
using progressoDoc::Meta;

namespace {

// These three colours are copied once, during static initialisation, so a later change of palette
// would not reach them. paleta() therefore has to work before main and must not lean on a global
// of another source file, whose initialisation order is not fixed.
const QColor verdeMeta = paleta().verde;
const QColor ouroMeta = paleta().ouro;
const QColor tealMeta = paleta().ciano;

Gx iconeCategoria(Categoria c)
{
    // There is no default branch, so a compiler that checks enum switches can point out a new
    // category left out here. Until it gets a case, it takes the missions icon after the switch,
    // as generica does.
    switch (c) {
    case Categoria::torre:
        return Gx::torre;
    case Categoria::grupo:
        return Gx::grupo;
    case Categoria::espada:
        return Gx::espada;
    case Categoria::raio:
        return Gx::raio;
    case Categoria::herois:
        return Gx::herois;
    case Categoria::ranking:
        return Gx::ranking;
    case Categoria::tocar:
        return Gx::tocar;
    case Categoria::generica:
        break;
    }
    return Gx::missoes;
}

// The key under which a running collect is held in ocupadas_. The prefix keeps a mission and an
// achievement with the same id apart: id "7" gives "missao:7" or "conquista:7". The calendar has
// one gift to collect at a time, so its key ignores the id.
QString chaveColeta(Progresso::Coleta tipo, const QString& id)
{
    switch (tipo) {
    case Progresso::Coleta::missao:
        return QStringLiteral("missao:") + id;
    case Progresso::Coleta::conquista:
        return QStringLiteral("conquista:") + id;
    case Progresso::Coleta::calendario:
        break;
    }
    return QStringLiteral("calendario");
}

// The tab's reload: through its loader while it is shown; once the screen has gone, the read
// still goes out, as the loader's would have.
QCoro::Task<> recarregarAba(QPointer<CarregaApiBase> carga, Progresso servico, Progresso::Coleta tipo)
{
    // The pointer is also null after a tab switch, because mostrarAba destroys the old loader. The
    // collect then takes the plain read below, and the tab now on show is left alone.
    if (carga) {
        auto r = carga->recarregar();
        co_await std::move(r);
        co_return;
    }
    try {
        auto pedido = tipo == Progresso::Coleta::missao ? servico.missoes() : (tipo == Progresso::Coleta::conquista ? servico.conquistas() : servico.calendario());
        co_await std::move(pedido);
    } catch (...) {
        // A reload never fails the collect.
    }
}

std::vector<Fala> falasDoDia()
{
    return {
        Fala { QStringLiteral("aegis"),
            Tri { "Convergente, as ordens de hoje chegaram. Cada missão cumprida mantém uma rota aberta.",
                "Convergent, today’s orders have arrived. Every mission completed keeps a lane open.",
                "コンバージェント、今日の指令が届いた。任務を果たすたび、道が一つ守られる。" },
            1, false, false, {} },
        Fala { QStringLiteral("kiro"),
            Tri { "E tem as semanais e as do mês! Essas pagam Prismas, ó. Bora?", "And there are weekly and monthly ones! Those pay Prisms, look. Let’s go?",
                "ウィークリーとマンスリーもあるよ！そっちはプリズムがもらえる。行こう？" },
            4, true, false, {} },
    };
}

} // namespace

// ---- Goal row

LinhaMeta::LinhaMeta(const Meta& meta, const Textos& tx, bool ocupado, std::function<void(QPointF)> coletar, std::function<void()> jogar, QWidget* pai)
    : QWidget(pai)
    , meta_(meta)
    , coletar_(std::move(coletar))
{
    setObjectName(QStringLiteral("meta-") + meta.id);
    const bool coletavel = meta.coletavel();
    auto* c = new QWidget;
    auto* l = new QHBoxLayout(c);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    // The collected state wins over the category: a check in green. Otherwise the category icon is
    // gold when the reward can be collected and teal while the goal is still open.
    auto* icone = new IconeTarvix(meta.coletada ? Gx::check : iconeCategoria(meta.categoria), 28, meta.coletada ? verdeMeta : (coletavel ? ouroMeta : tealMeta));
    icone->setObjectName(QStringLiteral("meta-icone"));
    l->addWidget(icone);
    auto* meio = new QVBoxLayout;
    meio->setSpacing(4);
    auto* titulo = new RotuloTarvix(meta.titulo, corpoEstilo(14, { .cor = paleta().texto, .peso = 700 }), { .maxLinhas = 2 });
    meio->addWidget(titulo);
    auto* linhaBarra = new QHBoxLayout;
    linhaBarra->setSpacing(8);
    const bool dourada = coletavel || meta.coletada;
    auto* barra = new BarraProgresso(meta.fracao(), dourada ? ouroMeta : tealMeta, paleta().campo, 6);
    barra->setObjectName(QStringLiteral("meta-barra"));
    linhaBarra->addWidget(barra, 1);
    auto* conta = new RotuloTarvix(tx.n(double(meta.feito)) + QLatin1Char('/') + tx.n(double(meta.meta)), corpoEstilo(12, { .cor = paleta().apagado }));
    conta->setObjectName(QStringLiteral("meta-conta"));
    linhaBarra->addWidget(conta);
    meio->addLayout(linhaBarra);
    l->addLayout(meio, 1);

    auto* premios = new QWidget;
    premios->setObjectName(QStringLiteral("meta-premios"));
    premios->setFixedWidth(112);
    auto* pl = new LayoutFluxo(6, 2, Qt::AlignRight, premios);
    for (const Json& r : meta.recompensa) {
        auto* item = new QWidget;
        auto* il = new QHBoxLayout(item);
        il->setContentsMargins(0, 0, 0, 0);
        il->setSpacing(2);
        il->addWidget(new IconeRecompensa(r, 18, tx.lingua));
        il->addWidget(new RotuloTarvix(tx.n(double(quantidadeRecompensa(r))), corpoEstilo(12, { .cor = ouroMeta, .peso = 700 })));
        // The item holds just an icon and a number, so the reward's name is given here for screen
        // readers.
        item->setAccessibleName(nomeRecompensa(tx, r));
        pl->addWidget(item);
    }
    l->addWidget(premios);

    // At most one of the three endings is built, tested in this order: the collected mark, the
    // button to go and play, the collect button. Only the last sets botao_, so a null botao_ means
    // that the row has nothing to collect.
    if (meta.coletada) {
        auto* feita = new IconeTarvix(Gx::check, 20, verdeMeta);
        feita->setObjectName(QStringLiteral("meta-coletada"));
        feita->setAccessibleName(tx.t(QStringLiteral("coletada")));
        l->addWidget(feita);
    } else if (meta.jogavel()) {
        auto* ir = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("missao_ir")), .aoTocar = std::move(jogar), .variante = VarianteBotao::secundario });
        ir->setObjectName(QStringLiteral("meta-ir"));
        l->addWidget(ir);
    } else if (coletavel) {
        botao_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("coletar")), .variante = VarianteBotao::ouro });
        botao_->setObjectName(QStringLiteral("meta-coletar"));
        l->addWidget(botao_);
    }
    EstiloPainel e;
    if (coletavel) {
        e.cor = coresLobby().fundoMetaFeita;
        e.borda = ouroMeta;
    }
    auto* painel = new PainelTarvix(c, QMarginsF(14, 10, 14, 10), e);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(painel);
    // Must stay after the button is built: the collect button is created without a tap action, and
    // this call installs it, or the loading state if a collect for this goal is already running.
    definirOcupado(ocupado);
}

// The global point from which the coins fly, 100 pixels in from the right edge at half height. A
// row 500 wide and 60 tall gives (400, 30) before mapping. It is read at the tap, when the row has
// its final place in the layout.
QPointF LinhaMeta::origem() const { return QPointF(mapToGlobal(QPoint(width() - 100, height() / 2))); }

void LinhaMeta::definirOcupado(bool ocupado)
{
    if (!botao_)
        return;
    botao_->definirCarregando(ocupado);
    QPointer<LinhaMeta> eu(this);
    // While busy the button gets an empty action, so a tap during the loading state cannot start
    // anything. The explicit std::function gives both branches of the conditional a common type.
    botao_->definirAoTocar(ocupado ? std::function<void()>() : [eu] {
        if (eu && eu->coletar_)
            eu->coletar_(eu->origem());
    });
}

// ---- Screen

TelaMissoes::TelaMissoes(Jogo& jogo, int aba, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , progresso_(jogo.api())
    , aba_(std::clamp(aba, 0, 2))
    , chavesMoedas_({ { QStringLiteral("lumens"), QStringLiteral("missoes-moeda-lumens") }, { QStringLiteral("prismas"), QStringLiteral("missoes-moeda-prismas") } })
{
    setObjectName(QStringLiteral("TelaMissoes"));
    const Textos tx(jogo.lingua());
    auto* corpo = new QWidget;
    auto* cl = new QVBoxLayout(corpo);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    QPointer<TelaMissoes> eu(this);
    abas_ = new Abas({ .rotulos = { tx.t(QStringLiteral("missoes")), tx.t(QStringLiteral("diario")), tx.t(QStringLiteral("conquistas")) }, .atual = aba_, .aoMudar = [eu](int i) {
                          if (eu)
                              eu->definirAba(i);
                      } });
    abas_->setObjectName(QStringLiteral("missoes-abas"));
    cl->addWidget(abas_);
    corpo_ = new QWidget;
    auto* bl = new QVBoxLayout(corpo_);
    bl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(corpo_, 1);
    // The chips receive their object names from chavesMoedas_, and alvosMoedas later finds them by
    // the same names, so both must keep using this one map.
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("missoes")), .corpo = corpo, .moedas = fonteMoedas(jogo), .chavesMoedas = chavesMoedas_ });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
    // Both calls need the widgets made above: the badges go on abas_, and the loader goes into the
    // layout of corpo_.
    atualizarSelos();
    mostrarAba();
    // The zero timer lets the constructor and its caller finish before the story scene opens on
    // top of the screen. With `this` as context, the call is dropped if the screen is destroyed
    // first.
    QTimer::singleShot(0, this, [eu] {
        if (eu)
            soltar(eu->cenaDoDia());
    });
}

TelaMissoes::~TelaMissoes() = default;

void TelaMissoes::definirAba(int aba)
{
    // The clamp keeps aba_ within 0..2, which mostrarAba relies on when it indexes its table of
    // names. Choosing the tab already shown loads it again, as the old index is not compared.
    aba_ = std::clamp(aba, 0, 2);
    abas_->definirAtual(aba_);
    mostrarAba();
}

void TelaMissoes::atualizarSelos()
{
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow: 12000 becomes
    // 9999 and -3 becomes 0. The achievements tab, index 2, gets no badge.
    abas_->definirSelos({ { 0, int(std::clamp<qint64>(jogo_.proprio().badges.value(QStringLiteral("missoes")), 0, 9999)) },
        { 1, int(std::clamp<qint64>(jogo_.proprio().badges.value(QStringLiteral("diario")), 0, 9999)) } });
}

void TelaMissoes::mostrarAba()
{
    // Every switch starts a fresh load of that tab.
    if (carga_) {
        // deleteLater destroys the loader only once control is back in the event loop. Until then
        // it would share the space with the new one, so it is taken out of the layout and hidden
        // at once.
        corpo_->layout()->removeWidget(carga_);
        carga_->hide();
        carga_->deleteLater();
    }
    // The loaders keep their own copy of the service, so a request never reaches through a screen
    // that may be gone.
    Progresso servico = progresso_;
    Jogo* j = &jogo_;
    QPointer<TelaMissoes> eu(this);
    CarregaApi<Json>* carga = nullptr;
    if (aba_ == 0) {
        carga = new CarregaApi<Json>(
            [servico]() mutable -> QCoro::Task<Json> {
                auto pedido = servico.missoes();
                co_return co_await std::move(pedido);
            },
            [eu, j](CarregaApi<Json>*, const Json& doc) -> QWidget* {
                const Textos tx(j->lingua());
                const auto m = progressoDoc::lerMissoes(doc);
                return eu ? eu->conteudoMetas({ { tx.t(QStringLiteral("diarias")), m.diarias }, { tx.t(QStringLiteral("semanais")), m.semanais }, { tx.t(QStringLiteral("mensais")), m.mensais } },
                                tx.t(QStringLiteral("sem_missoes")), Progresso::Coleta::missao, tx.t(QStringLiteral("missao_concluida")))
                          : new QWidget;
            });
    } else if (aba_ == 1) {
        carga = new CarregaApi<Json>(
            [servico]() mutable -> QCoro::Task<Json> {
                auto pedido = servico.calendario();
                co_return co_await std::move(pedido);
            },
            [eu, j](CarregaApi<Json>*, const Json& doc) -> QWidget* {
                if (!eu)
                    return new QWidget;
                const Textos tx(j->lingua());
                const QString titulo = tx.t(QStringLiteral("presente_diario"));
                // A document that arrives during a collect builds a new card, so the busy state is
                // read from ocupadas_ again. The collect passes no origin, which makes coletar
                // skip the coin flight.
                return new CartaoCalendario(progressoDoc::lerCalendario(doc), tx, eu->ocupadas_.contains(chaveColeta(Progresso::Coleta::calendario, {})), [eu, titulo] {
                    if (eu)
                        eu->iniciarColeta(chaveColeta(Progresso::Coleta::calendario, {}), Progresso::Coleta::calendario, {}, titulo, std::nullopt);
                });
            });
    } else {
        carga = new CarregaApi<Json>(
            [servico]() mutable -> QCoro::Task<Json> {
                auto pedido = servico.conquistas();
                co_return co_await std::move(pedido);
            },
            [eu, j](CarregaApi<Json>*, const Json& doc) -> QWidget* {
                const Textos tx(j->lingua());
                return eu ? eu->conteudoMetas({ { QString(), progressoDoc::lerConquistas(doc) } }, tx.t(QStringLiteral("sem_conquistas")), Progresso::Coleta::conquista,
                                tx.t(QStringLiteral("conquista")))
                          : new QWidget;
            });
    }
    static const char* const nomes[] = { "missoes", "diario", "conq" };
    carga->setObjectName(QStringLiteral("carga-") + QLatin1String(nomes[aba_]));
    carga_ = carga;
    corpo_->layout()->addWidget(carga);
}

QWidget* TelaMissoes::conteudoMetas(const std::vector<std::pair<QString, std::vector<Meta>>>& secoes, const QString& vazio, Progresso::Coleta tipo, const QString& titulo)
{
    bool algum = false;
    for (const auto& s : secoes)
        algum = algum || !s.second.empty();
    // The empty state appears when all the sections are empty. With 3 daily goals and no weekly
    // ones the list is built, and the weekly heading stays with nothing under it.
    if (!algum) {
        auto* e = new EstadoVazio(vazio, Gx::missoes);
        e->setObjectName(QStringLiteral("metas-vazio"));
        return e;
    }
    const Textos tx(jogo_.lingua());
    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("metas-lista"));
    lista->setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(lista);
    l->setContentsMargins(16, 10, 16, 16);
    l->setSpacing(8);
    QPointer<TelaMissoes> eu(this);
    Jogo* j = &jogo_;
    for (const auto& [nome, metas] : secoes) {
        // Achievements come as a single section with an empty name, and so without a heading.
        if (!nome.isEmpty())
            l->addWidget(new TituloSecao(nome));
        for (const Meta& m : metas) {
            const QString chave = chaveColeta(tipo, m.id);
            const QString id = m.id;
            l->addWidget(new LinhaMeta(
                m, tx, ocupadas_.contains(chave),
                [eu, chave, tipo, id, titulo](QPointF origem) {
                    if (eu)
                        eu->iniciarColeta(chave, tipo, id, titulo, origem);
                },
                [eu, j] {
                    if (!eu)
                        return;
                    // The lambda captures nothing and takes its values as parameters on purpose.
                    // Parameters are copied into the coroutine frame, while captures would live in
                    // the temporary closure, which is gone once this statement ends, long before
                    // the coroutine resumes.
                    soltar([](QPointer<TelaMissoes> tela, Jogo* jogo) -> QCoro::Task<> {
                        if (!tela)
                            co_return;
                        auto modos = Nav::modos(tela, *jogo);
                        co_await std::move(modos);
                    }(eu, j));
                }));
        }
        l->addSpacing(6);
    }
    l->addStretch(1);
    auto* r = new AreaRolavel(lista);
    r->setFrameShape(QFrame::NoFrame);
    return r;
}

void TelaMissoes::iniciarColeta(const QString& chave, Progresso::Coleta tipo, QString id, QString titulo, std::optional<QPointF> origem)
{
    // A second tap on the same reward ends here, so it sends no second request. Different rewards
    // have different keys and may be collected side by side.
    if (ocupadas_.contains(chave))
        return;
    ocupadas_.insert(chave);
    QPointer<TelaMissoes> eu(this);
    // The loader is fixed at the tap, not looked up when the reload is due: by then the user may
    // be on another tab, and carga_ would be that tab's loader.
    QPointer<CarregaApiBase> carga(carga_);
    Progresso servico = progresso_;
    std::function<QCoro::Task<>()> recarregar = [carga, servico, tipo]() { return recarregarAba(carga, servico, tipo); };
    // As with the play action, everything the coroutine needs after its first wait is passed as a
    // parameter, not captured.
    soltar([](QPointer<TelaMissoes> tela, Jogo* jogo, Progresso servico, Progresso::Coleta tipo, QString id, QString titulo, QString chave,
               std::function<QCoro::Task<>()> recarregar, std::optional<QPointF> origem) -> QCoro::Task<> {
        auto rotina = TelaMissoes::coletar(tela, jogo, servico, tipo, id, titulo, recarregar, origem);
        co_await std::move(rotina);
        if (!tela)
            co_return;
        // coletar handles its own exceptions, so this is reached after a failure too and the
        // button becomes usable again. The key goes first, so that a tap on the released button is
        // not turned away by the check at the top.
        tela->ocupadas_.remove(chave);
        if (tipo == Progresso::Coleta::calendario) {
            if (auto* c = tela->findChild<CartaoCalendario*>())
                c->definirOcupado(false);
            co_return;
        }
        // The rows are looked up afresh by id, because the reload inside coletar may have replaced
        // the one that was tapped. Finding none is fine: the tab may have changed.
        for (LinhaMeta* l : tela->findChildren<LinhaMeta*>())
            if (l->meta().id == id)
                l->definirOcupado(false);
    }(eu, &jogo_, servico, tipo, std::move(id), std::move(titulo), chave, std::move(recarregar), origem));
    // The row or card that asked shows its loading state now.
    if (tipo == Progresso::Coleta::calendario) {
        if (auto* c = findChild<CartaoCalendario*>())
            c->definirOcupado(true);
    } else {
        for (LinhaMeta* l : findChildren<LinhaMeta*>())
            if (chaveColeta(tipo, l->meta().id) == chave)
                l->definirOcupado(true);
    }
}

// Gives the coin flight its targets, in the order of tipos and one per currency. A currency
// without a chip, a repeated one, and a chip that is hidden or has no size are left out: lumens,
// lumens, prismas gives two targets when both chips are visible.
QList<std::pair<QString, QPointF>> TelaMissoes::alvosMoedas(const QStringList& tipos) const
{
    QList<std::pair<QString, QPointF>> alvos;
    for (const QString& tipo : tipos) {
        if (!chavesMoedas_.contains(tipo))
            continue;
        const bool ja = std::any_of(alvos.begin(), alvos.end(), [&](const auto& a) { return a.first == tipo; });
        if (ja)
            continue;
        auto* chip = findChild<QWidget*>(chavesMoedas_.value(tipo));
        if (!chip || !chip->isVisible() || chip->size().isEmpty())
            continue;
        alvos.append({ tipo, QPointF(chip->mapToGlobal(chip->rect().center())) });
    }
    return alvos;
}

// Runs one collect from request to celebration. tela may become null at any wait, so each use is
// tested again. jogo is a plain pointer used even after the screen has gone, so the game object
// has to outlive the collect.
QCoro::Task<> TelaMissoes::coletar(QPointer<TelaMissoes> tela, Jogo* jogo, Progresso servico, Progresso::Coleta tipo, QString id, QString titulo,
    std::function<QCoro::Task<>()> recarregar, std::optional<QPointF> origem)
{
    try {
        auto pedido = servico.coletar(tipo, id);
        const RespostaColeta r = co_await std::move(pedido);
        // The balances are applied before any effect and without asking for the screen, so leaving
        // during the animation does not lose them. A reply without balances leaves the current
        // ones as they are.
        if (r.moedas)
            jogo->aplicarMoedas(*r.moedas);
        const Json& recompensas = r.recompensas;
        if (tela && origem) {
            auto voo = voarMoedas(tela, tela->alvosMoedas(r.tipos), *origem);
            co_await std::move(voo);
        }
        if (tela) {
            auto festa = mostrarFesta(tela, recompensas, titulo);
            co_await std::move(festa);
        }
        auto denovo = recarregar();
        co_await std::move(denovo);
        // The badges are read from the game state, so the refresh has to finish before
        // atualizarSelos; the other way round they would still count the reward just collected.
        auto estado = jogo->atualizar();
        co_await std::move(estado);
        if (tela)
            tela->atualizarSelos();
        if (tela) {
            auto bom = jogo->momentoBom(tela, Progresso::motivoBom(tipo));
            co_await std::move(bom);
        }
    } catch (...) {
        // An exception from any step above skips the remaining ones and ends here, so none reaches
        // iniciarColeta's cleanup.
        mostrarFalhaProgresso(tela.data(), std::current_exception(), "collecting a reward");
    }
}

// The day turns at the device's midnight, not at UTC's: at 01:00 UTC a device three hours behind
// still has the previous day.
QString TelaMissoes::hojeLocal() { return Relogio::atual().agora().toLocalTime().date().toString(Qt::ISODate); }

QCoro::Task<> TelaMissoes::cenaDoDia()
{
    // Taken before the first wait, since `this` may dangle after it. From there on the code goes
    // through eu and the local copy of the day.
    QPointer<TelaMissoes> eu(this);
    const QString hoje = hojeLocal();
    if (Preferencias::instancia().texto(chaveCena) == hoje)
        co_return;
    // Seen once it starts: a scene left early still counts for the day.
    auto gravar = Preferencias::instancia().definirTexto(chaveCena, hoje);
    co_await std::move(gravar);
    if (!eu)
        co_return;
    auto cena = abrirCena(eu, falasDoDia());
    co_await std::move(cena);
}

#include "moc_missoes.cpp"
