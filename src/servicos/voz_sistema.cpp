/*
 * Sends short lines of text to the host's speech channel, and drops a line when speech is off,
 * muted, in the background or too soon after the last one. One record holds the settings, the last
 * line sent and the start-up stage, and the channel calls share one helper that notes whether the
 * host answered. The start-up loads the saved settings and begins following the application's
 * foreground state, so speaking and switching the voice on or off both wait for it first. Volume
 * changes act in memory at once and reach the preferences through a separate save.
 */
#include "src/servicos/voz_sistema.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/notificador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/tarefa_solta.h"
#include "src/servicos/som.h"

#include <QGuiApplication>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <optional>

namespace {

struct EstadoVoz {
    bool habilitada = true;
    double volume = 1.0;
    bool primeiroPlano = true;
    bool disponivel = false;
    QString ultimaLinha;
    std::optional<std::int64_t> ultimaHora;
    enum { nao,
        iniciando,
        pronta } partida
        = nao;
};
EstadoVoz voz;
QObject* cicloVoz = nullptr;
Notificador* iniciada = nullptr; // announces the end of the one start-up

const QString chaveHabilitada = QStringLiteral("tx_voz_sistema");
const QString chaveVolume = QStringLiteral("tx_voz_volume");

QCoro::Task<> invocar(QString metodo, QVariant argumento = {})
{
    // A missing handler or a host error is simply no speech.
    const RespostaCanal r = co_await CanalMetodo(canais::vozSistema).chamar(metodo, argumento);
    voz.disponivel = !r.indisponivel();
}

QVariantMap argumentosFalar(const QString& texto, const QString& idioma, bool prioridade, double volume)
{
    QVariantMap m;
    m.insert(QStringLiteral("texto"), texto);
    m.insert(QStringLiteral("idioma"), idioma);
    m.insert(QStringLiteral("prioridade"), prioridade);
    m.insert(QStringLiteral("volume"), volume);
    return m;
}

bool podeFalar() { return voz.habilitada && voz.primeiroPlano && Som::emPrimeiroPlano() && !Som::mudo(); }

QCoro::Task<> iniciarUmaVez()
{
    auto& prefs = Preferencias::instancia();
    voz.habilitada = prefs.booleano(chaveHabilitada).value_or(true);
    voz.volume = std::clamp(prefs.real(chaveVolume).value_or(1.0), 0.0, 1.0);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    voz.primeiroPlano = !app || QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (app) {
        // Context object of the connection: deleting it in reiniciar cuts the connection, so a
        // second start-up does not react twice to each state change.
        cicloVoz = new QObject;
        QObject::connect(app, &QGuiApplication::applicationStateChanged, cicloVoz,
            [](Qt::ApplicationState s) { VozSistema::primeiroPlano(s == Qt::ApplicationActive); });
    }
    if (voz.habilitada && voz.primeiroPlano && !Som::mudo())
        co_await invocar(QStringLiteral("iniciar"));
}

} // namespace

bool VozSistema::habilitada() { return voz.habilitada; }
double VozSistema::volume() { return voz.volume; }
bool VozSistema::disponivel() { return voz.disponivel; }

QCoro::Task<> VozSistema::iniciar()
{
    if (voz.partida == EstadoVoz::pronta)
        co_return;
    if (voz.partida == EstadoVoz::iniciando) {
        Notificador* aviso = iniciada;
        co_await qCoro(aviso, &Notificador::mudou);
        co_return;
    }
    voz.partida = EstadoVoz::iniciando;
    // Made before the wait below, so a caller arriving during the start-up finds something to wait
    // on.
    if (!iniciada)
        iniciada = new Notificador;
    co_await iniciarUmaVez();
    // Set before notifying, so a resumed waiter that calls iniciar again passes straight through.
    voz.partida = EstadoVoz::pronta;
    iniciada->notificar();
}

QCoro::Task<> VozSistema::falar(QString texto, QString idioma, bool prioridade)
{
    const QString linha = texto.trimmed();
    if (!Som::emPrimeiroPlano() || Som::mudo() || linha.isEmpty())
        co_return;
    co_await iniciar();
    // Checked again because the start-up loads the saved switch and volume, and the state may have
    // changed during the wait.
    if (!podeFalar() || voz.volume <= 0)
        co_return;
    const QString chave = idioma + QLatin1Char(':') + linha;
    const std::int64_t agora = Relogio::atual().monotonoMs();
    if (voz.ultimaHora) {
        const std::int64_t passou = agora - *voz.ultimaHora;
        // With 2000 ms gone the same line is dropped even with priority; with 500 ms gone a
        // different line passes only with priority.
        if ((chave == voz.ultimaLinha && passou < 3000) || (!prioridade && passou < 900))
            co_return;
    }
    // Recorded only for a line that gets through, so dropped ones do not lengthen the silence.
    voz.ultimaLinha = chave;
    voz.ultimaHora = agora;
    co_await invocar(QStringLiteral("falar"), argumentosFalar(linha, idioma, prioridade, voz.volume));
}

QCoro::Task<> VozSistema::parar()
{
    voz.ultimaLinha.clear();
    voz.ultimaHora.reset();
    co_await invocar(QStringLiteral("parar"));
}

void VozSistema::primeiroPlano(bool emPrimeiroPlano)
{
    voz.primeiroPlano = emPrimeiroPlano;
    if (!emPrimeiroPlano)
        soltarTarefa(parar());
}

QCoro::Task<> VozSistema::definirHabilitada(bool habilitada)
{
    // The start-up comes first, otherwise its load of the saved switch would overwrite the new
    // choice.
    co_await iniciar();
    voz.habilitada = habilitada;
    if (!habilitada)
        co_await parar();
    else if (voz.primeiroPlano && !Som::mudo())
        co_await invocar(QStringLiteral("iniciar"));
    co_await Preferencias::instancia().definirBooleano(chaveHabilitada, habilitada);
}

void VozSistema::ajustarVolume(double x)
{
    // NaN becomes 0 here because std::clamp would let it through.
    voz.volume = std::clamp(std::isnan(x) ? 0.0 : x, 0.0, 1.0);
    if (voz.volume == 0)
        soltarTarefa(parar());
}

QCoro::Task<> VozSistema::salvarVolume()
{
    if (voz.volume == 0)
        co_await parar();
    co_await Preferencias::instancia().definirReal(chaveVolume, voz.volume);
}

void VozSistema::reiniciar()
{
    delete cicloVoz;
    cicloVoz = nullptr;
    voz = EstadoVoz {};
}
