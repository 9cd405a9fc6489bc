#pragma once
// What the kit's tests share: a 1280 x 720 window with a navigator and a base page, a hand-run
// frame clock, recorded kit sounds and PNG output.
#include "plataforma/navegador.h"
#include "plataforma/ticker.h"
#include "src/ligacao/ligacao_kit.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "ui/kit/toque.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// The kit as the app plugs it: its art, errors and graphics quality (sounds are recorded below).
class AmbienteKit : public ::testing::Environment {
public:
    void SetUp() override { ligarKitAoApp(); }
};
inline ::testing::Environment* const ambienteKit = ::testing::AddGlobalTestEnvironment(new AmbienteKit);

// The kit's sounds, recorded in the order played (also interleaved with the test's own marks).
struct SonsGravados {
    QStringList eventos;
    SonsGravados()
    {
        sonsKit().toque = [this] { eventos << QStringLiteral("toque"); };
        sonsKit().erro = [this] { eventos << QStringLiteral("erro"); };
    }
    ~SonsGravados() { restaurarSonsKit(); }
};

class JanelaKit {
public:
    explicit JanelaKit(QSize tamanho = QSize(1280, 720))
    {
        janela = std::make_unique<QWidget>();
        janela->setObjectName(QStringLiteral("janela"));
        janela->resize(tamanho);
        auto* l = new QVBoxLayout(janela.get());
        l->setContentsMargins(0, 0, 0, 0);
        nav = new Navegador;
        l->addWidget(nav);
        pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("pagina-base"));
        pagina->setAutoFillBackground(true);
        nav->empilhar(new Rota(QStringLiteral("base"), pagina));
        ticker = TickerQuadros::de(janela.get());
        ticker->definirManual(true);
        janela->show();
        // The pointer away from the window: no hover look in the pictures.
        QCursor::setPos(QPoint(-500, -500));
        processar();
    }

    // Runs frames of `passo` for `total` of frame time.
    void quadros(std::chrono::milliseconds total, std::chrono::milliseconds passo = std::chrono::milliseconds(16))
    {
        using us = std::chrono::microseconds;
        ticker->quadro(agora_);
        for (auto t = std::chrono::milliseconds(0); t < total; t += passo) {
            agora_ += std::chrono::duration_cast<us>(passo);
            ticker->quadro(agora_);
        }
        processar();
    }

    QImage foto() const { return janela->grab().toImage(); }

    std::unique_ptr<QWidget> janela;
    Navegador* nav;
    QWidget* pagina;
    TickerQuadros* ticker;

private:
    std::chrono::microseconds agora_ { 1'000'000 };
};

// A scroll area of `linhas` labels on a dark red page, so any field the area paints of its own
// shows against the page. `preparar` runs on the area before it joins the page's layout.
template <typename Preparar>
QScrollArea* areaSobrePaginaVermelha(JanelaKit& j, int linhas, Preparar preparar)
{
    QPalette p = j.pagina->palette();
    p.setColor(QPalette::Window, Qt::darkRed);
    j.pagina->setPalette(p);
    auto* conteudo = new QWidget;
    auto* l = new QVBoxLayout(conteudo);
    for (int i = 0; i < linhas; ++i)
        l->addWidget(new QLabel(QStringLiteral("linha %1").arg(i)));
    auto* area = new QScrollArea;
    area->setWidget(conteudo);
    area->setWidgetResizable(true);
    preparar(area);
    (new QVBoxLayout(j.pagina))->addWidget(area);
    processar();
    return area;
}

// Where the PNGs for people to look at go: $TARVIX_SAIDA_TESTES/kit/<nome>.png.
inline QString salvarPng(const QImage& img, const QString& nome) { return salvarPngTeste(img, QStringLiteral("kit"), nome); }
