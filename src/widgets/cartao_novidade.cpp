/*
 * Builds the release-notes card and the modal notice that stacks several of them in one scrolling
 * list. A card sets a picture above a column holding the version line, title, phrase and bulleted
 * points, with the texts taken from the entry in the requested language. The picture starts as
 * built-in art; if the entry's address passes the origin check, a download that nobody awaits
 * replaces it later, so that step must cope with the widget having gone. Heights that depend on
 * the card or its window are set on resize and show, not in the constructor.
 */
#include "src/widgets/cartao_novidade.h"

#include "plataforma/endereco_seguro.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/config.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/avatar.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using estadoApoio::soltar;

namespace {
constexpr qint64 limiteImagemNovidade = 5 * 1024 * 1024;
// Read from the palette once, during static initialisation: paleta() must already work at that
// point, and a later palette change would not reach this colour.
const QColor fundoEscuroNovidade = paleta().campo;

// The dark box under the key art while that file is missing.
class CaixaNovidade : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), fundoEscuroNovidade); }
};

// A gold square turned by 0.785 rad, the bullet of a point.
class LosangoNovidade : public QWidget {
public:
    // The point's text is 13 with a line factor of 1.3, about 16.9, so a top-aligned box 17 high
    // keeps the bullet centred on the first line when the text wraps.
    LosangoNovidade() { setFixedSize(9, 17); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, 8.5);
        p.rotate(0.785 * 180 / M_PI);
        p.fillRect(QRectF(-3, -3, 6, 6), paleta().ouro);
    }
};

RotuloTarvix* rotuloNovidade(const QString& texto, const EstiloTexto& estilo, const char* nome)
{
    auto* r = new RotuloTarvix(texto, estilo, { Qt::AlignLeft | Qt::AlignTop });
    r->setObjectName(QLatin1String(nome));
    return r;
}
} // namespace

std::optional<QUrl> enderecoImagemNovidade(const QString& imagem, const QString& base)
{
    const auto origem = enderecoSeguro::aceitar(base);
    // A path of at most one character means `base` is a bare origin, with or without its final
    // slash. A base with a real path is refused, as is an image address that merely shares the
    // first letters of the host, because "/" must follow the prefix.
    if (!origem || origem->path().length() > 1 || !imagem.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    // The prefix alone is text: the parsed address must still name the site's own origin.
    const QUrl u(imagem, QUrl::StrictMode);
    // An absent port reads as -1 in QUrl, so an address that spells out the default port does not
    // match a base that omits it. Any user name or password in the address also rejects it.
    if (!u.isValid() || !u.userInfo().isEmpty() || u.scheme() != origem->scheme()
        || u.host().compare(origem->host(), Qt::CaseInsensitive) != 0 || u.port() != origem->port())
        return std::nullopt;
    return u;
}

// ---- ImagemNovidade

ImagemNovidade::ImagemNovidade(const QString& imagem, QWidget* pai)
    : QWidget(pai)
    , arteChave_(new ImagemArte(Arte::raiz + QStringLiteral("/telas/key_art.webp"), new CaixaNovidade, AjusteImagem::cobrir))
{
    setObjectName(QStringLiteral("novidade-imagem"));
    arteChave_->setParent(this);
    arteChave_->setObjectName(QStringLiteral("novidade-arte-chave"));
    // The task is not awaited here; the constructor returns with the key art in place, and a
    // refused address simply leaves it there.
    if (const auto url = enderecoImagemNovidade(imagem, Config::baseSite()))
        soltar(baixar(this, *url));
}

// Static and given a QPointer because the widget may be destroyed while the download is suspended.
// After the await, `eu` has to be tested before any member is touched; a failed or undecodable
// picture arrives as a null image and changes nothing.
QCoro::Task<> ImagemNovidade::baixar(QPointer<ImagemNovidade> eu, QUrl url)
{
    // No redirects and a bounded body; the picture carries no session headers.
    FotoAvatar foto { url, {} };
    const QImage img = co_await baixarFotoAvatar(std::move(foto), 1280, limiteImagemNovidade);
    if (!eu || img.isNull())
        co_return;
    eu->rede_ = QPixmap::fromImage(img);
    // The key art is a child covering the whole widget, so it would hide the pixmap painted by its
    // parent if it stayed visible.
    eu->arteChave_->hide();
    eu->update();
}

void ImagemNovidade::resizeEvent(QResizeEvent*) { arteChave_->setGeometry(rect()); }

void ImagemNovidade::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), fundoEscuroNovidade);
    if (rede_.isNull())
        return;
    // Fits the whole picture inside and centres it: a 400x400 picture in a 320x180 widget becomes
    // 180x180 at x = 70, with the dark fill on both sides.
    const QSize s = rede_.size().scaled(size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), rede_);
}

// ---- CartaoNovidade

CartaoNovidade::CartaoNovidade(const EntradaNovidade& entrada, const QString& lingua, bool compacto, QWidget* pai)
    : QWidget(pai)
    , imagem_(new ImagemNovidade(entrada.imagem))
    , compacto_(compacto)
{
    setObjectName(QStringLiteral("cartao-novidade"));
    const TextosNovidade t = entrada.em(lingua);

    auto* coluna = new QWidget;
    coluna->setAttribute(Qt::WA_TranslucentBackground);
    auto* cl = new QVBoxLayout(coluna);
    const int m = compacto ? 10 : 12;
    cl->setContentsMargins(m, m, m, m);
    cl->setSpacing(0);
    QString linha = entrada.versao;
    // The separator is added together with the date, so an entry without one shows its version
    // with no dangling dot.
    if (!entrada.data.isEmpty())
        linha += QStringLiteral(" · ") + entrada.data;
    cl->addWidget(rotuloNovidade(linha, corpoEstilo(12, { .cor = paleta().apagado }), "novidade-versao"));
    cl->addWidget(rotuloNovidade(t.titulo, tituloEstilo(19, { .cor = paleta().ciano }), "novidade-titulo"));
    cl->addSpacing(2);
    cl->addWidget(rotuloNovidade(t.frase, corpoEstilo(13.5, { .peso = 700 }), "novidade-frase"));
    cl->addSpacing(6);
    for (const QString& item : t.itens) {
        auto* ponto = new QWidget;
        ponto->setObjectName(QStringLiteral("novidade-ponto"));
        auto* pl = new QHBoxLayout(ponto);
        pl->setContentsMargins(0, 0, 0, 3);
        pl->setSpacing(8);
        pl->addWidget(new LosangoNovidade, 0, Qt::AlignTop);
        pl->addWidget(rotuloNovidade(item, corpoEstilo(13, { .altura = 1.3, .peso = 500 }), "novidade-ponto-texto"), 1);
        cl->addWidget(ponto);
    }
    cl->addStretch(1);

    auto* conteudo = new QWidget;
    conteudo->setAttribute(Qt::WA_TranslucentBackground);
    auto* vl = new QVBoxLayout(conteudo);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(imagem_);
    vl->addWidget(coluna, 1);

    QWidget* dentro = conteudo;
    // Compact cards get no scroll area of their own, since the notice already places them inside
    // one. The full card scrolls its picture and text together.
    if (!compacto) {
        auto* rolagem = new AreaRolavel(conteudo);
        rolagem->setObjectName(QStringLiteral("novidade-rolagem"));
        dentro = rolagem;
    }
    auto* painel = new PainelTarvix(dentro, {});
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(painel);
}

void CartaoNovidade::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ajustar();
}

void CartaoNovidade::showEvent(QShowEvent* e)
{
    // The compact height comes from window(), which may differ from the one seen at an earlier
    // resize, so it is worked out again on show.
    QWidget::showEvent(e);
    ajustar();
}

void CartaoNovidade::ajustar()
{
    // A window 600 high gives 144; one 800 high would give 192 and is held at 180. The full card
    // uses 16:9 of its own width instead, so 320 wide gives 180.
    if (compacto_) {
        // A share of the screen's height, kept readable on short screens and small on tall ones.
        imagem_->setFixedHeight(std::clamp(int(std::lround(window()->height() * 0.24)), 72, 180));
    } else {
        imagem_->setFixedHeight(int(std::lround(width() * 9.0 / 16.0)));
    }
    // The mask cuts child widgets as well as the background to the chamfered outline. Its region
    // is in fixed pixels and has to be rebuilt whenever the size changes.
    setMask(QRegion(RecorteChanfro { 0.03 }.caminho(QSizeF(size())).toFillPolygon().toPolygon()));
}

// ---- The notice

QCoro::Task<> mostrarAvisoNovidades(QWidget* contexto, std::vector<EntradaNovidade> entradas)
{
    const Textos tx = Textos::de(contexto);
    // Named before the await: a temporary with captures inside a co_await is not safe here.
    std::function<QWidget*()> construir = [tx, entradas] {
            auto* col = new QWidget;
            col->setObjectName(QStringLiteral("aviso-novidades"));
            auto* l = new QVBoxLayout(col);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("o_que_ha_de_novo")), new IconeTarvix(Gx::novidades, 24, paleta().ouro)));
            auto* lista = new QWidget;
            lista->setAttribute(Qt::WA_TranslucentBackground);
            auto* ll = new QVBoxLayout(lista);
            ll->setContentsMargins(0, 0, 0, 0);
            ll->setSpacing(8);
            for (const EntradaNovidade& e : entradas)
                ll->addWidget(new CartaoNovidade(e, tx.lingua, true));
            auto* rolagem = new AreaRolavel(lista);
            rolagem->setObjectName(QStringLiteral("aviso-novidades-lista"));
            l->addWidget(rolagem, 1);
            l->addSpacing(8);
            auto* oba = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("oba")), .variante = VarianteBotao::ouro });
            oba->setObjectName(QStringLiteral("novidades-continuar"));
            // The callback holds a guarded pointer, so a call that comes after the button is
            // destroyed does nothing.
            QPointer<BotaoTarvix> b(oba);
            oba->definirAoTocar([b] {
                if (b)
                    fecharRota(b);
            });
            l->addWidget(oba, 0, Qt::AlignRight);
            return col;
        };
    co_await abrirPainel(contexto, std::move(construir), { .fechavel = true, .largura = 620 });
}

#include "moc_cartao_novidade.cpp"
