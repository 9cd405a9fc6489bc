/*
 * Carries one opening of the support assistant from the call to its cleanup. ZyrTarvix::abrir
 * fixes who is playing in a ZyrSessao, loads the texts, gets a capability when the player is a
 * guest, and hands a ZyrApi to abrirFolha, which shows the chat as a modal sheet and waits for it
 * to close. The opening flags, the pending capability load and the network client are
 * function-local statics used without a lock, so all of this must run on one thread. The player
 * may change during a wait, so the session is checked again before the sheet is built.
 */
#include "src/suporte/zyr.h"

#include "plataforma/conclusao.h"
#include "plataforma/leitura_segura.h"
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/estado/estado.h"
#include "src/rede/ajustes_build.h"
#include "src/rede/api.h"
#include "src/rede/config.h"
#include "src/rede/troca_http.h"
#include "src/suporte/zyr_chat.h"
#include "src/suporte/zyr_idiomas.h"
#include "src/suporte/zyr_midia.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

#include <openssl/rand.h>


Q_LOGGING_CATEGORY(lcZyr, "tarvix.zyr")

namespace {

// Set for the whole of abrir up to its cleanup; a second call meanwhile returns without doing
// anything.
bool& entradaAberta()
{
    static bool a = false;
    return a;
}
bool& folhaAberta()
{
    static bool a = false;
    return a;
}

// Shared by the language packs and the report client. It is never deleted, so the reference holds
// to the end of the run; the manager owns the cookie jar set here.
QNetworkAccessManager& clienteZyr()
{
    static QNetworkAccessManager* c = [] {
        auto* n = new QNetworkAccessManager;
        n->setCookieJar(new trocaHttp::SemCookies(n));
        return n;
    }();
    return *c;
}

// A load's outcome: the capability, or the failure code every caller of that load gets.
struct CargaCapacidade {
    std::optional<QString> valor;
    // The default makes an untouched CargaCapacidade a failure, which carregar relies on when the
    // load throws.
    QString falha = QStringLiteral("erro");
};

// Holds a value only while a load is running; carregar fills and empties it.
std::optional<Conclusao<CargaCapacidade>>& cargaCapacidade()
{
    static std::optional<Conclusao<CargaCapacidade>> c;
    return c;
}

// 32 random bytes give 44 Base64 characters, the last one "=" padding; without it 43 remain, the
// length formaValida expects.
QString novaCapacidade()
{
    unsigned char b[32];
    if (RAND_bytes(b, sizeof b) != 1)
        qFatal("secure random source failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), sizeof b)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<CargaCapacidade> lerCapacidade()
{
    const QString chave = QString::fromLatin1(ZyrCapacidade::chave);
    // No answer within the keychain's time limit counts as a failed read, never as absent.
    auto leitura = armazenamentoSeguro::consultar(chave);
    const armazenamentoSeguro::Leitura l = co_await std::move(leitura);
    // A failed read is not an absent item: making one now would orphan the stored one.
    if (l.falhou) {
        if (l.semResposta)
            qCInfo(lcZyr) << "the keychain did not answer in time: no guest capability";
        co_return CargaCapacidade {};
    }
    if (l.valor && ZyrCapacidade::formaValida(*l.valor))
        co_return CargaCapacidade { *l.valor };
    // A stored value of another form stays where it is: replacing it would cut the guest off
    // from the reports made with it.
    if (l.valor)
        co_return CargaCapacidade { std::nullopt, QStringLiteral("capacidade_invalida") };
    const QString nova = novaCapacidade();
    // The new capability is handed out only once it is stored. Otherwise reports could be made
    // with a value that the next run cannot read back.
    auto gravacao = armazenamentoSeguro::gravar(chave, nova);
    if (!co_await std::move(gravacao))
        co_return CargaCapacidade {};
    co_return CargaCapacidade { nova };
}

} // namespace

bool ZyrCapacidade::formaValida(const QString& v)
{
    static const QRegularExpression re(QStringLiteral("^(?:[a-f0-9]{64}|[A-Za-z0-9_-]{43})$"));
    return re.match(v).hasMatch();
}

QCoro::Task<QString> ZyrCapacidade::carregar()
{
    auto& pendente = cargaCapacidade();
    CargaCapacidade r;
    if (pendente) {
        // Copied, because the caller doing the load empties the slot before it completes the
        // result.
        const auto c = *pendente;
        r = co_await c;
    } else {
        Conclusao<CargaCapacidade> c;
        // Filled before the load starts, so a call that arrives while the keychain is being read
        // joins this load instead of making a second capability.
        pendente = c;
        auto t = lerCapacidade();
        try {
            r = co_await std::move(t);
        } catch (...) {
        }
        // Emptied before completing, so a caller woken by concluir that loads again starts a new
        // read rather than joining a finished one.
        pendente.reset();
        c.concluir(r);
    }
    if (!r.valor)
        throw ZyrFalha(r.falha);
    co_return *r.valor;
}

QRect ZyrRelatos::lugarDaFolha(const QRect& area)
{
    // QRect::right() is left + width - 1, hence the + 1 below. An area 1000 wide from x = 0 gives
    // 999 - 420 + 1 = 580, so the sheet covers 580 to 999; one 500 wide gives x = 0 and the full
    // width.
    const int w = area.width() >= 600 ? 420 : area.width();
    return QRect(area.right() - w + 1, area.top(), w, area.height());
}

ZyrIdiomas& ZyrTarvix::idiomas()
{
    // Built at the first call and kept for the run, so the key and address are read just once.
    static ZyrIdiomas* i = new ZyrIdiomas(QString::fromUtf8(ajustesBuild::chavePublicaZyr()), QUrl(Config::origemZyr()), &clienteZyr());
    return *i;
}

namespace {

struct Abertura {
    std::shared_ptr<ZyrApi> api;
    ZyrAmbiente ambiente;
    bool historico = false;
};

// The sheet over the app, with the chat; completes once it has closed.
QCoro::Task<> abrirFolha(QPointer<QWidget> tela, Abertura a, QPointer<ZyrSessao> sessao)
{
    if (folhaAberta())
        co_return;
    if (!sessao || !sessao->valida())
        throw ZyrFalha(QStringLiteral("conta_alterada"));
    folhaAberta() = true;
    // Clears the flag on every way out, whether by return or by exception.
    const auto fim = qScopeGuard([] { folhaAberta() = false; });
    // Taken before the sheet is pushed, so the chat is not in the picture.
    std::optional<QImage> captura = ZyrCaptura::capturar();
    if (!tela)
        co_return;
    // A vanished screen ends the opening quietly, while a changed player throws, and abrir decides
    // whether to show it.
    if (!sessao || !sessao->valida())
        throw ZyrFalha(QStringLiteral("conta_alterada"));
    Navegador* nav = navegadorRaiz(tela);
    if (!nav)
        co_return;
    const QString lingua = a.ambiente.idioma;
    auto texto = [lingua](const QString& k) { return ZyrTextos(lingua, [lingua](const QString& c) -> std::optional<QString> { return ZyrTarvix::idiomas().texto(c, lingua); }).t(k); };
    auto escolher = [lingua, sessao](QWidget* ctx) { return ZyrMidia::escolher(ctx, lingua, sessao, &ZyrMidia::painelDoSistema); };
    auto* chat = new ZyrChat(a.api, a.ambiente, escolher, std::move(captura), texto, a.historico);
    auto* rota = new Rota(QStringLiteral("zyr"), chat, Rota::Tipo::Modal);
    // 255 * 0.38 is 96.9, which rounds to an alpha of 97.
    rota->corBarreira = QColor(0, 0, 0, int(std::round(255 * 0.38)));
    rota->dispensavel = true;
    rota->posicionar = [](const QRect& area, QWidget*) { return ZyrRelatos::lugarDaFolha(area); };
    chat->setAccessibleDescription(ZyrTextos(lingua).t(QStringLiteral("fechar")));
    nav->empilhar(rota);
    // The sheet slides in from one full width to the right of its place.
    if (!animacoesDesligadas()) {
        // Read after the push, when the route has been given its place; the slide ends here.
        const int xFinal = chat->x();
        auto* a = new Animacao(chat, std::chrono::milliseconds(180));
        QPointer<QWidget> c(chat);
        // The offset is (1 - v) cubed times the width: at 420 wide, v = 0 gives 420, v = 0.5 gives
        // 53 and v = 1 gives 0. The QPointer covers a chat destroyed before the animation ends.
        a->aoMudar = [c, xFinal](double v) {
            const double resta = std::pow(1.0 - v, 3.0);
            if (c)
                c->move(xFinal + int(std::round(resta * c->width())), c->y());
        };
        a->definirValor(0);
        a->avancar();
    }
    auto espera = rota->aguardar();
    co_await std::move(espera);
}

} // namespace

QCoro::Task<> ZyrTarvix::abrir(QWidget* contexto, Jogo& jogo, bool historico)
{
    if (entradaAberta())
        co_return;
    entradaAberta() = true;
    QPointer<QWidget> tela(contexto);
    Api& api = jogo.api();
    const QString lingua = jogo.lingua();
    const std::optional<QString> token = api.token();
    const qint64 geracao = api.geracao();
    const std::string id = jogo.perfil().id.toStdString();
    const bool convidado = jogo.perfil().convidado;
    QPointer<Jogo> j(&jogo);
    QPointer<Api> apiP(&api);
    // Compares the present player with the values copied above, before the first wait. The
    // pointers are tested first, so a destroyed game or API counts as a change and is not
    // dereferenced.
    auto atual = [j, apiP, token, geracao, id, convidado] {
        return j && apiP && apiP->geracao() == geracao && apiP->token() == token && j->perfil().id.toStdString() == id
            && j->perfil().convidado == convidado;
    };
    // Has no parent, so it must be deleted at the end of this method.
    auto* sessao = new ZyrSessao(atual, { &jogo, &api.sinalGeracao() });
    QPointer<ZyrSessao> guarda(sessao);

    // Declared outside the try, so a download already started is still awaited when a later step
    // fails.
    std::optional<QCoro::Task<>> baixando;
    try {
        auto cache = idiomas().carregarCache(lingua);
        co_await std::move(cache);
        // Started but not awaited here, so the sheet opens with the cached texts without waiting
        // for the download.
        baixando = idiomas().atualizar(lingua);
        std::optional<QString> capacidade;
        if (convidado || !token) {
            auto c = ZyrCapacidade::carregar();
            capacidade = co_await std::move(c);
            if (!ZyrCapacidade::formaValida(*capacidade))
                throw ZyrFalha(QStringLiteral("erro"));
        }
        // The cache and keychain waits may have outlasted the screen or the player; then the
        // opening ends with no notice.
        if (tela && guarda && guarda->valida()) {
            // Left empty for a guest, which makes ZyrApi use the capability instead of a token.
            std::optional<ZyrConta> conta;
            if (!convidado && token) {
                ZyrConta z;
                z.base = QUrl(api.base());
                z.token = *token;
                z.atual = atual;
                const auto h = [](const char* n, const QString& v) { return qMakePair(QByteArray(n), v.toUtf8()); };
                z.fixos = { h("x-device-id", api.dispositivo()), h("x-session-protocol", QStringLiteral("1")), h("x-lingua", lingua),
                    h("x-app-versao", api.versaoApp()), h("x-canal", QStringLiteral("desktop")), h("x-device-platform", QStringLiteral("macos")) };
                conta = std::move(z);
            }
            jogo.momentoRuim();
            Abertura a;
            a.api = std::make_shared<ZyrApi>(&clienteZyr(), std::move(conta), sessao, capacidade, QUrl(Config::origemZyr()));
            a.ambiente = ZyrAmbiente { api.versaoApp(), QStringLiteral("macOS"), QStringLiteral("macOS"), lingua };
            a.historico = historico;
            auto folha = abrirFolha(tela, std::move(a), guarda);
            co_await std::move(folha);
        }
    } catch (...) {
        // A failure caused by a change of player leaves the session invalid, so it shows nothing
        // to the new player.
        if (tela && guarda && guarda->valida())
            toast(tela, idiomas().texto(QStringLiteral("erro"), lingua), true);
    }
    if (guarda) {
        guarda->dispose();
        // Later uses of the ZyrApi find its session pointer null and fail with "conta_alterada".
        guarda->deleteLater();
    }
    // Cleared before waiting for the download, so a slow one does not block the next opening.
    entradaAberta() = false;
    if (baixando)
        co_await std::move(*baixando);
}
