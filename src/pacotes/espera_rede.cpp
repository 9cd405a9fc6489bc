/*
 * Turns a reply's signals and a timer into one awaitable answer. Whichever fires first concludes
 * the shared Conclusao and disconnects the signals.
 */
#include "src/pacotes/espera_rede.h"

#include "plataforma/conclusao.h"

#include <QNetworkReply>

#include <memory>

QCoro::Task<bool> novidade(QNetworkReply* r, Relogio::ms limite)
{
    // News that came before the connections exist would not be signalled again.
    if (r->isFinished() || r->bytesAvailable() > 0)
        co_return true;
    Conclusao<bool> c(Retomada::agora);
    // Shared because each slot holds its own copy of fim, made before the later connections are in
    // the list.
    auto ligacoes = std::make_shared<QList<QMetaObject::Connection>>();
    auto fim = [c, ligacoes](bool ok) mutable {
        for (const auto& l : *ligacoes)
            QObject::disconnect(l);
        c.concluir(ok);
    };
    ligacoes->append(QObject::connect(r, &QNetworkReply::readyRead, r, [fim]() mutable { fim(true); }));
    ligacoes->append(QObject::connect(r, &QNetworkReply::finished, r, [fim]() mutable { fim(true); }));
    ligacoes->append(QObject::connect(r, &QNetworkReply::metaDataChanged, r, [fim]() mutable { fim(true); }));
    Temporizador t = Relogio::atual().depois(r, limite, [fim]() mutable { fim(false); });
    const bool ok = co_await c;
    t.cancelar();
    co_return ok;
}

QCoro::Task<bool> novidadeAte(QNetworkReply* r, std::int64_t ateMs)
{
    const std::int64_t resta = ateMs - Relogio::atual().monotonoMs();
    // With a deadline of 5000 and a clock at 5200 the answer is false, even if bytes are waiting.
    if (resta <= 0)
        co_return false;
    auto espera = novidade(r, Relogio::ms(resta));
    co_return co_await std::move(espera);
}
