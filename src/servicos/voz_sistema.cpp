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

struct Estado {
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
Estado e;
QObject* cicloAtual = nullptr;
Notificador* iniciada = nullptr; // announces the end of the one start-up

const QString chaveHabilitada = QStringLiteral("tx_voz_sistema");
const QString chaveVolume = QStringLiteral("tx_voz_volume");

QCoro::Task<> invocar(QString metodo, QVariant argumento = {})
{
    // A missing handler or a host error is simply no speech.
    const RespostaCanal r = co_await CanalMetodo(canais::vozSistema).chamar(metodo, argumento);
    e.disponivel = !r.indisponivel();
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

bool podeFalar() { return e.habilitada && e.primeiroPlano && Som::emPrimeiroPlano() && !Som::mudo(); }

QCoro::Task<> iniciarUmaVez()
{
    auto& prefs = Preferencias::instancia();
    e.habilitada = prefs.booleano(chaveHabilitada).value_or(true);
    e.volume = std::clamp(prefs.real(chaveVolume).value_or(1.0), 0.0, 1.0);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    e.primeiroPlano = !app || QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (app) {
        cicloAtual = new QObject;
        QObject::connect(app, &QGuiApplication::applicationStateChanged, cicloAtual,
            [](Qt::ApplicationState s) { VozSistema::primeiroPlano(s == Qt::ApplicationActive); });
    }
    if (e.habilitada && e.primeiroPlano && !Som::mudo())
        co_await invocar(QStringLiteral("iniciar"));
}

} // namespace

bool VozSistema::habilitada() { return e.habilitada; }
double VozSistema::volume() { return e.volume; }
bool VozSistema::disponivel() { return e.disponivel; }

QCoro::Task<> VozSistema::iniciar()
{
    if (e.partida == Estado::pronta)
        co_return;
    if (e.partida == Estado::iniciando) {
        Notificador* aviso = iniciada;
        co_await qCoro(aviso, &Notificador::mudou);
        co_return;
    }
    e.partida = Estado::iniciando;
    if (!iniciada)
        iniciada = new Notificador;
    co_await iniciarUmaVez();
    e.partida = Estado::pronta;
    iniciada->notificar();
}

QCoro::Task<> VozSistema::falar(QString texto, QString idioma, bool prioridade)
{
    const QString linha = texto.trimmed();
    if (!Som::emPrimeiroPlano() || Som::mudo() || linha.isEmpty())
        co_return;
    co_await iniciar();
    if (!podeFalar() || e.volume <= 0)
        co_return;
    const QString chave = idioma + QLatin1Char(':') + linha;
    const std::int64_t agora = Relogio::atual().monotonoMs();
    if (e.ultimaHora) {
        const std::int64_t passou = agora - *e.ultimaHora;
        if ((chave == e.ultimaLinha && passou < 3000) || (!prioridade && passou < 900))
            co_return;
    }
    e.ultimaLinha = chave;
    e.ultimaHora = agora;
    co_await invocar(QStringLiteral("falar"), argumentosFalar(linha, idioma, prioridade, e.volume));
}

QCoro::Task<> VozSistema::parar()
{
    e.ultimaLinha.clear();
    e.ultimaHora.reset();
    co_await invocar(QStringLiteral("parar"));
}

void VozSistema::primeiroPlano(bool emPrimeiroPlano)
{
    e.primeiroPlano = emPrimeiroPlano;
    if (!emPrimeiroPlano)
        soltarTarefa(parar());
}

QCoro::Task<> VozSistema::definirHabilitada(bool habilitada)
{
    co_await iniciar();
    e.habilitada = habilitada;
    if (!habilitada)
        co_await parar();
    else if (e.primeiroPlano && !Som::mudo())
        co_await invocar(QStringLiteral("iniciar"));
    co_await Preferencias::instancia().definirBooleano(chaveHabilitada, habilitada);
}

void VozSistema::ajustarVolume(double x)
{
    e.volume = std::clamp(std::isnan(x) ? 0.0 : x, 0.0, 1.0);
    if (e.volume == 0)
        soltarTarefa(parar());
}

QCoro::Task<> VozSistema::salvarVolume()
{
    if (e.volume == 0)
        co_await parar();
    co_await Preferencias::instancia().definirReal(chaveVolume, e.volume);
}

void VozSistema::reiniciar()
{
    delete cicloAtual;
    cicloAtual = nullptr;
    e = Estado {};
}
