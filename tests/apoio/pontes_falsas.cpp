/*
 * Answers the preferences, keychain and display channels from memory. Each constructor puts a
 * coroutine handler on its channel and each destructor sets an empty one in its place. The
 * handlers hold `this` and read the public fields when a call comes in, so a test can change the
 * stored values or the failure flags between calls. A method name the fake does not know ends in
 * CanalNaoImplementado.
 */
#include "tests/apoio/pontes_falsas.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

PreferenciasFalsas::PreferenciasFalsas()
{
    CanalMetodo(canais::preferencias).definirManipulador([this](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
        const QVariantMap a = args.toMap();
        const QString chave = a.value(QStringLiteral("chave")).toString();
        if (metodo == QLatin1String("lerTudo")) {
            QVariantMap m;
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                m.insert(it.key(), it.value());
            co_return m;
        }
        // A key that was never stored gives an invalid QVariant, not an error.
        if (metodo == QLatin1String("ler"))
            co_return valores.value(chave);
        if (metodo == QLatin1String("gravar")) {
            // Writing a key twice keeps the last value but leaves two entries in `gravacoes`.
            valores.insert(chave, a.value(QStringLiteral("valor")));
            gravacoes.append(chave);
            co_return true;
        }
        if (metodo == QLatin1String("remover")) {
            valores.remove(chave);
            co_return true;
        }
        if (metodo == QLatin1String("limpar")) {
            valores.clear();
            co_return true;
        }
        throw CanalNaoImplementado(canais::preferencias, metodo);
    });
}

PreferenciasFalsas::~PreferenciasFalsas() { CanalMetodo(canais::preferencias).definirManipulador({}); }

ChaveiroFalso::ChaveiroFalso()
    : soltarCalados_(std::make_shared<Conclusao<bool>>())
{
    CanalMetodo(canais::chaveiro).definirManipulador([this](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
        // The failure flags come before the method is looked at, so they apply to any call. A held
        // call reads `recusa` and `disponivel` only after it is let go, with the values they have
        // then.
        if (calado) {
            // Answered by `responderCalados`, or failed when the fake goes (it touches nothing
            // of it then).
            const Conclusao<bool> solta = *soltarCalados_;
            if (!co_await solta)
                throw ErroCanal(QStringLiteral("unavailable"), QStringLiteral("no answer"));
        }
        if (recusa)
            throw ErroCanal(QStringLiteral("acesso_negado"), QStringLiteral("access denied"));
        if (!disponivel)
            throw ErroCanal(QStringLiteral("unavailable"), QStringLiteral("no Secret Service"));
        const QVariantMap a = args.toMap();
        const QString chave = a.value(QStringLiteral("chave")).toString();
        // An absent key gives an invalid QVariant, which differs from a stored empty text.
        if (metodo == QLatin1String("ler"))
            co_return itens.contains(chave) ? QVariant(itens.value(chave)) : QVariant();
        if (metodo == QLatin1String("gravar")) {
            itens.insert(chave, a.value(QStringLiteral("valor")).toString());
            co_return true;
        }
        if (metodo == QLatin1String("remover")) {
            itens.remove(chave);
            co_return true;
        }
        throw CanalNaoImplementado(canais::chaveiro, metodo);
    });
}

ChaveiroFalso::~ChaveiroFalso()
{
    CanalMetodo(canais::chaveiro).definirManipulador({});
    // Ends the calls still held, which would otherwise stay suspended; the handler is already
    // gone, so no new call can start.
    soltarCalados_->concluir(false);
}

void ChaveiroFalso::responderCalados()
{
    calado = false;
    // The fresh completion is in place before the old one is concluded: if `calado` is set again,
    // later calls wait on the new one instead of passing straight through.
    const auto soltos = std::exchange(soltarCalados_, std::make_shared<Conclusao<bool>>());
    soltos->concluir(true);
}

TelasFalsas::TelasFalsas()
{
    telas.append(tela(QStringLiteral("tela-1"), 1920, 1080));
    CanalMetodo(canais::telas).definirManipulador([this](QString metodo, QVariant) -> QCoro::Task<QVariant> {
        if (metodo == QLatin1String("listar"))
            co_return telas;
        throw CanalNaoImplementado(canais::telas, metodo);
    });
}

TelasFalsas::~TelasFalsas() { CanalMetodo(canais::telas).definirManipulador({}); }

void TelasFalsas::mudar(const QVariantList& novas)
{
    // Replaced before the event goes out, so a listener that calls `listar` in response gets the
    // new list.
    telas = novas;
    QVariantMap evento;
    evento.insert(QStringLiteral("tipo"), QStringLiteral("mudou"));
    evento.insert(QStringLiteral("telas"), telas);
    CanalEventos(canais::telasEventos).emitir(evento);
}

// The visible area equals the full one and the origin is 0,0, so two displays made here overlap
// unless the caller changes their position.
QVariantMap TelasFalsas::tela(const QString& id, int largura, int altura, double escala, bool principal)
{
    QVariantMap m;
    m.insert(QStringLiteral("id"), id);
    m.insert(QStringLiteral("nome"), id);
    m.insert(QStringLiteral("x"), 0);
    m.insert(QStringLiteral("y"), 0);
    m.insert(QStringLiteral("largura"), largura);
    m.insert(QStringLiteral("altura"), altura);
    m.insert(QStringLiteral("visivelX"), 0);
    m.insert(QStringLiteral("visivelY"), 0);
    m.insert(QStringLiteral("visivelLargura"), largura);
    m.insert(QStringLiteral("visivelAltura"), altura);
    m.insert(QStringLiteral("escala"), escala);
    m.insert(QStringLiteral("hz"), 60.0);
    m.insert(QStringLiteral("principal"), principal);
    return m;
}
