#pragma once
// What the store and pass suites share: the room suites' signed-in player over the fake API,
// the order of the requests sent, taps on the top route, and pictures under saida-testes/loja.
#include "src/telas/loja/registro_loja.h"
#include "tests/telas/apoio_salas.h"
#include "ui/kit/toque.h"

#include <QStringList>

class LojaBase : public SalasBase {
protected:
    LojaBase()
    {
        registrarTelasLoja();
        // The kit's panels and toasts speak the widgets' language, as the app sets it.
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
    }
    ~LojaBase() override { QLocale::setDefault(QLocale::c()); }
    // The bodies of the POSTs `ordem` went through.
    QList<Json> corpos;
    // "METHOD /path" of the store's requests since the last call, without the prefix.
    QStringList ordem()
    {
        QStringList r;
        for (const auto& p : srv.pedidos()) {
            QString c = p.caminho;
            c.remove(QStringLiteral("/tarvix/api/v1"));
            // Only the store's own requests and the state refresh (which also reads the party
            // and the live events).
            if (c != QLatin1String("/estado") && !c.startsWith(QLatin1String("/ofertas")) && !c.startsWith(QLatin1String("/passe")) && c != QLatin1String("/loja"))
                continue;
            r << QString::fromLatin1(p.metodo) + QLatin1Char(' ') + c;
            if (p.metodo == "POST")
                corpos << p.json();
        }
        srv.esquecerPedidos();
        return r;
    }
    bool temNoTopo(const char* nome) const { return topo() && topo()->findChild<QWidget*>(QString::fromLatin1(nome)); }
    void carteira(qint64 lumens, qint64 prismas)
    {
        Json e = estadoSalas();
        e["moedas"] = { { "lumens", lumens }, { "prismas", prismas } };
        teste.definirEstado(e);
    }
    QString fotoLoja(const char* nome)
    {
        processar(10);
        return salvarPngTeste(nav.grab().toImage(), QStringLiteral("loja"), QString::fromLatin1(nome));
    }
};
