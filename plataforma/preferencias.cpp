/*
 * Serves two stores through host channels: ordinary preferences, answered from an in-memory table,
 * and secret items, asked of the keychain channel on every read. The typed getters see only the
 * table, so carregar has to finish before they can find stored values; writes change the table
 * first and then call the host. Secret calls are raced against prazo, and simultaneous reads of
 * one key share a single channel call.
 */
#include "plataforma/preferencias.h"
#include "plataforma/leitura_segura.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/prazo.h"
#include "plataforma/tarefa_solta.h"

#include <limits>

namespace {
// Built outside the coroutines: g++ 12 miscompiles brace lists inside coroutine bodies.
QVariantMap argumentos(const QString& chave)
{
    QVariantMap m;
    m.insert(QStringLiteral("chave"), chave);
    return m;
}
QVariantMap argumentos(const QString& chave, const QVariant& valor)
{
    QVariantMap m = argumentos(chave);
    m.insert(QStringLiteral("valor"), valor);
    return m;
}
} // namespace

Preferencias& Preferencias::instancia()
{
    static Preferencias p;
    return p;
}

QCoro::Task<> Preferencias::carregar()
{
    const RespostaCanal r = co_await CanalMetodo(canais::preferencias).chamar(QStringLiteral("lerTudo"));
    // Cleared only after the answer is in, so the previous values stay readable during the await.
    valores_.clear();
    // toMap gives an empty map for anything that is not a map, so a call that brought no values
    // leaves an empty table.
    const QVariantMap m = r.valor.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        valores_.insert(it.key(), it.value());
    // Set whatever the answer was: it tells that a load finished, not that it found something.
    carregada_ = true;
}

std::optional<QString> Preferencias::texto(const QString& chave) const
{
    auto it = valores_.constFind(chave);
    // The type must match exactly: toString alone would turn a stored number 5 into "5".
    if (it == valores_.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<qint64> Preferencias::inteiro(const QString& chave) const
{
    auto it = valores_.constFind(chave);
    if (it == valores_.cend())
        return std::nullopt;
    const int t = it->typeId();
    // Checked before toLongLong, which would wrap: 9223372036854775808, one above the qint64
    // maximum, gives none.
    if (t == QMetaType::ULongLong && it->toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt; // does not fit: malformed
    if (t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::ULongLong || t == QMetaType::UInt)
        return it->toLongLong();
    return std::nullopt;
}

std::optional<double> Preferencias::real(const QString& chave) const
{
    auto it = valores_.constFind(chave);
    if (it == valores_.cend())
        return std::nullopt;
    const int t = it->typeId();
    // Integers are not widened: a value held as the integer 3 gives none here and is found by
    // inteiro.
    if (t == QMetaType::Double || t == QMetaType::Float)
        return it->toDouble();
    return std::nullopt;
}

std::optional<bool> Preferencias::booleano(const QString& chave) const
{
    auto it = valores_.constFind(chave);
    if (it == valores_.cend() || it->typeId() != QMetaType::Bool)
        return std::nullopt;
    return it->toBool();
}

std::optional<QStringList> Preferencias::listaTextos(const QString& chave) const
{
    auto it = valores_.constFind(chave);
    if (it == valores_.cend())
        return std::nullopt;
    if (it->typeId() == QMetaType::QStringList)
        return it->toStringList();
    // A generic list is accepted only when all its items are text: ["a", 1] gives none, not ["a"].
    // An empty list gives an empty result, which is distinct from none.
    if (it->typeId() == QMetaType::QVariantList) {
        QStringList l;
        for (const QVariant& v : it->toList()) {
            if (v.typeId() != QMetaType::QString)
                return std::nullopt;
            l.append(v.toString());
        }
        return l;
    }
    return std::nullopt;
}

QCoro::Task<bool> Preferencias::gravar(QString chave, QVariant valor)
{
    // Stored before the first suspension, so a getter called right after sees the new value. The
    // table keeps it even if the host then answers false.
    valores_.insert(chave, valor);
    const RespostaCanal r = co_await CanalMetodo(canais::preferencias)
                                .chamar(QStringLiteral("gravar"), argumentos(chave, valor));
    // Needs both a successful call and a true answer from the host; remover asks only for the
    // successful call.
    co_return r.ok() && r.valor.toBool();
}

// The QVariant made here fixes the type the matching getter tests for, so a new setter needs a
// getter that accepts its type.
QCoro::Task<bool> Preferencias::definirTexto(QString chave, QString valor) { return gravar(std::move(chave), valor); }
QCoro::Task<bool> Preferencias::definirInteiro(QString chave, qint64 valor) { return gravar(std::move(chave), valor); }
QCoro::Task<bool> Preferencias::definirReal(QString chave, double valor) { return gravar(std::move(chave), valor); }
QCoro::Task<bool> Preferencias::definirBooleano(QString chave, bool valor) { return gravar(std::move(chave), valor); }
QCoro::Task<bool> Preferencias::definirListaTextos(QString chave, QStringList valor) { return gravar(std::move(chave), valor); }

QCoro::Task<bool> Preferencias::remover(QString chave)
{
    valores_.remove(chave);
    const RespostaCanal r = co_await CanalMetodo(canais::preferencias)
                                .chamar(QStringLiteral("remover"), argumentos(chave));
    co_return r.ok();
}

void Preferencias::esquecer()
{
    valores_.clear();
    carregada_ = false;
}

namespace armazenamentoSeguro {

namespace {

// Turns a channel answer into a Leitura. The first flag marks a failed read; the second stays
// false here and is set by consultar when the wait gives no value.
QCoro::Task<Leitura> lerDoCanal(QString chave)
{
    const RespostaCanal r = co_await CanalMetodo(canais::chaveiro).chamar(QStringLiteral("ler"), argumentos(chave));
    if (!r.ok())
        co_return Leitura { true, false, std::nullopt };
    // A successful call with a null value means there is no such item, which is kept apart from a
    // failure.
    if (r.valor.isNull())
        co_return Leitura {};
    // Anything but text is no item this client wrote.
    if (r.valor.typeId() != QMetaType::QString)
        co_return Leitura { true, false, std::nullopt };
    co_return Leitura { false, false, r.valor.toString() };
}

// Reads still running, by key: a second read of an item waits for the first call's answer
// (a locked keyring then shows one prompt, not one per tap).
QHash<QString, Conclusao<Leitura>>& leiturasAbertas()
{
    static QHash<QString, Conclusao<Leitura>> l;
    return l;
}

QCoro::Task<> acompanharLeitura(QString chave, Conclusao<Leitura> fim)
{
    auto t = lerDoCanal(chave);
    Leitura l;
    try {
        l = co_await std::move(t);
    } catch (...) {
        // An exception has to become a Leitura as well; otherwise the entry would stay in
        // leiturasAbertas and later reads of this key would join a call that never completes.
        l = Leitura { true, false, std::nullopt };
    }
    // Removed before completing, so a read that starts after this answer makes a fresh channel
    // call.
    leiturasAbertas().remove(chave);
    fim.concluir(std::move(l));
}

// Wraps the shared completion in a Task, the form comPrazo takes.
QCoro::Task<Leitura> aguardarLeitura(Conclusao<Leitura> c) { co_return co_await c; }

} // namespace

QCoro::Task<Leitura> consultar(QString chave)
{
    auto& abertas = leiturasAbertas();
    Conclusao<Leitura> c;
    if (auto it = abertas.constFind(chave); it != abertas.cend()) {
        // Copies of a Conclusao share one state, so this caller gets the result of the call
        // already running.
        c = *it;
    } else {
        // Inserted before the task starts: if the read finished at once, its remove would
        // otherwise come before the insert and leave a stale entry.
        abertas.insert(chave, c);
        soltarTarefa(acompanharLeitura(chave, c));
    }
    // The limit is per caller: one who joins a running call still gets a full prazo. Running out
    // of time does not end the channel call, so a later read can still join it.
    auto espera = comPrazo(aguardarLeitura(c), prazo);
    const std::optional<Leitura> l = co_await std::move(espera);
    co_return l.value_or(Leitura { true, true, std::nullopt });
}

// Absence, failure and timeout all come back as none; consultar tells them apart.
QCoro::Task<std::optional<QString>> ler(QString chave)
{
    auto t = consultar(std::move(chave));
    const Leitura l = co_await std::move(t);
    co_return l.valor;
}

namespace {
QCoro::Task<bool> mudar(QString metodo, QVariantMap args)
{
    const RespostaCanal r = co_await CanalMetodo(canais::chaveiro).chamar(metodo, args);
    co_return r.ok();
}
} // namespace

QCoro::Task<bool> gravar(QString chave, QString valor)
{
    auto t = comPrazo(mudar(QStringLiteral("gravar"), argumentos(chave, valor)), prazo);
    const std::optional<bool> feito = co_await std::move(t);
    // A timeout also gives false while the channel call goes on, so false does not prove that the
    // item was left unchanged.
    co_return feito.value_or(false);
}

QCoro::Task<bool> remover(QString chave)
{
    auto t = comPrazo(mudar(QStringLiteral("remover"), argumentos(chave)), prazo);
    const std::optional<bool> feito = co_await std::move(t);
    co_return feito.value_or(false);
}

} // namespace armazenamentoSeguro
