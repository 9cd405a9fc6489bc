/*
 * Keeps one shared snapshot of the device's performance and refreshes it from the host. iniciar
 * subscribes to application state changes and host pushes, then asks once; pushes and replies both
 * go through aplicar, which replaces the whole snapshot and notifies its listeners. A
 * memory-pressure notice changes the snapshot locally until a later answer or a return to the
 * foreground replaces it. The started flag gates everything that arrives from the host.
 */
#include "src/servicos/desempenho_aparelho.h"

#include "plataforma/canais.h"
#include "plataforma/json.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/tarefa_solta.h"

#include <QGuiApplication>

#include <cmath>

namespace {

// Also checked when a reply or push arrives, so one that lands after reiniciar does not touch the
// fresh default state.
bool iniciado = false;

QObject* cicloAtual = nullptr;

// Context of the lifecycle and host-push subscriptions; lives for the run, like the service.
QObject* ciclo()
{
    if (!cicloAtual)
        cicloAtual = new QObject;
    return cicloAtual;
}

// Only a real boolean counts: the number 1 or the text "true" reads as false.
bool verdade(const QVariantMap& m, const char* k)
{
    const QVariant v = m.value(QLatin1String(k));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// Numeric types only; a boolean or numeric text gives none instead of being converted.
std::optional<double> numero(const QVariantMap& m, const char* k)
{
    const QVariant v = m.value(QLatin1String(k));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

int inteiroLimitado(std::optional<double> v, int maximo) { return v ? int(json::truncar(*v, 0, maximo).value_or(0)) : 0; }

void aplicar(const QVariant& resposta)
{
    if (resposta.typeId() == QMetaType::QVariantMap)
        DesempenhoAparelho::estado().definir(EstadoDesempenho::de(resposta.toMap()));
}

} // namespace

EstadoDesempenho EstadoDesempenho::de(const QVariantMap& m)
{
    EstadoDesempenho e;
    const QString termico = m.value(QStringLiteral("nivelTermico")).typeId() == QMetaType::QString
        ? m.value(QStringLiteral("nivelTermico")).toString()
        : QString();
    if (termico == QLatin1String("moderado"))
        e.nivelTermico = NivelTermico::moderado;
    else if (termico == QLatin1String("severo"))
        e.nivelTermico = NivelTermico::severo;
    else if (termico == QLatin1String("critico"))
        e.nivelTermico = NivelTermico::critico;
    e.economiaBateria = verdade(m, "economiaBateria");
    e.disponivel = verdade(m, "disponivel");
    e.termicoDisponivel = verdade(m, "termicoDisponivel");
    e.poucaMemoria = verdade(m, "poucaMemoria");
    e.memoriaMb = inteiroLimitado(numero(m, "memoriaMb"), 1048576);
    e.nucleos = inteiroLimitado(numero(m, "nucleos"), 1024);
    // NaN is kept out because the clamp would pass it on. A reported 360 becomes 240, and an
    // absent value keeps the default of 60.
    if (auto f = numero(m, "frequenciaTela"); f && !std::isnan(*f))
        e.frequenciaTela = std::clamp(*f, 30.0, 240.0);
    const QVariant hw = m.value(QStringLiteral("hardware"));
    if (hw.typeId() == QMetaType::QString)
        e.hardware = hw.toString();
    e.temperaturaBateriaC = numero(m, "temperaturaBateriaC");
    return e;
}

EstadoDesempenho EstadoDesempenho::comPressaoDeMemoria() const
{
    EstadoDesempenho e = *this;
    e.poucaMemoria = true;
    return e;
}

EstadoDesempenhoObservavel& DesempenhoAparelho::estado()
{
    // Allocated once and not deleted, so listeners can still reach it while other statics are
    // being destroyed at exit.
    static auto* e = new EstadoDesempenhoObservavel;
    return *e;
}

QCoro::Task<> DesempenhoAparelho::iniciar()
{
    if (iniciado)
        co_return;
    // Set before the first suspension, so a second call made while the host is still answering
    // returns at once.
    iniciado = true;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Once per start: `reiniciar` deletes the context with its connections. (Qt refuses
        // UniqueConnection with a lambda, and the connection would not exist at all.)
        QObject::connect(app, &QGuiApplication::applicationStateChanged, ciclo(),
            [](Qt::ApplicationState s) { primeiroPlano(s == Qt::ApplicationActive); });
    }
    CanalEventos(canais::desempenhoAparelho).escutar(ciclo(), [](const QVariant& v) {
        const QVariantMap m = v.toMap();
        if (iniciado && m.value(QStringLiteral("metodo")).toString() == QLatin1String("estado"))
            aplicar(m.value(QStringLiteral("argumento")));
    });
    co_await atualizar();
}

QCoro::Task<> DesempenhoAparelho::atualizar()
{
    const RespostaCanal r = co_await CanalMetodo(canais::desempenhoAparelho).chamar(QStringLiteral("estado"));
    if (iniciado && r.ok())
        aplicar(r.valor);
}

void DesempenhoAparelho::primeiroPlano(bool emPrimeiroPlano)
{
    if (!emPrimeiroPlano || !iniciado)
        return;
    const EstadoDesempenho& e = estado().valor();
    // With disponivel false no host answer stands behind the low-memory mark, and a failed request
    // would leave it in place, so it is cleared before asking.
    if (e.poucaMemoria && !e.disponivel)
        estado().definir(EstadoDesempenho {});
    soltarTarefa(atualizar());
}

void DesempenhoAparelho::pressaoDeMemoria()
{
    // Repeated notices change nothing, so listeners are told only about the first.
    if (!estado().valor().poucaMemoria)
        estado().definir(estado().valor().comPressaoDeMemoria());
}

void DesempenhoAparelho::reiniciar()
{
    // Lowered before the subscriptions go and the defaults are announced; the next iniciar then
    // builds a new context object.
    iniciado = false;
    delete cicloAtual; // its subscriptions end with it
    cicloAtual = nullptr;
    estado().definir(EstadoDesempenho {});
}
