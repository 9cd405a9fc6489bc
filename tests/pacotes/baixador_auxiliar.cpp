// A program that downloads the packs of a fake service into a folder, for the test that kills it
// in the middle of a blob: baixador_auxiliar <base> <key Base64> <support folder>.
#include "src/pacotes/conteudo_baixavel.h"
#include "src/pacotes/cripto/cripto.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    ConteudoBaixavel motor;
    ConfiguracaoPacotes c;
    c.base = QUrl(QString::fromLocal8Bit(argv[1]));
    c.chavePublica = cripto::base64Estrito(QString::fromLocal8Bit(argv[2]));
    const QString pasta = QString::fromLocal8Bit(argv[3]);
    c.pastaDeApoio = [pasta] { return pasta; };
    [[maybe_unused]] auto t = [](ConteudoBaixavel* m, ConfiguracaoPacotes c) -> QCoro::Task<> {
        auto i = m->iniciar(std::move(c));
        co_await std::move(i);
        auto p = m->procurar(true);
        co_await std::move(p);
        QCoreApplication::exit(m->fase() == FaseDoConteudo::pronto ? 0 : 1);
    }(&motor, std::move(c));
    return app.exec();
}
