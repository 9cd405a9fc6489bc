/*
 * Opens with a spinner and swaps it for a row of cards, or for an empty notice, once the release
 * notes have been read. The constructor builds the frame and starts the load; the load hands its
 * entries to mostrar, which clears the same body layout and fills it again.
 */
#include "src/telas/conhecimento/novidades.h"

#include "src/estado/estado_apoio.h"
#include "src/estado/novidades.h"
#include "src/l10n/textos.h"
#include "src/telas/conhecimento/fila_horizontal.h"
#include "src/widgets/cartao_novidade.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/icones.h"
#include "ui/kit/tela.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using estadoApoio::soltar;

// ---- TelaNovidades

TelaNovidades::TelaNovidades(QWidget* pai)
    : QWidget(pai)
    , corpo_(new QWidget)
{
    setObjectName(QStringLiteral("TelaNovidades"));
    const Textos tx = Textos::de(this);
    corpo_->setAttribute(Qt::WA_TranslucentBackground);
    auto* cl = new QVBoxLayout(corpo_);
    cl->setContentsMargins(12, 12, 12, 12);
    auto* carregando = new Carregando(40);
    carregando->setObjectName(QStringLiteral("novidades-carregando"));
    cl->addWidget(carregando, 1, Qt::AlignCenter);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("novidades")), .corpo = corpo_, .semMoedas = true });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
    soltar(carregar(this));
}

QCoro::Task<> TelaNovidades::carregar(QPointer<TelaNovidades> eu)
{
    // Stays empty when the load throws, so a failure and an empty list reach mostrar in the same
    // way.
    std::vector<EntradaNovidade> entradas;
    try {
        entradas = co_await Novidades::carregar();
    } catch (...) {
        // Nothing readable is the empty state, never an error on this screen.
    }
    // The screen may have been closed during the load; the result is then dropped.
    if (eu)
        eu->mostrar(entradas);
}

void TelaNovidades::mostrar(const std::vector<EntradaNovidade>& entradas)
{
    const Textos tx = Textos::de(this);
    // The cast holds because the constructor gives corpo_ a QVBoxLayout; change both together.
    auto* cl = static_cast<QVBoxLayout*>(corpo_->layout());
    esvaziarLayout(cl);
    if (entradas.empty()) {
        auto* vazio = new EstadoVazio(tx.t(QStringLiteral("novidades_vazio")), Gx::novidades);
        vazio->setObjectName(QStringLiteral("novidades-vazio"));
        cl->addWidget(vazio, 1);
        return;
    }
    auto* fila = new QWidget;
    fila->setAttribute(Qt::WA_TranslucentBackground);
    auto* fl = new QHBoxLayout(fila);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(12);
    for (const EntradaNovidade& e : entradas) {
        auto* c = new CartaoNovidade(e, tx.lingua, false);
        c->setFixedWidth(460);
        fl->addWidget(c);
    }
    // Takes the spare width, so a few cards stay together on the left.
    fl->addStretch(1);
    auto* rolagem = filaHorizontal(fila, QStringLiteral("novidades-lista"));
    cl->addWidget(rolagem, 1);
}

#include "moc_novidades.cpp"
