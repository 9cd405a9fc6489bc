#pragma once
// The fixture of the engine's suites: a fake pack service, a folder of its own, the manual clock.
#include "plataforma/relogio.h"
#include "src/pacotes/conteudo_baixavel.h"
#include "src/pacotes/cripto/cripto.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/servidor_pacotes_falso.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* o) { *o << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* o) { *o << '"' << s.toStdString() << '"'; }

// The pack service's two routes.
inline const QString rotaManifesto = QStringLiteral("/tarvix/api/v1/pacotes/manifesto");
inline const QString rotaSessao = QStringLiteral("/tarvix/api/v1/pacotes/sessao");

class MotorPacotes : public ::testing::Test {
protected:
    RelogioManualEscopo relogio;
    QTemporaryDir dir;
    ServidorPacotesFalso srv;
    std::unique_ptr<ConteudoTarvix> motor;
    bool movel = false;
    std::function<qint64(QFile&, const char*, qint64)> escrever;
    QStringList embutidos;
    QByteArray remotos = "{\"arquivos\":{}}";

    ConfiguracaoPacotes configuracao()
    {
        ConfiguracaoPacotes c;
        c.base = QUrl(srv.base());
        c.chavePublica = srv.chavePublica();
        c.versaoApp = [] { return QStringLiteral("2.0.0"); };
        c.cabecalhoVersao = "x-app-versao";
        c.emDadosMoveis = [this]() -> QCoro::Task<bool> { co_return movel; };
        c.pastaDeApoio = [this] { return dir.path(); };
        c.embutidos = [this] { return embutidos; };
        c.lerEmbutido = [this](const QString& k) -> std::optional<QByteArray> {
            if (k == QLatin1String("assets/pacotes/remotos.json"))
                return remotos;
            return std::nullopt;
        };
        c.escrever = [this](QFile& f, const char* d, qint64 n) { return escrever ? escrever(f, d, n) : f.write(d, n); };
        return c;
    }

    // A fresh engine over the same folder (a restart of the application).
    void novoMotor()
    {
        motor = std::make_unique<ConteudoTarvix>();
        auto c = configuracao();
        c.criarHttp = [m = motor.get()] { return m->criarHttp(); };
        esperar(motor->iniciar(std::move(c)));
    }

    QString pasta() const { return dir.path() + QStringLiteral("/conteudo"); }
    QString blob(const QString& sha, const QString& sufixo = {}) const { return pasta() + QStringLiteral("/blobs/") + sha + sufixo; }

    // Starts `t` and runs the event loop, moving the manual clock by `passo` whenever nothing
    // else happens, until it ends (true) or `limite` of manual time has passed.
    bool rodar(QCoro::Task<> t, Relogio::ms passo = Relogio::ms(250), Relogio::ms limite = Relogio::ms(120'000))
    {
        auto feito = std::make_shared<bool>(false);
        [[maybe_unused]] auto solto = [](QCoro::Task<> t, std::shared_ptr<bool> feito) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (...) {
            }
            *feito = true;
        }(std::move(t), feito);
        return avancarAte([feito] { return *feito; }, passo, limite);
    }

    bool avancarAte(const std::function<bool()>& cond, Relogio::ms passo = Relogio::ms(250), Relogio::ms limite = Relogio::ms(120'000))
    {
        for (Relogio::ms andado(0); !cond() && andado < limite; andado += passo) {
            ate(cond, 40); // I/O first
            if (!cond())
                relogio.relogio.avancar(passo);
        }
        return ate(cond, 2000);
    }

    // One check of the store: every bare-digest blob hashes to its name, the manifest copy
    // checks, no temporary file is left, and nothing is served from a partial file.
    void conferirConsistencia()
    {
        QByteArray buf;
        QDirIterator it(pasta(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString c = it.next();
            const QString nome = it.fileName();
            EXPECT_FALSE(nome.endsWith(QLatin1String(".tmp"))) << c.toStdString();
            if (cripto::ehDigesto(nome)) {
                EXPECT_EQ(cripto::sha256Arquivo(c, buf), nome) << c.toStdString();
            }
        }
        if (QFile::exists(pasta() + QStringLiteral("/manifesto.json"))) {
            QFile f(pasta() + QStringLiteral("/manifesto.json"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_NO_THROW(ManifestoDePacotes::conferir(f.readAll(), srv.chavePublica()));
        }
        if (motor && motor->manifesto()) {
            for (const auto& [caminho, a] : motor->manifesto()->arquivos()) {
                auto bytes = esperar(motor->lerBaixado(caminho));
                if (bytes) {
                    EXPECT_EQ(ServidorPacotesFalso::sha(*bytes), a.sha256) << caminho.toStdString();
                }
            }
        }
    }
};
