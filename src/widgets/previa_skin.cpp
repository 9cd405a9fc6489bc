/*
 * Plays hero sprite sheets in two widgets: PreviaSkinAnimada cycles through a skin's animations,
 * and AnimacaoSkill loops the sheet of one skill. Sheets are grids of square cells, six to a row,
 * so drawing comes down to turning elapsed time into a column and a row. Each widget loads its
 * images in a static coroutine that checks after every await whether the widget still exists and
 * still wants that result. After loading, a single ticker subscription drives the repaints, and a
 * still picture takes over when no sheet can be used.
 */
#include "src/widgets/previa_skin.h"

#include "plataforma/ticker.h"
#include "src/cosmeticos/cosmeticos.h"
#include "src/estado/estado_apoio.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/tinta_matriz.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/icones.h"
#include "ui/tema/alfa.h"
#include "ui/tema/tema.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

struct Etapa {
    const char* nome;
    double duracao;
    bool repete;
};
// The durations add up to 5.9 s. quadroPrevia wraps time at PreviaSkinAnimada::ciclo, so the two
// have to change together, and "idle" has to stay at index 3, where the rounding fallback looks
// for it.
constexpr Etapa sequencia[] = { { "walk", 2.4, true }, { "attack", 0.9, false }, { "ult", 1.4, false }, { "idle", 1.2, false } };

// A failed load is stored as a null image, whose width is 0, so it counts as missing here just
// like a sheet of up to 4 pixels.
bool usavel(const QHash<QString, QImage>& folhas, const QString& nome)
{
    const auto it = folhas.constFind(nome);
    return it != folhas.constEnd() && it->width() > 4;
}

// Ids become part of a file path in AnimacaoSkill::definir; this pattern admits no slash or dot
// and refuses an empty id.
bool idSeguro(const QString& id)
{
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_-]+$"));
    return re.match(id).hasMatch();
}

} // namespace

// A skin with no folder of its own, or an empty one, uses the hero's base folder.
QString pastaDaSkin(const QString& heroi, const QString& skin)
{
    if (auto p = Cosmeticos::pastaSkin(skin); p && !p->isEmpty())
        return *p;
    return QStringLiteral("assets/art/herois/") + heroi;
}

std::optional<QuadroPrevia> quadroPrevia(double segundos, const QHash<QString, QImage>& folhas)
{
    double t = std::isfinite(segundos) ? std::fmod(segundos, PreviaSkinAnimada::ciclo) : 0.0;
    // fmod keeps the sign of its input, so a negative time is moved up into the loop.
    if (t < 0)
        t += PreviaSkinAnimada::ciclo;
    const Etapa* atual = nullptr;
    // On leaving the loop `t` is the time within the chosen stage. A stage's end belongs to the
    // next one: exactly 2.4 s is already attack.
    for (const Etapa& e : sequencia) {
        if (e.duracao > t) {
            atual = &e;
            break;
        }
        t -= e.duracao;
    }
    // Rounding at the very end of the loop.
    if (!atual)
        atual = &sequencia[3];
    QString nome = QString::fromLatin1(atual->nome);
    if (!usavel(folhas, nome)) {
        nome = QStringLiteral("idle");
        if (!usavel(folhas, nome))
            return std::nullopt;
    }
    QuadroPrevia q;
    q.animacao = nome;
    // Looping sheets wrap, at 10 columns per second in a repeating stage and 6 otherwise; one-shot
    // stages spread their six columns over the duration. `atual` remains the original stage after
    // a fallback, so "idle" standing in for walk keeps walk's pace and turning.
    if (atual->repete || nome == QLatin1String("idle"))
        q.coluna = int(std::floor((atual->repete ? 10.0 : 6.0) * t)) % 6;
    else
        q.coluna = std::clamp(int(std::floor(t / atual->duracao * 6)), 0, 5);
    // Walk passes through all eight rows in its 2.4 s, 0.3 s each, starting from row 2; the other
    // stages stay on row 2.
    q.linha = atual->repete ? (int(std::floor(t / atual->duracao * 8)) + 2) % 8 : 2;
    return q;
}

// Returns the name of the sheet really drawn, which is "idle" after a fallback; with nullopt
// nothing has been painted.
std::optional<QString> pintarPrevia(QPainter& p, const QRectF& r, double segundos, const QHash<QString, QImage>& folhas,
    const QString& pasta, const std::optional<MatrizCor>& matriz)
{
    const auto q = quadroPrevia(segundos, folhas);
    if (!q)
        return std::nullopt;
    QImage folha = folhas.value(q->animacao);
    if (matriz)
        folha = folhaComMatriz(folha, *matriz);
    const double W = r.width(), H = r.height();
    const auto [pivo, corpo] = ArtePartida::pivo(pasta, q->animacao, q->linha);
    // `s` is the side of the drawn square. With H = 200 and `corpo` 0.8 it is 200; the clamp keeps
    // it between 0.8 and 4/3 of H whatever the measure says.
    const double s = 0.8 * H / std::clamp(corpo, 0.6, 1.0);
    const double y = r.top() + 0.94 * H;
    const double cx = r.left() + W / 2;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 89));
    p.drawEllipse(QPointF(cx, y), 0.21 * s, 0.045 * s);
    const int c = folha.width() / 6;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Offsetting by pivo * s puts the cell's pivot on the ground line at 94 % of the height, where
    // the shadow is centred.
    p.drawImage(QRectF(cx - s / 2, y - pivo * s, s, s), folha, QRectF(q->coluna * c, q->linha * c, c, c));
    p.restore();
    return q->animacao;
}

// The parameters are already moved from when pasta_ is computed, so it reads the members; heroi_
// and skin_ must therefore be declared before it.
PreviaSkinAnimada::PreviaSkinAnimada(QString heroi, QString skin, std::optional<MatrizCor> matriz, std::function<void(QString)> aoMudar, QWidget* pai)
    : QWidget(pai)
    , heroi_(std::move(heroi))
    , skin_(std::move(skin))
    , pasta_(pastaDaSkin(heroi_, skin_))
    , matriz_(matriz)
    , aoMudar_(std::move(aoMudar))
{
    setObjectName(QStringLiteral("previa-skin"));
    // Nothing at all when the portrait fails too.
    retrato_ = new ImagemArte(Arte::retrato(heroi_, skin_), new QWidget, AjusteImagem::conter, Qt::AlignCenter, std::nullopt, std::nullopt, {}, this);
    retrato_->setObjectName(QStringLiteral("previa-retrato"));
    retrato_->hide();
    estadoApoio::soltar(carregar(this, pasta_));
}

PreviaSkinAnimada::~PreviaSkinAnimada() = default;

bool PreviaSkinAnimada::mostrandoRetrato() const { return carregada_ && !temFolha(); }

bool PreviaSkinAnimada::temFolha() const
{
    for (const QImage& f : folhas_)
        if (f.width() > 4)
            return true;
    return false;
}

// Changing pasta_ is what makes a load for another folder give up. The old sheets are dropped at
// once, so nothing is painted until pronta() runs again.
void PreviaSkinAnimada::definirSkin(QString heroi, QString skin)
{
    if (heroi == heroi_ && skin == skin_)
        return;
    heroi_ = std::move(heroi);
    skin_ = std::move(skin);
    pasta_ = pastaDaSkin(heroi_, skin_);
    folhas_.clear();
    carregada_ = false;
    retrato_->hide();
    retrato_->definirCaminho(Arte::retrato(heroi_, skin_));
    update();
    estadoApoio::soltar(carregar(this, pasta_));
}

// The sheets are kept uncoloured and the matrix is applied while painting, so a repaint is enough.
void PreviaSkinAnimada::definirMatriz(std::optional<MatrizCor> matriz)
{
    if (matriz == matriz_)
        return;
    matriz_ = matriz;
    update();
}

// The pivots come first because pintarPrevia asks for them with each frame. A stale load returns
// without calling pronta(), leaving the state to the newer one.
QCoro::Task<> PreviaSkinAnimada::carregar(QPointer<PreviaSkinAnimada> eu, QString pasta)
{
    auto pivos = ArtePartida::carregarPivos();
    co_await std::move(pivos);
    if (!eu || eu->pasta_ != pasta)
        co_return;
    for (const Etapa& e : sequencia) {
        const QString nome = QString::fromLatin1(e.nome);
        auto leitura = ArtePartida::carregar(pasta + QStringLiteral("/anim_") + nome + QStringLiteral(".webp"));
        QImage img = co_await std::move(leitura);
        if (!eu || eu->pasta_ != pasta)
            co_return;
        eu->folhas_.insert(nome, img);
    }
    eu->pronta();
}

void PreviaSkinAnimada::pronta()
{
    carregada_ = true;
    retrato_->setVisible(!temFolha());
    // pronta() runs again after each change of skin, but the ticker is joined only once.
    if (inscricao_ < 0)
        inscricao_ = TickerQuadros::de(this)->inscrever(this, [this](TickerQuadros::us d) {
            segundos_ = double(d.count()) / 1'000'000.0;
            // The time keeps advancing while the portrait is up, but no repaint is asked for.
            if (carregada_ && !retrato_->isVisible())
                update();
        });
    update();
}

void PreviaSkinAnimada::resizeEvent(QResizeEvent*) { retrato_->setGeometry(rect()); }

void PreviaSkinAnimada::paintEvent(QPaintEvent*)
{
    if (!carregada_ || !temFolha())
        return;
    QPainter p(this);
    const auto nome = pintarPrevia(p, rect(), segundos_, folhas_, pasta_, matriz_);
    // Reports only when the drawn animation changes. definirSkin does not reset ultima_, so a new
    // skin that begins on the same animation causes no call.
    if (nome && *nome != ultima_) {
        ultima_ = *nome;
        // After this frame, so the owner may rebuild around the preview.
        QPointer<PreviaSkinAnimada> eu(this);
        QMetaObject::invokeMethod(
            this, [eu, n = *nome] {
                if (eu && eu->aoMudar_)
                    eu->aoMudar_(n);
            },
            Qt::QueuedConnection);
    }
}

// Row 2, or the last row of a shorter sheet: 600 x 600 has six rows and gives 2, 600 x 100 has one
// and gives 0. A sheet under 6 pixels wide would make the cell size 0, hence the early return.
int linhaSkill(const QImage& folha)
{
    const int c = folha.width() / 6;
    if (c <= 0)
        return 0;
    const int linhas = std::clamp(int(std::lround(double(folha.height()) / c)), 1, 8);
    return std::clamp(2, 0, linhas - 1);
}

// `v` is the fraction of the loop. The columns play during its first 70 % and the last one is held
// until the loop restarts: 0.4 gives column 3, 0.8 is clamped to 5.
int colunaSkill(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::clamp(int(std::floor(v / 0.7 * 6)), 0, 5);
}

AnimacaoSkill::AnimacaoSkill(QString heroi, QString skill, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("animacao-skill"));
    setFixedSize(96, 96);
    definir(std::move(heroi), std::move(skill));
}

AnimacaoSkill::~AnimacaoSkill() = default;

void AnimacaoSkill::definir(QString heroi, QString skill)
{
    heroi_ = std::move(heroi);
    skill_ = std::move(skill);
    // A new number makes any load still under way discard its result. Until the new sheet arrives,
    // the previous one stays on screen.
    const int g = ++geracao_;
    delete icone_;
    icone_ = nullptr;
    const QString caminho = idSeguro(heroi_) && idSeguro(skill_)
        ? QStringLiteral("assets/art/herois/") + heroi_ + QStringLiteral("/anim_") + skill_ + QStringLiteral(".webp")
        : QString();
    if (!caminho.isEmpty() && Arte::existe(caminho)) {
        estadoApoio::soltar(carregar(this, caminho, g));
        return;
    }
    folha_ = QImage();
    faltando_ = true;
    atualizarIcone();
    update();
}

QCoro::Task<> AnimacaoSkill::carregar(QPointer<AnimacaoSkill> eu, QString caminho, int geracao)
{
    auto leitura = ArtePartida::carregar(caminho);
    QImage img = co_await std::move(leitura);
    if (!eu || eu->geracao_ != geracao)
        co_return;
    eu->folha_ = img;
    eu->faltando_ = img.isNull();
    eu->atualizarIcone();
    if (!img.isNull() && eu->inscricao_ < 0)
        eu->inscricao_ = TickerQuadros::de(eu)->inscrever(eu, [w = eu.data()](TickerQuadros::us d) {
            const double v = double(d.count() / 1000 % AnimacaoSkill::loopMs) / AnimacaoSkill::loopMs;
            const int c = colunaSkill(v);
            // The ticker fires far more often than the column changes, so repaints are limited to
            // actual changes.
            if (c != w->coluna_) {
                w->coluna_ = c;
                w->update();
            }
        });
    eu->update();
}

// The icon exists only while the sheet is known to be missing; in any other state it is removed so
// that it does not cover the animation.
void AnimacaoSkill::atualizarIcone()
{
    if (!folha_.isNull() || !faltando_) {
        delete icone_;
        icone_ = nullptr;
        return;
    }
    if (icone_)
        return;
    // 22 % of the box on every side.
    icone_ = new ImagemArte(Arte::skill(heroi_, skill_), new IconeTarvix(Gx::raio, 24, paleta().ciano),
        AjusteImagem::conter, Qt::AlignCenter, std::nullopt, std::nullopt, {}, this);
    icone_->setObjectName(QStringLiteral("animacao-skill-icone"));
    // 96 repeats the side fixed in the constructor, and both have to change together.
    icone_->setGeometry(QRectF(21.12, 21.12, 96 - 2 * 21.12, 96 - 2 * 21.12).toRect());
    icone_->show();
}

void AnimacaoSkill::paintEvent(QPaintEvent*)
{
    if (folha_.isNull())
        return;
    QPainter p(this);
    const double W = width(), H = height();
    p.setPen(Qt::NoPen);
    p.setBrush(comAlfa255(paleta().preto, 0x55));
    p.drawEllipse(QPointF(W / 2, 0.9 * H), 0.21 * W, 0.045 * H);
    const int c = folha_.width() / 6;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(0, 0, W, H), folha_, QRectF(coluna_ * c, linhaSkill(folha_) * c, c, c));
}

#include "moc_previa_skin.cpp"
