#pragma once
// The window the hero-select and loadout tests stand on: Portuguese whatever the machine says,
// 1280 x 720, a page stack, and an empty loaded loadouts store that outlives the window.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/servicos/loadouts.h"

#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

class JanelaEscolha : public ::testing::Test {
protected:
    // `primeira` builds the stack's first page once the language is set.
    void prepararJanela(const std::function<QWidget*()>& primeira)
    {
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        janela.setLocale(QLocale(QStringLiteral("pt_BR")));
        loadouts.carregado = true;
        auto* l = new QVBoxLayout(&janela);
        l->setContentsMargins(0, 0, 0, 0);
        nav = new Navegador;
        l->addWidget(nav);
        nav->empilhar(new Rota(QStringLiteral("base"), primeira()));
        janela.resize(1280, 720);
        janela.show();
    }
    void restaurarJanela()
    {
        QLocale::setDefault(linguaAntes);
    }

    const QLocale linguaAntes;
    RelogioManualEscopo relogio; // outlives the window, whose widgets may hold its timers
    Loadouts loadouts;
    QWidget janela;
    Navegador* nav = nullptr;
};
