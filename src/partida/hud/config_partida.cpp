/*
 * Builds and runs the settings dialog of a match: a rail of six tabs, a scrolled list of rows and
 * a bar of buttons. abrirConfigPartida pushes the panel as a modal route and waits; fechar ends
 * the route, with an action for the caller or with nothing. Changes in the rows reach the
 * controls, the sound services, the chat flags or the graphics choice, in general through mudar,
 * which applies the change, asks for a rebuild and saves the controls. reconstruir joins such
 * requests and replaces tabs and rows later, from the event loop.
 */
#include "src/partida/hud/config_partida.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/l10n/textos.h"
#include "src/partida/mundo/sinal_pintor.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "ui/kit/botao.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/kit/transicoes.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The desktop key table (entrada_desktop.h names a route type that clashes with the navigator's).
const std::vector<std::pair<int, QString>>& teclasPartida();

namespace {

// Fractional sizes are kept for the text; where a widget needs a whole number of pixels, the code
// that uses the value cuts it with int().
struct EstiloConfig {
    QColor ciano = paleta().ciano;
    QColor apagado = paleta().apagado;
    QColor cinza = paleta().apagado;
    QColor vermelho = paleta().erro;
    QColor amarelo = paleta().ouro;
    QColor verde = paleta().verde;
    QColor barreira = QColor(0, 0, 0, 140); // 55 %
    double larguraMax = 900;
    double alturaMax = 440;
    double margemH = 24;
    double margemV = 14;
    double cabecalho = 44;
    double larguraTrilho = 150;
    double alturaAba = 44;
    double titulo = 13;
    double sub = 10.5;
    double secao = 10.5;
    double tecla = 13;
    double acaoTecla = 14;
    double dica = 11;
    double deslizante = 230;
    double leitura = 40;
    double link = 13.5;
};
// Built on the first call, so paleta() is not read during static initialisation. The colours are
// copied at that moment and a later palette change does not reach them, unlike the divider, which
// asks paleta() on each paint.
const EstiloConfig& estilo()
{
    static const EstiloConfig e;
    return e;
}

// A language other than ja or en falls back to the Portuguese text. The arguments are UTF-8
// literals, hence fromUtf8: a Latin-1 reading would break the accents and the Japanese.
QString textoL(const QString& lingua, const char* pt, const char* en, const char* ja)
{
    if (lingua == QLatin1String("ja"))
        return QString::fromUtf8(ja);
    if (lingua == QLatin1String("en"))
        return QString::fromUtf8(en);
    return QString::fromUtf8(pt);
}

struct TextoAcao {
    const char* acao;
    const char* pt;
    const char* en;
    const char* ja;
};
const TextoAcao kAcoes[] = {
    { "s1", "Habilidade 1", "Ability 1", "スキル1" },
    { "s2", "Habilidade 2", "Ability 2", "スキル2" },
    { "s3", "Habilidade 3", "Ability 3", "スキル3" },
    { "ult", "Suprema", "Ultimate", "アルティメット" },
    { "spell", "Centelha", "Spark", "スパーク" },
    { "vigia", "Sentinela de visão", "Vision ward", "視界ワード" },
    { "frasco", "Frasco", "Flask", "フラスコ" },
    { "ativo1", "Item ativo 1", "Active item 1", "アクティブ1" },
    { "ativo2", "Item ativo 2", "Active item 2", "アクティブ2" },
    { "atk", "Ataque com movimento", "Attack move", "攻撃移動" },
    { "retorno", "Voltar à base", "Recall", "リコール" },
    { "loja", "Loja", "Shop", "ショップ" },
    { "camera", "Centralizar câmera", "Center camera", "カメラ中央" },
    { "placar", "Placar", "Scoreboard", "スコアボード" },
    { "chat", "Chat", "Chat", "チャット" },
    { "menu", "Menu / fechar", "Menu / close", "メニュー／閉じる" },
};

// An id without a row in kAcoes still shows, as its raw text, so a new action does not leave an
// empty line in the key list.
QString textoDaAcao(const QString& acao, const QString& lingua)
{
    for (const auto& a : kAcoes)
        if (acao == QLatin1String(a.acao))
            return textoL(lingua, a.pt, a.en, a.ja);
    return acao;
}

// Space, Enter and Escape are named by hand, and the two enter keys share one name. Other codes go
// through QKeySequence in its portable form and are then put in capitals.
QString textoDaTecla(int tecla)
{
    if (tecla == Qt::Key_Space)
        return QStringLiteral("Espaço");
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        return QStringLiteral("Enter");
    if (tecla == Qt::Key_Escape)
        return QStringLiteral("Esc");
    return QKeySequence(tecla).toString().toUpper();
}

// The numbers in the text keys do not follow the order of the list: low starts at 0 and automatic
// is 3. The return after the switch covers a value outside the enumerators, which can occur
// because the selector casts a plain int back to GraphicsPreset.
QString chavePerfil(GraphicsPreset p)
{
    switch (p) {
    case GraphicsPreset::automatic:
        return QStringLiteral("qualidade_3");
    case GraphicsPreset::low:
        return QStringLiteral("qualidade_0");
    case GraphicsPreset::medium:
        return QStringLiteral("qualidade_1");
    case GraphicsPreset::high:
        return QStringLiteral("qualidade_2");
    case GraphicsPreset::ultra:
        return QStringLiteral("graf_ultra");
    case GraphicsPreset::custom:
        return QStringLiteral("graf_personalizado");
    }
    return QStringLiteral("qualidade_3");
}

class Divisor : public QWidget {
public:
    // Only the thin side is fixed, at one pixel; the layout stretches the other.
    explicit Divisor(bool vertical)
    {
        if (vertical)
            setFixedWidth(1);
        else
            setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), paleta().linha);
    }
};

class IconeSinal : public QWidget {
public:
    // The reading is fixed at construction, so the icon does not follow the network by itself. The
    // rebuild of the network tab once a second makes a new icon with new figures.
    IconeSinal(std::optional<int> ping, double perda, double lado)
        : pintor_(ping, perda)
    {
        setFixedSize(int(lado), int(lado));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintor_.pintar(p, QSizeF(size()));
    }

private:
    SinalPintor pintor_;
};

// A tab of the rail: cyan fill at 14 %, a 3-px bar on the left and white text when selected.
class AbaConfig : public AlvoToque {
public:
    // The selected state is set once and has no setter here: a change of tab makes montarAbas
    // create a new set of tabs instead of updating the old ones.
    AbaConfig(Gx icone, QString texto, bool selecionada, std::function<void()> aoTocar)
        : icone_(icone)
        , texto_(std::move(texto))
        , selecionada_(selecionada)
    {
        definirAoTocar(std::move(aoTocar));
        definirSemantica(texto_);
        definirSelecionado(selecionada);
        setFixedHeight(int(estilo().alturaAba));
        setMinimumWidth(44);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& e = estilo();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (selecionada_) {
            QColor fundo = e.ciano; // not the kit's colour helper: the arena art library defines one too
            fundo.setAlphaF(0.14);
            p.fillRect(rect(), fundo);
            p.fillRect(QRectF(0, 0, 3, height()), e.ciano);
        }
        const QColor cor = selecionada_ ? e.ciano : e.apagado;
        // The icon covers x 12 to 30 and the text starts at 38, which leaves a gap of 8 px, and 6
        // px stay free at the right edge. In a tab 44 px high the icon's top is at (44 - 18) / 2 =
        // 13.
        pintarIcone(p, QRectF(12, (height() - 18) / 2.0, 18, 18), icone_, cor);
        pintarTexto(p, QRectF(38, 0, width() - 44, height()), texto_, corpoEstilo(13).comCor(selecionada_ ? paleta().branco : e.apagado),
            { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 });
    }

private:
    Gx icone_;
    QString texto_;
    bool selecionada_;
};

// A key cap: the key's text in cyan inside a rounded border.
class TeclaCap : public QWidget {
public:
    TeclaCap(QString texto, EstiloTexto estilo)
        : texto_(std::move(texto))
        , estilo_(std::move(estilo))
    {
        // Measured from the members because the parameters have already been moved from. A text 30
        // px wide would need 50 and gets the minimum of 64, so short keys share one width and
        // their action texts line up; a text 80 px wide gets 100.
        const QSizeF s = medirTexto(texto_, estilo_);
        setFixedSize(int(std::max(64.0, s.width() + 20)), int(s.height() + 8));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor borda = estilo().ciano;
        borda.setAlphaF(0.5);
        p.setPen(QPen(borda, 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the 1-px pen on the outermost pixels. Without it half of
        // the line would fall outside the widget and be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        pintarTexto(p, QRectF(rect()), texto_, estilo_, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }

private:
    QString texto_;
    EstiloTexto estilo_;
};

// The label has no parent yet; it gets one from the layout it is added to, so a label that is
// never added would leak.
RotuloTarvix* rotulo(const QString& texto, const EstiloTexto& e, OpcoesTexto o = {})
{
    return new RotuloTarvix(texto, e, o);
}

} // namespace

// Rates the connection by the worse of ping and loss, testing the bad limits first. A ping of 60
// with 5 % loss is yellow with two bars, and with 12 % loss red with one; 79 ms with exactly 2 %
// loss is still green. The status is a text key, except for the dash, which stands for an online
// match without a ping yet. Offline, the local status wins whatever the figures say.
EstadoRede estadoRede(std::optional<int> ping, double perda, bool online)
{
    const auto& e = estilo();
    EstadoRede r;
    if (!ping) {
        r.cor = e.cinza;
    } else if (perda > 0.1 || *ping >= 150) {
        r.cor = e.vermelho;
        r.barras = 1;
    } else if (perda > 0.02 || *ping >= 80) {
        r.cor = e.amarelo;
        r.barras = 2;
    } else {
        r.cor = e.verde;
        r.barras = 3;
    }
    if (!online)
        r.status = QStringLiteral("cp_conexao_local");
    else if (!ping)
        r.status = QStringLiteral("—");
    else
        r.status = r.barras == 3 ? QStringLiteral("cp_conexao_boa") : r.barras == 2 ? QStringLiteral("cp_conexao_media")
                                                                                    : QStringLiteral("cp_conexao_ruim");
    return r;
}

PainelConfig::PainelConfig(ConfigControles& controles_, EstadoCliente& cliente_, std::function<double()> fpsAgora_, bool online_,
    bool ofereceRender_, QString servidor_, QWidget* pai)
    : QWidget(pai)
    , controles(controles_)
    , cliente(cliente_)
    , fpsAgora(std::move(fpsAgora_))
    , online(online_)
    , ofereceRender(ofereceRender_)
    , servidor(std::move(servidor_))
{
    setObjectName(QStringLiteral("config-partida"));
    setFocusPolicy(Qt::StrongFocus);
    // Builds the first tabs and rows directly, before the saved graphics choice is there.
    // carregarGraficos fills in graficos_ and asks for a rebuild; until then the graphics tab has
    // no preset and frame limit rows. Dropping the task handle does not stop the load, as a QCoro
    // coroutine starts at once and goes on without its handle.
    montar();
    auto t = carregarGraficos(this);
    Q_UNUSED(t);
    // The network figures refresh once a second while their tab shows.
    Relogio::atual().aCada(this, std::chrono::seconds(1), [this] {
        if (aba_ == 5)
            reconstruir();
    });
}

PainelConfig::~PainelConfig() = default;

// The guarded pointer is taken by value so that it lives in the coroutine frame, since the panel
// can be closed during the load. A failed read raises no message: what atual() returns takes its
// place, so the graphics rows appear either way.
QCoro::Task<> PainelConfig::carregarGraficos(QPointer<PainelConfig> eu)
{
    EscolhaGraficos g;
    try {
        auto carregar = PreferenciasGraficos::local().carregar();
        g = co_await std::move(carregar);
    } catch (const std::exception&) {
        g = PreferenciasGraficos::local().atual();
    }
    if (!eu)
        co_return;
    eu->graficos_ = g;
    eu->reconstruir();
}

void PainelConfig::selecionarAba(int aba)
{
    // The number is both the position in the rail and the case in montarLinhas, so it has to stay
    // in range: -1 becomes 0 and 9 becomes 5.
    aba_ = std::clamp(aba, 0, 5);
    reconstruir();
}

// The change runs first, so the volume applied and the controls saved below already contain it. An
// empty function is allowed and leaves just the rebuild, the volume and the save, which is how a
// released slider stores its value. The effects volume is set here as well because restaurar can
// change it without a slider being moved.
void PainelConfig::mudar(const std::function<void()>& mudanca)
{
    if (mudanca)
        mudanca();
    reconstruir();
    Som::definirVolumeEfeitos(controles.volumeEfeitos);
    auto salvar = controles.salvar();
    Q_UNUSED(salvar); // not awaited: a toggle never waits for the store
}

// Shows the new choice before it is stored, so the panel answers at once, and leaves undoing it to
// gravarGraficos. The frame limit follows from the choice and the device together and goes into
// one of two fields of controles, depending on whether the device is a desktop.
void PainelConfig::salvarGraficos(const EscolhaGraficos& nova)
{
    const GraphicsDevice aparelho = aparelhoGraficos(true, this);
    graficos_ = nova;
    const int cap = nova.limite(aparelho);
    if (aparelho.desktop())
        controles.fpsDesktop = cap;
    else
        controles.fpsAparelho = cap;
    reconstruir();
    auto t = gravarGraficos(this, nova);
    Q_UNUSED(t);
}

QCoro::Task<> PainelConfig::gravarGraficos(QPointer<PainelConfig> eu, EscolhaGraficos nova)
{
    const PreferenciasGraficos prefs = PreferenciasGraficos::local();
    bool falhou = false;
    try {
        auto salvar = prefs.salvar(nova);
        co_await std::move(salvar);
    } catch (const std::exception&) {
        falhou = true;
    }
    // A failure is undone only while the failed choice is still the one shown. If the player picks
    // A and then B and the write of A fails, graficos_ holds B and is left alone. The test for a
    // closed panel has to come before eu is read.
    if (!falhou || !eu || eu->graficos_ != nova)
        co_return;
    eu->graficos_ = prefs.atual();
    eu->reconstruir();
    toast(eu, Textos::de(eu).t(QStringLiteral("graf_erro")), true);
}

// An empty argument leaves its setting alone. anunciar is offered the choice first, and if it
// returns true nothing is written here; otherwise the preference keys are written directly,
// without waiting for the store.
void PainelConfig::prefsSom(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume)
{
    if (EscolhasSom::instancia().anunciar(som, musica, volume))
        return;
    auto& prefs = Preferencias::instancia();
    if (som) {
        auto t = prefs.definirBooleano(QStringLiteral("tx_som"), *som);
        Q_UNUSED(t);
    }
    if (musica) {
        auto t = prefs.definirBooleano(QStringLiteral("tx_musica"), *musica);
        Q_UNUSED(t);
    }
    if (volume) {
        // NaN is turned into 0 first because clamp would let it through, its comparisons being
        // false. A volume of 1.4 is stored as 1.0.
        auto t = prefs.definirReal(QStringLiteral("tx_volume"), std::isnan(*volume) ? 0.0 : std::clamp(*volume, 0.0, 1.0));
        Q_UNUSED(t);
    }
}

void PainelConfig::restaurar()
{
    // Going through mudar makes the restored values show in the rows, reach the effects volume and
    // get saved, as with a single change.
    mudar([this] { controles.restaurar(); });
}

// The panel can be closed while the question is open, so eu is tested again after the wait. The
// texts are fetched before it, while the panel is still there.
QCoro::Task<> PainelConfig::confirmarRestauro(QPointer<PainelConfig> eu)
{
    const Textos tx = Textos::de(eu);
    auto pergunta = confirmar(eu, tx.t(QStringLiteral("cp_restaurar_pergunta")), tx.t(QStringLiteral("cp_restaurar")),
        OpcoesConfirmar { .sim = tx.t(QStringLiteral("cp_restaurar")) });
    const bool sim = co_await std::move(pergunta);
    if (sim && eu)
        eu->restaurar();
}

void PainelConfig::fechar(std::optional<AcaoPartida> acao)
{
    // The empty QVariant means closed without an action; abrirConfigPartida gives it back as
    // nullopt.
    fecharRota(this, acao ? QVariant::fromValue(*acao) : QVariant());
}

void PainelConfig::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Closing needs a navigator and a route. When the panel is shown outside of one, Escape is
        // swallowed like the other keys.
        if (Navegador* nav = Navegador::de(this); nav && rotaDe(this))
            fechar();
    }
    e->accept(); // other keys do nothing here and never reach the match
}

// Joins requests: the first queues one rebuild, and later ones return at once until it has
// started. It is queued because a request can come from a callback of the very tab or control that
// the rebuild removes, and that widget has to finish its own event first. With this as the context
// object, Qt drops the call if the panel is destroyed in the meantime.
void PainelConfig::reconstruir()
{
    if (agendado_)
        return;
    agendado_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the build, so that a request made during it queues another one
            // instead of being lost.
            agendado_ = false;
            montarAbas();
            montarLinhas();
        },
        Qt::QueuedConnection);
}

// Creates the parts that stay for the panel's whole life. Tabs and rows are filled in last, since
// montarAbas needs trilhoLayout_ and montarLinhas needs area_.
void PainelConfig::montar()
{
    const auto& e = estilo();
    const Textos tx = Textos::de(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    auto* cabecalho = new QWidget;
    cabecalho->setFixedHeight(int(e.cabecalho));
    auto* lc = new QHBoxLayout(cabecalho);
    lc->setContentsMargins(12, 0, 4, 0);
    lc->addWidget(new IconeTarvix(Gx::configuracoes, 20, e.ciano));
    lc->addSpacing(8);
    lc->addWidget(rotulo(maiusculas(tx.t(QStringLiteral("cp_titulo"))), tituloEstilo(15)));
    lc->addStretch(1);
    auto* fecharIcone = new IconeToque({ .icone = Gx::fechar, .rotulo = tx.t(QStringLiteral("fechar")), .aoTocar = [this] { fechar(); } });
    fecharIcone->setObjectName(QStringLiteral("cp_fechar"));
    lc->addWidget(fecharIcone);
    l->addWidget(cabecalho);
    l->addWidget(new Divisor(false));

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    trilho_ = new QWidget;
    trilho_->setFixedWidth(int(e.larguraTrilho));
    trilhoLayout_ = new QVBoxLayout(trilho_);
    trilhoLayout_->setContentsMargins(0, 4, 0, 4);
    trilhoLayout_->setSpacing(0);
    corpo->addWidget(trilho_);
    corpo->addWidget(new Divisor(true));
    // The empty widget is a placeholder; the first montarLinhas takes it out and deletes it as it
    // does with earlier content.
    area_ = new AreaRolavel(new QWidget);
    area_->setObjectName(QStringLiteral("cp_linhas"));
    // A thin bar in the panel's muted colour instead of the platform's light one.
    const QColor barra = e.apagado;
    area_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: rgba(%1, %2, %3, 90); border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(barra.red())
            .arg(barra.green())
            .arg(barra.blue()));
    corpo->addWidget(area_, 1);
    // The stretch gives the body the height that the header and the bottom bar leave over, so in a
    // low window the rows scroll while the buttons stay in view.
    l->addLayout(corpo, 1);
    l->addWidget(new Divisor(false));
    l->addWidget(barraInferior());
    montarAbas();
    montarLinhas();
}

void PainelConfig::montarAbas()
{
    esvaziarLayout(trilhoLayout_);
    const Textos tx = Textos::de(this);
    // The order matters: position i is the number given to selecionarAba and the case in
    // montarLinhas. Another tab also needs a higher loop count and a higher upper limit in
    // selecionarAba, and putting one before the network tab moves the 5 that the timer tests.
    static const std::pair<Gx, const char*> abas[] = { { Gx::mira, "cp_aba_controles" }, { Gx::raio, "cp_aba_graficos" }, { Gx::som, "cp_aba_som" },
        { Gx::olho, "cp_aba_interface" }, { Gx::chat, "cp_aba_comunicacao" }, { Gx::servidor, "cp_aba_rede" } };
    for (int i = 0; i < 6; ++i) {
        auto* a = new AbaConfig(abas[i].first, tx.t(QString::fromLatin1(abas[i].second)), i == aba_, [this, i] { selecionarAba(i); });
        a->setObjectName(QStringLiteral("cp_aba_%1").arg(i));
        trilhoLayout_->addWidget(a);
    }
    trilhoLayout_->addStretch(1);
}

// Built once, from montar, so ofereceRender and pilotoAuto count as they were when the panel
// opened; a later change adds or removes no button. The render, piloto and abandonar buttons carry
// nothing out here: they close the panel and hand their action to whoever awaits the route.
QWidget* PainelConfig::barraInferior()
{
    const auto& e = estilo();
    const Textos tx = Textos::de(this);
    auto* barra = new QWidget;
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(8);
    auto* restaurar = new LinkTarvix({ .texto = tx.t(QStringLiteral("cp_restaurar")), .aoTocar = [this] {
                                          auto t = confirmarRestauro(this);
                                          Q_UNUSED(t);
                                      },
        .cor = e.ciano,
        .tamanho = e.link,
        .peso = 700 });
    restaurar->setObjectName(QStringLiteral("cp_restaurar"));
    l->addWidget(restaurar);
    l->addStretch(1);
    if (ofereceRender) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("pt_render")), .aoTocar = [this] { fechar(AcaoPartida::render); }, .variante = VarianteBotao::secundario });
        b->setObjectName(QStringLiteral("pt_render"));
        l->addWidget(b);
    }
    if (cliente.pilotoAuto) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("pt_piloto")), .aoTocar = [this] { fechar(AcaoPartida::piloto); }, .variante = VarianteBotao::secundario });
        b->setObjectName(QStringLiteral("pt_piloto"));
        l->addWidget(b);
    }
    auto* abandonar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("pt_abandonar")), .aoTocar = [this] { fechar(AcaoPartida::abandonar); }, .variante = VarianteBotao::perigo });
    abandonar->setObjectName(QStringLiteral("cp_abandonar"));
    l->addWidget(abandonar);
    auto* continuar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("cp_continuar")), .aoTocar = [this] { fechar(); }, .variante = VarianteBotao::ouro });
    continuar->setObjectName(QStringLiteral("cp_continuar"));
    l->addWidget(continuar);
    return barra;
}

// Builds the rows of the current tab from the present values in a new widget, which replaces the
// old one at the end. The helper lambdas capture locals by reference and are used during this call
// alone. The callbacks they give to the controls outlive it and must therefore hold copies, the
// guarded pointer, or references to objects outside this call.
void PainelConfig::montarLinhas()
{
    const auto& e = estilo();
    const Textos tx = Textos::de(this);
    const QString lingua = tx.lingua;
    // Read while the old content is still in place, to be set again on the new one; otherwise a
    // toggle far down the list would send the player back to the top.
    const int rolagem = area_->verticalScrollBar()->value();
    auto* conteudo = new QWidget;
    auto* l = new QVBoxLayout(conteudo);
    l->setContentsMargins(16, 8, 16, 12);
    l->setSpacing(6);
    QPointer<PainelConfig> eu(this);

    // The text column takes the stretch, which pushes the control to the right edge. A null
    // control gives a row of text alone.
    const auto linha = [&](const QString& rotuloTexto, QWidget* controle, const std::optional<QString>& sub = std::nullopt) {
        auto* w = new QWidget;
        auto* lh = new QHBoxLayout(w);
        lh->setContentsMargins(0, 2, 0, 2);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(1);
        textos->addWidget(rotulo(rotuloTexto, corpoEstilo(e.titulo).comPeso(700)));
        if (sub)
            textos->addWidget(rotulo(*sub, corpoEstilo(e.sub).comCor(e.apagado), { .maxLinhas = 2 }));
        lh->addLayout(textos, 1);
        if (controle)
            lh->addWidget(controle, 0, Qt::AlignRight | Qt::AlignVCenter);
        l->addWidget(w);
        return w;
    };
    // k serves as the text key and as the object name. The widget keeps the outer callback, so
    // that one holds copies; mudar calls the inner one before it returns, so it may refer to v and
    // aoMudar directly.
    const auto chave = [&](const char* k, bool valor, std::function<void(bool)> aoMudar, const char* sub = nullptr) {
        auto* alternador = new AlternadorTarvix(
            valor, [eu, aoMudar](bool v) { if (eu) eu->mudar([&] { aoMudar(v); }); }, tx.t(QString::fromLatin1(k)));
        alternador->setObjectName(QString::fromLatin1(k));
        linha(tx.t(QString::fromLatin1(k)), alternador, sub ? std::optional<QString>(tx.t(QString::fromLatin1(sub))) : std::nullopt);
    };
    const auto opcoes = [&](const char* k, QVariant valor, QList<OpcaoValor> ops, std::function<void(const QVariant&)> aoMudar,
                            const char* sub = nullptr) {
        auto* grupo = new GrupoOpcoes({ .opcoes = std::move(ops), .valor = std::move(valor), .aoMudar = [eu, aoMudar](const QVariant& v) {
                                           if (eu)
                                               eu->mudar([&] { aoMudar(v); });
                                       } });
        grupo->setObjectName(QString::fromLatin1(k));
        linha(tx.t(QString::fromLatin1(k)), grupo, sub ? std::optional<QString>(tx.t(QString::fromLatin1(sub))) : std::nullopt);
    };
    // Dragging applies without storing; releasing stores (or runs its own release action).
    const auto deslizante = [&](const char* k, std::function<void(double)> aoMudar, double valor, double min, double max,
                                std::function<void()> aoSoltar = {}, std::function<QString(double)> texto = {}) {
        // Without a formatter the value reads as a rounded percentage, 1.15 as 115%. The rounding
        // is needed because 0.29 * 100 comes out slightly below 29 in binary, and cutting it off
        // would show 28%.
        const auto formatar = [texto](double v) { return texto ? texto(v) : QString::number(std::lround(v * 100)) + QStringLiteral("%"); };
        auto* w = new QWidget;
        w->setFixedWidth(int(e.deslizante + e.leitura));
        auto* lh = new QHBoxLayout(w);
        lh->setContentsMargins(0, 0, 0, 0);
        // The value can lie outside the slider's range, so the readout is clamped: 1.5 on the
        // minimap slider reads 130%.
        auto* leitura = rotulo(formatar(std::clamp(valor, min, max)), corpoEstilo(12), { .alinhamento = Qt::AlignRight | Qt::AlignVCenter });
        leitura->setFixedWidth(int(e.leitura));
        QPointer<RotuloTarvix> leituraP(leitura);
        // Calls aoMudar directly instead of through mudar, whose rebuild would replace the slider
        // in the middle of the drag. The label has its own guarded pointer because a rebuild also
        // deletes it.
        auto* d = new DeslizanteTarvix({ .valor = valor, .minimo = min, .maximo = max, .aoMudar = [aoMudar, leituraP, formatar](double v) {
                                            aoMudar(v);
                                            if (leituraP)
                                                leituraP->definirTexto(formatar(v)); }, .aoTerminar = [eu, aoSoltar](double) {
                if (!eu)
                    return;
                // The voice and ambience sliders bring a release action that stores their own
                // value. The others pass an empty change, so mudar saves controles and rebuilds
                // the rows.
                if (aoSoltar)
                    aoSoltar();
                else
                    eu->mudar({}); } });
        d->setObjectName(QString::fromLatin1(k));
        lh->addWidget(d, 1);
        lh->addWidget(leitura);
        linha(tx.t(QString::fromLatin1(k)), w);
    };
    const auto secao = [&](const QString& texto) {
        l->addSpacing(6);
        l->addWidget(rotulo(maiusculas(texto), corpoEstilo(e.secao).comCor(e.apagado).comPeso(700)));
    };
    const auto linhaTecla = [&](const QString& tecla, const QString& acao) {
        auto* w = new QWidget;
        auto* lh = new QHBoxLayout(w);
        lh->setContentsMargins(0, 2, 0, 2);
        auto* cap = new TeclaCap(tecla, corpoEstilo(e.tecla).comCor(e.ciano).comPeso(700));
        lh->addWidget(cap);
        lh->addSpacing(12);
        lh->addWidget(rotulo(acao, corpoEstilo(e.acaoTecla)), 1);
        l->addWidget(w);
    };
    // A reference and not a copy: callbacks that capture c by reference then refer to the object
    // behind controles, which is still there after this call. With a local copy they would write
    // to a dead variable.
    ConfigControles& c = controles;

    switch (aba_) {
    case 0: {
        secao(textoL(lingua, "Mouse", "Mouse", "マウス"));
        linhaTecla(textoL(lingua, "Botão direito", "Right click", "右クリック"), textoL(lingua, "Mover / atacar o alvo", "Move / attack target", "移動／ターゲット攻撃"));
        linhaTecla(textoL(lingua, "Roda", "Wheel", "ホイール"), textoL(lingua, "Zoom da câmera", "Camera zoom", "カメラズーム"));
        linhaTecla(textoL(lingua, "Botão do meio (arrastar)", "Middle button (drag)", "中ボタン（ドラッグ）"),
            textoL(lingua, "Arrastar a câmera", "Drag the camera", "カメラをドラッグ"));
        linhaTecla(textoL(lingua, "Borda da tela", "Screen edge", "画面の端"), textoL(lingua, "Deslizar a câmera", "Pan the camera", "カメラを移動"));
        secao(textoL(lingua, "Teclado", "Keyboard", "キーボード"));
        // Rows follow the key table, so a key added there shows up without a change here.
        for (const auto& [tecla, acao] : teclasPartida())
            linhaTecla(textoDaTecla(tecla), textoDaAcao(acao, lingua));
        secao(tx.t(QStringLiteral("cp_prioridade")));
        opcoes("cp_prioridade", c.alvoMenorVida,
            { { true, tx.t(QStringLiteral("cp_prio_vida")) }, { false, tx.t(QStringLiteral("cp_prio_perto")) } },
            [&c](const QVariant& v) { c.alvoMenorVida = v.toBool(); });
        chave("cp_auto_evoluir", c.autoEvoluir, [&c](bool v) { c.autoEvoluir = v; });
        break;
    }
    case 1: {
        // Empty until carregarGraficos is done. The effect, shake and damage number rows further
        // down do not depend on it and show at once.
        if (graficos_) {
            // Copied because the callbacks outlive this call while graficos_ can change; a pick is
            // sent on as an altered version of the choice that this build of the rows showed.
            const EscolhaGraficos g = *graficos_;
            QList<OpcaoValor> presets;
            for (GraphicsPreset p : { GraphicsPreset::automatic, GraphicsPreset::low, GraphicsPreset::medium, GraphicsPreset::high,
                     GraphicsPreset::ultra, GraphicsPreset::custom })
                presets.append({ int(p), tx.t(chavePerfil(p)) });
            auto* seletor = new SeletorTarvix({ .valor = int(g.preset), .opcoes = presets, .aoMudar = [eu, g](const QVariant& v) {
                                                   if (eu)
                                                       eu->salvarGraficos(g.alterar(GraphicsPreset(v.toInt())));
                                               },
                .titulo = tx.t(QStringLiteral("cp_qualidade")),
                .expandir = false,
                .compacto = true,
                .ancorado = true });
            seletor->setObjectName(QStringLiteral("cp_qualidade"));
            linha(tx.t(QStringLiteral("cp_qualidade")), seletor, tx.t(QStringLiteral("cp_q_vale")));
            const int limite = g.limite(aparelhoGraficos(true, this));
            // This change runs inside mudar: salvarGraficos first writes the new limit to
            // controles, then mudar saves them. Picking 120 therefore stores the graphics choice
            // and the controls, and the two rebuild requests become one.
            opcoes(
                "graf_fps", limite,
                { { 60, QStringLiteral("60") }, { 120, QStringLiteral("120") }, { 144, QStringLiteral("144") }, { 0, tx.t(QStringLiteral("graf_tela")) } },
                [eu, g](const QVariant& v) {
                    if (eu)
                        eu->salvarGraficos(g.alterar(std::nullopt, std::nullopt, v.toInt()));
                },
                "graf_fps_sub");
        }
        opcoes("cp_efeitos", c.efeitos,
            { { 0, tx.t(QStringLiteral("cp_q_baixo")) }, { 1, tx.t(QStringLiteral("cp_q_medio")) }, { 2, tx.t(QStringLiteral("cp_q_alto")) } },
            [&c](const QVariant& v) { c.efeitos = std::clamp(v.toInt(), 0, 2); });
        chave("cp_tremor", c.tremor, [&c](bool v) { c.tremor = v; });
        chave("cp_numeros", c.numerosDano, [&c](bool v) { c.numerosDano = v; });
        break;
    }
    case 2: {
        chave("audio_mudo", Som::mudo(), [](bool v) {
            auto t = Som::definirMudo(v);
            Q_UNUSED(t);
        });
        chave(
            "voz_sistema", VozSistema::habilitada(), [](bool v) {
                auto t = VozSistema::definirHabilitada(v);
                Q_UNUSED(t);
            },
            "voz_sistema_explica");
        // The drag only adjusts the volume; salvarVolume runs on release, so one drag ends in one
        // save.
        deslizante(
            "volume_voz", [](double v) { VozSistema::ajustarVolume(v); }, VozSistema::volume(), 0, 1, [] {
                auto t = VozSistema::salvarVolume();
                Q_UNUSED(t); });
        deslizante(
            "volume_ambiente",
            [](double v) {
                Som::definirVolumeAmbiente(v);
                auto t = Som::atualizarMusica();
                Q_UNUSED(t);
            },
            Som::volumeAmbiente(), 0, 1, [] {
                auto t = Som::salvarVolumeAmbiente();
                Q_UNUSED(t); });
        chave("cp_som_efeitos", Som::som(), [](bool v) {
            // Two steps: the sound service changes now, and prefsSom passes the choice on to be
            // kept. The nullopt arguments leave music and volume untouched.
            Som::definirSom(v);
            prefsSom(v, std::nullopt, std::nullopt);
        });
        deslizante(
            "cp_vol_efeitos",
            [&c](double v) {
                c.volumeEfeitos = std::clamp(v, 0.0, 1.0);
                // Applied here so that it is heard during the drag; mudar sets it again only on
                // release.
                Som::definirVolumeEfeitos(c.volumeEfeitos);
            },
            c.volumeEfeitos, 0, 1);
        chave("cp_musica", Som::musica(), [](bool v) {
            // The switch is set before atualizarMusica is called, so the update runs with the new
            // choice in place.
            Som::definirMusica(v);
            prefsSom(std::nullopt, v, std::nullopt);
            auto t = Som::atualizarMusica();
            Q_UNUSED(t);
        });
        deslizante(
            "cp_vol_musica",
            [](double v) {
                Som::definirVolumeMusica(v);
                auto t = Som::volume(v);
                Q_UNUSED(t);
                // Handed over on every step of the drag, unlike the effects volume, because the
                // release action is an empty change and does not pass this value on.
                prefsSom(std::nullopt, std::nullopt, v);
            },
            Som::volumeMusica(), 0, 1);
        break;
    }
    case 3: {
        // The clamp repeats the slider's limits, so the field stays between 0.8 and 1.3 and the
        // readout between 80% and 130%.
        deslizante(
            "cp_minimapa", [&c](double v) { c.escalaMinimapa = std::clamp(v, 0.8, 1.3); }, c.escalaMinimapa, 0.8, 1.3);
        opcoes("cp_nomes", c.nomes,
            { { 0, tx.t(QStringLiteral("cp_nome_jogador")) }, { 1, tx.t(QStringLiteral("cp_nome_heroi")) }, { 2, tx.t(QStringLiteral("cp_nome_ambos")) } },
            [&c](const QVariant& v) { c.nomes = std::clamp(v.toInt(), 0, 2); });
        chave(
            "cp_barras_tropas", c.barrasTropas, [&c](bool v) { c.barrasTropas = v; }, "cp_barras_tropas_sub");
        chave("cp_mostrar_fps", c.mostrarFps, [&c](bool v) { c.mostrarFps = v; });
        chave("cp_mostrar_ping", c.mostrarPing, [&c](bool v) { c.mostrarPing = v; });
        break;
    }
    case 4: {
        EstadoCliente* cli = &cliente;
        // The two chat switches act on the client state of the running match and are written under
        // preference keys of their own. Signals and emotes below are fields of controles, which
        // mudar saves.
        chave("cp_traduzir", cli->chat().traduzirChat, [cli](bool v) {
            cli->chat().traduzirChat = v;
            auto t = Preferencias::instancia().definirBooleano(QStringLiteral("tx_chat_traduzir"), v);
            Q_UNUSED(t);
        });
        chave("cp_silenciar_todos", cli->chat().silenciarTodos, [cli](bool v) {
            cli->chat().silenciarTodos = v;
            auto t = Preferencias::instancia().definirBooleano(QStringLiteral("tx_chat_silenciar_todos"), v);
            Q_UNUSED(t);
        });
        chave("cp_sinais", c.sinais, [&c](bool v) { c.sinais = v; });
        chave("cp_emotes", c.emotes, [&c](bool v) { c.emotes = v; });
        break;
    }
    default: {
        // Ping and loss are read once per build, so the icon, the status and the rows of one
        // refresh agree with each other.
        const std::optional<int> ping = cliente.metricas.pingMs;
        const double perda = cliente.metricas.perda();
        const EstadoRede r = estadoRede(ping, perda, online);
        auto* conexao = new QWidget;
        auto* lc = new QHBoxLayout(conexao);
        lc->setContentsMargins(0, 0, 0, 0);
        // Offline the icon gets no ping even if one was measured, and the status text turns grey
        // to match.
        lc->addWidget(new IconeSinal(online ? ping : std::nullopt, perda, 16));
        // The dash is a finished text and not a text key, so it has to skip the lookup.
        const QString status = r.status == QStringLiteral("—") ? r.status : tx.t(r.status);
        auto* st = rotulo(status, corpoEstilo(13).comCor(online ? r.cor : e.cinza));
        st->setObjectName(QStringLiteral("cp_conexao_status"));
        lc->addWidget(st);
        linha(tx.t(QStringLiteral("cp_conexao")), conexao);
        if (online) {
            linha(tx.t(QStringLiteral("cp_ping")), rotulo(ping ? QString::number(*ping) + QStringLiteral(" ms") : QStringLiteral("—"), corpoEstilo(13).comCor(r.cor)));
            // The text is rounded but the colour uses the exact loss: 0.018 and 0.024 both read
            // 2%, the first in green and the second in yellow. The limit of 0.02 is the one
            // estadoRede uses for yellow.
            linha(tx.t(QStringLiteral("cp_perda")),
                rotulo(QString::number(std::lround(perda * 100)) + QStringLiteral("%"), corpoEstilo(13).comCor(perda > 0.02 ? e.amarelo : e.verde)));
            if (!servidor.isEmpty())
                linha(tx.t(QStringLiteral("cp_servidor")), rotulo(servidor, corpoEstilo(13)));
        }
        const double fps = fpsAgora ? fpsAgora() : 0.0;
        const double fpsOk = c.fpsAparelho == 30 ? 27 : 50;
        // lround gives no dependable result for NaN or infinity, so a reading that is not finite
        // shows as 0. An empty fpsAgora also gives 0.
        auto* f = rotulo(QString::number(std::isfinite(fps) ? std::lround(fps) : 0) + QStringLiteral(" FPS"),
            corpoEstilo(13).comCor(fps >= fpsOk ? e.verde : e.amarelo));
        f->setObjectName(QStringLiteral("cp_fps_valor"));
        linha(tx.t(QStringLiteral("cp_fps_agora")), f);
        l->addSpacing(6);
        l->addWidget(rotulo(tx.t(QStringLiteral("cp_rede_dica")), corpoEstilo(e.dica).comCor(e.apagado)));
        break;
    }
    }
    l->addStretch(1);
    // Taken out first because setWidget would delete the old content on the spot; deleteLater
    // leaves that to the event loop.
    QWidget* velho = area_->takeWidget();
    if (velho)
        velho->deleteLater();
    area_->setWidget(conteudo);
    conteudo->setAutoFillBackground(false); // the scroll area turns it on for a new widget
    area_->setWidgetResizable(true);
    // The scroll bar limits the value to its range, so after a change to a shorter tab the old
    // position cannot point past the end.
    area_->verticalScrollBar()->setValue(rolagem);
}

QCoro::Task<std::optional<AcaoPartida>> abrirConfigPartida(QWidget* contexto, ConfigControles& controles, EstadoCliente& cliente,
    std::function<double()> fpsAgora, bool online, bool ofereceRender, QString servidor)
{
    // A null context or one without a navigator opens nothing, and the caller gets the same
    // nullopt as for a panel closed without an action.
    Navegador* nav = contexto ? navegadorRaiz(contexto) : nullptr;
    if (!nav)
        co_return std::nullopt;
    const auto& e = estilo();
    auto* painel = new PainelConfig(controles, cliente, std::move(fpsAgora), online, ofereceRender, std::move(servidor));
    auto* moldura = new PainelTarvix(painel, QMarginsF(0, 0, 0, 0), EstiloPainel { .chanfro = 12, .opacidade = 0.97 });
    moldura->setObjectName(QStringLiteral("config-partida-painel"));
    auto* r = new Rota(QStringLiteral("config-partida"), moldura, Rota::Tipo::Modal);
    r->corBarreira = e.barreira;
    r->dispensavel = true;
    // Fits the panel into the window less its margins and centres it. An area of 1280 x 720 leaves
    // 1232 x 692, so the panel gets its full 900 x 440; an area of 800 x 400 leaves 752 x 372,
    // which it fills.
    r->posicionar = [](const QRect& area, QWidget*) {
        const auto& e = estilo();
        const QRect dentro = area.adjusted(int(e.margemH), int(e.margemV), -int(e.margemH), -int(e.margemV));
        QRect g(0, 0, std::min(dentro.width(), int(e.larguraMax)), std::min(dentro.height(), int(e.alturaMax)));
        g.moveCenter(dentro.center());
        return g;
    };
    garantirObservadorKit(nav);
    animarRota(r, moldura, Transicao::painel);
    nav->empilhar(r);
    if (auto* barreira = moldura->parentWidget())
        barreira->setAccessibleName(Textos::de(contexto).t(QStringLiteral("fechar")));
    // The panel itself takes the focus so that its keyPressEvent gets Escape and holds the other
    // keys back from the match.
    painel->setFocus(Qt::OtherFocusReason);
    const QVariant v = co_await r->aguardar();
    // After the wait only the result is used; the panel may be gone together with its route.
    if (v.canConvert<AcaoPartida>() && v.isValid())
        co_return v.value<AcaoPartida>();
    co_return std::nullopt;
}

#include "moc_config_partida.cpp"
