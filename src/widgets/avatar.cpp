/*
 * Draws player portraits and lets a player's collection items replace their parts. AvatarTarvix
 * builds one portrait from a round picture (photo, else avatar art, else initial) and a frame,
 * wrapped in a RetratoPerfilAcervo. That wrapper asks the session of the binding found on an
 * ancestor widget for the player's items and swaps layers when the answer comes. Photos pass from
 * address check to download to worker decoding and end in a small shared cache. Loads are
 * coroutines that check a guarded pointer before touching their widget, and failures leave the
 * simpler drawing in place.
 */
#include "src/widgets/avatar.h"

#include "plataforma/endereco_seguro.h"
#include "plataforma/notificador.h"
#include "plataforma/tarefa_solta.h"
#include "src/conta_jogo/acervo_perfil.h"
#include "src/estado/documentos_widgets.h"
#include "src/estado/fotos_widgets.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/servicos/arte.h"
#include "src/servicos/limpeza_imagem.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QCache>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cmath>

namespace {

// A separate limit from the byte count, since a small compressed file can unpack to a huge
// picture: 4096 by 4096 at four bytes a pixel is already 64 MiB.
constexpr int ladoMaximoFoto = 4096;

// Photos carry no cookies: one account's cookie must never reach the next.
class PoteVazio : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

// Built on first use and shared by the photo downloads. The manager belongs to the thread that
// makes that first call, so later calls must come from the same one.
QNetworkAccessManager& redeFotos()
{
    static auto* m = [] {
        auto* r = new QNetworkAccessManager; // lives for the run
        r->setCookieJar(new PoteVazio(r));
        // A redirect comes back as its own 3xx status, which baixarFotoAvatar rejects. Following
        // it could carry the request's headers to another host.
        r->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return r;
    }();
    return *m;
}

// Decoded photos by address and width; dropped entries stay alive where they are shown.
QCache<QString, QImage>& cacheFotos()
{
    // Entries are inserted at the default cost of 1, so this keeps up to 48 pictures whatever
    // their size. The cache owns the pointers it is given.
    static QCache<QString, QImage> c(48);
    return c;
}

// Decodes `bytes` scaled to cover a `largura`-wide square; null when too large or not an image.
// A photo or avatar art, decoded on a worker by the reader of pictures from outside.
QCoro::Task<QImage> decodificar(QByteArray bytes, int largura)
{
    return limpezaImagem::lerAoFundo(std::move(bytes), { .lado = ladoMaximoFoto, .cobrir = largura });
}

// `img` cover-fitted into `r`.
void desenharCobrindo(QPainter& p, const QRectF& r, const QImage& img)
{
    // The longer side overflows: a 200 by 100 picture in a 40-wide square becomes 80 by 40 and
    // starts 20 pixels to the left. Cutting that off is the caller's clip.
    const QSizeF alvo = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(r.center() - QPointF(alvo.width() / 2, alvo.height() / 2), alvo), img);
}

QPointer<QWidget>& raizEscopo()
{
    static QPointer<QWidget> r;
    return r;
}

} // namespace

// Hashes the id so that a player keeps one colour without storing it. "ab" gives 97 * 31 + 98 =
// 3105, then the remainder by the palette's size picks the entry. An empty id takes the first.
// Unsigned wrap before the mask does not disturb the 31 bits kept.
QColor corDoJogador(const QString& id)
{
    quint32 h = 0;
    for (const QChar c : id)
        h = (h * 31u + c.unicode()) & 0x7FFFFFFFu;
    const auto& cores = coresLobby().jogadores;
    return QColor::fromRgba(cores[h % cores.size()]);
}

QString inicialDe(const QString& nome)
{
    const QString t = nome.trimmed();
    if (t.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane takes two UTF-16 units; reading just the first would
    // show a broken glyph instead of, say, an emoji.
    const char32_t c = t.at(0).isHighSurrogate() && t.size() > 1 ? QChar::surrogateToUcs4(t.at(0), t.at(1)) : t.at(0).unicode();
    return QString::fromUcs4(&c, 1).toUpper();
}

// The order decides when an id holds several of these words: "passe_umbra" is pink, not golden. An
// id with none of them, or an empty one, gets cyan.
QColor corAroReserva(const QString& moldura)
{
    if (moldura.contains(QLatin1String("umbra")))
        return paleta().rosa;
    for (const char* s : { "passe", "fundador", "astral" })
        if (moldura.contains(QLatin1String(s)))
            return coresLobby().aroDourado;
    if (moldura.contains(QLatin1String("top")) || moldura.contains(QLatin1String("convergente")))
        return coresLobby().aroRubi;
    return paleta().ciano;
}

// Turns a stored address into something that can be requested, or nothing. Paths starting with "/"
// are resolved by the API and bring its headers; full addresses get none, so the API's headers do
// not go to other hosts.
std::optional<FotoAvatar> fotoDoAvatar(const QString& valor, const Api* api)
{
    if (valor.isEmpty())
        return std::nullopt;
    if (valor.startsWith(QLatin1Char('/'))) {
        if (!api)
            return std::nullopt;
        auto foto = fotoDaApi(*api, valor);
        if (!foto)
            return std::nullopt;
        return FotoAvatar { std::move(foto->first), std::move(foto->second) };
    }
    const QUrl url(valor, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // Plain http is accepted for the local machine alone.
    const bool seguro = esquema == QLatin1String("https") || (esquema == QLatin1String("http") && enderecoSeguro::loopback(url.host()));
    // Addresses carrying a user name or password are refused, as are those without a host.
    if (!url.isValid() || !seguro || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return FotoAvatar { url, {} };
}

// Gives a null image on any failure instead of throwing for it, so callers have one case to
// handle. The photo is taken by value because the coroutine outlives its caller's expression.
QCoro::Task<QImage> baixarFotoAvatar(FotoAvatar foto, int largura, qint64 limiteBytes)
{
    // The width is part of the key since the stored picture is already scaled for it; a larger
    // avatar needs its own entry.
    const QString chave = foto.url.toString() + QLatin1Char('@') + QString::number(largura);
    if (const QImage* c = cacheFotos().object(chave))
        co_return *c;
    QNetworkRequest req(foto.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(20'000);
    for (const auto& [nome, valor] : foto.cabecalhos)
        req.setRawHeader(nome, valor);
    QNetworkReply* r = redeFotos().get(req);
    // Stops an oversized download early, by what has arrived or by the announced length. An
    // unknown length is reported as -1 and passes, leaving the received count to decide.
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r, limiteBytes](qint64 recebido, qint64 total) {
        if (recebido > limiteBytes || total > limiteBytes)
            r->abort();
    });
    co_await r;
    // The deletion is deferred, so the reply can still be read below.
    r->deleteLater();
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Redirects are not network errors under the manual policy, so the status has to be checked as
    // well.
    if (r->error() != QNetworkReply::NoError || status != 200)
        co_return QImage();
    const QByteArray bytes = r->readAll();
    // Checked again on the full body, because progress signals do not have to report the last
    // bytes.
    if (bytes.size() > limiteBytes)
        co_return QImage();
    QImage img = co_await decodificar(bytes, largura);
    // Failures are not stored, so the next request tries again. The cache gets its own QImage,
    // which shares the pixels with the one returned.
    if (!img.isNull())
        cacheFotos().insert(chave, new QImage(img));
    co_return img;
}

// ---- AvatarJogador ----

AvatarJogador::AvatarJogador(QString id, QString nome, std::optional<FotoAvatar> foto, QString avatar, double tamanho, QWidget* pai)
    : QWidget(pai)
    , inicial_(inicialDe(nome))
    , cor_(corDoJogador(id))
    , tamanho_(std::isfinite(tamanho) ? std::clamp(tamanho, 1.0, 1024.0) : 40.0)
{
    setAccessibleName(nome);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Pictures are decoded in physical pixels: 40 at a pixel ratio of 2 asks for 80.
    const int largura = int(std::lround(tamanho_ * std::max(1.0, devicePixelRatioF())));
    if (foto || !avatar.isEmpty())
        carregar(this, std::move(foto), std::move(avatar), largura);
}

// Follows the same precedence as paintEvent; change both together.
AvatarJogador::Camada AvatarJogador::camada() const
{
    return !foto_.isNull() ? Camada::foto : !avatar_.isNull() ? Camada::avatar
                                                              : Camada::letra;
}

QSize AvatarJogador::sizeHint() const { return QSize(int(tamanho_), int(tamanho_)); }

// Tries the photo and falls back to the avatar art. A photo that arrives ends the task, so the art
// is not read for nothing.
QCoro::Task<> AvatarJogador::carregar(QPointer<AvatarJogador> eu, std::optional<FotoAvatar> foto, QString avatar, int largura)
{
    if (foto) {
        QImage img = co_await baixarFotoAvatar(*foto, largura);
        // The widget may have been destroyed during the download.
        if (!eu)
            co_return;
        if (!img.isNull()) {
            eu->foto_ = std::move(img);
            eu->update();
            co_return;
        }
    }
    if (avatar.isEmpty() || !Arte::existe(avatar))
        co_return;
    try {
        QByteArray bytes = co_await leitorAtivos().loadBuffer(avatar);
        QImage img = co_await decodificar(std::move(bytes), largura);
        if (eu) {
            // A picture that could not be decoded is null here, which paintEvent treats as no art.
            eu->avatar_ = std::move(img);
            eu->update();
        }
    } catch (const std::exception&) {
        // The letter tile stays.
    }
}

void AvatarJogador::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(QPointF(0, 0), QSizeF(tamanho_, tamanho_));
    QPainterPath circulo;
    circulo.addEllipse(r);
    // Cuts the picture's overflow and the gradient's corners to the circle.
    p.setClipPath(circulo);
    const QImage& img = !foto_.isNull() ? foto_ : avatar_;
    if (!img.isNull()) {
        desenharCobrindo(p, r, img);
        return;
    }
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, cor_);
    // The far corner is the same colour at 65%: a red of 200 ends at 130.
    g.setColorAt(1, QColor(int(cor_.red() * 0.65), int(cor_.green() * 0.65), int(cor_.blue() * 0.65)));
    p.fillRect(r, g);
    EstiloTexto e = corpoEstilo(tamanho_ * 0.44);
    e.cor = Qt::white;
    e.peso = 800;
    e.altura = 1.0;
    pintarTexto(p, r, inicial_, e, { Qt::AlignCenter, 1 });
}

// ---- AvatarTarvix ----

// The frame layer: the frame art contained in the square, else the drawn outline.
class AvatarTarvix::Aro : public QWidget {
public:
    Aro(QString moldura, QWidget* pai)
        : QWidget(pai)
        , moldura_(std::move(moldura))
        , cor_(corAroReserva(moldura_))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // An id that is not valid gives an empty key, and the outline is drawn instead.
        const QString chave = AvatarTarvix::chaveColecao(moldura_);
        if (!chave.isEmpty() && Arte::existe(chave))
            ler(this, chave);
    }
    // Also true while the art is still loading.
    bool desenhado() const { return arte_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width(), h = height();
        if (!arte_.isNull()) {
            // The whole frame must be visible, so it is fitted inside: art of 100 by 200 in a
            // square of 50 becomes 25 by 50, starting at x = 12.5.
            const QSizeF alvo = QSizeF(arte_.size()).scaled(QSizeF(w, h), Qt::KeepAspectRatio);
            p.drawImage(QRectF(QPointF((w - alvo.width()) / 2, (h - alvo.height()) / 2), alvo), arte_);
            return;
        }
        const double c = 0.2 * w;
        const QPolygonF contorno({ QPointF(c, 1), QPointF(w - 1, 1), QPointF(w - 1, h - c), QPointF(w - c, h - 1), QPointF(1, h - 1), QPointF(1, c) });
        p.setPen(QPen(cor_, 0.05 * w));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(contorno);
    }

private:
    static QCoro::Task<> ler(QPointer<Aro> eu, QString chave)
    {
        try {
            QByteArray bytes = co_await leitorAtivos().loadBuffer(chave);
            QImage arte = co_await limpezaImagem::lerAoFundo(std::move(bytes), LimitesLeitura {});
            if (eu) {
                eu->arte_ = std::move(arte);
                eu->update();
            }
        } catch (const std::exception&) {
            // The drawn frame stays.
        }
    }
    QString moldura_;
    QColor cor_;
    QImage arte_;
};

AvatarTarvix::AvatarTarvix(const Json& jogador, double tamanho, QWidget* pai)
    : AvatarTarvix(
        [&] {
            const JogadorAvatar j = JogadorAvatar::ler(jogador);
            return DadosAvatar { .id = j.id, .nome = j.nome, .avatar = j.avatar, .moldura = j.moldura, .foto = j.foto, .tamanho = tamanho };
        }(),
        pai)
{
}

AvatarTarvix::AvatarTarvix(DadosAvatar dados, QWidget* pai)
    : QWidget(pai)
    , dados_(std::move(dados))
{
    // Must come before the clamp, which would let a NaN through to the integer conversion.
    if (!std::isfinite(dados_.tamanho))
        dados_.tamanho = 40;
    dados_.tamanho = std::clamp(dados_.tamanho, 1.0, 1024.0);
    setFixedSize(int(dados_.tamanho), int(dados_.tamanho));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(dados_.nome);
    // Without an API to resolve "/" paths, the photo waits for the scope's.
    if (dados_.api || !dados_.foto.startsWith(QLatin1Char('/')))
        montar();
}

QString AvatarTarvix::enderecoFoto(const Json& jogador) { return JogadorAvatar::enderecoFoto(jogador); }

// An empty key means no art, and the callers skip loading for it.
QString AvatarTarvix::chaveColecao(const QString& id)
{
    if (!idDeArteValido(id))
        return {};
    return Arte::raiz + QStringLiteral("/colecao/") + id + QStringLiteral(".png");
}

bool AvatarTarvix::aroDesenhado() const { return aro_ && aro_->desenhado(); }

QSize AvatarTarvix::sizeHint() const { return QSize(int(dados_.tamanho), int(dados_.tamanho)); }

// Builds the portrait once, from the constructor or on first show; later calls return at the top.
// On show the widget is in its tree, so the scope can be found through its parents.
void AvatarTarvix::montar()
{
    if (retrato_)
        return;
    const Api* api = dados_.api;
    // An API given with the data wins over the scope's.
    if (!api) {
        if (LigacaoAcervoPerfil* l = EscopoAcervoPerfil::de(this))
            api = &l->api();
    }
    const double s = dados_.tamanho;
    // 0.76 is what the 12% inset on both sides in RetratoPerfilAcervo::posicionar leaves: 76 of
    // 100. The two must change together.
    interno_ = new AvatarJogador(dados_.id, dados_.nome, fotoDoAvatar(dados_.foto, api), chaveColecao(dados_.avatar), 0.76 * s);
    aro_ = new Aro(dados_.moldura, nullptr);
    // Without the collection flag, or a binding that knows items, the portrait is the given views.
    retrato_ = new RetratoPerfilAcervo(dados_.usarAcervo ? dados_.id : QString(), interno_, aro_, this);
    retrato_->setGeometry(rect());
    // A child added to a parent already on screen stays hidden until shown.
    retrato_->show();
}

void AvatarTarvix::showEvent(QShowEvent*) { montar(); }

void AvatarTarvix::resizeEvent(QResizeEvent*)
{
    if (retrato_)
        retrato_->setGeometry(rect());
}

// ---- Collection scope and views ----

namespace {
const char* propLigacao = "tarvixAcervoLigacao";
const char* propVersao = "tarvixAcervoVersao";
} // namespace

// Hangs the binding on a root widget as a dynamic property for its descendants to find. The
// pointer is stored bare, so install another or null before the binding is destroyed.
void EscopoAcervoPerfil::instalar(QWidget* raiz, LigacaoAcervoPerfil* ligacao, int versao)
{
    if (!raiz)
        return;
    raiz->setProperty(propLigacao, QVariant::fromValue(static_cast<void*>(ligacao)));
    raiz->setProperty(propVersao, versao);
    raizEscopo() = raiz;
    // Sent after both properties are in place, because observers look them up at once.
    aviso().notificar();
}

// The nearest widget with the property wins, even if it holds null, so a null installed on a
// subtree hides an outer binding from it.
LigacaoAcervoPerfil* EscopoAcervoPerfil::de(const QWidget* contexto)
{
    for (const QWidget* w = contexto; w; w = w->parentWidget()) {
        const QVariant v = w->property(propLigacao);
        if (v.isValid())
            return static_cast<LigacaoAcervoPerfil*>(v.value<void*>());
    }
    return nullptr;
}

int EscopoAcervoPerfil::versao(const QWidget* contexto)
{
    for (const QWidget* w = contexto; w; w = w->parentWidget())
        if (const QVariant v = w->property(propVersao); v.isValid())
            return v.toInt();
    return 0;
}

Notificador& EscopoAcervoPerfil::aviso()
{
    static auto* n = new Notificador; // lives for the run
    return *n;
}

ConsultaPerfilAcervo::ConsultaPerfilAcervo(QString id, QWidget* pai)
    : QWidget(pai)
    , id_(std::move(id))
{
    // Hidden widgets skip the notice since showEvent asks for them later; off-screen portraits
    // cost no lookup.
    EscopoAcervoPerfil::aviso().observar(this, [this] {
        if (isVisible())
            consultar();
    });
}

ConsultaPerfilAcervo::~ConsultaPerfilAcervo() = default;

void ConsultaPerfilAcervo::showEvent(QShowEvent*) { consultar(); }

// Decides whether a new lookup is needed. The key pairs the binding with the session's version, so
// repeated shows under the same pair ask nothing. A failed lookup keeps its key and is not retried
// until one of the two changes.
void ConsultaPerfilAcervo::consultar()
{
    LigacaoAcervoPerfil* l = id_.isEmpty() ? nullptr : EscopoAcervoPerfil::de(this);
    if (!l || !l->sessao().jogadorId()) {
        // Clears just once, sparing a rebuild of the layers at each show without a session.
        if (chave_ || perfil_) {
            chave_.reset();
            definir(nullptr, nullptr);
        }
        return;
    }
    const Chave chave { l, l->sessao().versao() };
    if (chave_ == chave)
        return;
    const bool tinha = chave_.has_value();
    // Recorded before the request starts, so its answer can be matched against it even if it comes
    // at once.
    chave_ = chave;
    if (tinha && perfil_)
        definir(nullptr, nullptr); // an older answer is no longer this player's
    soltarTarefa(pedir(this, l, chave, id_));
}

QCoro::Task<> ConsultaPerfilAcervo::pedir(QPointer<ConsultaPerfilAcervo> eu, LigacaoAcervoPerfil* ligacao, Chave chave, QString id)
{
    std::shared_ptr<const PerfilAcervo> perfil;
    try {
        auto consulta = ligacao->sessao().perfil(id);
        if (std::optional<PerfilAcervo> p = co_await std::move(consulta))
            perfil = std::make_shared<const PerfilAcervo>(std::move(*p));
    } catch (const std::exception&) {
        // A failed lookup leaves the given views.
    }
    // Drops answers that were overtaken: one asked at version 3 that arrives after version 4 was
    // requested no longer matches.
    if (!eu || eu->chave_ != chave || eu->id_ != id)
        co_return;
    eu->definir(std::move(perfil), ligacao);
}

// Stores the profile before applying it, so the bare pointer handed to aplicar stays valid after
// the call, until the next change.
void ConsultaPerfilAcervo::definir(std::shared_ptr<const PerfilAcervo> perfil, LigacaoAcervoPerfil* ligacao)
{
    perfil_ = std::move(perfil);
    aplicar(perfil_.get(), ligacao);
}

namespace {
// A layer that draws and never takes a pointer or speaks to assistive technology.
void decorativa(QWidget* w)
{
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAccessibleName({});
    w->show();
}
} // namespace

// Takes over both given widgets. setParent hides a widget, hence the explicit show calls.
RetratoPerfilAcervo::RetratoPerfilAcervo(QString id, QWidget* avatar, QWidget* moldura, QWidget* pai)
    : ConsultaPerfilAcervo(std::move(id), pai)
    , avatar_(avatar)
    , moldura_(moldura)
{
    avatar_->setParent(this);
    moldura_->setParent(this);
    moldura_->setAttribute(Qt::WA_TransparentForMouseEvents);
    moldura_->raise();
    avatar_->show();
    moldura_->show();
}

RetratoPerfilAcervo::~RetratoPerfilAcervo() = default;

// Gives the drawn collection layer, or null while the given view stands in that place.
QWidget* RetratoPerfilAcervo::camada(TipoItemPerfil t) const
{
    switch (t) {
    case TipoItemPerfil::fundo:
        return fundo_;
    case TipoItemPerfil::avatar:
        return avatarItem_;
    case TipoItemPerfil::moldura:
        return molduraItem_;
    case TipoItemPerfil::efeito:
        return efeito_;
    }
    return nullptr;
}

void RetratoPerfilAcervo::soltarCamadas()
{
    // The given views are taken back before the drawn layers that hold them as fallbacks go.
    for (QWidget* dada : { static_cast<QWidget*>(avatar_), static_cast<QWidget*>(moldura_) })
        if (dada) {
            // A drawn layer may have adopted this view, and deleting that layer would delete the
            // view with it.
            dada->setParent(this);
            dada->show();
        }
    for (QPointer<QWidget>* c : { &fundo_, &avatarItem_, &molduraItem_, &efeito_ }) {
        delete c->data();
        *c = nullptr;
    }
}

// Starts from the given views each time and then lays the profile's items over them, so a null
// profile simply restores the plain portrait.
void RetratoPerfilAcervo::aplicar(const PerfilAcervo* perfil, LigacaoAcervoPerfil* ligacao)
{
    soltarCamadas();
    if (perfil && ligacao) {
        // Returns the drawn layer, or null if the player has no such item or the renderer handed
        // back the widget it was given. In that last case a blank made just for the call is
        // deleted, while a given view is kept.
        const auto desenhar = [&](TipoItemPerfil t, QWidget* reserva) -> QWidget* {
            const std::optional<ItemPerfilAcervo> item = perfil->item(t);
            if (!item)
                return nullptr;
            QWidget* dada = reserva ? reserva : new QWidget;
            QWidget* r = ligacao->renderizar(*item, dada, this);
            if (r != dada)
                return r;
            if (!reserva)
                delete dada;
            return nullptr;
        };
        fundo_ = desenhar(TipoItemPerfil::fundo, nullptr);
        avatarItem_ = desenhar(TipoItemPerfil::avatar, avatar_);
        molduraItem_ = desenhar(TipoItemPerfil::moldura, moldura_);
        efeito_ = desenhar(TipoItemPerfil::efeito, nullptr);
    }
    // Bottom to top: background, avatar, frame, effect.
    for (QWidget* w : { static_cast<QWidget*>(fundo_), avatarItem_ ? static_cast<QWidget*>(avatarItem_) : static_cast<QWidget*>(avatar_),
             molduraItem_ ? static_cast<QWidget*>(molduraItem_) : static_cast<QWidget*>(moldura_), static_cast<QWidget*>(efeito_) })
        if (w)
            w->raise();
    // The avatar item is left out: it is the content of the portrait, so its accessible name is
    // not cleared.
    for (QWidget* w : { static_cast<QWidget*>(fundo_), static_cast<QWidget*>(molduraItem_), static_cast<QWidget*>(efeito_) })
        if (w)
            decorativa(w);
    if (avatarItem_)
        avatarItem_->show();
    // New layers come without a useful geometry, so they are placed here rather than at the next
    // resize.
    posicionar();
}

void RetratoPerfilAcervo::posicionar()
{
    // The avatar inset by 12% on every side, the other layers over the whole box.
    const double s = std::min(width(), height());
    // In a box of 100 by 80 the side is 80 and the square starts at x = 10; the inset is 9.6,
    // leaving about 61 for the avatar.
    const double m = 0.12 * s;
    const QRect caixa(int((width() - s) / 2), int((height() - s) / 2), int(s), int(s));
    const QRect dentro = QRectF(caixa.x() + m, caixa.y() + m, s - 2 * m, s - 2 * m).toRect();
    // A view adopted by a drawn layer has another parent, and its geometry is that layer's
    // business.
    for (QWidget* w : { static_cast<QWidget*>(avatar_), static_cast<QWidget*>(avatarItem_) })
        if (w && w->parentWidget() == this)
            w->setGeometry(dentro);
    for (QWidget* w : { static_cast<QWidget*>(moldura_), static_cast<QWidget*>(molduraItem_), static_cast<QWidget*>(fundo_), static_cast<QWidget*>(efeito_) })
        if (w && w->parentWidget() == this)
            w->setGeometry(caixa);
}

void RetratoPerfilAcervo::resizeEvent(QResizeEvent*) { posicionar(); }

namespace {
// The dark veil between a collection background and the content over it.
class VeuFundoAcervo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), comAlfa255(coresLobby().veuAvatar, 0xB8)); }
};
} // namespace

// Adopts the content, which stays on top whether or not a background is found.
FundoPerfilAcervo::FundoPerfilAcervo(QString id, QWidget* conteudo, QWidget* pai)
    : ConsultaPerfilAcervo(std::move(id), pai)
    , conteudo_(conteudo)
{
    conteudo_->setParent(this);
    conteudo_->show();
}

FundoPerfilAcervo::~FundoPerfilAcervo() = default;

// Replaces the background and its veil together; without an item, or when the renderer returns the
// blank it was given, neither exists and the content stands alone.
void FundoPerfilAcervo::aplicar(const PerfilAcervo* perfil, LigacaoAcervoPerfil* ligacao)
{
    delete fundo_.data();
    delete veu_.data();
    const std::optional<ItemPerfilAcervo> item = perfil && ligacao ? perfil->item(TipoItemPerfil::fundo) : std::nullopt;
    if (item) {
        auto* vazio = new QWidget;
        QWidget* r = ligacao->renderizar(*item, vazio, this);
        if (r != vazio) {
            fundo_ = r;
            decorativa(fundo_);
            veu_ = new VeuFundoAcervo(this);
            decorativa(veu_);
            // The background goes to the bottom first, then the veil directly under the content,
            // giving background, veil, content.
            fundo_->lower();
            veu_->stackUnder(conteudo_);
        } else {
            delete vazio;
        }
    }
    // The handler does not read its event, so null is enough to place the new layers.
    resizeEvent(nullptr);
}

void FundoPerfilAcervo::resizeEvent(QResizeEvent*)
{
    for (QWidget* w : { static_cast<QWidget*>(fundo_), static_cast<QWidget*>(veu_), conteudo_ })
        if (w)
            w->setGeometry(rect());
}
