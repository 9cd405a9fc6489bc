/*
 * Builds the panel with a match's details and the two panels opened from it, for honouring and for
 * reporting a player. abrirDetalhePartida shows a loader that fetches the match and passes it to
 * conteudoDetalhe, which lays out a row for each player of the two teams. The honour and report
 * panels share one pattern: a tap closes the route with a value, and the coroutine that opened the
 * panel resumes with it, sends the request and shows the outcome. Widgets needed after a wait are
 * held by QPointer, because the player may close them meanwhile.
 */
#include "src/widgets/detalhe_partida.h"

#include "sim/src/dados/arenas.h"
#include "sim/src/dados/itens.h"
#include "sim/src/dados/modos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/partidas.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>


namespace {

const QColor corTime0 = paleta().ciano;
const QColor corTime1 = paleta().rosa;

// Built outside the coroutines: g++ 12 mishandles brace-initialised values there.
QColor corHonra(const QString& tipo)
{
    if (tipo == QLatin1String("craque"))
        return paleta().ouro;
    if (tipo == QLatin1String("parceiro"))
        return corTime0;
    // Any type other than the two above ends up here, which includes \"gentil\"; iconeHonra falls
    // through in the same way.
    return corTime1;
}

Gx iconeHonra(const QString& tipo)
{
    if (tipo == QLatin1String("craque"))
        return Gx::estrela;
    if (tipo == QLatin1String("parceiro"))
        return Gx::escudo;
    return Gx::coracao;
}

// The six item slots of a row.
QWidget* slotsItens(const QStringList& itens, double lado, const QString& lingua, double espaco)
{
    // Always yields six squares of the same size, so the columns of different rows line up even
    // when players own different numbers of items.
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(int(espaco));
    for (int i = 0; i < 6; ++i) {
        // value(i) gives an empty string past the end of the list. With two items, slots 2 to 5
        // are drawn empty, and so is a slot whose id is not in the item table.
        const QString id = itens.value(i);
        const sim::ItemDef* def = id.isEmpty() ? nullptr : sim::itemPorId(ss(id));
        if (def) {
            const QString nome = qs(def->nome.em(ss(lingua)));
            l->addWidget(new IconeQuadrado(Arte::item(id), nome.left(1), corTime0, lado));
        } else {
            auto* vazio = new QWidget;
            vazio->setObjectName(QStringLiteral("item-vazio"));
            vazio->setFixedSize(int(lado), int(lado));
            vazio->setStyleSheet(QStringLiteral("background:%1;border:1px solid %2;").arg(paleta().fundo.name(), paleta().linha.name()));
            l->addWidget(vazio);
        }
    }
    return w;
}

// Started detached from a row's flag, so it takes its arguments by value and checks that the row
// still exists. The reported player is identified by slot within the match, with no account id.
QCoro::Task<> denunciarSolto(QPointer<QWidget> c, Jogo* jogo, QString nome, QString partida, int slot)
{
    if (!c)
        co_return;
    auto tarefa1 = denunciarJogador(c, *jogo, nome, partida, std::nullopt, slot);
    co_await std::move(tarefa1);
}

QCoro::Task<> honrarEDepois(QPointer<QWidget> c, Jogo* jogo, QString partida, std::vector<CandidatoHonra> candidatos, std::optional<int> jaDei,
    QPointer<CarregaApi<DetalhePartida>> carga)
{
    if (!c)
        co_return;
    auto tarefa2 = abrirHonra(c, *jogo, partida, candidatos, jaDei);
    const std::optional<int> slot = co_await std::move(tarefa2);
    // A slot comes back only when the honour was accepted. The reload then fetches the match
    // again, so the next opening of the panel knows who was honoured. A closed panel or a failed
    // request leaves the details as they are.
    if (slot && carga)
        co_await carga->recarregar();
}

// Called by the loader with the fetched match. Everything the honour button needs later is copied
// out of `d`, so its handler does not rely on that reference still being valid.
QWidget* conteudoDetalhe(CarregaApi<DetalhePartida>* carga, const DetalhePartida& d, Jogo& jogo, const QString& partidaId)
{
    const QString lingua = jogo.lingua();
    const Textos tx(lingua);
    const std::optional<int> euSlot = d.euSlot;
    const int meuTime = d.meuTime();
    const std::optional<int> jaDei = d.honraDada;
    const std::optional<int> vencedor = d.vencedor;

    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    const QString modo = qs(sim::modoPorId(d.modo).nome.em(ss(lingua)));
    const QString arena = qs(sim::arenaPorId(d.arena)->nome.em(ss(lingua)));
    const QString info = modo + QStringLiteral(" · ") + arena + QStringLiteral(" · ") + tx.duracao(d.duracaoS);
    auto* linhaInfo = new RotuloTarvix(info, corpoEstilo(12.5, { .cor = paleta().apagado }));
    linhaInfo->setObjectName(QStringLiteral("detalhe-info"));
    l->addWidget(linhaInfo);

    auto* lista = new QWidget;
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    // The viewer's own team comes first: for team 1 the order is 1, 0, and for team 0 it is 0, 1.
    for (int time : { meuTime, 1 - meuTime }) {
        const QString nomeTime = tx.t(time == 0 ? QStringLiteral("time_aurora") : QStringLiteral("time_umbra"));
        const QString desfecho = tx.t(vencedor == time ? QStringLiteral("vitoria") : QStringLiteral("derrota"));
        EstiloTexto e = tituloEstilo(14, { .cor = time == 0 ? corTime0 : corTime1, .espaco = 0.45, .peso = 700 });
        auto* cab = new RotuloTarvix(maiusculas(nomeTime + QStringLiteral(" · ") + desfecho), e);
        cab->setObjectName(QStringLiteral("detalhe-time"));
        cab->setContentsMargins(0, 6, 0, 2);
        ll->addSpacing(6);
        ll->addWidget(cab);
        ll->addSpacing(2);
        for (const JogadorDetalhe& j : d.jogadores) {
            // A player without a team gets -1, which matches neither pass, and so has no row.
            if (j.time.value_or(-1) != time)
                continue;
            ll->addSpacing(3);
            // The last argument says whether the viewer played this match, which is what allows
            // the report flag in the row.
            ll->addWidget(new LinhaDetalhe(j, lingua, jogo, partidaId, euSlot.has_value()));
        }
    }
    // Takes up the spare height, so a short list stays at the top of the scroll area.
    ll->addStretch(1);
    l->addWidget(new AreaRolavel(lista), 1);
    // Only someone who played the match can honour, so other viewers do not get the button.
    if (euSlot) {
        auto* icone = new IconeTarvix(Gx::honra, 18, paleta().fundo);
        // The content can be replaced by a reload while the honour panel is open, so both the
        // content and the loader are held weakly.
        QPointer<QWidget> guarda(w);
        QPointer<CarregaApi<DetalhePartida>> pc(carga);
        Jogo* pj = &jogo;
        const std::vector<CandidatoHonra> cand = d.candidatosHonra();
        auto* honrar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("honrar")),
            .aoTocar = [guarda, pj, partidaId, cand, jaDei, pc] { estadoApoio::soltar(honrarEDepois(guarda, pj, partidaId, cand, jaDei, pc)); },
            .variante = VarianteBotao::ouro,
            .icone = icone });
        honrar->setObjectName(QStringLiteral("detalhe-honrar"));
        l->addSpacing(6);
        l->addWidget(honrar, 0, Qt::AlignLeft);
    }
    return w;
}

} // namespace

// The order here is the order of the buttons in the honour panel. Each string is also the suffix
// of a text key and the value sent with the request, so renaming one affects all three.
const QStringList& tiposHonra()
{
    static const QStringList t { QStringLiteral("craque"), QStringLiteral("parceiro"), QStringLiteral("gentil") };
    return t;
}

QStringList motivosDenuncia(bool comPartida)
{
    static const QStringList todos { QStringLiteral("abandono"), QStringLiteral("afk"), QStringLiteral("antijogo"),
        QStringLiteral("ofensa_chat"), QStringLiteral("nome"), QStringLiteral("foto"), QStringLiteral("trapaca"),
        QStringLiteral("outro") };
    if (comPartida)
        return todos;
    // Without a match, the reasons about leaving, being idle and match chat are dropped, and the
    // other five of the eight remain in the same order. Each string is both the suffix of a text
    // key and the value sent to the server.
    QStringList r;
    for (const QString& m : todos)
        if (m != QLatin1String("abandono") && m != QLatin1String("afk") && m != QLatin1String("ofensa_chat"))
            r << m;
    return r;
}

LinhaDetalhe::LinhaDetalhe(const JogadorDetalhe& j, QString lingua, Jogo& jogo, QString partidaId, bool jogou, QWidget* pai)
    : QWidget(pai)
    , propria_(j.eu)
{
    setObjectName(QStringLiteral("linha-placar"));
    const Textos tx(lingua);
    const bool bot = j.bot;
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4); // the own row's 3-px bar fits in the margin
    l->setSpacing(0);
    l->addWidget(new IconeHeroi(j.heroi, std::nullopt, 36, lingua));
    l->addSpacing(6);

    auto* coluna = new QWidget;
    // A fixed width makes the item squares start at the same place in each row, however long the
    // name is.
    coluna->setFixedWidth(150);
    auto* cl = new QVBoxLayout(coluna);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    auto* primeira = new QHBoxLayout;
    primeira->setSpacing(0);
    const QString nome = j.nome;
    auto* rotNome = new RotuloTarvix(nome, corpoEstilo(13, { .peso = 800 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    rotNome->setObjectName(QStringLiteral("linha-placar-nome"));
    // The name takes the stretch and is limited to one line, so the chip and the MVP mark keep
    // their room and a long name gives way.
    primeira->addWidget(rotNome, 1);
    if (bot) {
        auto* chip = new RotuloTarvix(tx.t(QStringLiteral("selo_ia")), tituloEstilo(10), { Qt::AlignCenter, 1 });
        chip->setObjectName(QStringLiteral("selo-ia"));
        // The width is rounded up before the padding is added: a text 13.2 wide gives 14 + 6 = 20,
        // so the last letter is not cut off.
        chip->setFixedWidth(int(std::ceil(larguraTexto(chip->texto(), chip->estilo()))) + 6);
        chip->setAutoFillBackground(true);
        QPalette p = chip->palette();
        p.setColor(QPalette::Window, paleta().linha);
        chip->setPalette(p);
        primeira->addSpacing(4);
        primeira->addWidget(chip);
    }
    if (j.mvp) {
        primeira->addSpacing(4);
        auto* mvp = new RotuloTarvix(QStringLiteral("MVP"), corpoEstilo(11, { .cor = paleta().ouro, .peso = 700 }));
        mvp->setObjectName(QStringLiteral("linha-placar-mvp"));
        primeira->addWidget(mvp);
    }
    cl->addLayout(primeira);
    // Kills, deaths and assists, then gold: values of 3, 1 and 7 read \"3/1/7\" before the dot,
    // and the gold goes through the language's number format.
    const QString kda = QString::number(j.k) + QLatin1Char('/') + QString::number(j.d) + QLatin1Char('/') + QString::number(j.a) + QStringLiteral(" · ")
        + tx.n(j.ouro);
    cl->addWidget(new RotuloTarvix(kda, tituloEstilo(12.5, { .cor = paleta().apagado })));
    l->addWidget(coluna);
    // From the start of the middle, so the item columns line up whatever trails the row.
    l->addWidget(slotsItens(j.itens, 26, lingua, 3), 1, Qt::AlignLeft | Qt::AlignVCenter);

    auto* dano = new RotuloTarvix(tx.t(QStringLiteral("dano")) + QLatin1Char(' ') + tx.n(j.danoHerois),
        corpoEstilo(11, { .cor = paleta().apagado }), { Qt::AlignRight | Qt::AlignVCenter, 1 });
    // Fixed like the name column, so the damage figures of rows with the same trailing icons end
    // at the same edge.
    dano->setFixedWidth(86);
    l->addWidget(dano);
    const qint64 honras = j.honras;
    if (honras > 0) {
        auto* h = new IconeTarvix(Gx::honra, 18, paleta().ouro);
        h->setObjectName(QStringLiteral("linha-placar-honras"));
        // The icon shows only that there were honours; their number is given in the accessible
        // name.
        h->setAccessibleName(tx.t(QStringLiteral("honras_x"), { { QStringLiteral("n"), tx.n(double(honras)) } }));
        l->addSpacing(4);
        l->addWidget(h);
    }
    // The flag needs three things: the viewer played the match, the row is not a bot's, and it is
    // not the viewer's own.
    if (jogou && !bot && !propria_) {
        QPointer<QWidget> eu(this);
        Jogo* pj = &jogo;
        const int slot = j.slot.value_or(-1);
        auto* flag = new IconeToque({ .icone = Gx::bandeira,
            .rotulo = tx.t(QStringLiteral("denunciar")),
            .aoTocar = [eu, pj, nome, partidaId, slot] { estadoApoio::soltar(denunciarSolto(eu, pj, nome, partidaId, slot)); },
            .cor = paleta().apagado,
            .tamanho = 18 });
        flag->setObjectName(QStringLiteral("linha-placar-denunciar"));
        l->addWidget(flag);
    }
}

void LinhaDetalhe::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (propria_) {
        // The tint goes over the whole row first and the gold bar on top of it; in the opposite
        // order the tint would colour the bar.
        p.fillRect(rect(), comAlfa(corTime0, 0.12));
        p.fillRect(QRect(0, 0, 3, height()), paleta().ouro);
    } else {
        p.fillRect(rect(), paleta().campo);
    }
}

// Completes when the panel closes. The match is loaded inside the panel, so the panel opens at
// once and the loader handles the wait.
QCoro::Task<> abrirDetalhePartida(QWidget* contexto, Jogo& jogo, QString partidaId)
{
    const QString lingua = jogo.lingua();
    Partidas* partidas = &jogo.partidas();
    Jogo* pj = &jogo;
    // The loader takes 78% of the window's height, rounded down: a window 905 high gives 705.
    // Without a context or a screen it takes 560.
    const int altura = contexto && contexto->screen() ? int(contexto->window()->height() * 0.78) : 560;
    auto construtor = [partidas, pj, partidaId, lingua, altura]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("detalhe-partida"));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new CabecalhoPainel(Textos(lingua).t(QStringLiteral("detalhes_partida"))));
        // The loader gets two functions: one that requests the match, called again on each reload,
        // and one that builds the content from the answer.
        auto* carga = new CarregaApi<DetalhePartida>([partidas, partidaId] { return partidas->detalhe(partidaId); },
            [pj, partidaId](CarregaApi<DetalhePartida>* c, const DetalhePartida& d) { return conteudoDetalhe(c, d, *pj, partidaId); });
        carga->setFixedHeight(altura);
        l->addWidget(carga);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 860;
    auto tarefa3 = abrirPainel(contexto, construtor, opcoes);
    co_await std::move(tarefa3);
}

// Accepts the candidates as raw JSON and hands the parsed list to the overload below. It is not a
// coroutine itself, so it simply returns the other one's task.
QCoro::Task<std::optional<int>> abrirHonra(QWidget* contexto, Jogo& jogo, QString partidaId, Json candidatos, std::optional<int> jaDei)
{
    return abrirHonra(contexto, jogo, std::move(partidaId), CandidatoHonra::lerLista(candidatos), jaDei);
}

// Answers with the honoured slot only after the server accepted it; closing the panel without
// choosing and a failed request both give nullopt. With `jaDei` set the list is read-only, as no
// candidate gets honour buttons.
QCoro::Task<std::optional<int>> abrirHonra(QWidget* contexto, Jogo& jogo, QString partidaId, std::vector<CandidatoHonra> candidatos, std::optional<int> jaDei)
{
    QPointer<QWidget> c(contexto);
    const QString lingua = jogo.lingua();
    auto construtor = [lingua, candidatos, jaDei]() -> QWidget* {
        const Textos tx(lingua);
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-honra"));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("honrar_titulo"))));
        // With no candidates the panel still opens, with a text that explains the empty list.
        auto* texto = new RotuloTarvix(tx.t(candidatos.empty() ? QStringLiteral("sem_outros_humanos") : QStringLiteral("honrar_texto")),
            corpoEstilo(12.5, { .cor = paleta().apagado }));
        texto->setObjectName(QStringLiteral("honra-texto"));
        l->addWidget(texto);
        l->addSpacing(6);
        auto* lista = new QWidget;
        auto* ll = new QVBoxLayout(lista);
        ll->setContentsMargins(0, 0, 0, 0);
        for (const CandidatoHonra& cand : candidatos) {
            const std::optional<int> slot = cand.slot;
            const QString nome = cand.nome;
            std::optional<QString> sub;
            if (cand.temTime)
                sub = tx.t(cand.aliado ? QStringLiteral("time_aurora") : QStringLiteral("time_umbra"));
            // Stays null for a candidate other than the one already honoured, and the row then has
            // nothing at its end.
            QWidget* final = nullptr;
            if (!jaDei) {
                final = new QWidget;
                auto* fl = new QHBoxLayout(final);
                fl->setContentsMargins(0, 0, 0, 0);
                for (const QString& tipo : tiposHonra()) {
                    auto* caixa = new QWidget;
                    auto* cxl = new QVBoxLayout(caixa);
                    cxl->setContentsMargins(0, 0, 0, 0);
                    cxl->setSpacing(0);
                    cxl->addWidget(new IconeTarvix(iconeHonra(tipo), 24, corHonra(tipo)), 0, Qt::AlignHCenter);
                    const QString rotulo = tx.t(QStringLiteral("honra_") + tipo);
                    cxl->addWidget(new RotuloTarvix(rotulo, corpoEstilo(10.5, { .cor = corHonra(tipo), .peso = 700 }), { Qt::AlignCenter, 1 }));
                    // The route's result is a pair of slot and type, for example { 3, \"craque\"
                    // }. A candidate without a slot puts an invalid value first, and the check
                    // after the wait discards that choice.
                    const QVariant valor = QVariantList { slot ? QVariant(*slot) : QVariant(), tipo };
                    auto* botao = new ToqueTarvix({ .filho = caixa,
                        .aoTocar = [caixa, valor] { fecharRota(caixa, valor); },
                        .semantica = tx.t(QStringLiteral("honrar")) + QLatin1Char(' ') + nome + QStringLiteral(": ") + rotulo,
                        .tamanhoMinimo = 48 });
                    botao->setObjectName(QStringLiteral("honra-") + tipo);
                    fl->addWidget(botao);
                }
            } else if (slot == jaDei) {
                final = new IconeTarvix(Gx::honra, 26, paleta().ouro);
                final->setObjectName(QStringLiteral("honra-dada"));
            }
            auto* linha = new LinhaTarvix({ .titulo = nome,
                .subtitulo = sub,
                .icone = static_cast<QWidget*>(new IconeHeroi(cand.heroi, std::nullopt, 38, lingua)),
                .final = final,
                .selecionada = jaDei && slot == jaDei,
                .compacta = true });
            linha->setObjectName(QStringLiteral("honra-candidato"));
            ll->addWidget(linha);
        }
        ll->addStretch(1);
        l->addWidget(new AreaRolavel(lista), 1);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 560;
    auto tarefa4 = abrirPainel(contexto, construtor, opcoes);
    const QVariant escolha = co_await std::move(tarefa4);
    const QVariantList par = escolha.toList();
    // Closing the panel without choosing gives a value that converts to an empty list, so the size
    // check covers that case before any element is read.
    if (par.size() != 2 || !par[0].isValid())
        co_return std::nullopt;
    const int slot = par[0].toInt();
    const QString tipo = par[1].toString();
    QString nome;
    // The name is looked up only for the confirmation message; the request itself needs just the
    // slot and the type.
    for (const CandidatoHonra& cand : candidatos)
        if (cand.slot == slot) {
            nome = cand.nome;
            break;
        }
    try {
        auto tarefa5 = jogo.partidas().honrar(partidaId, slot, tipo);
        co_await std::move(tarefa5);
    } catch (const ApiErro&) {
        if (c)
            mostrarErro(c, std::current_exception());
        // A refused honour answers like a cancelled panel, so the caller does not reload the
        // details for something that was not recorded.
        co_return std::nullopt;
    }
    if (c)
        toast(c, Textos(lingua).t(QStringLiteral("honra_dada_x"), { { QStringLiteral("x"), nome } }));
    // Returned even when the context widget is gone and no toast could be shown, since the honour
    // has been recorded by then.
    co_return slot;
}

QCoro::Task<> denunciarJogador(QWidget* contexto, Jogo& jogo, QString nome, std::optional<QString> partidaId,
    std::optional<QString> id, std::optional<int> slot)
{
    QPointer<QWidget> c(contexto);
    const QString lingua = jogo.lingua();
    // Decides two things in the panel: whether the note about evidence appears, and whether the
    // reasons that need a match are offered.
    const bool comPartida = partidaId.has_value();
    auto construtor = [lingua, nome, comPartida]() -> QWidget* {
        const Textos tx(lingua);
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-denuncia"));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("denunciar_x"), { { QStringLiteral("x"), nome } })));
        if (comPartida) {
            auto* prova = new RotuloTarvix(tx.t(QStringLiteral("denuncia_prova")), corpoEstilo(12, { .cor = paleta().apagado }));
            prova->setObjectName(QStringLiteral("denuncia-prova"));
            l->addSpacing(4);
            l->addWidget(prova);
        }
        auto* lista = new QWidget;
        auto* ll = new QVBoxLayout(lista);
        ll->setContentsMargins(0, 0, 0, 0);
        for (const QString& m : motivosDenuncia(comPartida)) {
            LinhaTarvix* linha = nullptr;
            linha = new LinhaTarvix({ .titulo = tx.t(QStringLiteral("den_") + m),
                .final = new IconeTarvix(Gx::avancar, 18, paleta().texto),
                .aoTocar = [lista, m] { fecharRota(lista, m); },
                .compacta = true });
            linha->setObjectName(QStringLiteral("denuncia-") + m);
            ll->addWidget(linha);
        }
        ll->addStretch(1);
        l->addWidget(new AreaRolavel(lista), 1);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 480;
    auto tarefa6 = abrirPainel(contexto, construtor, opcoes);
    const QVariant motivo = co_await std::move(tarefa6);
    // A panel closed without a choice gives no reason, and nothing is sent.
    if (!motivo.isValid() || motivo.toString().isEmpty())
        co_return;
    try {
        // The account id, match and slot go through as given, each possibly empty; a report from a
        // match row carries a match and a slot but no id.
        auto tarefa7 = jogo.partidas().denunciar(motivo.toString(), id, partidaId, slot);
        const RespostaDenuncia r = co_await std::move(tarefa7);
        if (c) {
            const Textos tx(lingua);
            // The repeated case is tested first, so a report that is both repeated and automatic
            // shows the repeated message.
            toast(c, tx.t(r.repetida ? QStringLiteral("denuncia_repetida") : r.automatica ? QStringLiteral("denuncia_confirmada")
                                                                                                                              : QStringLiteral("denuncia_enviada")));
        }
    } catch (const ApiErro&) {
        // The request's outcome stands whether or not the widget is still there; only the message
        // depends on it.
        if (c)
            mostrarErro(c, std::current_exception());
    }
}

#include "moc_detalhe_partida.cpp"
