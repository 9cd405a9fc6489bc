#include "src/servicos/som.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/notificador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/tarefa_solta.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/partida/sessao/config_controles.h"
#include "src/servicos/arte.h"
#include "src/servicos/vez.h"
#include "src/servicos/voz_sistema.h"

#include <QDebug>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

double limitar01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

struct Estado {
    bool som = true;
    bool musica = true;
    bool vibracao = true;
    double volumeMusica = 0.35;
    double volumeEfeitos = 1.0;
    double volumeAmbiente = 0.65;
    bool mudo = false;
    // The client starts in front of the player: interface sounds play before sign-in.
    bool emPrimeiroPlano = true;
    bool emPartida = false;
    std::optional<QString> faixaPartida;
    std::optional<QString> ambientePartida;
    ContextoSom contexto = ContextoSom::lobby;
};
Estado e;

double ganhoEfeitos() { return (e.emPrimeiroPlano && !e.mudo && e.som) ? e.volumeEfeitos : 0.0; }

std::optional<QString> ambienteDoContexto(ContextoSom c)
{
    switch (c) {
    case ContextoSom::historia:
        return QStringLiteral("vale");
    case ContextoSom::herois:
        return QStringLiteral("ponte");
    case ContextoSom::competitivo:
        return QStringLiteral("gelo");
    case ContextoSom::loja:
        return QStringLiteral("ruina");
    default:
        return std::nullopt;
    }
}

// ---- Diagnostics: one line per second at most ----
void reportarErro(const QString& texto)
{
    static std::int64_t ultimo = -1'000'000;
    const std::int64_t agora = Relogio::atual().monotonoMs();
    if (agora - ultimo < 1000)
        return;
    ultimo = agora;
    qDebug().noquote() << QStringLiteral("Áudio Tarvix: ") + texto;
}

void reportarErro(const std::exception& x) { reportarErro(QString::fromUtf8(x.what())); }

// ---- The audio bridge ----
QVariantMap args(int tocador)
{
    QVariantMap m;
    m.insert(QStringLiteral("tocador"), tocador);
    return m;
}

QCoro::Task<QVariant> ponteAudio(QString metodo, QVariantMap argumentos)
{
    co_return co_await CanalMetodo(canais::audio).invocar(metodo, argumentos);
}

QSet<QString>& carregados()
{
    static QSet<QString> c;
    return c;
}

QString chaveDe(const QString& arquivo) { return QStringLiteral("assets/audio/") + arquivo; }

// Reads the sound through the asset bundle (downloaded pack file first, shipped asset
// otherwise) and hands the bytes to the host once.
QCoro::Task<> garantirCarregado(QString chave)
{
    if (carregados().contains(chave))
        co_return;
    const QByteArray bytes = co_await leitorAtivos().load(chave);
    QVariantMap m;
    m.insert(QStringLiteral("chave"), chave);
    m.insert(QStringLiteral("bytes"), bytes);
    co_await ponteAudio(QStringLiteral("carregar"), m);
    carregados().insert(chave);
}

enum class EstadoPonte { parado,
    tocando,
    pausado };

// One player of the host.
struct Tocador {
    Tocador(int id, bool repetir)
        : id(id)
        , repetir(repetir)
    {
    }
    const int id;
    const bool repetir;
    std::optional<QString> fonte;
    EstadoPonte ponte = EstadoPonte::parado;
    int reproducao = -1;
    double volume = 0;
    std::function<void()> aoTerminar;

    QCoro::Task<> definirFonte(QString arquivo)
    {
        if (fonte == arquivo)
            co_return;
        fonte.reset();
        co_await garantirCarregado(chaveDe(arquivo));
        fonte = arquivo;
    }

    QCoro::Task<> definirVolume(double v)
    {
        volume = v;
        if (ponte == EstadoPonte::parado)
            co_return; // sent with the next start
        QVariantMap m = args(id);
        m.insert(QStringLiteral("volume"), v);
        co_await ponte_(QStringLiteral("volume"), m);
    }

    QCoro::Task<> retomar()
    {
        if (ponte == EstadoPonte::pausado) {
            co_await ponte_(QStringLiteral("retomar"), args(id));
            ponte = EstadoPonte::tocando;
            co_return;
        }
        if (ponte == EstadoPonte::tocando || !fonte)
            co_return;
        QVariantMap m = args(id);
        m.insert(QStringLiteral("chave"), chaveDe(*fonte));
        m.insert(QStringLiteral("volume"), volume);
        m.insert(QStringLiteral("repetir"), repetir);
        const QVariant r = co_await ponte_(QStringLiteral("tocar"), m);
        reproducao = r.toInt();
        ponte = EstadoPonte::tocando;
    }

    QCoro::Task<> pausar()
    {
        if (ponte != EstadoPonte::tocando)
            co_return;
        co_await ponte_(QStringLiteral("pausar"), args(id));
        ponte = EstadoPonte::pausado;
    }

    QCoro::Task<> parar()
    {
        if (ponte == EstadoPonte::parado)
            co_return;
        ponte = EstadoPonte::parado;
        co_await ponte_(QStringLiteral("parar"), args(id));
    }

    void terminou(int rep)
    {
        if (rep != reproducao || ponte == EstadoPonte::parado)
            return;
        ponte = EstadoPonte::parado;
        if (aoTerminar)
            aoTerminar();
    }

private:
    static QCoro::Task<QVariant> ponte_(QString metodo, QVariantMap m) { return ::ponteAudio(std::move(metodo), std::move(m)); }
};

std::vector<std::weak_ptr<Tocador>>& todosTocadores()
{
    static std::vector<std::weak_ptr<Tocador>> t;
    return t;
}

void ouvirFins();

std::shared_ptr<Tocador> novoTocador(int id, bool repetir)
{
    ouvirFins();
    auto t = std::make_shared<Tocador>(id, repetir);
    todosTocadores().push_back(t);
    return t;
}

QObject*& contextoEventos()
{
    static QObject* c = nullptr;
    return c;
}

void ouvirFins()
{
    if (contextoEventos())
        return;
    contextoEventos() = new QObject;
    CanalEventos(canais::audio).escutar(contextoEventos(), [](const QVariant& v) {
        const QVariantMap m = v.toMap();
        if (m.value(QStringLiteral("evento")).toString() != QLatin1String("fim"))
            return;
        const int id = m.value(QStringLiteral("tocador")).toInt();
        const int rep = m.value(QStringLiteral("reproducao")).toInt();
        for (const auto& w : todosTocadores()) {
            if (auto t = w.lock(); t && t->id == id)
                t->terminou(rep);
        }
    });
}

// ---- Looping track (music, ambient) ----
struct TocadorFaixa {
    explicit TocadorFaixa(int id)
        : id(id)
    {
    }
    const int id;
    std::shared_ptr<Tocador> tocador;
    std::shared_ptr<Vez> cadeia = Vez::feita();
    int geracao = 0;
    bool tocando = false;
};

QCoro::Task<> volumeFaixa(std::shared_ptr<TocadorFaixa> f, double v)
{
    if (!f->tocador || f->tocador->volume == v)
        co_return;
    co_await f->tocador->definirVolume(v);
}

QCoro::Task<> volumeAgora(std::shared_ptr<TocadorFaixa> f, double v)
{
    try {
        co_await volumeFaixa(f, v);
    } catch (const std::exception& x) {
        reportarErro(x);
    }
}

// Four steps of 20 ms from the current volume to `alvo`; stops when superseded.
QCoro::Task<> rampa(std::shared_ptr<TocadorFaixa> f, double alvo, int g)
{
    const double a = f->tocador->volume;
    for (int i = 1; i <= 4; ++i) {
        co_await Relogio::atual().esperar(20ms);
        if (g != f->geracao)
            co_return;
        co_await volumeFaixa(f, a + i * (alvo - a) / 4);
    }
}

QCoro::Task<> trabalhoFaixa(std::shared_ptr<TocadorFaixa> f, std::optional<QString> arquivo, double alvo, int g)
{
    if (g != f->geracao)
        co_return;
    if (!arquivo || alvo == 0) {
        if (!f->tocador)
            co_return;
        f->tocador->volume = 0;
        f->tocando = false;
        co_await f->tocador->pausar();
        co_return;
    }
    if (!f->tocador)
        f->tocador = novoTocador(f->id, true);
    auto t = f->tocador;
    const bool troca = t->fonte.has_value() && *t->fonte != *arquivo;
    const std::optional<QString> anterior = t->fonte;
    if (t->fonte != arquivo) {
        if (f->tocando) {
            co_await rampa(f, 0, g);
            if (g != f->geracao)
                co_return;
        }
        co_await t->parar();
        f->tocando = false;
        if (g != f->geracao)
            co_return;
        co_await t->definirFonte(*arquivo);
        // Decoded tracks are large: the host keeps only the one in use.
        if (anterior && carregados().remove(chaveDe(*anterior))) {
            QVariantMap m;
            m.insert(QStringLiteral("chave"), chaveDe(*anterior));
            co_await ponteAudio(QStringLiteral("descarregar"), m);
        }
    }
    if (g != f->geracao)
        co_return;
    co_await volumeFaixa(f, troca ? 0 : alvo);
    if (g != f->geracao)
        co_return;
    if (!f->tocando) {
        f->tocando = true;
        co_await t->retomar();
    }
    if (troca)
        co_await rampa(f, alvo, g);
}

QCoro::Task<> ajustar(std::shared_ptr<TocadorFaixa> f, std::optional<QString> arquivo, double alvo)
{
    const int g = ++f->geracao;
    const bool silencio = !arquivo || alvo == 0;
    if (silencio && f->tocador && f->tocador->volume != 0)
        soltarTarefa(volumeAgora(f, 0)); // silence is immediate
    auto anterior = f->cadeia;
    auto minha = std::make_shared<Vez>();
    f->cadeia = minha;
    co_await *anterior;
    try {
        co_await trabalhoFaixa(f, arquivo, alvo, g);
    } catch (const std::exception& x) {
        reportarErro(x);
    }
    minha->concluir();
}

// ---- Effect players ----
struct Efeito {
    std::shared_ptr<Tocador> tocador;
    bool emCurso = false;
    bool tocando = false;
    int geracao = 0;
    double base = 0;
    bool ocioso() const { return !emCurso && !tocando; }
};

QCoro::Task<> executar(std::shared_ptr<Efeito> ef, QString arquivo, std::function<double()> ganho, int g)
{
    auto vivo = [&] { return g == ef->geracao && ganho() > 0; };
    try {
        if (!vivo())
            co_return;
        co_await ef->tocador->parar();
        if (!vivo())
            co_return;
        co_await ef->tocador->definirFonte(arquivo);
        if (!vivo())
            co_return;
        co_await ef->tocador->definirVolume(limitar01(ef->base * ganho()));
        if (!vivo())
            co_return;
        ef->tocando = true;
        co_await ef->tocador->retomar();
    } catch (const std::exception& x) {
        ef->tocando = false;
        reportarErro(x);
    }
}

QCoro::Task<> tocarEfeito(std::shared_ptr<Efeito> ef, QString arquivo, std::function<double()> ganho, double volume)
{
    const int g = ++ef->geracao;
    ef->base = volume;
    ef->emCurso = true;
    co_await executar(ef, arquivo, ganho, g);
    if (g == ef->geracao)
        ef->emCurso = false;
}

QCoro::Task<> atualizarEfeito(std::shared_ptr<Efeito> ef, double ganho)
{
    try {
        if (ganho != 0) {
            if (ef->tocando)
                co_await ef->tocador->definirVolume(limitar01(ef->base * ganho));
            co_return;
        }
        ++ef->geracao;
        ef->emCurso = false;
        ef->tocando = false;
        ef->tocador->volume = 0;
        co_await ef->tocador->parar();
    } catch (const std::exception& x) {
        reportarErro(x);
    }
}

struct TocadoresEfeitos {
    static constexpr int limiteNormal = 6;
    static constexpr int limiteAviso = 2;
    std::vector<std::shared_ptr<Efeito>> normal, aviso;
    // Host players: 0 music, 1 ambient, 2..7 normal effects, 8..9 alerts.
    static constexpr int primeiroNormal = 2;
    static constexpr int primeiroAviso = primeiroNormal + limiteNormal;

    void tocar(const QString& arquivo, bool alerta, std::function<double()> ganho, double volume)
    {
        auto& pool = alerta ? aviso : normal;
        const std::size_t limite = alerta ? limiteAviso : limiteNormal;
        std::shared_ptr<Efeito> escolhido;
        for (const auto& ef : pool) {
            if (ef->ocioso() && ef->tocador->fonte == arquivo) {
                escolhido = ef;
                break;
            }
        }
        if (!escolhido && pool.size() < limite) {
            escolhido = std::make_shared<Efeito>();
            escolhido->tocador = novoTocador(int(pool.size()) + (alerta ? primeiroAviso : primeiroNormal), false);
            std::weak_ptr<Efeito> w = escolhido;
            escolhido->tocador->aoTerminar = [w] {
                if (auto ef = w.lock())
                    ef->tocando = false;
            };
            pool.push_back(escolhido);
        }
        if (!escolhido) {
            for (const auto& ef : pool) {
                if (ef->ocioso()) {
                    escolhido = ef;
                    break;
                }
            }
        }
        if (!escolhido)
            return; // every player busy: dropped, never queued
        soltarTarefa(tocarEfeito(escolhido, arquivo, std::move(ganho), volume));
    }

    QCoro::Task<> atualizar(double ganho)
    {
        std::vector<QCoro::Task<>> tarefas;
        for (auto* pool : { &normal, &aviso }) {
            for (const auto& ef : *pool) {
                if (ef->tocando || ef->emCurso)
                    tarefas.push_back(atualizarEfeito(ef, ganho));
            }
        }
        for (auto& t : tarefas)
            co_await std::move(t);
    }
};

struct Tocadores {
    std::shared_ptr<TocadorFaixa> musica = std::make_shared<TocadorFaixa>(0);
    std::shared_ptr<TocadorFaixa> ambiente = std::make_shared<TocadorFaixa>(1);
    TocadoresEfeitos efeitos;
};

Tocadores*& tocadoresPtr()
{
    static Tocadores* t = nullptr;
    return t;
}

Tocadores& tocadores()
{
    if (!tocadoresPtr())
        tocadoresPtr() = new Tocadores; // live for the whole run
    return *tocadoresPtr();
}

void reaplicarGanho() { soltarTarefa(tocadores().efeitos.atualizar(ganhoEfeitos())); }

std::optional<double> numeroPref(const QString& chave)
{
    auto& p = Preferencias::instancia();
    if (auto r = p.real(chave))
        return r;
    if (auto i = p.inteiro(chave))
        return double(*i);
    return std::nullopt;
}

} // namespace

EscolhasSom& EscolhasSom::instancia()
{
    static EscolhasSom* e = new EscolhasSom;
    return *e;
}

bool EscolhasSom::anunciar(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&EscolhasSom::mudaram)))
        return false;
    emit mudaram(som, musica, volume);
    return true;
}

QString faixaDoContexto(ContextoSom c)
{
    switch (c) {
    case ContextoSom::lobby:
    case ContextoSom::historia:
        return QStringLiteral("mus_lobby.ogg");
    case ContextoSom::herois:
    case ContextoSom::competitivo:
    case ContextoSom::escolha:
        return QStringLiteral("mus_escolha.ogg");
    case ContextoSom::loja:
        return QStringLiteral("j7_loja.ogg");
    case ContextoSom::vitoria:
        return QStringLiteral("mus_vitoria.ogg");
    case ContextoSom::derrota:
        return QStringLiteral("mus_derrota.ogg");
    case ContextoSom::partidaTatica:
        return QStringLiteral("j7_acao.ogg");
    }
    return QStringLiteral("mus_lobby.ogg");
}

bool Som::som() { return e.som; }
void Som::definirSom(bool ligado)
{
    if (e.som == ligado)
        return;
    e.som = ligado;
    reaplicarGanho();
}
bool Som::musica() { return e.musica; }
void Som::definirMusica(bool ligada) { e.musica = ligada; }
bool Som::vibracao() { return e.vibracao; }
void Som::definirVibracao(bool ligada) { e.vibracao = ligada; }
double Som::volumeMusica() { return e.volumeMusica; }
void Som::definirVolumeMusica(double v) { e.volumeMusica = limitar01(v); }
double Som::volumeEfeitos() { return e.volumeEfeitos; }
void Som::definirVolumeEfeitos(double v)
{
    const double novo = limitar01(v);
    if (novo == e.volumeEfeitos)
        return;
    e.volumeEfeitos = novo;
    reaplicarGanho();
}
double Som::volumeAmbiente() { return e.volumeAmbiente; }
void Som::definirVolumeAmbiente(double v) { e.volumeAmbiente = limitar01(v); }
bool Som::mudo() { return e.mudo; }
bool Som::emPrimeiroPlano() { return e.emPrimeiroPlano; }
bool Som::emPartida() { return e.emPartida; }
std::optional<QString> Som::faixaPartida() { return e.faixaPartida; }
std::optional<QString> Som::ambientePartida() { return e.ambientePartida; }
ContextoSom Som::contexto() { return e.contexto; }

std::optional<QString> Som::arquivoDeAudio(const QString& nome)
{
    // Names may carry ids from outside (an arena id in an ambient name): only plain names.
    static const QRegularExpression valido(QStringLiteral("^[a-z0-9_-]+\\.(ogg|wav)$"));
    if (!valido.match(nome).hasMatch())
        return std::nullopt;
    if (!Arte::existe(chaveDe(nome)))
        return std::nullopt;
    return nome;
}

void Som::efeito(const QString& arquivo, bool aviso, double volume)
{
    if (ganhoEfeitos() <= 0)
        return;
    const auto a = arquivoDeAudio(arquivo);
    if (!a)
        return;
    tocadores().efeitos.tocar(*a, aviso, ganhoEfeitos, volume);
}

void Som::toque() { efeito(QStringLiteral("sfx_clique.ogg"), false, 0.45); }
void Som::fala() { efeito(QStringLiteral("sfx_clique.ogg"), false, 0.25); }
void Som::carta() { efeito(QStringLiteral("sfx_ouro.ogg"), false, 0.7); }
void Som::achou()
{
    efeito(QStringLiteral("sfx_alerta.ogg"), true, 0.7);
    vibrarCurto();
}
void Som::erro()
{
    efeito(QStringLiteral("j7_erro.ogg"), true, 0.45);
    vibrarCurto();
}
void Som::festa() { efeito(QStringLiteral("j7_recompensa.ogg"), false, 0.45); }
void Som::vitoria() { efeito(QStringLiteral("sfx_vitoria.ogg"), true, 0.7); }
void Som::derrota() { efeito(QStringLiteral("sfx_derrota.ogg"), true, 0.7); }
void Som::estrela() { efeito(QStringLiteral("j7_nivel.ogg"), true, 0.52); }
void Som::confirmar() { efeito(QStringLiteral("j7_confirmar.ogg"), false, 0.4); }
void Som::moeda() { efeito(QStringLiteral("j7_coleta.ogg"), false, 0.45); }
void Som::impactoTatico(bool cura, bool skill)
{
    efeito(cura ? QStringLiteral("j7_cura.ogg") : skill ? QStringLiteral("j7_magia.ogg")
                                                        : QStringLiteral("sfx_golpe.ogg"),
        false, 0.36);
}

void Som::vibrarCurto()
{
    // Desktops have no haptic actuator: the pulse is a no-op here.
    if (!e.vibracao)
        return;
}

QCoro::Task<> Som::atualizarMusica(bool aposPartida, std::optional<bool> emPrimeiroPlano)
{
    if (emPrimeiroPlano)
        e.emPrimeiroPlano = *emPrimeiroPlano;
    if (aposPartida) {
        e.emPartida = false;
        e.faixaPartida.reset();
        e.ambientePartida.reset();
    }
    std::optional<QString> faixa;
    if (e.faixaPartida)
        faixa = e.faixaPartida;
    else if (!e.emPartida || e.contexto == ContextoSom::escolha)
        faixa = faixaDoContexto(e.contexto);
    const std::optional<QString> ambiente = e.emPartida ? e.ambientePartida : ambienteDoContexto(e.contexto);

    std::optional<QString> pedidoMusica;
    if (e.emPrimeiroPlano && !e.mudo && e.musica && faixa)
        pedidoMusica = arquivoDeAudio(*faixa);
    const double volMusica = e.volumeMusica * (e.emPartida ? 0.8 : 1.0);
    std::optional<QString> pedidoAmbiente;
    if (e.emPrimeiroPlano && !e.mudo && ambiente)
        pedidoAmbiente = arquivoDeAudio(QStringLiteral("amb_") + *ambiente + QStringLiteral(".ogg"));
    const double volAmbiente = e.volumeAmbiente * (e.emPartida ? 0.35 : 0.24);

    auto& t = tocadores();
    auto m = ajustar(t.musica, pedidoMusica, volMusica);
    auto a = ajustar(t.ambiente, pedidoAmbiente, volAmbiente);
    if (emPrimeiroPlano == false)
        co_await t.efeitos.atualizar(0);
    co_await std::move(m);
    co_await std::move(a);
}

void Som::trocarContexto(ContextoSom contexto)
{
    if (contexto == e.contexto)
        return;
    e.contexto = contexto;
    soltarTarefa(atualizarMusica());
}

QCoro::Task<> Som::pausarMusica()
{
    e.emPartida = true;
    return atualizarMusica();
}

QCoro::Task<> Som::musicaDaPartida(QString faixa, std::optional<QString> ambiente)
{
    e.emPartida = true;
    e.faixaPartida = std::move(faixa);
    e.ambientePartida = std::move(ambiente);
    return atualizarMusica();
}

QCoro::Task<> Som::volume(double x)
{
    e.volumeMusica = limitar01(x);
    co_await atualizarMusica();
}

QCoro::Task<> Som::definirMudo(bool mudo)
{
    e.mudo = mudo;
    auto musica = atualizarMusica();
    auto efeitos = tocadores().efeitos.atualizar(ganhoEfeitos());
    std::optional<QCoro::Task<>> voz;
    if (mudo)
        voz.emplace(VozSistema::parar());
    auto gravar = Preferencias::instancia().definirBooleano(QStringLiteral("tx_audio_mudo"), mudo);
    co_await std::move(musica);
    co_await std::move(efeitos);
    if (voz)
        co_await std::move(*voz);
    co_await std::move(gravar);
}

QCoro::Task<> Som::carregarMixagem()
{
    const ConfigControles c = co_await ConfigControles::carregar();
    definirVolumeEfeitos(c.volumeEfeitos);
    e.volumeAmbiente = limitar01(numeroPref(QStringLiteral("tx_volume_ambiente")).value_or(0.65));
    e.mudo = Preferencias::instancia().booleano(QStringLiteral("tx_audio_mudo")).value_or(false);
}

QCoro::Task<> Som::salvarVolumeAmbiente()
{
    co_await Preferencias::instancia().definirReal(QStringLiteral("tx_volume_ambiente"), e.volumeAmbiente);
}

void Som::reiniciar()
{
    e = Estado {};
    QObject::disconnect(&EscolhasSom::instancia(), &EscolhasSom::mudaram, nullptr, nullptr);
    delete tocadoresPtr();
    tocadoresPtr() = nullptr;
    todosTocadores().clear();
    carregados().clear();
    delete contextoEventos();
    contextoEventos() = nullptr;
}

#include "moc_som.cpp"
