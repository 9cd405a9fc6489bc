/*
 * Shows the match controls where the player has them, lets them be dragged and puts their settings
 * in a panel on top. The constructor starts two coroutines, for the settings and for the
 * background picture; until the settings arrive config is empty, and painting, hit tests and
 * dragging leave early. montarPainel() then builds the panel and the small button row that
 * replaces it while hidden. The panel's widgets write straight into config and ask for a repaint,
 * and nothing is stored until salvarEm() saves a copy and closes the route.
 */
#include "src/telas/partida/editor_controles.h"

#include "plataforma/navegador.h"
#include "plataforma/tarefa_solta.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/telas/partida/fluxo_partida.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct EstiloEditor {
    QColor fundo = paleta().fundo;
    double opacidadeFundo = 0.35;
    QColor preenchimento = QColor(0, 0, 0, 138); // 54 %
    QColor bordaAtaque = paleta().ouro;
    QColor borda = paleta().ciano;
    double larguraBorda = 2.5;
    double icone = 0.8; // of the radius
    double dica = 13;
    double titulo = 18;
    double linha = 12;
    double caixaRotulo = 150;
    double link = 13.5;
    double margemPainel = 0.3; // of the width, each side
    double topoPainel = 34;
    double topoBotoes = 30;
    double direitaBotoes = 12;
    double entreBotoes = 8;
};
const EstiloEditor& estilo()
{
    // Built at the first call rather than at program start, so the colours are read from paleta()
    // at that time.
    static const EstiloEditor e;
    return e;
}

const QString kCaminhoFundo = QStringLiteral("assets/art/arenas/vale/fundo.webp");

// The item and ward buttons have no icon of their own in the set: nearby ones stand in.
Gx iconeDe(const std::string& id)
{
    static const std::map<std::string, Gx> t { { "joystick", Gx::circulo }, { "atk", Gx::raio }, { "s1", Gx::um }, { "s2", Gx::dois },
        { "s3", Gx::fogo }, { "ult", Gx::estrela }, { "spell", Gx::raio }, { "retorno", Gx::voltar }, { "loja", Gx::loja },
        { "alvo_heroi", Gx::espada }, { "alvo_torre", Gx::torre }, { "alvo_tropa", Gx::tropa }, { "ativo1", Gx::escudo },
        { "ativo2", Gx::coracao }, { "vigia", Gx::olho } };
    const auto it = t.find(id);
    return it == t.end() ? Gx::circulo : it->second;
}

// The texts stand in the order Portuguese, English, Japanese; a new one must keep it.
const TextoL kEditorTitulo { "Layout dos controles", "Control layout", "コントロール配置" };
const TextoL kEditorDica { "Arraste os botões para mudar a posição.", "Drag buttons to move them.", "ボタンをドラッグして位置を変更できます。" };
const TextoL kControles { "Controles", "Controls", "操作" };
const TextoL kSalvar { "SALVAR", "SAVE", "保存" };
const TextoL kRestaurar { "RESTAURAR PADRÃO", "RESET TO DEFAULT", "初期設定に戻す" };
const TextoL kVibrar { "Vibração", "Vibration", "振動" };
const TextoL kMostrarDano { "Números de dano", "Damage numbers", "ダメージ数値" };
const TextoL kAlvoPrioridade { "Toque rápido mira no herói com menos vida", "Quick tap targets the lowest-health hero",
    "クイックタップで体力が最も少ないヒーローを狙う" };
const TextoL kJoystickFlutuante { "Joystick flutuante", "Floating joystick", "フローティングジョイスティック" };
const TextoL kOpacidade { "Opacidade", "Opacity", "不透明度" };
const TextoL kTamanhoJoystick { "Tamanho do joystick", "Joystick size", "ジョイスティックの大きさ" };
const TextoL kTamanhoBotoes { "Tamanho dos botões", "Button size", "ボタンの大きさ" };

} // namespace

// The texts above are local to their unnamed namespace; these functions are how other code reaches
// them.
QString TextosEditor::editorTitulo(const TP& tp) { return tp.t(kEditorTitulo); }
QString TextosEditor::editorDica(const TP& tp) { return tp.t(kEditorDica); }
QString TextosEditor::controles(const TP& tp) { return tp.t(kControles); }
QString TextosEditor::salvar(const TP& tp) { return tp.t(kSalvar); }
QString TextosEditor::restaurar(const TP& tp) { return tp.t(kRestaurar); }
QString TextosEditor::vibrar(const TP& tp) { return tp.t(kVibrar); }
QString TextosEditor::mostrarDano(const TP& tp) { return tp.t(kMostrarDano); }
QString TextosEditor::alvoPrioridade(const TP& tp) { return tp.t(kAlvoPrioridade); }
QString TextosEditor::joystickFlutuante(const TP& tp) { return tp.t(kJoystickFlutuante); }
QString TextosEditor::opacidade(const TP& tp) { return tp.t(kOpacidade); }
QString TextosEditor::tamanhoJoystick(const TP& tp) { return tp.t(kTamanhoJoystick); }
QString TextosEditor::tamanhoBotoes(const TP& tp) { return tp.t(kTamanhoBotoes); }

const std::vector<std::string>& EditorControlesTela::controles()
{
    // Order matters: paintEvent() draws in this order and mousePressEvent() searches it backwards,
    // so where circles overlap the later id lies on top and is the one grabbed.
    static const std::vector<std::string> c { "joystick", "atk", "s1", "s2", "s3", "ult", "spell", "ativo1", "ativo2", "vigia", "retorno",
        "alvo_heroi", "alvo_torre", "alvo_tropa" };
    return c;
}

EditorControlesTela::EditorControlesTela(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("editor-controles"));
    // Must exist before carregar() starts, as that coroutine deletes it when the settings are
    // there.
    carregando_ = new Carregando(40, std::nullopt, this);
    posicionar();
    // A QCoro task starts running at once and goes on after its handle is dropped, so nobody has
    // to wait for it here.
    auto t = carregar(this);
    Q_UNUSED(t);
    // The arena picture behind the layout; nothing shows when it cannot be read.
    soltarTarefa([](QPointer<EditorControlesTela> eu) -> QCoro::Task<> {
        // The pointer comes in as a parameter because parameters are copied into the coroutine's
        // frame, while captures would die with the temporary lambda while the coroutine still
        // waits.
        QImage img;
        try {
            auto ler = ArtePartida::carregar(kCaminhoFundo);
            img = co_await std::move(ler);
        } catch (const std::exception&) {
            co_return;
        }
        if (eu && !img.isNull()) {
            eu->fundo_ = img;
            eu->update();
        }
    }(this));
}

EditorControlesTela::~EditorControlesTela() = default;

QCoro::Task<> EditorControlesTela::carregar(QPointer<EditorControlesTela> eu)
{
    auto ler = ConfigControles::carregar();
    ConfigControles c = co_await std::move(ler);
    // The screen may have been closed during the wait; the QPointer is then null and nothing of it
    // may be touched.
    if (!eu)
        co_return;
    c.comS3 = true; // "ult" stands above the three skills here, whatever the match has
    eu->config = std::move(c);
    delete eu->carregando_;
    // Cleared because posicionar(), reached through montarPainel(), still places the spinner while
    // this is set.
    eu->carregando_ = nullptr;
    eu->montarPainel();
    eu->update();
}

std::vector<std::string> EditorControlesTela::visiveis() const
{
    std::vector<std::string> r;
    // rfind() from position 0 tests only the prefix: "alvo_torre" gives 0, "atk" gives npos. These
    // target buttons are listed only when the settings have them on; with no settings the list is
    // empty.
    for (const std::string& id : controles())
        if (config && (config->botoesAlvo || id.rfind("alvo_", 0) != 0))
            r.push_back(id);
    return r;
}

void EditorControlesTela::definirPainelAberto(bool aberto)
{
    // Before the settings load there are no widgets yet; the stored flag is applied when
    // montarPainel() builds them.
    painelAberto_ = aberto;
    if (painel_)
        painel_->setVisible(aberto);
    if (botoesOcultos_)
        botoesOcultos_->setVisible(!aberto);
    posicionar();
}

QRectF EditorControlesTela::circulo(const std::string& id)
{
    if (!config)
        return {};
    const QPointF p = config->centro(id, QSizeF(size()), QMarginsF());
    const double r = config->raio(id);
    return QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r);
}

void EditorControlesTela::arrastar(const std::string& id, QPointF delta)
{
    if (!config)
        return;
    // The finger's movement is stored as it is; on screen it moves by that times the factor.
    ConfigControles::Deslocamento& d = config->deslocamentos[id];
    // Each step adds to the stored offset: moves of 3 and then 4 to the right raise dx by 7.
    d.dx += delta.x();
    d.dy += delta.y();
    update();
}

void EditorControlesTela::restaurar()
{
    if (!config)
        return;
    config->restaurar();
    // The sliders and switches take their values when built, so the panel is built again to show
    // the defaults.
    montarPainel();
    update();
}

QCoro::Task<> EditorControlesTela::salvarESair()
{
    auto t = salvarEm(this);
    co_await std::move(t);
}

QCoro::Task<> EditorControlesTela::salvarEm(QPointer<EditorControlesTela> eu)
{
    if (!eu || !eu->config)
        co_return;
    // Saving works on a copy held by the coroutine, so it can finish even if the screen goes away
    // meanwhile.
    const ConfigControles c = *eu->config;
    auto salvar = c.salvar();
    co_await std::move(salvar);
    if (eu)
        fecharRota(eu);
}

void EditorControlesTela::montarPainel()
{
    const auto& e = estilo();
    const TP tp = TP::de(this);
    delete painel_;
    delete botoesOcultos_;
    QPointer<EditorControlesTela> eu(this);
    // The widgets below keep pointers to fields inside config, so that object must stay in place
    // for as long as the panel exists; restaurar() changes it without replacing it.
    ConfigControles* c = &*config;

    auto* conteudo = new QWidget;
    auto* l = new QVBoxLayout(conteudo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(new RotuloTarvix(TextosEditor::editorTitulo(tp), tituloEstilo(e.titulo, { .cor = paleta().ouro })));
    // One row: a label of fixed width, so that the sliders line up, and a slider bound to a field.
    // The callback checks the screen first, since the field belongs to it, and limits the value
    // before storing it.
    const auto slider = [&](const QString& rotulo, double* campo, double min, double max, const char* nome) {
        auto* w = new QWidget;
        auto* lh = new QHBoxLayout(w);
        lh->setContentsMargins(0, 0, 0, 0);
        auto* r = new RotuloTarvix(rotulo, corpoEstilo(e.linha));
        r->setFixedWidth(int(e.caixaRotulo));
        lh->addWidget(r);
        auto* d = new DeslizanteTarvix({ .valor = *campo, .minimo = min, .maximo = max, .aoMudar = [eu, campo, min, max](double v) {
                                            if (!eu)
                                                return;
                                            *campo = std::clamp(v, min, max);
                                            eu->update();
                                        } });
        d->setObjectName(QString::fromLatin1(nome));
        lh->addWidget(d, 1);
        l->addWidget(w);
    };
    const auto chave = [&](const QString& rotulo, bool* campo, const char* nome) {
        auto* w = new QWidget;
        auto* lh = new QHBoxLayout(w);
        lh->setContentsMargins(0, 0, 0, 0);
        lh->addWidget(new RotuloTarvix(rotulo, corpoEstilo(e.linha)), 1);
        // The callback needs the switch, which does not exist until after the callback is made.
        // Both share this holder, filled right after construction.
        auto alvo = std::make_shared<QPointer<AlternadorTarvix>>();
        auto* a = new AlternadorTarvix(
            *campo, [eu, campo, alvo](bool v) {
                *campo = v;
                if (*alvo)
                    (*alvo)->definirValor(v); // the switch shows the value it was given back
                if (eu)
                    eu->update();
            },
            rotulo);
        *alvo = a;
        a->setObjectName(QString::fromLatin1(nome));
        lh->addWidget(a);
        l->addWidget(w);
    };
    slider(TextosEditor::tamanhoBotoes(tp), &c->escalaBotoes, 0.75, 1.35, "editor_tamanho_botoes");
    slider(TextosEditor::tamanhoJoystick(tp), &c->escalaJoystick, 0.75, 1.35, "editor_tamanho_joystick");
    // The lower limit of 0.4 keeps the buttons from fading out entirely.
    slider(TextosEditor::opacidade(tp), &c->opacidade, 0.4, 1.0, "editor_opacidade");
    chave(TextosEditor::joystickFlutuante(tp), &c->joystickFlutuante, "editor_joystick_flutuante");
    chave(TextosEditor::alvoPrioridade(tp), &c->alvoMenorVida, "editor_alvo_prioridade");
    chave(TextosEditor::mostrarDano(tp), &c->numerosDano, "editor_mostrar_dano");
    chave(TextosEditor::vibrar(tp), &c->vibrar, "editor_vibrar");
    l->addSpacing(6);
    auto* fim = new QHBoxLayout;
    auto* restaurar = new LinkTarvix({ .texto = TextosEditor::restaurar(tp), .aoTocar = [eu] { if (eu) eu->restaurar(); }, .cor = paleta().ciano, .tamanho = e.link, .peso = 700 });
    restaurar->setObjectName(QStringLiteral("editor_restaurar"));
    fim->addWidget(restaurar);
    fim->addStretch(1);
    QString dica = TextosEditor::editorDica(tp);
    // The link uses the first sentence of the hint without its full stop, Latin or Japanese. With
    // neither found, indexOf() gives -1 and the whole hint is kept.
    const int ponto = dica.indexOf(QRegularExpression(QStringLiteral("[.。]")));
    if (ponto >= 0)
        dica = dica.left(ponto);
    auto* ocultar = new LinkTarvix({ .texto = dica, .aoTocar = [eu] { if (eu) eu->definirPainelAberto(false); } });
    ocultar->setObjectName(QStringLiteral("editor_ocultar"));
    fim->addWidget(ocultar);
    auto* salvar = new BotaoTarvix({ .rotulo = TextosEditor::salvar(tp), .aoTocar = [eu] {
                                        if (eu) {
                                            auto t = eu->salvarESair();
                                            Q_UNUSED(t);
                                        }
                                    },
        .variante = VarianteBotao::primario });
    salvar->setObjectName(QStringLiteral("editor_salvar"));
    fim->addWidget(salvar);
    l->addLayout(fim);
    painel_ = new PainelTarvix(conteudo, QMarginsF(12, 12, 12, 12), EstiloPainel { .chanfro = 12, .opacidade = 0.95 }, this);
    painel_->setObjectName(QStringLiteral("editor_painel"));

    // Takes the panel's place while that is hidden, so saving and reopening stay possible with the
    // whole layout in view.
    botoesOcultos_ = new QWidget(this);
    auto* lb = new QHBoxLayout(botoesOcultos_);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(int(e.entreBotoes));
    auto* mostrar = new BotaoTarvix({ .rotulo = TextosEditor::controles(tp), .aoTocar = [eu] { if (eu) eu->definirPainelAberto(true); }, .variante = VarianteBotao::secundario });
    mostrar->setObjectName(QStringLiteral("editor_mostrar"));
    lb->addWidget(mostrar);
    auto* salvar2 = new BotaoTarvix({ .rotulo = TextosEditor::salvar(tp), .aoTocar = [eu] {
                                         if (eu) {
                                             auto t = eu->salvarESair();
                                             Q_UNUSED(t);
                                         }
                                     },
        .variante = VarianteBotao::primario });
    salvar2->setObjectName(QStringLiteral("editor_salvar_oculto"));
    lb->addWidget(salvar2);
    // A rebuild keeps the panel open or closed as it was. The explicit call is also needed because
    // a child made under a visible parent starts hidden in Qt.
    painel_->setVisible(painelAberto_);
    botoesOcultos_->setVisible(!painelAberto_);
    posicionar();
}

void EditorControlesTela::posicionar()
{
    const auto& e = estilo();
    if (carregando_) {
        const QSize s = carregando_->sizeHint();
        carregando_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
    if (painel_) {
        // A width of 1000 gives a margin of 300 and a panel of 400.
        const int x = int(width() * e.margemPainel);
        const int w = std::max(0, width() - 2 * x);
        // Content whose lines wrap has a height that depends on its width, so that is asked first;
        // the result is cut at the bottom of the screen.
        const int h = painel_->hasHeightForWidth() ? painel_->heightForWidth(w) : painel_->sizeHint().height();
        painel_->setGeometry(x, int(e.topoPainel), w, std::min(h, std::max(0, height() - int(e.topoPainel))));
    }
    if (botoesOcultos_) {
        const QSize s = botoesOcultos_->sizeHint();
        botoesOcultos_->setGeometry(width() - int(e.direitaBotoes) - s.width(), int(e.topoBotoes), s.width(), s.height());
    }
}

void EditorControlesTela::resizeEvent(QResizeEvent*) { posicionar(); }

void EditorControlesTela::paintEvent(QPaintEvent*)
{
    const auto& e = estilo();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), e.fundo);
    if (!config)
        return;
    // Runs before the circles are read, with the same size and empty margins that circulo() passes
    // to centro().
    config->adaptar(QSizeF(size()), QMarginsF());
    if (!fundo_.isNull()) {
        p.save();
        p.setOpacity(e.opacidadeFundo);
        // Covers the whole screen and crops the excess: a 1600 by 900 picture on 800 by 800
        // becomes about 1422 by 800 and starts at x = -311.
        const QSizeF alvo = QSizeF(fundo_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF((width() - alvo.width()) / 2, (height() - alvo.height()) / 2), alvo), fundo_);
        p.restore();
    }
    const TP tp = TP::de(this);
    pintarTexto(p, QRectF(0, 8, width(), 24), TextosEditor::editorDica(tp), corpoEstilo(e.dica).comCor(paleta().apagado),
        { .alinhamento = Qt::AlignHCenter | Qt::AlignTop, .maxLinhas = 1 });
    p.save();
    // Applies to the buttons as a whole, so moving the opacity slider previews its effect at once;
    // the restore() after the loop ends it.
    p.setOpacity(std::clamp(config->opacidade, 0.0, 1.0));
    for (const std::string& id : visiveis()) {
        const QRectF c = circulo(id);
        const double r = c.width() / 2;
        p.setPen(QPen(id == "atk" ? e.bordaAtaque : e.borda, e.larguraBorda));
        p.setBrush(e.preenchimento);
        p.drawEllipse(c);
        const double lado = e.icone * r;
        pintarIcone(p, QRectF(c.center().x() - lado / 2, c.center().y() - lado / 2, lado, lado), iconeDe(id), QColor(Qt::white));
    }
    p.restore();
}

void EditorControlesTela::mousePressEvent(QMouseEvent* ev)
{
    arrastando_.reset();
    const auto ids = visiveis();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const QRectF c = circulo(*it);
        const QPointF d = ev->position() - c.center();
        // Compares squares, so no root is needed. With a radius of 40, a press 30 and 20 off the
        // centre hits (1300 against 1600); 30 and 30 misses (1800).
        if (d.x() * d.x() + d.y() * d.y() <= (c.width() / 2) * (c.width() / 2)) {
            arrastando_ = *it;
            ultimoPonto_ = ev->position();
            break;
        }
    }
}

void EditorControlesTela::mouseMoveEvent(QMouseEvent* ev)
{
    if (!arrastando_)
        return;
    arrastar(*arrastando_, ev->position() - ultimoPonto_);
    // The reference moves on with each event; otherwise the earlier part of the drag would be
    // added again.
    ultimoPonto_ = ev->position();
}

void EditorControlesTela::mouseReleaseEvent(QMouseEvent*) { arrastando_.reset(); }

QCoro::Task<> FluxoPartida::editorControles(QWidget* contexto)
{
    // Without a context or a navigator the task ends at once and no editor opens.
    Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
    if (!nav)
        co_return;
    Rota* r = rota(new EditorControlesTela, OpcoesRota {}, QStringLiteral("editor-controles"));
    auto aguardar = nav->empilharEsperar(r);
    co_await std::move(aguardar);
}

#include "moc_editor_controles.cpp"
