#include "src/chat_slim/tarvix/chat_social.h"

#include "plataforma/tarefa_solta.h"
#include "src/chat_slim/acoes_chat.h"
#include "src/chat_slim/painel_chat.h"
#include "src/chat_slim/tema_chat.h"
#include "src/estado/amigos.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"
#include "src/telas/social/perfil_publico.h"
#include "src/widgets/avatar.h"
#include "src/widgets/documentos.h"
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/tema/tema.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

namespace {

// A background task's failure that nothing else reports is shown as the generic error.
QCoro::Task<> comErroGenerico(QPointer<QWidget> contexto, QCoro::Task<> t)
{
    try {
        co_await std::move(t);
    } catch (...) {
        if (contexto)
            toast(contexto, Textos::de(contexto).erro(QStringLiteral("generico")), true);
    }
}

} // namespace

// ---- The source ----

FonteChatTarvix::FonteChatTarvix(Jogo& jogo, QObject* pai)
    : QObject(pai)
    , jogo_(jogo)
    , servico_(jogo.api())
    , lido_(new LidoDoChat(nullptr, QStringLiteral("chat_slim_lido_v1"), this))
{
    lido_->observar(this, [this] { aoMudarLido(); });
}

FonteChatTarvix::~FonteChatTarvix() { descartar(); }

void FonteChatTarvix::descartar()
{
    if (descartada_)
        return;
    descartada_ = true;
    lido_->disconnect(this);
    delete lido_;
    lido_ = nullptr;
    for (auto& [canal, contador] : contadores_)
        delete contador;
    contadores_.clear();
}

ErroChatSlim FonteChatTarvix::erroDe(const ApiErro& e) const
{
    const Json& t = json::em(e.corpo, "texto");
    return ErroChatSlim(e.codigo, t.is_string() ? qs(t.get<std::string>()) : Textos(jogo_.lingua()).erro(e.codigo));
}

template <class T>
QCoro::Task<T> FonteChatTarvix::pedir(QCoro::Task<T> t)
{
    QPointer<FonteChatTarvix> eu(this);
    std::optional<ApiErro> erro;
    try {
        T r = co_await std::move(t);
        co_return r;
    } catch (const ApiErro& e) {
        erro = e;
    }
    // A source gone meanwhile has no texts to read: the reply is dropped by the caller anyway.
    if (!eu)
        throw *erro;
    throw erroDe(*erro);
}

QCoro::Task<> FonteChatTarvix::atualizar()
{
    if (descartada_ || jogo_.perfil().convidado || jogo_.proprio().socialBloqueado || !jogo_.logado())
        co_return;
    QPointer<FonteChatTarvix> eu(this);
    auto t = pedir(servico_.canais());
    std::vector<CanalChatSocial> canais = co_await std::move(t);
    if (!eu || descartada_)
        co_return;
    canais_ = std::move(canais);
    for (auto& [id, c] : contadores_)
        c->definir(0);
    for (const CanalChatSocial& c : canais_)
        contador(c.id).definir(c.naoLidas);
}

QCoro::Task<std::vector<FalaChat>> FonteChatTarvix::buscar(QString canal, qint64 depois)
{
    QPointer<FonteChatTarvix> eu(this);
    auto t = pedir(servico_.falas(canal, depois));
    const std::vector<Json> mapas = co_await std::move(t);
    if (!eu || descartada_)
        co_return std::vector<FalaChat> {};
    std::vector<FalaChat> falas;
    for (const Json& m : mapas) {
        const Json& autor = json::em(m, "autor");
        if (autor.is_object())
            autores_[chatSocial::textoDoId(json::em(autor, "id"))] = JogadorAvatar::ler(autor);
        auto f = FalaChat::doJson(m, canal);
        if (f && !bloqueados_.contains(f->autor.id))
            falas.push_back(std::move(*f));
    }
    auto a = atualizar();
    co_await std::move(a);
    if (!eu)
        co_return std::vector<FalaChat> {};
    std::erase_if(falas, [this](const FalaChat& f) { return bloqueados_.contains(f.autor.id); });
    co_return falas;
}

QCoro::Task<FalaChat> FonteChatTarvix::enviar(QString canal, QString texto)
{
    auto t = pedir(servico_.enviar(canal, texto));
    const std::optional<Json> fala = co_await std::move(t);
    std::optional<FalaChat> f = fala ? FalaChat::doJson(*fala, canal) : std::nullopt;
    if (!f)
        throw std::runtime_error("chat: reply without a message");
    co_return *f;
}

std::optional<QString> FonteChatTarvix::meuId() const
{
    if (!jogo_.logado())
        return std::nullopt;
    return jogo_.perfil().id;
}

Observavel<int>& FonteChatTarvix::contador(const QString& canal)
{
    auto it = contadores_.find(canal);
    if (it == contadores_.end())
        it = contadores_.emplace(canal, new Observavel<int>(0, this)).first;
    return *it->second;
}

int FonteChatTarvix::naoLidas() const
{
    int n = 0;
    for (const auto& [id, c] : contadores_)
        n += c->valor();
    return n;
}

void FonteChatTarvix::aoMudarLido()
{
    if (descartada_)
        return;
    for (const CanalChatSocial& c : canais_) {
        const QString id = c.id;
        const qint64 visto = lido_->vistoAte(id);
        if (lidoEnviado_[id] >= visto)
            continue;
        lidoEnviado_[id] = visto;
        contador(id).definir(0);
        soltarTarefa(servico_.marcarLido(id, visto));
    }
}

QCoro::Task<> FonteChatTarvix::marcarLidos()
{
    QPointer<FonteChatTarvix> eu(this);
    const std::vector<CanalChatSocial> canais = canais_;
    for (const CanalChatSocial& c : canais) {
        if (!eu || descartada_)
            co_return;
        const qint64 visto = lido_->vistoAte(c.id);
        if (visto <= 0)
            continue;
        auto t = servico_.marcarLido(c.id, visto);
        co_await std::move(t);
    }
    if (!eu || descartada_)
        co_return;
    auto t = atualizar();
    co_await std::move(t);
}

QCoro::Task<> FonteChatTarvix::aceitarRegras()
{
    auto t = servico_.aceitarRegras();
    co_await std::move(t);
}

QWidget* FonteChatTarvix::retrato(QWidget*, const AutorChat& autor, double tamanho) const
{
    DadosAvatar d;
    d.id = autor.id;
    d.nome = autor.nome;
    auto it = autores_.find(autor.id);
    if (it != autores_.end()) {
        d.avatar = it->second.avatar;
        d.moldura = it->second.moldura;
    }
    d.foto = autor.fotoUrl.value_or(QString());
    d.tamanho = tamanho;
    d.usarAcervo = true;
    d.api = &jogo_.api();
    return new AvatarTarvix(d);
}

QCoro::Task<bool> FonteChatTarvix::perfil(QWidget* contexto, FalaChat fala)
{
    QPointer<FonteChatTarvix> eu(this);
    QPointer<QWidget> ctx(contexto);
    auto t = abrirPerfilPublico(contexto, jogo_, fala.autor.id, [eu, ctx, fala]() -> QCoro::Task<> {
        if (eu && ctx)
            return eu->denunciarFala(ctx, fala);
        return []() -> QCoro::Task<> { co_return; }();
    });
    const bool bloqueou = co_await std::move(t);
    if (bloqueou && eu)
        bloqueados_.insert(fala.autor.id);
    co_return bloqueou;
}

QCoro::Task<bool> FonteChatTarvix::acoes(QWidget* contexto, FalaChat fala)
{
    QPointer<FonteChatTarvix> eu(this);
    QPointer<QWidget> ctx(contexto);
    const Textos tx = Textos::de(contexto);
    AcoesDoJogadorSlim a;
    a.adicionarAmigo = [this, fala]() -> QCoro::Task<> {
        auto t = jogo_.amigos().adicionarJogador(fala.autor.id);
        co_await std::move(t);
    };
    a.denunciarAutor = [this, ctx, fala]() -> QCoro::Task<> { return denunciarFala(ctx, fala); };
    a.denunciarFala = a.denunciarAutor;
    a.bloquear = [this, eu, ctx, tx, fala]() -> QCoro::Task<bool> {
        auto pergunta = confirmar(ctx, tx.t(QStringLiteral("bloquear_texto"), { { QStringLiteral("x"), fala.autor.nome } }), tx.t(QStringLiteral("bloquear")),
            OpcoesConfirmar { .perigo = true, .sim = tx.t(QStringLiteral("bloquear")) });
        if (!co_await std::move(pergunta))
            co_return false;
        auto t = jogo_.amigos().bloquear(fala.autor.id);
        co_await std::move(t);
        if (eu)
            bloqueados_.insert(fala.autor.id);
        co_return true;
    };
    try {
        auto t = acoesRapidasDaFala(contexto, a, fala, temaChatTarvix(), TextosChatSlim::de(jogo_.lingua()), [this, ctx, fala]() -> QCoro::Task<bool> { return perfil(ctx, fala); });
        co_return co_await std::move(t);
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
    }
    co_return false;
}

QCoro::Task<> FonteChatTarvix::denunciarFala(QWidget* contexto, FalaChat fala)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx = Textos::de(contexto);
    auto pergunta = confirmar(contexto, tx.t(QStringLiteral("chat_denuncia_confirmar")), tx.t(QStringLiteral("denunciar")), OpcoesConfirmar { .sim = tx.t(QStringLiteral("denunciar")) });
    if (!co_await std::move(pergunta) || !ctx)
        co_return;
    try {
        auto t = servico_.denunciar(fala.canal, fala.id);
        co_await std::move(t);
        if (ctx)
            toast(ctx, tx.t(QStringLiteral("denuncia_enviada")));
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
    }
}

QCoro::Task<bool> FonteChatTarvix::retirarFala(QWidget* contexto, FalaChat fala)
{
    QPointer<QWidget> ctx(contexto);
    const qint64 geracao = jogo_.api().geracao();
    const Textos tx = Textos::de(contexto);
    auto pergunta = confirmar(contexto, tx.t(QStringLiteral("chat_retirar_confirmar")), tx.t(QStringLiteral("chat_retirar_mensagem")),
        OpcoesConfirmar { .perigo = true, .sim = tx.t(QStringLiteral("chat_retirar_mensagem")) });
    if (!co_await std::move(pergunta) || jogo_.api().geracao() != geracao)
        co_return false;
    try {
        auto t = servico_.retirar(fala.canal, fala.id);
        co_await std::move(t);
        co_return true;
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
    }
    co_return false;
}

// ---- The entry ----

EntradaChatSocial::EntradaChatSocial(Jogo& jogo, QWidget* pai)
    : AlvoToque(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("entrada-chat-social"));
    setFixedSize(44, 44);
    definirSemantica(Textos(jogo.lingua()).t(QStringLiteral("chat_social")));
    selo_ = new Selo(0, this);
    selo_->hide();
    // In front until the lifecycle says otherwise.
    naFrente_ = true;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        naFrente_ = s == Qt::ApplicationActive;
        if (naFrente_)
            soltarTarefa(atualizar());
    });
    relogio_ = Relogio::atual().aCada(this, std::chrono::seconds(20), [this] { soltarTarefa(atualizar()); });
    QTimer::singleShot(0, this, [this] { soltarTarefa(atualizar()); });
    definirAoTocar([this] { soltarTarefa(comErroGenerico(this, abrir())); });
}

// The open panel lets go of its own pieces first, then the entry of its timer and lifecycle
// events, and last the source.
EntradaChatSocial::~EntradaChatSocial()
{
    if (painel_)
        painel_->liberar();
    relogio_.cancelar();
    disconnect(qApp, &QGuiApplication::applicationStateChanged, this, nullptr);
    if (fonte_)
        fonte_->descartar();
}

FonteChatTarvix& EntradaChatSocial::fonte()
{
    if (!fonte_)
        fonte_ = std::make_unique<FonteChatTarvix>(jogo_);
    return *fonte_;
}

bool EntradaChatSocial::noTopo() const
{
    Rota* r = rotaDe(this);
    if (!r)
        return true;
    auto* nav = qobject_cast<Navegador*>(r->parent());
    return !nav || nav->topo() == r;
}

QCoro::Task<> EntradaChatSocial::atualizar()
{
    if (atualizando_ || abrindo_ || !naFrente_ || !noTopo() || !window())
        co_return;
    QPointer<EntradaChatSocial> eu(this);
    atualizando_ = true;
    try {
        auto t = fonte().atualizar();
        co_await std::move(t);
    } catch (...) {
        // The badge keeps the last counts.
    }
    if (!eu)
        co_return;
    atualizando_ = false;
    redesenhar();
}

QCoro::Task<> EntradaChatSocial::abrir()
{
    if (abrindo_)
        co_return;
    const Textos tx(jogo_.lingua());
    if (jogo_.perfil().convidado || jogo_.proprio().socialBloqueado) {
        toast(this, tx.erro(jogo_.perfil().convidado ? QStringLiteral("precisa_vincular") : QStringLiteral("precisa_responsavel")), true);
        co_return;
    }
    QPointer<EntradaChatSocial> eu(this);
    abrindo_ = true;
    std::exception_ptr outra;
    try {
        auto t = fonte().atualizar();
        co_await std::move(t);
        if (eu && !fonte_->canais().empty()) {
            std::vector<CanalChat> canais;
            for (const CanalChatSocial& c : fonte_->canais()) {
                CanalChat cc;
                cc.id = c.id;
                cc.nome = c.nome.value_or(tx.t(QStringLiteral("chat_") + cc.id));
                cc.podeEscrever = !c.somenteLeitura;
                cc.naoLidas = &fonte_->contador(cc.id);
                canais.push_back(std::move(cc));
            }
            FonteChatTarvix* f = fonte_.get();
            EntradasPainelChat e;
            e.fonte = f;
            e.donoFonte = f;
            e.canais = std::move(canais);
            e.tema = &temaChatTarvix();
            e.textos = &TextosChatSlim::de(jogo_.lingua());
            e.lido = &f->lido();
            e.retrato = [f](QWidget* ctx, const AutorChat& a, double lado) { return f->retrato(ctx, a, lado); };
            e.perfil = [f](QWidget* ctx, FalaChat fala) { return f->perfil(ctx, std::move(fala)); };
            e.acoes = [f](QWidget* ctx, FalaChat fala) { return f->acoes(ctx, std::move(fala)); };
            e.retirar = [f](QWidget* ctx, FalaChat fala) { return f->retirarFala(ctx, std::move(fala)); };
            e.aceitarRegras = [this, eu](QWidget* ctx) -> QCoro::Task<bool> {
                if (!eu)
                    return []() -> QCoro::Task<bool> { co_return false; }();
                return aceitarRegras(ctx);
            };
            e.avisar = [this, eu](QWidget* ctx, const ErroChatSlim& erro) {
                if (eu)
                    avisar(ctx, erro);
            };
            e.traduzir = Preferencias::instancia().booleano(QStringLiteral("tx_chat_traduzir")).value_or(true);
            auto painel = abrirPainelChatSlim(this, std::move(e), &painel_);
            co_await std::move(painel);
            if (eu) {
                auto lidos = fonte_->marcarLidos();
                co_await std::move(lidos);
            }
        }
    } catch (const ErroChatSlim& e) {
        if (eu)
            toast(this, e.texto, true);
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(this, std::current_exception());
    } catch (...) {
        outra = std::current_exception();
    }
    if (!eu)
        co_return;
    abrindo_ = false;
    redesenhar();
    if (outra)
        std::rethrow_exception(outra);
}

QCoro::Task<bool> EntradaChatSocial::aceitarRegras(QWidget* contexto)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx = Textos::de(contexto);
    auto pergunta = confirmar(contexto, tx.t(QStringLiteral("chat_regras_texto")), tx.t(QStringLiteral("chat_regras_titulo")), OpcoesConfirmar { .sim = tx.t(QStringLiteral("chat_aceitar")) });
    if (!co_await std::move(pergunta))
        co_return false;
    try {
        auto t = fonte().aceitarRegras();
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
        co_return false;
    }
    co_return true;
}

void EntradaChatSocial::avisar(QWidget* contexto, const ErroChatSlim& e)
{
    if (e.codigo == QLatin1String("acceptance_required")) {
        soltarTarefa(abrirAceiteDocumentos(contexto, &jogo_.documentosLegais()));
        return;
    }
    toast(contexto, e.texto, true);
}

void EntradaChatSocial::redesenhar()
{
    const int n = fonte_ ? fonte_->naoLidas() : 0;
    selo_->definirContagem(n);
    selo_->setVisible(n > 0);
    selo_->adjustSize();
    selo_->move(width() - selo_->width() - 1, 1);
    update();
}

void EntradaChatSocial::resizeEvent(QResizeEvent*) { selo_->move(width() - selo_->width() - 1, 1); }

void EntradaChatSocial::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caixa = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(paleta().linha, 1));
    p.setBrush(pressionado() ? paleta().painel : comAlfa(paleta().superficie, 0.88));
    p.drawRoundedRect(caixa, 10, 10);
    const double lado = 25;
    pintarIcone(p, QRectF((width() - lado) / 2, (height() - lado) / 2, lado, lado), Gx::chat, paleta().ciano);
}

#include "moc_chat_social.cpp"
