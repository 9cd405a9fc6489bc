/*
 * Shows the state of the game's resource download and lets the player steer it, through a full
 * page with a download panel, a section for checking, repairing and clearing files, and a small
 * badge. The page, panel, section and badge each observe the ConteudoBaixavel given to them and
 * refresh from its current phase. Button presses go the other way, as calls on that same engine,
 * and their effect comes back through the observer. Work that waits runs as coroutines, which hold
 * the section through a QPointer because it can be destroyed before they resume. The engine's
 * language has to be set before a panel or section is built, since both read it in their
 * constructors.
 */
#include "src/widgets/pacotes/telas_pacotes.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/tarefa_solta.h"
#include "src/l10n/textos.h"
#include "src/pacotes/conteudo_baixavel.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/logo_tarvix.h"
#include "ui/kit/botao.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/pintores.h"
#include "ui/tema/alfa.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

using F = FaseDoConteudo;

// A label in the kit's body style (sizes in logical pixels).
RotuloTarvix* rotulo(QWidget* pai, double tamanho, int peso, QColor cor, const char* nome = nullptr)
{
    // The label starts without text; callers fill it later with definirTexto. The object name is
    // set only when one is passed.
    auto* l = new RotuloTarvix({}, corpoEstilo(tamanho, { .cor = cor, .peso = peso }), {}, pai);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// Starts from the label's current style and swaps only the colour, so the size and weight given at
// creation survive.
void pintar(RotuloTarvix* l, QColor cor) { l->definirEstilo(l->estilo().comCor(cor)); }

// The phases in which the engine is at work. Paused, waiting for Wi-Fi and no network do not
// count, so the section's buttons stay usable there and the start-up page does not run its timer.
bool ativa(F f) { return f == F::baixando || f == F::naFila || f == F::conferindo; }

// The badge measures its text with this style and paints with it too; using another style in one
// of the two places would make the computed width wrong.
EstiloTexto estiloSelo() { return tituloEstilo(13, { .cor = paleta().texto, .espaco = 0.6 }); }

} // namespace

// Besides building the style, this sets the engine's language from the context widget. Call it
// before creating the panel or section that uses the result, because their constructors already
// ask the engine for its language.
EstiloDosPacotes estiloTarvix(QWidget* contexto, ConteudoBaixavel& motor)
{
    const QString lingua = Textos::de(contexto).lingua;
    // The language is copied into the function, so the engine never reaches back to the widget. It
    // stays fixed until this function is called again.
    motor.definirIdioma([lingua] { return lingua; });
    EstiloDosPacotes e;
    // The parameters are taken by value so that they live in the coroutine's frame while the
    // dialog is open. Note that confirmar receives the message before the title, the reverse of
    // this function's order.
    e.confirmacao = [](QWidget* ctx, QString titulo, QString msg, QString sim) -> QCoro::Task<bool> {
        OpcoesConfirmar o;
        o.sim = sim;
        o.perigo = true;
        auto t = confirmar(ctx, msg, titulo, o);
        co_return co_await std::move(t);
    };
    return e;
}

// Builds the caption afresh from the engine's values on each call and keeps nothing between calls.
// The helper t fixes the language, so each case only supplies its three wordings.
QString legendaDoConteudo(const ConteudoBaixavel& m)
{
    const QString l = m.idioma();
    const auto t = [&](const QString& pt, const QString& en, const QString& ja) { return tPacote(l, pt, en, ja); };
    const QString feito = tamanhoLegivel(l, m.bytesBaixados());
    const QString total = tamanhoLegivel(l, m.bytesTotal());
    const QString falta = tamanhoLegivel(l, m.tamanhoQueFalta());
    switch (m.fase()) {
    case F::iniciando:
    case F::procurando:
        return t(QStringLiteral("Procurando atualizações…"), QStringLiteral("Checking for updates…"), QStringLiteral("更新を確認中…"));
    case F::naFila: {
        // The queue position may be unknown, and then an ellipsis stands in for the number. The
        // estimated wait is added only when the engine has one.
        const QString pos = m.posicaoNaFila() ? QString::number(*m.posicaoNaFila()) : QStringLiteral("…");
        QString espera;
        if (m.esperaSegundos())
            espera = l == QLatin1String("ja") ? QStringLiteral("（約") + tempoLegivel(l, *m.esperaSegundos()) + QStringLiteral("）")
                                              : QStringLiteral(" (≈ ") + tempoLegivel(l, *m.esperaSegundos()) + u')';
        return t(QStringLiteral("Muita gente baixando agora. Você está na fila: posição ") + pos + espera + u'.',
            QStringLiteral("Lots of players downloading right now. You are in line: position ") + pos + espera + u'.',
            QStringLiteral("ダウンロードが混み合っています。順番待ち：") + pos + QStringLiteral("番目") + espera);
    }
    case F::baixando: {
        const bool ja = l == QLatin1String("ja");
        QString vel;
        // The speed is left out while it is zero. It is capped at 9e15 before rounding, which is
        // far below the qint64 limit of about 9.2e18, so the conversion cannot overflow.
        if (m.velocidade() > 0)
            vel = (ja ? QStringLiteral("・") : QStringLiteral(" · ")) + tamanhoLegivel(l, static_cast<qint64>(std::llround(std::min(m.velocidade(), 9e15)))) + QStringLiteral("/s");
        QString resta;
        if (auto s = m.segundosRestantes())
            resta = t(QStringLiteral(" · faltam ") + tempoLegivel(l, *s), QStringLiteral(" · ") + tempoLegivel(l, *s) + QStringLiteral(" left"),
                QStringLiteral("・残り") + tempoLegivel(l, *s));
        // Speed and time left are appended after the language choice because both were already
        // built for that language; either may be empty, leaving just the two sizes.
        return t(feito + QStringLiteral(" de ") + total, feito + QStringLiteral(" of ") + total, feito + QStringLiteral(" / ") + total) + vel + resta;
    }
    case F::pausado:
        return t(QStringLiteral("Pausado em ") + feito + QStringLiteral(" de ") + total + u'.', QStringLiteral("Paused at ") + feito + QStringLiteral(" of ") + total + u'.',
            QStringLiteral("一時停止中：") + feito + QStringLiteral(" / ") + total);
    case F::pendente:
        return t(QStringLiteral("Faltam ") + falta + QStringLiteral(" de recursos."), falta + QStringLiteral(" of resources left."), QStringLiteral("残りのリソース：") + falta);
    case F::aguardandoWifi:
        return t(QStringLiteral("Você está nos dados móveis (4G/5G). Baixar ") + falta + QStringLiteral(" agora ou esperar o Wi-Fi?"),
            QStringLiteral("You are on mobile data (4G/5G). Download ") + falta + QStringLiteral(" now or wait for Wi-Fi?"),
            QStringLiteral("モバイルデータ通信中です（4G/5G）。今すぐ") + falta + QStringLiteral("をダウンロードしますか？"));
    case F::conferindo:
        return t(QStringLiteral("Conferindo os arquivos…"), QStringLiteral("Checking files…"), QStringLiteral("ファイルを確認中…"));
    case F::semRede:
        return t(QStringLiteral("Sem conexão com o servidor. Vamos tentar de novo sozinhos."), QStringLiteral("No connection to the server. We will try again automatically."),
            QStringLiteral("サーバーに接続できません。自動で再試行します。"));
    case F::embutido:
        return t(QStringLiteral("Jogando com o pacote inicial. O resto chega quando houver internet."),
            QStringLiteral("Playing with the starter pack. The rest arrives once you are online."), QStringLiteral("スターターパックでプレイ中。残りはオンライン時に届きます。"));
    case F::pronto:
        return t(QStringLiteral("Tudo pronto!"), QStringLiteral("All set!"), QStringLiteral("準備完了！"));
    }
    // Reached only for a value the switch does not name. Having no default case lets the compiler
    // warn when a new phase has no caption.
    return {};
}

// A pending download is not enough: while the engine is starting, on the starter pack or ready,
// the answer is no even if precisaBaixar is true.
bool precisaTelaDeRecursos(const ConteudoBaixavel& m)
{
    const F f = m.fase();
    return m.precisaBaixar() && f != F::iniciando && f != F::embutido && f != F::pronto;
}

// --- bar ------------------------------------------------------------------------------------

BarraPacotes::BarraPacotes(QColor preenchimento, QColor trilho, QWidget* pai)
    : QWidget(pai)
    , preenchimento_(preenchimento)
    , trilho_(trilho)
{
    setObjectName(QStringLiteral("pacotes-barra"));
    setFixedHeight(18);
}

// The value is limited to 0 to 1, so the painted fill cannot run past the track. It is still
// stored in indeterminate mode, but painting ignores it there.
void BarraPacotes::definir(double valor, bool indeterminado)
{
    valor_ = std::clamp(valor, 0.0, 1.0);
    indeterminado_ = indeterminado;
    update();
}

void BarraPacotes::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath trilho;
    trilho.addRoundedRect(r, 10, 10);
    p.fillPath(trilho, trilho_);
    // The clip comes after the track is filled, and it cuts the plain rectangles below to the
    // track's rounded ends.
    p.setClipPath(trilho);
    if (indeterminado_) {
        // A third of the bar, placed by the clock so it runs while the page repaints.
        const double fase = std::fmod(static_cast<double>(Relogio::atual().monotonoMs()) / 1400.0 + 0.5, 1.0);
        // The block enters from fully outside the left edge and leaves past the right one. With a
        // bar 300 wide, w is 100 and x runs from -100 to 300 over 1400 ms; the added 0.5 puts the
        // block in the middle, at x = 100, when the clock reads 0.
        const double w = r.width() / 3;
        p.fillRect(QRectF(-w + fase * (r.width() + w), 0, w, r.height()), preenchimento_);
    } else {
        // At 300 wide and a value of 0.25 the fill covers 75 pixels.
        p.fillRect(QRectF(0, 0, r.width() * valor_, r.height()), preenchimento_);
    }
}

// --- download panel -------------------------------------------------------------------------

TelaBaixandoRecursos::TelaBaixandoRecursos(ConteudoBaixavel& motor, EstiloDosPacotes estilo, std::function<void()> aoSair, QWidget* pai)
    : QWidget(pai)
    , motor_(motor)
    , estilo_(std::move(estilo))
    , aoSair_(std::move(aoSair))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(0);
    titulo_ = rotulo(this, 22, 900, estilo_.corDestaque, "pacotes-titulo");
    // Replaces the body style given by rotulo with the title style; the helper is used here for
    // the parent and the object name.
    titulo_->definirEstilo(tituloEstilo(22, { .cor = estilo_.corDestaque, .espaco = 1.6 }));
    titulo_->definirOpcoes({ .alinhamento = Qt::AlignCenter });
    col->addWidget(titulo_);
    col->addSpacing(12);
    barra_ = new BarraPacotes(estilo_.corDestaque, estilo_.corTrilho, this);
    col->addWidget(barra_);
    col->addSpacing(8);
    auto* linha = new QHBoxLayout;
    percentual_ = rotulo(this, 14, 900, estilo_.corPrincipal, "pacotes-percentual");
    contador_ = rotulo(this, 12, 700, estilo_.corSuave, "pacotes-contador");
    contador_->definirOpcoes({ .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .maxLinhas = 1 });
    percentual_->definirOpcoes({ .maxLinhas = 1 });
    linha->addWidget(percentual_);
    linha->addStretch(1);
    linha->addWidget(contador_);
    col->addLayout(linha);
    col->addSpacing(10);
    legenda_ = rotulo(this, 14, 700, estilo_.corPrincipal, "pacotes-legenda");
    legenda_->definirOpcoes({ .alinhamento = Qt::AlignCenter });
    col->addWidget(legenda_);
    col->addSpacing(14);
    botoes_ = new QHBoxLayout;
    botoes_->setSpacing(8);
    col->addLayout(botoes_);

    // From here on each engine notice refreshes the panel. The direct call that follows fills the
    // labels at once instead of leaving them empty until the first notice.
    motor_.observar(this, [this] { atualizar(); });
    atualizar();
    const F f = motor_.fase();
    // Opening the panel starts a search unless a download is running, queued, being checked or
    // paused. A paused download therefore stays paused until the player resumes it.
    if (f != F::baixando && f != F::naFila && f != F::conferindo && f != F::pausado)
        soltarTarefa(motor_.procurar(true));
}

// Runs once at construction and again on each engine notice. Texts and the bar are refreshed each
// time, while the buttons are replaced only when the phase has changed.
void TelaBaixandoRecursos::atualizar()
{
    const QString l = motor_.idioma();
    const F f = motor_.fase();
    // The flag makes the exit timer start once, however many notices arrive in the ready phase.
    // The 700 ms leave the finished state on screen for a moment before aoSair_ runs.
    if (f == F::pronto && !saidaAgendada_) {
        saidaAgendada_ = true;
        saida_ = Relogio::atual().depois(this, Relogio::ms(700), [this] {
            if (aoSair_)
                aoSair_();
        });
    }
    titulo_->definirTexto(tPacote(l, QStringLiteral("Baixando recursos"), QStringLiteral("Downloading resources"), QStringLiteral("リソースをダウンロード中")));
    const double p = motor_.progresso();
    // The moving block is used only while there is no progress to show. Queued or checking with,
    // say, 0.4 already done keeps the real 40% fill.
    barra_->definir(p, (f == F::procurando || f == F::naFila || f == F::conferindo) && p <= 0);
    barra_->setAccessibleName(tPacote(l, QStringLiteral("Progresso do download"), QStringLiteral("Download progress"), QStringLiteral("ダウンロードの進行状況")));
    barra_->setAccessibleDescription(QString::number(std::lround(p * 100)) + u'%');
    // Rounded down, so 0.996 reads 99% and the label reaches 100% only when progress is complete.
    percentual_->definirTexto(QString::number(static_cast<int>(std::floor(p * 100))) + u'%');
    const QString pr = QString::number(motor_.arquivosProntos());
    const QString tot = QString::number(motor_.arquivosTotal());
    // Hidden until the engine knows how many files there are, which avoids showing 0/0.
    contador_->setVisible(motor_.arquivosTotal() > 0);
    contador_->definirTexto(tPacote(l, pr + u'/' + tot + QStringLiteral(" arquivos conferidos"), pr + u'/' + tot + QStringLiteral(" files verified"),
        QStringLiteral("確認済み ") + pr + u'/' + tot));
    legenda_->definirTexto(legendaDoConteudo(motor_));
    pintar(legenda_, f == F::aguardandoWifi || f == F::semRede ? estilo_.corAviso : estilo_.corPrincipal);
    // Rebuilding on each progress notice would destroy a button while the player is pressing it,
    // so the row is kept for as long as the phase stays the same.
    if (faseDosBotoes_ != static_cast<int>(f))
        refazerBotoes();
}

// Records the phase first, so that atualizar can tell when the row is out of date, then empties
// the row and adds the buttons that make sense in that phase.
void TelaBaixandoRecursos::refazerBotoes()
{
    faseDosBotoes_ = static_cast<int>(motor_.fase());
    esvaziarLayout(botoes_);
    const QString l = motor_.idioma();
    // The leaving buttons reach aoSair_ through this guarded pointer, so a call after the panel is
    // gone does nothing.
    QPointer<TelaBaixandoRecursos> eu(this);
    const auto botao = [&](const QString& texto, std::function<void()> acao, bool principal, const char* nome) {
        BotaoTarvix::Campos c;
        c.rotulo = texto;
        c.aoTocar = std::move(acao);
        c.variante = principal ? VarianteBotao::primario : VarianteBotao::secundario;
        auto* b = new BotaoTarvix(c, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes_->addWidget(b);
    };
    // Leaves through the same callback as the automatic exit and gives the engine no order, so
    // this button does not pause a running download.
    const auto jogar = [&] {
        botao(
            tPacote(l, QStringLiteral("Jogar enquanto baixa"), QStringLiteral("Play while downloading"), QStringLiteral("ダウンロード中に遊ぶ")),
            [eu] {
                if (eu && eu->aoSair_)
                    eu->aoSair_();
            },
            false, "pacotes-jogar");
    };
    // The engine buttons capture the engine and not the panel, so their actions do not depend on
    // the panel. The engine must outlive the buttons.
    ConteudoBaixavel* m = &motor_;
    switch (motor_.fase()) {
    case F::aguardandoWifi:
        botao(
            tPacote(l, QStringLiteral("Baixar agora"), QStringLiteral("Download now"), QStringLiteral("今すぐダウンロード")), [m] { soltarTarefa(m->baixar(false, true)); }, true, "pacotes-baixar-movel");
        // Waiting needs no call on the engine; the button only leaves the panel.
        botao(
            tPacote(l, QStringLiteral("Esperar o Wi-Fi"), QStringLiteral("Wait for Wi-Fi"), QStringLiteral("Wi-Fiを待つ")), [eu] {
                if (eu && eu->aoSair_)
                    eu->aoSair_(); }, false, "pacotes-esperar-wifi");
        break;
    case F::baixando:
    case F::naFila:
        botao(
            tPacote(l, QStringLiteral("Pausar"), QStringLiteral("Pause"), QStringLiteral("一時停止")), [m] { m->pausar(); }, false, "pacotes-pausar");
        jogar();
        break;
    case F::pausado:
    case F::pendente:
        botao(
            tPacote(l, QStringLiteral("Retomar"), QStringLiteral("Resume"), QStringLiteral("再開")), [m] { soltarTarefa(m->retomar()); }, true, "pacotes-retomar");
        jogar();
        break;
    case F::semRede:
        botao(
            tPacote(l, QStringLiteral("Tentar agora"), QStringLiteral("Try now"), QStringLiteral("今すぐ再試行")), [m] { soltarTarefa(m->retomar()); }, true, "pacotes-retomar");
        jogar();
        break;
    // No buttons here, because atualizar has already scheduled the exit.
    case F::pronto:
        break;
    // Starting, searching, checking and the starter pack end up here: there is nothing to pause or
    // resume, so leaving is the only choice.
    default:
        jogar();
    }
}

// --- game-files section ---------------------------------------------------------------------

struct SecaoArquivosDoJogo::Relatorio {
    // Counts from the last check. The object holding them is absent until a check has finished,
    // and is dropped again on repair or clear, so a missing report differs from one with zero
    // problems.
    int bons = 0;
    int problemas = 0;
};

// Builds the fixed rows once, with button texts in the language the engine has at that moment;
// later changes go through atualizar.
SecaoArquivosDoJogo::SecaoArquivosDoJogo(ConteudoBaixavel& motor, EstiloDosPacotes estilo, std::function<void(QWidget*)> aoAbrirDownload, QWidget* pai)
    : QWidget(pai)
    , motor_(motor)
    , estilo_(std::move(estilo))
    , aoAbrirDownload_(std::move(aoAbrirDownload))
{
    const QString l = motor_.idioma();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    espacoRotulo_ = rotulo(this, 13, 700, estilo_.corPrincipal, "pacotes-espaco");
    col->addWidget(espacoRotulo_);
    col->addSpacing(4);
    legenda_ = rotulo(this, 13, 700, estilo_.corSuave, "pacotes-legenda");
    col->addWidget(legenda_);
    col->addSpacing(6);
    relatorioRotulo_ = rotulo(this, 13, 900, estilo_.corPrincipal, "pacotes-relatorio");
    col->addWidget(relatorioRotulo_);
    col->addSpacing(10);
    // Shared by the button and switch callbacks, so that one running after the section is gone
    // does nothing.
    QPointer<SecaoArquivosDoJogo> eu(this);
    const auto botao = [&](const QString& texto, std::function<void()> acao, const char* nome) {
        BotaoTarvix::Campos c;
        c.rotulo = texto;
        c.aoTocar = std::move(acao);
        c.variante = VarianteBotao::secundario;
        c.largo = true;
        auto* b = new BotaoTarvix(c, this);
        b->setObjectName(QString::fromLatin1(nome));
        col->addWidget(b);
        col->addSpacing(8);
        return b;
    };
    verificar_ = botao(
        tPacote(l, QStringLiteral("Verificar arquivos"), QStringLiteral("Verify files"), QStringLiteral("ファイルを確認")), [eu] {
        if (eu)
            soltarTarefa(eu->verificar()); }, "pacotes-verificar");
    reparar_ = botao(
        tPacote(l, QStringLiteral("Reparar"), QStringLiteral("Repair"), QStringLiteral("修復")), [eu] {
        if (!eu)
            return;
        soltarTarefa(eu->motor_.reparar());
        if (eu->aoAbrirDownload_)
            eu->aoAbrirDownload_(eu);
        // The old counts describe the files before the repair, so the report line is hidden until
        // another check.
        eu->relatorio_.reset();
        eu->atualizar(); }, "pacotes-reparar");
    limpar_ = botao(
        tPacote(l, QStringLiteral("Limpar cache e baixar tudo de novo"), QStringLiteral("Clear cache and download everything"),
            QStringLiteral("キャッシュを消して全部再ダウンロード")),
        [eu] {
            if (eu)
                soltarTarefa(eu->limpar());
        },
        "pacotes-limpar");
    // The switch starts from the engine's setting and sends changes to it. The section keeps no
    // copy, and atualizar writes the engine's value back into the switch.
    movel_ = new AlternadorTarvix(
        motor_.usarDadosMoveis(), [eu](bool v) {
        if (eu)
            soltarTarefa(eu->motor_.definirDadosMoveis(v)); }, tPacote(l, QStringLiteral("Baixar também nos dados móveis"), QStringLiteral("Also download on mobile data"), QStringLiteral("モバイルデータでもダウンロード")), this);
    movel_->setObjectName(QStringLiteral("pacotes-movel"));
    auto* linhaMovel = new QHBoxLayout;
    auto* tituloMovel = rotulo(this, 13, 700, estilo_.corPrincipal);
    tituloMovel->definirTexto(tPacote(l, QStringLiteral("Baixar também nos dados móveis"), QStringLiteral("Also download on mobile data"), QStringLiteral("モバイルデータでもダウンロード")));
    linhaMovel->addWidget(tituloMovel, 1);
    linhaMovel->addWidget(movel_);
    col->addLayout(linhaMovel);
    auto* sub = rotulo(this, 12, 500, estilo_.corSuave);
    sub->definirTexto(tPacote(l, QStringLiteral("Desligado: os recursos esperam o Wi-Fi (ou você confirma na hora)."), QStringLiteral("Off: resources wait for Wi-Fi (or you confirm at the time)."),
        QStringLiteral("オフ：Wi-Fiを待ちます（その場で確認も可）。")));
    col->addWidget(sub);

    motor_.observar(this, [this] {
        const int f = static_cast<int>(motor_.fase());
        // The used space is measured again only on entering the ready phase, when a download has
        // just finished. Without the comparison with the previous phase, each notice received
        // while ready would start another measurement.
        if (f != ultimaFase_ && motor_.fase() == F::pronto)
            medir();
        ultimaFase_ = f;
        atualizar();
    });
    // The measurement finishes in its own time, so the texts set next may show a size of zero
    // until medir calls atualizar again.
    medir();
    atualizar();
}

// Defined here because Relatorio is complete only in this file, and the unique_ptr needs the
// complete type to delete it.
SecaoArquivosDoJogo::~SecaoArquivosDoJogo() = default;

// Reduces the engine's report to the two counts on display, replacing the previous ones, and
// refreshes both the report line and the repair button.
void SecaoArquivosDoJogo::definirRelatorio(const RelatorioDeArquivos& r)
{
    relatorio_ = std::make_unique<Relatorio>(Relatorio { r.bons, r.comProblema() });
    atualizar();
}

void SecaoArquivosDoJogo::medir()
{
    QPointer<SecaoArquivosDoJogo> eu(this);
    // The pointer is passed as a parameter, not captured: a coroutine copies its parameters into
    // its frame, while the captures of this temporary lambda would be gone when it resumes.
    soltarTarefa([](QPointer<SecaoArquivosDoJogo> eu) -> QCoro::Task<> {
        auto t = eu->motor_.espacoOcupado();
        const qint64 n = co_await std::move(t);
        // The section may have been destroyed during the measurement; the result is then dropped.
        if (eu) {
            eu->espaco_ = n;
            eu->atualizar();
        }
    }(eu));
}

// Locks the buttons for the length of the check through ocupado_, which does not depend on the
// engine's phase, then publishes the report and measures the space again.
QCoro::Task<> SecaoArquivosDoJogo::verificar()
{
    QPointer<SecaoArquivosDoJogo> eu(this);
    ocupado_ = true;
    atualizar();
    auto t = motor_.verificarArquivos();
    const RelatorioDeArquivos r = co_await std::move(t);
    // Members may be touched after the wait only if the section still exists.
    if (!eu)
        co_return;
    // Cleared before definirRelatorio, whose refresh is what enables the buttons again.
    ocupado_ = false;
    definirRelatorio(r);
    medir();
}

// Asks first, stating how much is deleted and how much is downloaded, and goes on only after a
// yes.
QCoro::Task<> SecaoArquivosDoJogo::limpar()
{
    QPointer<SecaoArquivosDoJogo> eu(this);
    const QString l = motor_.idioma();
    const QString usado = tamanhoLegivel(l, espaco_.value_or(0));
    // With a manifest the dialog names its full size, since everything is fetched again; without
    // one, the size still missing is the figure at hand.
    const QString baixar = tamanhoLegivel(l, motor_.manifesto() ? motor_.manifesto()->tamanho() : motor_.tamanhoQueFalta());
    bool sim = false;
    // With no confirmation function in the style, sim stays false and nothing is deleted.
    if (estilo_.confirmacao) {
        auto t = estilo_.confirmacao(this, tPacote(l, QStringLiteral("Limpar e baixar tudo de novo?"), QStringLiteral("Clear and download everything again?"), QStringLiteral("キャッシュを消して再ダウンロード？")),
            tPacote(l, QStringLiteral("Apaga ") + usado + QStringLiteral(" de arquivos do jogo deste aparelho e baixa de novo ") + baixar + QStringLiteral(". Sua conta, seu progresso e suas compras não mudam."),
                QStringLiteral("Deletes ") + usado + QStringLiteral(" of game files from this device and downloads ") + baixar + QStringLiteral(" again. Your account, progress and purchases stay the same."),
                QStringLiteral("この端末のゲームファイル") + usado + QStringLiteral("を削除し、") + baixar + QStringLiteral("を再ダウンロードします。アカウント・進行状況・購入はそのままです。")),
            tPacote(l, QStringLiteral("Limpar e baixar"), QStringLiteral("Clear and download"), QStringLiteral("削除して再ダウンロード")));
        sim = co_await std::move(t);
    }
    if (!sim || !eu)
        co_return;
    ConteudoBaixavel* m = &motor_;
    // The clearing runs as a separate task so that the download page can open at once. It holds
    // the engine directly and goes on if the section closes; only the final measurement needs the
    // section.
    soltarTarefa([](ConteudoBaixavel* m, QPointer<SecaoArquivosDoJogo> eu) -> QCoro::Task<> {
        auto t = m->limparEBaixarTudo();
        co_await std::move(t);
        if (eu)
            eu->medir();
    }(m, eu));
    if (aoAbrirDownload_)
        aoAbrirDownload_(this);
    // The counts refer to files that are being deleted, so they are no longer shown.
    relatorio_.reset();
    atualizar();
}

// Brings every changing part of the section in line with the engine and the last report. It is
// called after each engine notice and after each change to the section's own state.
void SecaoArquivosDoJogo::atualizar()
{
    const QString l = motor_.idioma();
    const F f = motor_.fase();
    const QString usado = tamanhoLegivel(l, espaco_.value_or(0));
    // There may be no manifest yet; the version is then left out of the sentence.
    const auto* m = motor_.manifesto();
    espacoRotulo_->definirTexto(tPacote(l,
        QStringLiteral("Arquivos do jogo: ") + usado + QStringLiteral(" neste aparelho") + (m ? QStringLiteral(" · conteúdo ") + m->versao() : QString()) + u'.',
        QStringLiteral("Game files: ") + usado + QStringLiteral(" on this device") + (m ? QStringLiteral(" · content ") + m->versao() : QString()) + u'.',
        QStringLiteral("ゲームファイル：この端末に") + usado + (m ? QStringLiteral("・コンテンツ ") + m->versao() : QString())));
    legenda_->setVisible(f != F::pronto);
    legenda_->definirTexto(legendaDoConteudo(motor_));
    pintar(legenda_, f == F::semRede || f == F::embutido ? estilo_.corAviso : estilo_.corSuave);
    relatorioRotulo_->setVisible(bool(relatorio_));
    if (relatorio_) {
        const QString b = QString::number(relatorio_->bons);
        const QString p = QString::number(relatorio_->problemas);
        relatorioRotulo_->definirTexto(tPacote(l, b + QStringLiteral(" arquivos ok · ") + p + QStringLiteral(" com problema"), b + QStringLiteral(" files ok · ") + p + QStringLiteral(" with problems"),
            QStringLiteral("正常 ") + b + QStringLiteral("・問題あり ") + p));
        pintar(relatorioRotulo_, relatorio_->problemas >= 1 ? estilo_.corAviso : estilo_.corPrincipal);
    }
    // Two separate reasons to lock the buttons: the engine is at work, or a check started from
    // this section has not returned yet.
    const bool ocupado = ativa(f) || ocupado_;
    verificar_->setEnabled(!ocupado);
    // The member has a broader type than the button created in the constructor, hence the cast.
    // The label changes only for this section's own check, not while a download runs.
    static_cast<BotaoTarvix*>(verificar_)->definirRotulo(ocupado_ ? tPacote(l, QStringLiteral("Conferindo…"), QStringLiteral("Checking…"), QStringLiteral("確認中…")) : tPacote(l, QStringLiteral("Verificar arquivos"), QStringLiteral("Verify files"), QStringLiteral("ファイルを確認")));
    // Repair is switched off only when a report shows zero problems and nothing needs downloading.
    // With no report yet, or with 3 problems found, it stays available as long as nothing is
    // running.
    reparar_->setEnabled(!ocupado && !(relatorio_ && relatorio_->problemas == 0 && !motor_.precisaBaixar()));
    limpar_->setEnabled(!ocupado);
    movel_->definirValor(motor_.usarDadosMoveis());
}

// --- resources screen -----------------------------------------------------------------------

namespace {

// A flat tint over what lies below it.
class Veu : public QWidget {
public:
    Veu(QColor cor, QWidget* pai)
        : QWidget(pai)
        , cor_(cor)
    {
        // The veil covers the hero strip, so mouse events have to pass through it to what lies
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), cor_); }

private:
    QColor cor_;
};

} // namespace

TelaRecursosTarvix::TelaRecursosTarvix(ConteudoBaixavel& motor, std::function<void()> aoContinuar, bool naInicializacao, QWidget* pai)
    : QWidget(pai)
    , motor_(motor)
    , aoContinuar_(std::move(aoContinuar))
    , naInicializacao_(naInicializacao)
{
    setObjectName(QStringLiteral("tela-recursos"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, paleta().fundo);
    setPalette(pal);
    // One stored number picks the backdrop, the hero and the tip together; a missing preference
    // counts as scene 0.
    cena_ = Preferencias::instancia().inteiro(QStringLiteral("tx_cena_abertura")).value_or(0);

    // Back to front: the arena backdrop, the hero strip under its veil, the logo; then the panel
    // and the tip, laid out.
    fundo_ = new FundoArena({ .imagem = fundoPara(cena_), .escurecer = 0.62, .animar = true, .particulas = 18 }, this);
    fundo_->setObjectName(QStringLiteral("pacotes-fundo"));
    faixa_ = new RetratoHeroi(heroiPara(cena_), std::nullopt, Qt::AlignTop | Qt::AlignHCenter, QStringLiteral("pt"), this);
    faixa_->setObjectName(QStringLiteral("pacotes-retrato"));
    // An alpha of 0xAD is 173 out of 255, so about a third of the hero still shows through.
    veu_ = new Veu(comAlfa255(paleta().fundo, 0xAD), this);
    logo_ = new LogoTarvix(44, this);
    logo_->setObjectName(QStringLiteral("pacotes-logo"));

    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(16, 16, 16, 6);
    fora->addStretch(1);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    // The call to estiloTarvix is evaluated before the panel's constructor runs, so the panel
    // already finds the right language in the engine.
    auto* painel = new TelaBaixandoRecursos(
        motor_, estiloTarvix(this, motor_), [this] { continuar(); }, this);
    painel->setObjectName(QStringLiteral("pacotes-painel"));
    painel->setAutoFillBackground(false);
    QColor borda = paleta().ciano;
    borda.setAlphaF(0.55f);
    auto* moldura = new PainelTarvix(painel, QMarginsF(), EstiloPainel { paleta().superficie, borda, 12, 0.94 }, this);
    moldura->setFixedWidth(440);
    linha->addWidget(moldura);
    linha->addStretch(1);
    fora->addLayout(linha);
    fora->addStretch(1);
    auto* dica = rotulo(this, 12, 500, paleta().apagado, "pacotes-dica");
    dica->definirOpcoes({ .alinhamento = Qt::AlignCenter, .maxLinhas = 2 });
    dica->definirTexto(Textos::de(this).t(dicaPara(cena_)));
    // With no offset the shadow becomes a dark halo around the letters, which keeps the tip
    // readable over a moving backdrop.
    auto* sombra = new QGraphicsDropShadowEffect(dica);
    sombra->setBlurRadius(6);
    sombra->setOffset(0, 0);
    sombra->setColor(Qt::black);
    dica->setGraphicsEffect(sombra);
    fora->addWidget(dica);
    motor_.observar(this, [this] { mudou(); });
    // The first check waits for the event loop because it may leave at once. abrirBaixandoRecursos
    // stores the page's pointer only after this constructor returns, so an exit from in here would
    // find nothing to close, and saiu_ would block a second try.
    Relogio::atual().depois(this, Relogio::ms(0), [this] { mudou(); });
}

// The backdrop, strip, veil and logo are outside the layout and are placed by hand. At a width of
// 1000 the strip takes 300 pixels starting at x = 700, and the veil copies its geometry.
void TelaRecursosTarvix::resizeEvent(QResizeEvent*)
{
    fundo_->setGeometry(rect());
    const int faixa = int(std::lround(width() * 0.3));
    faixa_->setGeometry(width() - faixa, 0, faixa, height());
    veu_->setGeometry(faixa_->geometry());
    logo_->setGeometry(QRect(QPoint(16, 10), QSize(logo_->sizeHint().width(), 44)));
}

QString TelaRecursosTarvix::heroiPara(qint64 cena)
{
    static const QString herois[] = { QStringLiteral("mirel"), QStringLiteral("nyra"), QStringLiteral("aegis") };
    // In C++ the remainder keeps the sign of the dividend, so 3 is added to keep the index in 0 to
    // 2. Scene 4 gives 1, nyra; scene -1 gives -1, then 2, aegis.
    return herois[((cena % 3) + 3) % 3];
}

namespace {
// Remainder in the range 0 to n - 1, also for a negative a: resto(-1, 3) is 2. The divisor must be
// greater than zero.
qint64 resto(qint64 a, qint64 n) { return ((a % n) + n) % n; }
} // namespace

// Returns a text key, not the tip itself; the caller translates it.
QString TelaRecursosTarvix::dicaPara(qint64 cena)
{
    static const QString dicas[] = { QStringLiteral("pac_dica_tela"), QStringLiteral("dica_1"), QStringLiteral("dica_4") };
    return dicas[resto(cena, 3)];
}

// Cycles through the images that exist, without repeats, so the picture for a scene depends on
// which art is installed. With two candidates, scene 5 takes index 1.
QString TelaRecursosTarvix::fundoPara(qint64 cena)
{
    // Without the lobby picture, an arena image takes its place in the list.
    const QString lobby = Arte::existe(QStringLiteral("assets/art/telas/lobby.webp")) ? QStringLiteral("assets/art/telas/lobby.webp") : Arte::arena(QStringLiteral("vale"));
    QStringList candidatos;
    for (const QString& c : { Arte::fundoCarregamento(), QStringLiteral("assets/art/telas/key_art.webp"), lobby })
        if (!c.isEmpty() && Arte::existe(c) && !candidatos.contains(c))
            candidatos << c;
    // An empty list would make the remainder below divide by zero, so the loading backdrop's path
    // is returned even though it did not pass the existence test.
    if (candidatos.isEmpty())
        return Arte::fundoCarregamento();
    return candidatos[resto(cena, candidatos.size())];
}

// Decides on each engine notice whether the page stays. At start-up it also limits how long a
// running download can hold the player there.
void TelaRecursosTarvix::mudou()
{
    if (saiu_)
        return;
    const F f = motor_.fase();
    // On the starter pack the page leaves at once, whether it was opened at start-up or by the
    // player.
    if (f == F::embutido) {
        continuar();
        return;
    }
    // A page opened by the player stays here whatever the need. At start-up it stays only while
    // something has to be downloaded or the engine is still starting.
    const bool fica = !naInicializacao_ || motor_.precisaBaixar() || f == F::iniciando;
    if (!fica) {
        continuar();
        return;
    }
    // The time limit below is for start-up only; a page opened by the player has none.
    if (!naInicializacao_)
        return;
    // Leaving the active phases drops the timer, so a pause or a lost connection holds the page,
    // and the next active period gets its full 2500 ms.
    if (!ativa(f)) {
        portao_.cancelar();
        portao_ = Temporizador();
    } else if (!portao_.ativo()) {
        // Started once per active period, since later notices find it running. When it fires, the
        // phase is read again, and the page leaves only if the engine is still at work.
        portao_ = Relogio::atual().depois(this, Relogio::ms(2500), [this] {
            if (ativa(motor_.fase()))
                continuar();
            else
                portao_ = Temporizador();
        });
    }
}

// The single way out, used by the panel's exit callback, by mudou and by its timer. The flag is
// set before the callback, so aoContinuar_ runs at most once even if it sets off another notice.
void TelaRecursosTarvix::continuar()
{
    if (saiu_)
        return;
    saiu_ = true;
    portao_.cancelar();
    if (aoContinuar_)
        aoContinuar_();
}

// Opens the page on the navigator found from the context and waits until its route returns a
// result. Without a navigator it returns an empty value and creates nothing.
QCoro::Task<QVariant> abrirBaixandoRecursos(QWidget* contexto)
{
    Navegador* nav = Navegador::de(contexto);
    if (!nav)
        co_return QVariant();
    // The screen leaves by popping its own route (the navigator may refuse).
    auto alvo = std::make_shared<QPointer<QWidget>>();
    // The exit callback needs the page before it exists, so it captures a shared slot that is
    // filled right after construction. The slot holds a QPointer, which turns null if the page is
    // destroyed first.
    auto* tela = new TelaRecursosTarvix(
        ConteudoBaixavel::instancia(), [alvo] {
            if (*alvo)
                fecharRota(*alvo);
        },
        false);
    *alvo = tela;
    Rota* r = rota(tela, {}, QStringLiteral("recursos"));
    auto espera = nav->empilharEsperar(r);
    co_return co_await std::move(espera);
}

SecaoArquivosTarvix::SecaoArquivosTarvix(QWidget* pai)
    : QWidget(pai)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    ConteudoBaixavel& m = ConteudoBaixavel::instancia();
    // The section gets an opener that starts the page as a separate task, so a button press does
    // not wait for the page to close. The context travels as a coroutine parameter for the same
    // lifetime reason as in medir.
    lay->addWidget(new SecaoArquivosDoJogo(
        m, estiloTarvix(this, m), [](QWidget* ctx) { soltarTarefa([](QWidget* ctx) -> QCoro::Task<> {
        auto t = abrirBaixandoRecursos(ctx);
        co_await std::move(t); }(ctx)); }, this));
}

// --- badge ----------------------------------------------------------------------------------

SeloDeRecursos::SeloDeRecursos(ConteudoBaixavel& motor, std::function<void()> aoTocar, QWidget* pai)
    : QWidget(pai)
    , motor_(motor)
    , aoTocar_(std::move(aoTocar))
{
    setObjectName(QStringLiteral("selo-recursos"));
    setCursor(Qt::PointingHandCursor);
    motor_.observar(this, [this] { atualizar(); });
    atualizar();
}

// Recomputes the text, colour, size and visibility together, so painting only reads stored values.
void SeloDeRecursos::atualizar()
{
    const F f = motor_.fase();
    const Textos tx = Textos::de(this);
    // The badge shows in four phases and only while something is left to fetch. Otherwise it
    // empties its text, which also stops paintEvent, and shrinks to zero so that it takes no room.
    if (motor_.tamanhoQueFalta() == 0 || !(f == F::baixando || f == F::naFila || f == F::aguardandoWifi || f == F::pausado)) {
        texto_.clear();
        setFixedSize(0, 0);
        hide();
        return;
    }
    progresso_ = motor_.progresso();
    if (f == F::naFila)
        texto_ = tx.t(QStringLiteral("pac_selo_fila"), { { QStringLiteral("n"), motor_.posicaoNaFila() ? QString::number(*motor_.posicaoNaFila()) : QStringLiteral("…") } });
    else if (f == F::aguardandoWifi)
        texto_ = tx.t(QStringLiteral("pac_selo_wifi"));
    else if (f == F::pausado)
        texto_ = tx.t(QStringLiteral("pac_selo_pausado"));
    else
        texto_ = tx.t(QStringLiteral("pac_selo_baixando"), { { QStringLiteral("p"), QString::number(static_cast<int>(std::floor(progresso_ * 100))) } });
    // Cyan while downloading or in line, gold while the download is held by a pause or by the wait
    // for Wi-Fi.
    cor_ = f == F::baixando || f == F::naFila ? paleta().ciano : paleta().ouro;
    setAccessibleName(texto_ + QStringLiteral(". ") + tx.t(QStringLiteral("pac_selo_dica")));
    const int larguraTexto = int(std::ceil(::larguraTexto(texto_, estiloSelo())));
    // The content is the arrow (16), a gap (6) and the text, but never narrower than the 112-pixel
    // track; 10 and 12 are the side margins. A 60-pixel text gives max(82, 112) + 22 = 134, and a
    // 120-pixel one gives 142 + 22 = 164.
    setFixedSize(std::max(16 + 6 + larguraTexto, 112) + 10 + 12, 44);
    show();
    update();
}

void SeloDeRecursos::paintEvent(QPaintEvent*)
{
    if (texto_.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor borda = cor_;
    borda.setAlphaF(0.8f);
    pintarPainel(p, QRectF(rect()), EstiloPainel { paleta().superficie, borda, 8, 0.92 });
    // The down arrow, then the text.
    p.setPen(QPen(cor_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Origin of the arrow's box, level with the left margin that atualizar counted; the shaft and
    // head are drawn relative to it.
    const QPointF o(10, 6);
    p.drawLine(o + QPointF(8, 2), o + QPointF(8, 13));
    p.drawPolyline(QPolygonF({ o + QPointF(3, 9), o + QPointF(8, 14), o + QPointF(13, 9) }));
    // The text starts at 32, which is 10 + 16 + 6, and 44 adds the right margin of 12. These
    // numbers must change together with the width in atualizar.
    pintarTexto(p, QRectF(32, 5, width() - 44, 20), texto_, estiloSelo(), { .maxLinhas = 1 });
    // The track keeps its 112 pixels even when a long text widens the badge; at half progress the
    // fill is 56.
    const QRectF trilho(10, 29, 112, 4);
    p.fillRect(trilho, paleta().campo);
    p.fillRect(QRectF(trilho.left(), trilho.top(), trilho.width() * std::clamp(progresso_, 0.0, 1.0), trilho.height()), cor_);
}

void SeloDeRecursos::mouseReleaseEvent(QMouseEvent* e)
{
    // Acts on release, and only inside the badge, so the player can cancel a press by dragging
    // away.
    if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && aoTocar_)
        aoTocar_();
}
