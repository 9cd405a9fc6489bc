/*
 * Fills the whole footer in its constructor, from a fixed text table in three languages and a
 * fixed brand list; nothing is rebuilt afterwards. A tap on a logo starts the abrirSite coroutine,
 * which asks a platform channel to open the address and shows a toast on failure. The invitation
 * button instead passes its address to the callback the caller supplied. Tap handlers capture
 * copies and a guarded pointer, not `this`, because an answer can arrive after the footer is gone.
 */
#include "src/widgets/rodape_marcas.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

struct TextosRodape {
    const char *titulo, *site, *entrar, *erro, *sobre;
};

const TextosRodape& textosDe(const QString& l)
{
    // The fields point at string literals and the tables are static, so the returned reference
    // stays valid for the whole run. "{marca}" is replaced by the brand's name in the constructor.
    static const TextosRodape pt { "Nosso ecossistema", "{marca} — site oficial", "Entrar no servidor oficial do Drevik", "Não foi possível abrir o link.", "Sobre" };
    static const TextosRodape en { "Our ecosystem", "{marca} — official site", "Join the official Drevik server", "Could not open the link.", "About" };
    static const TextosRodape ja { "私たちのエコシステム", "{marca} 公式サイト", "Drevikの公式サーバーに参加", "リンクを開けませんでした。", "このアプリについて" };
    if (l == QLatin1String("pt"))
        return pt;
    if (l == QLatin1String("ja"))
        return ja;
    return en;
}

QVariantMap argsUrl(const QString& url)
{
    QVariantMap m;
    m.insert(QStringLiteral("url"), url);
    return m;
}

// The arguments are taken by value because the coroutine outlives the tap that started it, and the
// footer through a QPointer because it may be destroyed during the wait.
QCoro::Task<> abrirSite(QPointer<QWidget> rodape, QString url, QString erro)
{
    const auto r = co_await CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), argsUrl(url));
    // Both a failed call and an answer of false count as failure. The toast needs a footer that
    // still exists and is on screen, so the pointer is tested before isVisible().
    if ((!r.ok() || !r.valor.toBool()) && rodape && rodape->isVisible())
        toast(rodape, erro, true);
}

// A 68 x 48 logo button: the brand's logo, or its name when the logo cannot be loaded.
class BotaoMarca : public ToqueTarvix {
public:
    BotaoMarca(const MarcaQv& m, const QString& ativo, const QString& rotulo)
        : ToqueTarvix(Campos { .semantica = rotulo, .dica = rotulo, .tamanhoMinimo = 44 })
        , marca_(m)
        , logo_(QStringLiteral(":/") + ativo)
    {
        setFixedSize(68, 48);
        setObjectName(QStringLiteral("rodape-marca-") + m.id);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The base class paints first, so the logo lands on top of what it draws.
        ToqueTarvix::paintEvent(e);
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        if (!logo_.isNull()) {
            const QSizeF caixa(58, marca_.alturaLogo);
            // The logo grows or shrinks to fit a box 58 wide and alturaLogo high, keeping its
            // proportions: a 200 x 50 image in a 58 x 22 box becomes 58 x 14.5, and is then
            // centred.
            const QSizeF s = QSizeF(logo_.size()).scaled(caixa, Qt::KeepAspectRatio);
            g.drawPixmap(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), logo_, logo_.rect());
            return;
        }
        pintarTexto(g, QRectF(2, 0, width() - 4, height()), marca_.nome, corpoEstilo(10.5, { .cor = paleta().texto, .peso = 700 }), { .encolher = true });
    }

private:
    MarcaQv marca_;
    QPixmap logo_;
};

} // namespace

const std::vector<MarcaQv>& RodapeMarcas::marcas()
{
    static const std::vector<MarcaQv> m {
        { QStringLiteral("vantor"), QStringLiteral("Vantor"), QStringLiteral("https://vantor.gg"), 22 },
        { QStringLiteral("ostel"), QStringLiteral("Ostel"), QStringLiteral("https://ostel.gg"), 20 },
        { QStringLiteral("tarvix"), QStringLiteral("Tarvix"), QStringLiteral("https://tarvix.gg"), 18 },
        { QStringLiteral("lumera"), QStringLiteral("Lumera"), QStringLiteral("https://lumera.gg"), 16 },
        { QStringLiteral("brasa"), QStringLiteral("Brasa Studio"), QStringLiteral("https://brasa.studio"), 24 },
        { QStringLiteral("kiro"), QStringLiteral("Kiro Play"), QStringLiteral("https://kiroplay.gg"), 14 },
        { QStringLiteral("nimbo"), QStringLiteral("Nimbo"), QStringLiteral("https://nimbo.gg"), 28 },
        { QStringLiteral("vela"), QStringLiteral("Vela Arcade"), QStringLiteral("https://vela-arcade.gg"), 32 },
    };
    return m;
}

QUrl RodapeMarcas::convite() { return QUrl(QStringLiteral("https://drevik.gg/i/drevik")); }

QString RodapeMarcas::lingua(const QString& idioma)
{
    // Cuts the tag at the first hyphen, then at the first underscore, and lowers the case: "pt-BR"
    // and "pt_PT" both give "pt". "es" and the empty tag end up as "en".
    const QString l = idioma.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    return l == QLatin1String("pt") || l == QLatin1String("ja") ? l : QStringLiteral("en");
}

QString RodapeMarcas::texto(const QString& idioma, const char* chave)
{
    const TextosRodape& t = textosDe(lingua(idioma));
    // Copied into a std::string so that == compares the characters; on two char pointers it would
    // compare addresses. A key outside the first four yields the "sobre" text.
    const std::string k(chave);
    const char* v = k == "titulo" ? t.titulo : k == "site" ? t.site
        : k == "entrar"                                    ? t.entrar
        : k == "erro"                                      ? t.erro
                                                           : t.sobre;
    return QString::fromUtf8(v);
}

QString RodapeMarcas::ativoLogo(const QString& id, const QColor& superficie)
{
    // A dark surface takes the white logo, a light one the coloured logo; a lightness of exactly
    // 0.5 counts as light.
    const bool escura = superficie.lightnessF() < 0.5;
    return QStringLiteral("assets/qv_marcas/%1-%2.webp").arg(id, escura ? QStringLiteral("branco") : QStringLiteral("cor"));
}

RodapeMarcas::RodapeMarcas(QString idioma, AbrirConvite aoAbrirConvite, QWidget* pai)
    : QWidget(pai)
    , aoAbrirConvite_(std::move(aoAbrirConvite))
{
    setObjectName(QStringLiteral("rodape-marcas"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 4);
    v->setSpacing(6);
    // The background comes from paintEvent, whose rounded corners a filled rectangle would cover.
    setAutoFillBackground(false);
    auto* titulo = new RotuloTarvix(texto(idioma, "titulo"), tituloEstilo(16));
    titulo->setAccessibleName(texto(idioma, "titulo"));
    v->addWidget(titulo);
    auto* logos = new QWidget;
    auto* fluxo = new LayoutFluxo(4, 4, Qt::AlignHCenter, logos);
    QPointer<QWidget> eu(this);
    for (const MarcaQv& m : marcas()) {
        const QString rotulo = texto(idioma, "site").replace(QStringLiteral("{marca}"), m.nome);
        // The logo variant is chosen once, from the surface colour at construction time.
        auto* b = new BotaoMarca(m, ativoLogo(m.id, paleta().superficie), rotulo);
        const QString erro = texto(idioma, "erro");
        // The returned task is dropped on purpose: a QCoro task starts at once and carries on
        // without its handle.
        b->definirAoTocar([eu, url = m.site, erro] { abrirSite(eu, url, erro); });
        fluxo->addWidget(b);
    }
    v->addWidget(logos);
    auto* conteudo = new QWidget;
    auto* linha = new QHBoxLayout(conteudo);
    // This stretch and the one after the label share the spare width, which keeps icon and text
    // centred together.
    linha->addStretch();
    linha->addWidget(new IconeTarvix(Gx::chat, 17, paleta().ciano));
    linha->addSpacing(6);
    linha->addWidget(new RotuloTarvix(texto(idioma, "entrar"), corpoEstilo(14, { .cor = paleta().ciano })));
    linha->addStretch();
    // A local copy lets the handler work without capturing `this`. With no callback given, the tap
    // does nothing.
    auto abrir = aoAbrirConvite_;
    auto* convite = new ToqueTarvix({ .filho = conteudo, .aoTocar = [abrir] {
                                         if (abrir)
                                             abrir(RodapeMarcas::convite());
                                     },
        .semantica = texto(idioma, "entrar"),
        .tamanhoMinimo = 48 });
    convite->setObjectName(QStringLiteral("rodape-convite-drevik"));
    v->addWidget(convite);
}

void RodapeMarcas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath p;
    p.addRoundedRect(QRectF(rect()), 8, 8);
    g.fillPath(p, paleta().superficie);
}
