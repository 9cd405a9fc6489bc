#include "src/telas/lobby/sala_partida.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/modos.h"
#include "src/api.h"
#include "src/estado.h"
#include "src/estado_apoio.h"
#include "src/fila.h"
#include "src/l10n/textos.h"
#include "src/navegacao.h"
#include "src/servicos/som.h"
#include "src/telas/lobby/modos_texto.h"
#include "src/widgets/aceitar_partida.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

using estadoApoio::soltar;

namespace {

// Built outside the coroutines: braced JSON inside a co_await trips the compiler.
Json umCampo(const char* chave, Json valor)
{
    Json j = Json::object();
    j[chave] = std::move(valor);
    return j;
}

std::vector<Json> mapas(const Json& m, const char* k)
{
    std::vector<Json> r;
    if (!m.is_object())
        return r;
    const auto it = m.find(k);
    if (it == m.end() || !it->is_array())
        return r;
    for (const Json& e : *it)
        if (e.is_object())
            r.push_back(e);
    return r;
}

// One slot of the party row: a member, an invited player or a free place.
QWidget* banner(const QString& nome, const QString& linha, const QColor& borda, bool pronto, bool lider)
{
    auto* corpo = new QWidget;
    auto* l = new QVBoxLayout(corpo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addStretch(1);
    auto* disco = new IconeTarvix(lider ? Gx::estrela : Gx::perfil, 44, borda);
    l->addWidget(disco, 0, Qt::AlignHCenter);
    l->addWidget(new RotuloTarvix(nome, tituloEstilo(16), { Qt::AlignCenter, 1 }));
    l->addWidget(new RotuloTarvix(linha, corpoEstilo(13, { 1.3, pronto ? paleta().ciano : paleta().apagado, 600 }), { Qt::AlignCenter, 1 }));
    l->addStretch(1);
    auto* p = new PainelTarvix(corpo, QMarginsF(10, 14, 10, 14), { paleta().superficie, borda });
    p->setMinimumSize(170, 240);
    p->setMaximumWidth(210);
    return p;
}

} // namespace

TelaSalaPartida::TelaSalaPartida(Jogo& jogo, QString modo, AbrirTreinoLocal treino, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , modo_(std::move(modo))
    , treino_(treino ? std::move(treino) : ganchoTreinoLocal())
    , timerGrupo_(std::make_unique<Temporizador>())
    , timerRelogio_(std::make_unique<Temporizador>())
{
    setObjectName(QStringLiteral("TelaSalaPartida"));
    const Textos tx(jogo.lingua());
    auto* fundo = new FundoArena({ std::nullopt, 0.7, true, 16 }, this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(fundo);
    auto* l = new QVBoxLayout(fundo);
    l->setContentsMargins(16, 10, 16, 18);
    l->setSpacing(12);

    auto* cabeca = new QHBoxLayout;
    auto* voltar = new BotaoIcone({ Gx::voltar, paleta().ciano, tx.t(QStringLiteral("voltar")), [this] {
                                       // Held while searching: the queue must be left first.
                                       if (fila_ && fila_->estado() != EstadoFila::parada)
                                           return;
                                       fecharRota(this);
                                   },
        0, 40 });
    voltar->setObjectName(QStringLiteral("voltar"));
    voltar_ = voltar;
    cabeca->addWidget(voltar);
    faixaModo_ = new RotuloTarvix({}, tituloEstilo(22, { paleta().ouro, 2 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    faixaModo_->setObjectName(QStringLiteral("faixa-modo"));
    cabeca->addWidget(faixaModo_, 1);
    l->addLayout(cabeca);

    banners_ = new QHBoxLayout;
    banners_->setSpacing(14);
    l->addStretch(1);
    l->addLayout(banners_);
    l->addStretch(1);

    auto* busca = new QHBoxLayout;
    busca->addStretch(1);
    estadoBusca_ = new RotuloTarvix({}, tituloEstilo(18, { paleta().ciano }), { Qt::AlignRight | Qt::AlignVCenter, 1 });
    busca->addWidget(estadoBusca_);
    cancelar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("cancelar")),
        .aoTocar = [this] { if (fila_) soltar(fila_->sair()); },
        .variante = VarianteBotao::secundario });
    cancelar_->setObjectName(QStringLiteral("cancelar-busca"));
    busca->addWidget(cancelar_);
    principal_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jogar")),
        .aoTocar = [this] { soltar(procurar()); },
        .variante = VarianteBotao::ouro,
        .grande = true });
    principal_->setObjectName(QStringLiteral("procurar"));
    principal_->setMinimumWidth(280);
    busca->addWidget(principal_);
    l->addLayout(busca);

    qApp->installEventFilter(this);
    fila_ = &jogo.fila();
    fila_->observar(this, [this] { filaMudou(); });
    soltar(amigosEm(this));
    soltar(carregarEm(this));
    *timerGrupo_ = Relogio::atual().aCada(this, intervaloGrupo, [this] {
        if (ativo_ && !ocupado_)
            soltar(carregarEm(this));
        if (ativo_ && ++ticks_ % 3 == 0)
            soltar(amigosEm(this));
    });
    filaMudou();
}

TelaSalaPartida::~TelaSalaPartida()
{
    timerGrupo_->cancelar();
    timerRelogio_->cancelar();
}

bool TelaSalaPartida::eventFilter(QObject* o, QEvent* e)
{
    if (o == qApp && e->type() == QEvent::ApplicationStateChange)
        definirAtivo(qApp->applicationState() == Qt::ApplicationActive);
    return false;
}

void TelaSalaPartida::definirAtivo(bool ativo)
{
    const bool voltou = ativo && !ativo_;
    ativo_ = ativo;
    if (voltou)
        soltar(carregarEm(this));
}

QString TelaSalaPartida::meuId() const { return textoCampo(jogo_.perfil(), "id"); }

bool TelaSalaPartida::social() const
{
    return modo_ != QLatin1String("treino") && !jogo_.convidado() && !jogo_.socialBloqueado();
}

bool TelaSalaPartida::lider() const { return !grupo_.is_object() || textoCampo(grupo_, "lider") == meuId(); }
std::vector<Json> TelaSalaPartida::membros() const { return mapas(grupo_, "membros"); }
std::vector<Json> TelaSalaPartida::pendentes() const { return mapas(grupo_, "pendentes"); }
bool TelaSalaPartida::emGrupo() const { return grupo_.is_object() && membros().size() >= 2; }
bool TelaSalaPartida::iaSolo() const { return modo_ == QLatin1String("ia") && membros().size() <= 1 && pendentes().empty(); }

bool TelaSalaPartida::rotaAtual() const
{
    Rota* r = rotaDe(this);
    Navegador* nav = r ? Navegador::de(this) : nullptr;
    return r && nav && nav->topo() == r;
}

QCoro::Task<> TelaSalaPartida::carregarGrupo() { return carregarEm(this); }

QCoro::Task<> TelaSalaPartida::carregarEm(QPointer<TelaSalaPartida> eu)
{
    if (!eu || !eu->social())
        co_return;
    Json r;
    try {
        r = co_await eu->jogo_.api().get(QStringLiteral("/grupo"));
    } catch (...) {
        co_return; // the last party data stays; the next tick tries again
    }
    if (!eu)
        co_return;
    eu->grupo_ = r.is_object() && r.contains("grupo") && r["grupo"].is_object() ? r["grupo"] : Json();
    eu->convites_ = mapas(r, "convites");
    const QString modoGrupo = textoCampo(eu->grupo_, "modo");
    if (!modoGrupo.isEmpty() && modoGrupo != eu->modo_ && qs(sim::modoPorId(modoGrupo.toStdString()).id) == modoGrupo)
        eu->modo_ = modoGrupo;
    if (r.is_object() && r.contains("fila") && r["fila"].is_object()) {
        const QString estado = textoCampo(r["fila"], "estado");
        if (!estado.isEmpty() && estado != QLatin1String("nenhuma") && eu->fila_->estado() == EstadoFila::parada) {
            const QString m = textoCampo(r["fila"], "modo");
            eu->fila_->acompanhar(m.isEmpty() ? eu->modo_ : m);
        }
    }
    eu->reconstruir();
}

QCoro::Task<> TelaSalaPartida::amigosEm(QPointer<TelaSalaPartida> eu)
{
    if (!eu || !eu->social())
        co_return;
    Json r;
    try {
        r = co_await eu->jogo_.api().get(QStringLiteral("/amigos"));
    } catch (...) {
        co_return;
    }
    if (!eu)
        co_return;
    eu->amigos_ = mapas(r, "amigos");
}

QCoro::Task<bool> TelaSalaPartida::acaoGrupo(QString acao, std::optional<Json> corpo)
{
    if (ocupado_)
        co_return false;
    QPointer<TelaSalaPartida> eu(this);
    ocupado_ = true;
    reconstruir();
    bool ok = false;
    std::exception_ptr outra;
    try {
        // Temporaries of a conditional inside co_await are mishandled by the compiler.
        Json envio = corpo ? *corpo : Json::object();
        const QString caminho = QStringLiteral("/grupo/") + acao;
        co_await jogo_.api().post(caminho, std::move(envio));
        ok = true;
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    } catch (...) {
        outra = std::current_exception();
    }
    if (eu) {
        eu->ocupado_ = false;
        eu->reconstruir();
        co_await carregarEm(eu);
    }
    if (outra)
        std::rethrow_exception(outra);
    co_return ok;
}

QCoro::Task<> TelaSalaPartida::procurar()
{
    QPointer<TelaSalaPartida> eu(this);
    if (ocupado_ || fila_->estado() != EstadoFila::parada)
        co_return;
    const Textos tx(jogo_.lingua());
    // A training room has nothing to search: its setup is the training lobby.
    if (modo_ == QLatin1String("treino")) {
        co_await Nav::treino(this, jogo_);
        co_return;
    }
    if (modo_ == QLatin1String("ia") && (!jogo_.logado() || jogo_.convidado())) {
        toast(this, tx.t(QStringLiteral("treino_exige_conta")), true);
        co_return;
    }
    if (!emGrupo()) {
        Som::toque();
        const QString m = modo_;
        co_await jogo_.escolherModo(m);
        if (!eu || eu->modo_ != m)
            co_return;
        const int d = jogo_.dificuldade();
        const bool ia = m == QLatin1String("ia");
        Fila::TreinoLocal recuo;
        if (ia)
            recuo = [eu, d]() -> QCoro::Task<> {
                if (eu)
                    co_await eu->treinarLocal(d);
            };
        std::optional<Json> dificuldade;
        if (ia)
            dificuldade = Json(d);
        co_await fila_->entrar(m, std::nullopt, dificuldade, recuo);
        if (eu && eu->fila_->erro() && eu->rotaAtual()) {
            Navegador* nav = Navegador::de(eu);
            if (nav && !nav->podeDesempilhar())
                toast(eu, tx.erro(*eu->fila_->erro()), true);
        }
        co_return;
    }
    if (lider()) {
        if (textoCampo(grupo_, "modo") != modo_) {
            if (!co_await acaoGrupo(QStringLiteral("modo"), umCampo("modo", modo_.toStdString())))
                co_return;
        }
        if (!eu)
            co_return;
        if (co_await acaoGrupo(QStringLiteral("jogar")) && eu)
            eu->fila_->acompanhar(eu->modo_);
        co_return;
    }
    bool pronto = false;
    for (const Json& m : membros())
        if (textoCampo(m, "id") == meuId())
            pronto = m.contains("pronto") && m["pronto"] == true;
    co_await acaoGrupo(QStringLiteral("pronto"), umCampo("pronto", !pronto));
}

QCoro::Task<> TelaSalaPartida::treinarLocal(int dificuldade)
{
    if (!rotaAtual() || !iaSolo() || jogo_.emPartida().valor() || !treino_)
        co_return;
    QPointer<Jogo> j(&jogo_);
    const auto& def = sim::modoPorId("ia");
    jogo_.entrouEmPartida();
    const auto saiu = qScopeGuard([j] {
        if (j)
            j->saiuDaPartida();
    });
    TreinoConfig c;
    c.arena = qs(def.arena);
    c.modo = QStringLiteral("treino");
    c.porTime = def.porTime;
    c.dificuldade = dificuldade;
    c.heroi = jogo_.heroiAtual();
    c.nome = textoCampo(jogo_.perfil(), "nome");
    c.bots = true;
    co_await treino_(this, c);
}

void TelaSalaPartida::filaMudou()
{
    Fila& f = *fila_;
    if (f.estado() == EstadoFila::parada)
        timerRelogio_->cancelar();
    else if (!timerRelogio_->ativo())
        *timerRelogio_ = Relogio::atual().aCada(this, std::chrono::seconds(1), [this] { reconstruir(); });
    if (f.estado() == EstadoFila::aceitar)
        mostrarAceitarPartida(this, f);
    if (f.estado() == EstadoFila::pronta && !saiuParaPartida_ && rotaDe(this)) {
        saiuParaPartida_ = true;
        QPointer<TelaSalaPartida> eu(this);
        QMetaObject::invokeMethod(
            this,
            [eu] {
                Navegador* nav = eu ? Navegador::de(eu) : nullptr;
                if (nav)
                    nav->desempilharAte([nav](Rota* r) { return r == nav->rotas().first(); });
            },
            Qt::QueuedConnection);
    }
    reconstruir();
}

void TelaSalaPartida::reconstruir()
{
    const Textos tx(jogo_.lingua());
    faixaModo_->definirTexto(maiusculas(nomeModo(modo_, tx.lingua)) + QStringLiteral("  \u00b7  ") + formatoModo(modo_));
    const bool buscando = fila_ && fila_->estado() != EstadoFila::parada;
    voltar_->setEnabled(!buscando);

    while (QLayoutItem* it = banners_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    banners_->addStretch(1);
    const int vagas = std::max(1, sim::modoPorId(modo_.toStdString()).porTime);
    int n = 0;
    const QString lid = textoCampo(grupo_, "lider");
    std::vector<Json> ms = membros();
    if (ms.empty())
        ms.push_back({ { "id", meuId().toStdString() }, { "nome", textoCampo(jogo_.perfil(), "nome").toStdString() } });
    for (const Json& m : ms) {
        if (n++ >= vagas)
            break;
        const bool pronto = m.contains("pronto") && m["pronto"] == true;
        const bool eLider = grupo_.is_object() && textoCampo(m, "id") == lid;
        banners_->addWidget(banner(textoCampo(m, "nome"), pronto ? tx.t(QStringLiteral("pronto")) : QString(),
            textoCampo(m, "id") == meuId() ? paleta().ouro : paleta().ciano, pronto, eLider));
    }
    for (const Json& p : pendentes()) {
        if (n++ >= vagas)
            break;
        banners_->addWidget(banner(textoCampo(p, "nome"), tx.t(QStringLiteral("sala200_convite_enviado")), paleta().linha, false, false));
    }
    if (modo_ != QLatin1String("ia") || !iaSolo())
        for (; n < vagas; ++n)
            banners_->addWidget(banner(QStringLiteral("\u2014"), social() ? tx.t(QStringLiteral("sala200_vaga")) : QString(), paleta().linha, false, false));
    banners_->addStretch(1);

    cancelar_->setVisible(buscando && lider());
    estadoBusca_->setVisible(buscando);
    principal_->setVisible(!buscando);
    if (buscando)
        estadoBusca_->definirTexto(maiusculas(tx.t(QStringLiteral("procurando_partida"))) + QStringLiteral("  ") + tx.duracao(fila_->esperaS()));
    QString rotulo = tx.t(QStringLiteral("jogar"));
    if (emGrupo() && !lider()) {
        bool pronto = false;
        for (const Json& m : membros())
            if (textoCampo(m, "id") == meuId())
                pronto = m.contains("pronto") && m["pronto"] == true;
        rotulo = pronto ? tx.t(QStringLiteral("cancelar")) : tx.t(QStringLiteral("pronto"));
    }
    principal_->definirRotulo(rotulo);
    principal_->definirCarregando(ocupado_);
}
