/*
 * Builds a ranking screen whose filter row and board are both derived from a few stored choices. A
 * selector's change or an answer about the optional boards and scope ends in reconstruir, which
 * makes the filter row anew but replaces the board's loader only when the query string differs.
 * The loader asks RankingOpcoes for that query and hands the document to lista, which puts lazily
 * made rows over the player's own. The coroutines that read the options hold a QPointer to the
 * screen and check it after waiting, since the screen may be gone by then.
 */
#include "src/telas/social/tela_ranking.h"

#include "sim/src/dados/herois.h"
#include "src/estado/correio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/social/linha_ranking.h"
#include "src/telas/social/perfil_publico.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/estados.h"
#include "ui/kit/formularios.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/tela.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// The optional board goes last, so the three fixed ones keep their places when it appears.
QStringList tiposRanking(const OpcoesRanking& o)
{
    QStringList l { QStringLiteral("liga"), QStringLiteral("heroi"), QStringLiteral("honra") };
    if (o.ponteCaos)
        l << QStringLiteral("ponte_caos");
    return l;
}

// With the server scope on, the order is global, servidor, amigos, pais; without it the rest close
// up.
QStringList escoposRanking(const OpcoesRanking& o)
{
    QStringList l { QStringLiteral("global") };
    if (o.servidor)
        l << QStringLiteral("servidor");
    l << QStringLiteral("amigos") << QStringLiteral("pais");
    return l;
}

// The match is exact: any code other than "en" or "ja" gets the Portuguese name.
QString rotuloPonteCaos(const QString& lingua)
{
    if (lingua == QLatin1String("en"))
        return QStringLiteral("Chaos Bridge");
    if (lingua == QLatin1String("ja"))
        return QStringLiteral("混沌の橋");
    return QStringLiteral("Ponte do Caos");
}

// Takes off the 6-pixel gaps (three between four selectors, two between three) and shares out the
// rest, kept within 130 to 190. With 776 available, four get 758 / 4 = 189 each, while three would
// get 254 and are cut to 190. With 376, three would get 121 and are raised to 130; the row then
// needs 402 and scrolls sideways.
int larguraSeletorRanking(int disponivel, bool heroi) { return std::clamp(heroi ? (disponivel - 18) / 4 : (disponivel - 12) / 3, 130, 190); }

TelaRanking::TelaRanking(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , fonte_(new RankingOpcoes(jogo.api(), this))
{
    setObjectName(QStringLiteral("TelaRanking"));
    const Textos tx(jogo.lingua());
    QPointer<TelaRanking> eu(this);
    auto* at = new BotaoTarvix({ .rotulo = QStringLiteral("AT"), .aoTocar = [eu] {
                                    if (eu)
                                        estadoApoio::soltar(Nav::rankingTatico(eu, eu->jogo_));
                                } });
    at->setObjectName(QStringLiteral("ranking-at"));
    at->hide();
    botaoAt_ = at;
    auto* corpo = new QWidget;
    corpo_ = new QVBoxLayout(corpo);
    corpo_->setContentsMargins(12, 8, 12, 8);
    corpo_->setSpacing(8);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("ranking")), .corpo = corpo, .acoes = { at }, .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
    // Needs botaoAt_ and corpo_ already set. It runs before the option requests, so the first
    // board is asked for without waiting for them.
    reconstruir();
    // Both asked at once; a failure leaves its options off.
    estadoApoio::soltar(lerModos());
    estadoApoio::soltar(lerServidores());
}

CarregaApiBase* TelaRanking::carga() const { return carga_; }

// The first call stores the player's current hero in heroi_; later calls return that stored value
// until escolher replaces it.
QString TelaRanking::heroi()
{
    if (!heroi_)
        heroi_ = jogo_.proprio().heroiAtual;
    return *heroi_;
}

// The hero goes into the query only on the hero board; the others pass an empty string, so heroi_
// is not filled on their account.
QString TelaRanking::consulta() { return RankingOpcoes::consulta(tipo_, escopo_, periodo_, tipo_ == QLatin1String("heroi") ? heroi() : QString()); }

QCoro::Task<> TelaRanking::lerModos()
{
    QPointer<TelaRanking> eu(this);
    try {
        auto t = fonte_->modos();
        const QuadrosOpcionais r = co_await std::move(t);
        // The screen may have been destroyed during the wait, so no member is touched before this
        // check.
        if (!eu)
            co_return;
        opcoes_.arenaTatica = r.arenaTatica;
        opcoes_.ponteCaos = r.ponteCaos;
        reconstruir();
    } catch (...) {
    }
}

QCoro::Task<> TelaRanking::lerServidores()
{
    QPointer<TelaRanking> eu(this);
    try {
        auto t = fonte_->servidores();
        const bool mostrar = co_await std::move(t);
        // A false answer changes nothing, so the filter row is not rebuilt for it.
        if (eu && mostrar) {
            opcoes_.servidor = true;
            reconstruir();
        }
    } catch (...) {
    }
}

// `campo` must be one of the four names given to the selectors in reconstruir; another name
// changes no choice, though the rebuild still runs.
void TelaRanking::escolher(const QString& campo, const QString& valor)
{
    if (campo == QLatin1String("tipo"))
        tipo_ = valor;
    else if (campo == QLatin1String("escopo"))
        escopo_ = valor;
    else if (campo == QLatin1String("periodo"))
        periodo_ = valor;
    else if (campo == QLatin1String("heroi"))
        heroi_ = valor;
    reconstruir();
}

void TelaRanking::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ajustarSeletores();
}

// The selectors have fixed widths that the layout won't stretch, so they are set again after each
// resize and each rebuild of the row. The 24 is the body's left and right margins of 12.
void TelaRanking::ajustarSeletores()
{
    if (!filtros_)
        return;
    const int w = larguraSeletorRanking(width() - 24, tipo_ == QLatin1String("heroi"));
    for (auto* s : filtros_->findChildren<SeletorTarvix*>())
        s->setFixedWidth(w);
}

void TelaRanking::reconstruir()
{
    botaoAt_->setVisible(opcoes_.arenaTatica);
    const Textos tx(jogo_.lingua());
    const QString lingua = jogo_.lingua();
    QPointer<TelaRanking> eu(this);

    // A rebuild can start inside the callback of a selector in this very row, so the row is
    // detached now and deleted later; deleting it at once would destroy the selector during its
    // own call.
    if (filtros_) {
        corpo_->removeWidget(filtros_);
        filtros_->hide();
        filtros_->setParent(nullptr);
        filtros_->deleteLater();
    }
    auto* linha = new QWidget;
    auto* lf = new QHBoxLayout(linha);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->setSpacing(6);
    // The selected value comes from the stored choices, so a rebuilt row shows the same selection
    // as before.
    auto seletor = [&](const char* nome, const QString& campo, const QString& titulo, const QList<OpcaoValor>& opcoes, const QString& valor) {
        auto* s = new SeletorTarvix({ .valor = valor, .opcoes = opcoes, .aoMudar = [eu, campo](const QVariant& v) {
                                         if (eu)
                                             eu->escolher(campo, v.toString());
                                     },
            .titulo = titulo, .compacto = true });
        s->setObjectName(QString::fromLatin1(nome));
        lf->addWidget(s);
    };
    QList<OpcaoValor> tipos;
    // Labels are looked up as "rk_" plus the id, such as rk_liga, so a new board needs a text
    // under that key or its own case here.
    for (const QString& t : tiposRanking(opcoes_))
        tipos.append({ t, t == QLatin1String("ponte_caos") ? rotuloPonteCaos(lingua) : tx.t(QStringLiteral("rk_") + t) });
    seletor("ranking_tipo", QStringLiteral("tipo"), tx.t(QStringLiteral("tipo")), tipos, tipo_);
    QList<OpcaoValor> escopos;
    for (const QString& s : escoposRanking(opcoes_))
        escopos.append({ s, tx.t(QStringLiteral("rk_") + s) });
    seletor("ranking_escopo", QStringLiteral("escopo"), tx.t(QStringLiteral("quem")), escopos, escopo_);
    seletor("ranking_periodo", QStringLiteral("periodo"), tx.t(QStringLiteral("periodo")),
        { { QStringLiteral("temporada"), tx.t(QStringLiteral("rk_temporada")) }, { QStringLiteral("semana"), tx.t(QStringLiteral("rk_semana")) } }, periodo_);
    if (tipo_ == QLatin1String("heroi")) {
        QList<OpcaoValor> herois;
        for (const sim::HeroiDef& h : sim::herois())
            herois.append({ QString::fromStdString(h.id), QString::fromStdString(h.nome.em(lingua.toStdString())) });
        seletor("ranking_heroi", QStringLiteral("heroi"), tx.t(QStringLiteral("heroi")), herois, heroi());
    }
    lf->addStretch();
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(QStringLiteral("ranking_filtros"));
    rolagem->setWidget(linha);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rolagem->setStyleSheet(QStringLiteral("background: transparent"));
    rolagem->setFixedHeight(44);
    filtros_ = rolagem;
    // Index 0 keeps the new row above a loader that stays in place.
    corpo_->insertWidget(0, rolagem);
    ajustarSeletores();

    // One loader per query: a new query drops the old loader with its reply.
    const QString chave = consulta();
    // The same query keeps its loader: when option answers arrive, the selectors change but the
    // board is not asked for again.
    if (carga_ && chave == chaveCarga_)
        return;
    if (carga_) {
        corpo_->removeWidget(carga_);
        carga_->hide();
        carga_->setParent(nullptr);
        carga_->deleteLater();
    }
    chaveCarga_ = chave;
    RankingOpcoes* f = fonte_;
    // `chave` is captured by value, so this loader keeps asking for its own query even after the
    // choices change.
    carga_ = new CarregaApi<DocumentoQuadro>([f, chave]() -> QCoro::Task<DocumentoQuadro> { return f->quadro(chave); },
        [this](CarregaApi<DocumentoQuadro>*, const DocumentoQuadro& r) { return lista(r); });
    carga_->setObjectName(QStringLiteral("ranking-carga"));
    corpo_->addWidget(carga_, 1);
}

QWidget* TelaRanking::lista(const DocumentoQuadro& r)
{
    const Textos tx(jogo_.lingua());
    const QString lingua = jogo_.lingua();
    QPointer<TelaRanking> eu(this);
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    if (r.lista.empty()) {
        auto* vazio = new EstadoVazio(tx.t(escopo_ == QLatin1String("amigos") ? QStringLiteral("ranking_vazio_amigos") : QStringLiteral("ranking_vazio")), Gx::ranking);
        vazio->setObjectName(QStringLiteral("ranking-vazio"));
        l->addWidget(vazio, 1);
    } else {
        Jogo* j = &jogo_;
        // Rows (each with its photo fetch) are made as the list scrolls.
        const auto mostradas = std::make_shared<const std::vector<LinhaQuadro>>(r.lista);
        auto* rolagem = new ListaPreguicosa(int(mostradas->size()), [eu, j, mostradas, tipo = tipo_, lingua](int i) -> QWidget* {
            const LinhaQuadro& x = (*mostradas)[std::size_t(i)];
            const QString id = x.id;
            return new LinhaRanking(x, tipo, lingua, &j->api(), false, [eu, j, id] {
                if (eu)
                    estadoApoio::soltar([](QPointer<TelaRanking> c, Jogo* jj, QString i) -> QCoro::Task<> {
                        // The screen, game and id come in as parameters because a coroutine keeps
                        // those in its own frame; captures would live in the temporary lambda,
                        // which is gone once the call expression ends.
                        auto t = abrirPerfilPublico(c, *jj, std::move(i));
                        co_await std::move(t);
                    }(eu, j, id));
            });
        });
        rolagem->setObjectName(QStringLiteral("ranking-lista"));
        l->addWidget(rolagem, 1);
    }
    // The player's own row is added under an empty board too.
    l->addWidget(new MinhaPosicao(r.eu, jogo_, tipo_));
    return w;
}

#include "moc_tela_ranking.cpp"
