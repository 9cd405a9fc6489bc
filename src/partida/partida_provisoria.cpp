#include "src/partida/partida_provisoria.h"

#include "src/partida/estado_cliente.h"
#include "src/partida/fonte_partida.h"
#include "src/partida/protocolo_partida.h"
#include "src/partida/remake_partida.h"

#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "ui/kit/botao.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

EstiloTexto corpo(double tamanho, QColor cor = paleta().texto) { return corpoEstilo(tamanho, { .cor = cor }); }

QString nomeDe(const Json& entrada)
{
    const QString n = json::qtexto(entrada, "nome");
    return n.isEmpty() ? QStringLiteral("#%1").arg(protocolo::inteiro(entrada, "slot", -1)) : n;
}

} // namespace

// ---- Hero select ----

EscolhaProvisoria::EscolhaProvisoria(Json sala, int slot, std::function<void(const Json&)> enviar, std::int64_t faseEm,
    std::vector<Json> chat, std::function<void()> sair, TP tp, QWidget* pai)
    : QWidget(pai)
    , sala_(std::move(sala))
    , slot_(slot)
    , enviar_(std::move(enviar))
    , faseEm_(faseEm)
    , chat_(std::move(chat))
    , sair_(std::move(sair))
    , tp_(std::move(tp))
{
    setObjectName(QStringLiteral("escolha"));
    montar();
    redesenho_ = Relogio::atual().aCada(this, std::chrono::milliseconds(250), [this] { redesenhar(); });
}

QStringList EscolhaProvisoria::herois() const
{
    QStringList r;
    const Json& permitidos = json::em(sala_, "herois_permitidos");
    if (permitidos.is_array())
        for (const Json& h : permitidos)
            if (h.is_string() && r.size() < 10)
                r.append(qs(h.get<std::string>()));
    if (r.isEmpty())
        for (const auto& h : sim::herois())
            if (r.size() < 10)
                r.append(qs(h.id));
    return r;
}

void EscolhaProvisoria::montar()
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(40, 40, 40, 40);
    l->setSpacing(16);
    tempo_ = new RotuloTarvix(QString(), tituloEstilo(28, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignCenter });
    l->addWidget(tempo_);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(8);
    for (const QString& h : herois()) {
        auto* b = new BotaoTarvix({ .rotulo = h, .aoTocar = [this, h] {
                                       if (travado_)
                                           return;
                                       escolhido_ = h;
                                       enviar_(protocolo::cliente::escolher(h.toStdString()));
                                   },
            .variante = VarianteBotao::secundario });
        b->setObjectName(QStringLiteral("heroi-") + h);
        linha->addWidget(b);
    }
    l->addLayout(linha);
    auto* travar = new BotaoTarvix({ .rotulo = tp_.travar(), .aoTocar = [this] {
                                        if (travado_)
                                            return;
                                        if (escolhido_.isEmpty())
                                            escolhido_ = herois().value(0);
                                        travado_ = true;
                                        enviar_(protocolo::cliente::travar(escolhido_.toStdString()));
                                        redesenhar();
                                    },
        .variante = VarianteBotao::ouro });
    travar->setObjectName(QStringLiteral("travar"));
    l->addWidget(travar, 0, Qt::AlignHCenter);
    chatRotulo_ = new RotuloTarvix(QString(), corpo(13, paleta().apagado), { .alinhamento = Qt::AlignCenter, .maxLinhas = 4 });
    l->addWidget(chatRotulo_);
    if (sair_) {
        auto* s = new BotaoTarvix({ .rotulo = tp_.sair(), .aoTocar = sair_, .variante = VarianteBotao::secundario });
        s->setObjectName(QStringLiteral("sair-escolha"));
        l->addWidget(s, 0, Qt::AlignHCenter);
    }
    l->addStretch(1);
    redesenhar();
}

int EscolhaProvisoria::segundos() const
{
    return protocolo::segundosRestantes(protocolo::inteiro(sala_, "ate_ms"), Relogio::atual().agoraMs() - faseEm_);
}

void EscolhaProvisoria::atualizar(Json sala, std::int64_t faseEm, std::vector<Json> chat)
{
    sala_ = std::move(sala);
    faseEm_ = faseEm;
    chat_ = std::move(chat);
    redesenhar();
}

void EscolhaProvisoria::redesenhar()
{
    tempo_->definirTexto(travado_ ? tp_.travado() : QString::number(segundos()));
    QStringList linhas;
    for (std::size_t i = chat_.size() > 3 ? chat_.size() - 3 : 0; i < chat_.size(); ++i) {
        const QString txt = json::qtexto(chat_[i], "txt");
        linhas.append(nomeDe(chat_[i]) + QStringLiteral(": ") + (txt.isEmpty() ? json::qtexto(chat_[i], "frase") : txt));
    }
    chatRotulo_->definirTexto(linhas.join(QLatin1Char('\n')));
}

// ---- Loading ----

CarregamentoProvisorio::CarregamentoProvisorio(Json roster, int slot, QString arena, std::optional<QString> tema, TP tp, QWidget* pai)
    : QWidget(pai)
    , roster_(roster.is_array() ? std::move(roster) : Json::array())
    , slot_(slot)
{
    setObjectName(QStringLiteral("carregamento"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(40, 40, 40, 40);
    QString titulo = arena;
    if (tema && !tema->isEmpty())
        titulo += QStringLiteral(" · ") + tp.temaDoMapa() + QStringLiteral(": ") + *tema;
    l->addWidget(new RotuloTarvix(titulo, tituloEstilo(24, { .cor = paleta().ciano }), { .alinhamento = Qt::AlignCenter }));
    for (const Json& e : roster_) {
        const int s = protocolo::inteiro(e, "slot", -1);
        auto* r = new RotuloTarvix(QString(), corpo(15, s == slot_ ? paleta().ouro : paleta().texto));
        linhas_[s] = r;
        l->addWidget(r);
    }
    const QStringList dicas = tp.dicas();
    l->addWidget(new RotuloTarvix(tp.dicaTitulo() + QStringLiteral(": ") + dicas.value(0), corpo(13, paleta().apagado)));
    l->addStretch(1);
    atualizar({}, 0);
}

void CarregamentoProvisorio::atualizar(const std::map<int, int>& cargas, double meuProgresso)
{
    for (const Json& e : roster_) {
        const int s = protocolo::inteiro(e, "slot", -1);
        const auto it = cargas.find(s);
        int p = 0;
        if (s == slot_)
            p = std::max(int(std::lround(std::clamp(meuProgresso, 0.0, 1.0) * 100)), it == cargas.end() ? 0 : it->second);
        else if (it != cargas.end())
            p = it->second;
        else if (json::em(e, "bot") == Json(true))
            p = 100;
        mostrados_[s] = p;
        if (auto* r = linhas_[s])
            r->definirTexto(nomeDe(e) + QStringLiteral("  ") + json::qtexto(e, "heroi") + QStringLiteral("  ") + QString::number(p) + QLatin1Char('%'));
    }
}

// ---- Match ----

PartidaProvisoria::PartidaProvisoria(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
{
    setObjectName(QStringLiteral("partida"));
    setFocusPolicy(Qt::StrongFocus);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 16, 16, 16);
    l->addStretch(1);
    auto* b = new BotaoTarvix({ .rotulo = TP(c_.estado ? c_.estado->tp.lingua : QStringLiteral("pt")).sair(), .aoTocar = [this] { sair(); }, .variante = VarianteBotao::secundario });
    b->setObjectName(QStringLiteral("sair-partida"));
    l->addWidget(b, 0, Qt::AlignRight | Qt::AlignBottom);
    // The remake vote shows over an online match the player plays.
    if (c_.online && c_.fonte && c_.estado) {
        FontePartida* fonte = c_.fonte;
        remake_ = new RemakePartida(
            fonte->mensagens(), [this](const Json& m) { enviar(m); }, c_.estado->time, this);
    }
    if (c_.estado) {
        c_.estado->observar(this, [this] {
            verFim();
            update();
        });
        // The end may have come while the art was still loading.
        QMetaObject::invokeMethod(
            this, [this] { verFim(); }, Qt::QueuedConnection);
    }
}

// Frames come from the window's one clock, so it is joined once the screen is in its window.
void PartidaProvisoria::showEvent(QShowEvent*)
{
    if (inscricao_)
        return;
    if (auto* t = TickerQuadros::de(this))
        inscricao_ = t->inscrever(this, [this](std::chrono::microseconds agora) {
            const double dt = ultimo_.count() < 0 ? 0.0 : double((agora - ultimo_).count()) / 1e6;
            ultimo_ = agora;
            quadro(dt);
        });
}

PartidaProvisoria::~PartidaProvisoria() = default;

void PartidaProvisoria::enviar(const Json& m)
{
    if (c_.fonte) {
        c_.fonte->enviar(m);
        ++enviadas;
    }
}

void PartidaProvisoria::quadro(double dt)
{
    if (fim_ || !c_.estado)
        return;
    if (std::optional<Json> in = c_.estado->quadro(dt, mx, my))
        enviar(*in);
    if (c_.online)
        if (std::optional<Json> p = c_.estado->pingSeHora())
            enviar(*p);
    update();
}

void PartidaProvisoria::verFim()
{
    if (fim_ || !c_.estado || !c_.estado->fim)
        return;
    fim_ = true;
    const protocolo::Fim f = protocolo::Fim::de(*c_.estado->fim);
    if (c_.concluir)
        c_.concluir(FimPartida { c_.partidaId, c_.online, f.vencedor == c_.estado->time, false });
}

void PartidaProvisoria::sair()
{
    if (fim_)
        return;
    fim_ = true;
    if (c_.treino)
        enviar(protocolo::cliente::sairTreino());
    if (c_.concluir)
        c_.concluir(FimPartida { c_.partidaId, c_.online, std::nullopt, false });
}

void PartidaProvisoria::resizeEvent(QResizeEvent*)
{
    if (remake_)
        remake_->setGeometry(rect());
}

void PartidaProvisoria::direcaoDasTeclas()
{
    const auto tem = [this](std::initializer_list<int> ks) {
        for (int k : ks)
            if (teclas_[k])
                return true;
        return false;
    };
    mx = (tem({ Qt::Key_D, Qt::Key_Right }) ? 1.0 : 0.0) - (tem({ Qt::Key_A, Qt::Key_Left }) ? 1.0 : 0.0);
    my = (tem({ Qt::Key_S, Qt::Key_Down }) ? 1.0 : 0.0) - (tem({ Qt::Key_W, Qt::Key_Up }) ? 1.0 : 0.0);
}

void PartidaProvisoria::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        sair();
        return;
    }
    teclas_[e->key()] = true;
    direcaoDasTeclas();
}

void PartidaProvisoria::keyReleaseEvent(QKeyEvent* e)
{
    if (e->isAutoRepeat())
        return;
    teclas_[e->key()] = false;
    direcaoDasTeclas();
}

void PartidaProvisoria::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0xFF060D16));
    if (!c_.estado || !c_.estado->arena)
        return;
    EstadoCliente& e = *c_.estado;
    const double aw = std::max(1.0, e.arena->largura), ah = std::max(1.0, e.arena->altura);
    const double esc = std::min((width() - 40) / aw, (height() - 100) / ah);
    const QPointF origem((width() - aw * esc) / 2, 60);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(paleta().linha, 1));
    p.setBrush(paleta().superficie);
    p.drawRect(QRectF(origem, QSizeF(aw * esc, ah * esc)));
    for (const UnidadeR& u : e.unidadesAgora()) {
        if (u.vida <= 0)
            continue;
        const bool meu = e.meuId && *e.meuId == u.id;
        const QColor cor = meu ? paleta().ouro : u.time > 1 ? paleta().apagado
                                                            : QColor::fromRgba(e.corTimeAcessivel(u.time));
        const double r = u.heroi() ? 6 : u.tipo == 4 || u.tipo == 5 || u.tipo == 11 ? 5
                                                                                    : 2.5;
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        p.drawEllipse(origem + QPointF(u.x * esc, u.y * esc), r, r);
    }
    QString topo;
    if (e.placar) {
        const Json& k = json::em(*e.placar, "k");
        if (k.is_array() && k.size() == 2)
            topo = QStringLiteral("%1 : %2").arg(protocolo::inteiro(Json { { "v", k[0] } }, "v")).arg(protocolo::inteiro(Json { { "v", k[1] } }, "v"));
    }
    const int s = int(e.tempoPartidaS());
    topo += QStringLiteral("   %1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    pintarTexto(p, QRectF(0, 16, width(), 32), topo, tituloEstilo(20, { .cor = paleta().texto }), { .alinhamento = Qt::AlignCenter });
}
