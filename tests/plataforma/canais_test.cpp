/*
 * Exercises the bridge between the app and its platform side: method calls, events, and the
 * preferences that travel over it. A call is encoded, handed to whichever handler is registered
 * under the channel's name, and its answer or error is brought back to the caller. Handlers and
 * the Preferencias instance outlive a single test, so the tests remove their handlers and call
 * esquecer when done.
 */
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

QVariantMap mensagemAninhada()
{
    QVariantMap interno;
    // The explicit length keeps the leading zero byte from ending the array at once, and 0xFF is
    // not valid UTF-8, so a codec that treated bytes as text would damage it.
    interno.insert(QStringLiteral("bytes"), QByteArray("\x00\x01\xFF", 3));
    interno.insert(QStringLiteral("lista"), QVariantList { 1, 2.5, QStringLiteral("três"), true, QVariant() });
    QVariantMap m;
    // This is 2^53 + 1, which a double cannot hold: a trip through floating point would return
    // 9007199254740992.
    m.insert(QStringLiteral("inteiro"), qint64(9007199254740993LL));
    m.insert(QStringLiteral("negativo"), -42);
    m.insert(QStringLiteral("real"), 0.1);
    m.insert(QStringLiteral("texto"), QStringLiteral("プリズム"));
    m.insert(QStringLiteral("interno"), interno);
    return m;
}

TEST(Canais, IdaEVoltaPeloCodecPreservaTiposAninhados)
{
    const CanalMetodo canal(QStringLiteral("teste/eco"));
    QVariant recebido;
    QString metodoRecebido;
    canal.definirManipulador([&](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
        metodoRecebido = metodo;
        recebido = args;
        co_return args;
    });

    const QVariant resposta = QCoro::waitFor(canal.invocar(QStringLiteral("eco"), mensagemAninhada()));
    // The handler captures locals by reference, so it must be gone before they are.
    canal.definirManipulador({});

    EXPECT_EQ(metodoRecebido, QStringLiteral("eco"));
    // recebido made the trip to the handler and resposta the trip there and back, so a loss in
    // either direction shows.
    for (const QVariant& v : { recebido, resposta }) {
        const QVariantMap m = v.toMap();
        EXPECT_EQ(m.value(QStringLiteral("inteiro")).toLongLong(), 9007199254740993LL);
        EXPECT_EQ(m.value(QStringLiteral("negativo")).toLongLong(), -42);
        EXPECT_EQ(m.value(QStringLiteral("real")).typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(m.value(QStringLiteral("real")).toDouble(), 0.1);
        EXPECT_EQ(m.value(QStringLiteral("texto")).toString(), QStringLiteral("プリズム"));
        const QVariantMap interno = m.value(QStringLiteral("interno")).toMap();
        EXPECT_EQ(interno.value(QStringLiteral("bytes")).toByteArray(), QByteArray("\x00\x01\xFF", 3));
        const QVariantList lista = interno.value(QStringLiteral("lista")).toList();
        ASSERT_EQ(lista.size(), 5);
        EXPECT_EQ(lista[0].toLongLong(), 1);
        EXPECT_DOUBLE_EQ(lista[1].toDouble(), 2.5);
        EXPECT_EQ(lista[2].toString(), QStringLiteral("três"));
        EXPECT_TRUE(lista[3].toBool());
        // A null list entry may come back as an invalid variant or as a valid one holding null;
        // both pass.
        EXPECT_FALSE(lista[4].isValid() && !lista[4].isNull());
    }
}

TEST(Canais, CborMalFormadoEhErroTipado)
{
    // A text header with no text, a map cut short, a lone break, a value followed by junk.
    for (const char* hex : { "65", "a161", "ff", "0102" }) {
        SCOPED_TRACE(hex);
        try {
            codec::decodificar(QByteArray::fromHex(hex));
            ADD_FAILURE() << "accepted";
        } catch (const ErroCanal& e) {
            EXPECT_EQ(e.codigo(), QStringLiteral("cbor_invalido"));
        }
    }
}

TEST(Canais, CanalSemManipuladorEhIndisponivel)
{
    const CanalMetodo canal(canais::vozSistema);
    // With no handler, invocar throws, while chamar folds the same condition into a RespostaCanal
    // that the caller can inspect.
    EXPECT_THROW(esperar(canal.invocar(QStringLiteral("falar"))), CanalNaoImplementado);
    const RespostaCanal r = QCoro::waitFor(canal.chamar(QStringLiteral("falar")));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.indisponivel());
}

TEST(Canais, ErroDaPonteChegaComSeuCodigo)
{
    const CanalMetodo canal(QStringLiteral("teste/erro"));
    canal.definirManipulador([](QString, QVariant) -> QCoro::Task<QVariant> {
        // The co_return below is never reached, but it makes the lambda a coroutine, so the
        // exception is kept in the task and surfaces when the task is awaited.
        throw ErroCanal(QStringLiteral("acesso_negado"), QStringLiteral("não"));
        co_return QVariant();
    });
    const RespostaCanal r = QCoro::waitFor(canal.chamar(QStringLiteral("x")));
    canal.definirManipulador({});
    EXPECT_EQ(r.erro, QStringLiteral("acesso_negado"));
    EXPECT_EQ(r.mensagem, QStringLiteral("não"));
    // An error raised by a handler must stay distinct from there being no handler at all.
    EXPECT_FALSE(r.indisponivel());
}

TEST(Canais, EventosChegamEnquantoOContextoVive)
{
    const CanalEventos eventos(QStringLiteral("teste/eventos"));
    QVariantList vistos;
    {
        QObject contexto;
        eventos.escutar(&contexto, [&](const QVariant& v) { vistos.append(v); });
        EXPECT_EQ(eventos.ouvintes(), 1);
        // No event loop turn separates this from the end of contexto, so the value has to be
        // delivered before emitir returns.
        eventos.emitir(QVariantMap { { QStringLiteral("n"), 1 } });
    }
    eventos.emitir(QVariantMap { { QStringLiteral("n"), 2 } });
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].toMap().value(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(eventos.ouvintes(), 0);
}

TEST(Preferencias, LeituraTipadaEEscritaAtravesDaPonte)
{
    // The fake and its values must be in place before carregar, which reads them through the
    // bridge.
    PreferenciasFalsas falsas;
    falsas.valores.insert(QStringLiteral("tx_lingua"), QStringLiteral("ja"));
    falsas.valores.insert(QStringLiteral("tx_volume"), 7);
    falsas.valores.insert(QStringLiteral("tx_escala"), 7.0);
    auto& p = Preferencias::instancia();
    QCoro::waitFor(p.carregar());

    EXPECT_EQ(p.texto(QStringLiteral("tx_lingua")), QStringLiteral("ja"));
    EXPECT_EQ(p.inteiro(QStringLiteral("tx_volume")), 7);
    EXPECT_FALSE(p.inteiro(QStringLiteral("tx_escala")).has_value()); // 7.0 is not an integer
    EXPECT_EQ(p.real(QStringLiteral("tx_escala")), 7.0);
    // Reads do not convert: the stored number 7 is no text, and asking for one gives an empty
    // optional.
    EXPECT_FALSE(p.texto(QStringLiteral("tx_volume")).has_value());

    EXPECT_TRUE(QCoro::waitFor(p.definirBooleano(QStringLiteral("tx_som"), false)));
    EXPECT_EQ(p.booleano(QStringLiteral("tx_som")), false);
    // The write has to reach the bridge as well as the values p answers from.
    EXPECT_EQ(falsas.valores.value(QStringLiteral("tx_som")), QVariant(false));
    p.esquecer();
}

TEST(Preferencias, SemPonteTudoFicaVazioSemErro)
{
    // This relies on earlier tests having called esquecer and on no fake being alive. Loading
    // still counts as done, reads come back empty, and a write reports false instead of throwing.
    auto& p = Preferencias::instancia();
    QCoro::waitFor(p.carregar());
    EXPECT_TRUE(p.carregada());
    EXPECT_FALSE(p.texto(QStringLiteral("tx_token")).has_value());
    EXPECT_FALSE(QCoro::waitFor(p.definirTexto(QStringLiteral("tx_a"), QStringLiteral("b"))));
    p.esquecer();
}

} // namespace
