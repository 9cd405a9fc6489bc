#include "host/pontes/pontes.h"
#include "host/pontes/sdl_dinamico.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

// Music, ambient loops and effects through SDL_mixer. Every player is one mixer channel; sounds
// arrive as bytes (OGG or WAV) and are decoded once. The protocol is described in
// src/servicos/som.h; a play that ends or is stopped is reported on the event channel of the
// same name as {evento: "fim", tocador, reproducao}.
namespace {

constexpr int tocadores = 32;
// The play each channel runs; read by the mixer's thread when a channel finishes.
std::array<std::atomic<int>, tocadores> reproducaoAtual {};

class Audio;
Audio* instancia = nullptr;

void aoTerminar(int canal);

class Audio : public QObject {
public:
    Audio()
        : QObject(qApp)
    {
        instancia = this;
    }

    ~Audio() override
    {
        if (aberto_) {
            mix_->ChannelFinished(nullptr);
            mix_->HaltChannel(-1);
            for (Mix_Chunk* c : std::as_const(sons_))
                mix_->FreeChunk(c);
            mix_->CloseAudio();
            mix_->Quit();
            sdl_->QuitSubSystem(SDL_INIT_AUDIO);
        }
        instancia = nullptr;
    }

    QVariant executar(const QString& metodo, const QVariantMap& a)
    {
        abrir();
        if (metodo == QLatin1String("carregar"))
            return carregar(chave(a), a.value(QStringLiteral("bytes")).toByteArray());
        if (metodo == QLatin1String("descarregar")) {
            esquecer(chave(a));
            return true;
        }
        if (metodo == QLatin1String("tocar"))
            return tocar(tocador(a), chave(a), volume(a), a.value(QStringLiteral("repetir")).toBool());
        if (metodo == QLatin1String("volume")) {
            mix_->Volume(tocador(a), volume(a));
            return true;
        }
        if (metodo == QLatin1String("pausar")) {
            mix_->Pause(tocador(a));
            return true;
        }
        if (metodo == QLatin1String("retomar")) {
            mix_->Resume(tocador(a));
            return true;
        }
        if (metodo == QLatin1String("parar")) {
            mix_->HaltChannel(tocador(a));
            return true;
        }
        if (metodo == QLatin1String("volumeGeral")) {
            mix_->MasterVolume(volume(a));
            return true;
        }
        if (metodo == QLatin1String("pararTudo")) {
            mix_->HaltChannel(-1);
            return true;
        }
        throw CanalNaoImplementado(canais::audio, metodo);
    }

    void avisarFim(int canal, int reproducao)
    {
        QVariantMap m;
        m.insert(QStringLiteral("evento"), QStringLiteral("fim"));
        m.insert(QStringLiteral("tocador"), canal);
        m.insert(QStringLiteral("reproducao"), reproducao);
        CanalEventos(canais::audio).emitir(m);
    }

private:
    static QString chave(const QVariantMap& a)
    {
        const QString k = a.value(QStringLiteral("chave")).toString();
        if (k.isEmpty())
            throw ErroCanal(QStringLiteral("argumento"), QStringLiteral("missing chave"));
        return k;
    }

    static int tocador(const QVariantMap& a)
    {
        bool ok = false;
        const int t = a.value(QStringLiteral("tocador")).toInt(&ok);
        if (!ok || t < 0 || t >= tocadores)
            throw ErroCanal(QStringLiteral("argumento"), QStringLiteral("tocador must be 0..%1").arg(tocadores - 1));
        return t;
    }

    static int volume(const QVariantMap& a)
    {
        double v = a.value(QStringLiteral("volume"), 1.0).toDouble();
        if (std::isnan(v))
            v = 0;
        return int(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
    }

    void abrir()
    {
        if (aberto_)
            return;
        // The libraries are read on the first sound, not at start-up.
        const auto& carga = sdlDinamico::mixer();
        if (!carga.tabela)
            throw ErroCanal(QStringLiteral("unavailable"), QString::fromStdString(carga.erro));
        sdl_ = sdlDinamico::sdl().tabela;
        mix_ = carga.tabela;
        // SIGINT/SIGTERM stay Qt's: SDL must not turn them into an SDL_QUIT nobody reads.
        sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A low-latency buffer (512 frames, ~12 ms); no device at all means the dummy driver,
        // which keeps every call working in silence.
        if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0 || mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
            sdl_->QuitSubSystem(SDL_INIT_AUDIO);
            sdl_->setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0 || mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0)
                throw ErroCanal(QStringLiteral("unavailable"), QString::fromUtf8(sdl_->GetError()));
        }
        mix_->Init(MIX_INIT_OGG);
        mix_->AllocateChannels(tocadores);
        mix_->ChannelFinished(aoTerminar);
        aberto_ = true;
    }

    bool carregar(const QString& k, const QByteArray& bytes)
    {
        SDL_RWops* rw = sdl_->RWFromConstMem(bytes.constData(), int(bytes.size()));
        Mix_Chunk* som = rw ? mix_->LoadWAV_RW(rw, 1) : nullptr;
        if (!som)
            throw ErroCanal(QStringLiteral("formato"), QString::fromUtf8(sdl_->GetError()));
        esquecer(k);
        sons_.insert(k, som);
        return true;
    }

    void esquecer(const QString& k)
    {
        Mix_Chunk* velho = sons_.take(k);
        if (!velho)
            return;
        for (int c = 0; c < tocadores; ++c) {
            if (mix_->GetChunk(c) == velho && (mix_->Playing(c) || mix_->Paused(c)))
                mix_->HaltChannel(c);
        }
        mix_->FreeChunk(velho);
    }

    int tocar(int canal, const QString& k, int vol, bool repetir)
    {
        Mix_Chunk* som = sons_.value(k);
        if (!som)
            throw ErroCanal(QStringLiteral("sem_som"), k);
        mix_->HaltChannel(canal); // reports the end of the previous play under its own number
        const int rep = ++ultimaReproducao_;
        reproducaoAtual[canal].store(rep);
        mix_->Volume(canal, vol);
        if (mix_->PlayChannel(canal, som, repetir ? -1 : 0) < 0)
            throw ErroCanal(QStringLiteral("erro"), QString::fromUtf8(sdl_->GetError()));
        return rep;
    }

    bool aberto_ = false;
    const sdlDinamico::Sdl* sdl_ = nullptr;
    const sdlDinamico::Mixer* mix_ = nullptr;
    QHash<QString, Mix_Chunk*> sons_;
    int ultimaReproducao_ = 0;
};

// Runs on the mixer's thread (or inside a halt): hand the notice to the event loop.
void aoTerminar(int canal)
{
    if (canal < 0 || canal >= tocadores || !instancia)
        return;
    const int rep = reproducaoAtual[canal].load();
    QMetaObject::invokeMethod(
        instancia, [canal, rep] {
            if (instancia)
                instancia->avisarFim(canal, rep);
        },
        Qt::QueuedConnection);
}

} // namespace

void registrarPonteAudio()
{
    CanalMetodo(canais::audio).definirManipulador([](QString metodo, QVariant argumentos) -> QCoro::Task<QVariant> {
        if (!instancia)
            new Audio;
        co_return instancia->executar(metodo, argumentos.toMap());
    });
}
