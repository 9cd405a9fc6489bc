// The local game service's request handling, in process: the input is written as raw bytes to
// a connection of its own ("{porta}" becomes the port it listens on), the event loop turns until
// the service is done with it, and held polls are released on a manual clock.
#include "ferramentas/servico_local/servico_local.h"
#include "plataforma/relogio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <cstdint>
#include <cstdlib>

namespace {

ServicoLocal* servico = nullptr;
RelogioManual* relogio = nullptr;

void girar(int vezes)
{
    for (int i = 0; i < vezes; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    relogio = new RelogioManual;
    Relogio::definir(relogio);
    OpcoesServico o;
    o.esperaMax = std::chrono::milliseconds(2'000);
    o.rotasTeste = true;
    servico = new ServicoLocal(o);
    servico->registrarEm(nullptr);
    if (!servico->ouvir())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    QByteArray pedido(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    pedido.replace("{porta}", QByteArray::number(servico->porta()));
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, servico->porta());
    QElapsedTimer t;
    t.start();
    while (s.state() != QAbstractSocket::ConnectedState && s.state() != QAbstractSocket::UnconnectedState && t.elapsed() < 2'000)
        girar(1);
    if (s.state() != QAbstractSocket::ConnectedState)
        return 0;
    s.write(pedido);
    // The service answers, holds or closes; a hold ends when the clock passes its limit.
    for (int i = 0; i < 40 && s.state() == QAbstractSocket::ConnectedState; ++i) {
        girar(2);
        if (i == 20)
            relogio->avancar(std::chrono::milliseconds(2'500));
    }
    (void)s.readAll();
    s.abort();
    girar(3);
    return 0;
}
