/*
 * Draws the story chapters as a row of cards that scrolls sideways and carries a reading through
 * to its reward. The loader fetches the progress, the builder pairs each chapter of the local list
 * with its entry, and a card turns that state into its look and its tap action. A tap on an
 * unlocked card starts the ler coroutine, which plays the scene and, for an available chapter,
 * claims the reward, applies the coins, celebrates and reloads the row. The coroutine is static
 * and holds guarded pointers, because the screen can close while it waits.
 */
#include "src/telas/conhecimento/cronicas.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/historia/capitulos.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/conhecimento/fila_horizontal.h"
#include "src/widgets/cena_dialogo.h"
#include "src/widgets/festa.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using estadoApoio::soltar;

namespace {

const QColor ouroCron = paleta().ouro;
const QColor verdeCron = paleta().verde;
const QColor apagadoCron = paleta().apagado;

// The colour filter over the arena art, and the dark fill while the art is missing.
class FiltroCapitulo : public QWidget {
public:
    explicit FiltroCapitulo(QColor cor)
        : cor_(cor)
    {
        // Presses pass through to the card underneath, which holds the tap action.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), cor_); }

private:
    QColor cor_;
};

// The shade from 35 % of the height down, and the border (gold when open).
class MolduraCapitulo : public QWidget {
public:
    explicit MolduraCapitulo(bool disponivel)
        : disponivel_(disponivel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        // Above the first stop the gradient repeats its colour, so a card 300 high stays clear
        // down to 105 and darkens from there to the bottom.
        g.setColorAt(0.35, QColor(0, 0, 0, 0));
        g.setColorAt(1, coresTelas().sombraCapitulo);
        p.fillRect(rect(), g);
        // The pen is centred on the path, so the outline moves in by half the width: 1.2 for the
        // gold border, 0.6 for the plain one. Without that the outer half of the line would be cut
        // off at the widget's edge.
        const double largura = disponivel_ ? 2.4 : 1.2;
        p.setPen(QPen(disponivel_ ? ouroCron : paleta().linha, largura));
        p.drawPath(RecorteChanfro { 0.08 }.caminho(QRectF(rect()).adjusted(largura / 2, largura / 2, -largura / 2, -largura / 2)));
    }

private:
    bool disponivel_;
};


// The first speaker who is not the narrator (the first line's when all are narration).
QString retratoDoCapitulo(const Capitulo& c)
{
    // Either sign of narration is enough to skip a line: its flag or the narrator's name as
    // speaker.
    for (const Fala& f : c.falas)
        if (!f.narracao && f.falante != QLatin1String("narrador"))
            return f.falante;
    // A chapter without lines gives an empty name instead of reading the front of an empty list.
    return c.falas.empty() ? QString() : c.falas.front().falante;
}

// One chapter's card, stacked from back to front as arena art, colour filter, portrait, shade with
// border, and text. The five layers are placed by hand in resizeEvent; a layout arranges only what
// is inside the text layer.
class CartaoCapitulo : public AlvoToque {
public:
    CartaoCapitulo(const Capitulo& c, int n, const ProgressoCapitulo& progresso, const Textos& tx, std::function<void()> abrir)
    {
        setObjectName(QStringLiteral("cartao-") + c.id);
        setFixedWidth(230);
        const EstadoCapitulo estado = progresso.estado;
        const bool bloqueado = estado == EstadoCapitulo::bloqueado;
        const QString& nivel = progresso.nivel;
        const QString titulo = triEm(c.titulo, tx.lingua);
        const QString cap = tx.t(QStringLiteral("cron_capitulo"), { { QStringLiteral("n"), QString::number(n) } });
        definirSemantica(cap + QStringLiteral(": ") + titulo);
        if (bloqueado) {
            QPointer<CartaoCapitulo> eu(this);
            // A lock without a level says only that it is locked, never "Level " with nothing after.
            const QString aviso = nivel.isEmpty() ? tx.t(QStringLiteral("trancado")) : tx.t(QStringLiteral("cron_bloqueado"), { { QStringLiteral("n"), nivel } });
            definirAoTocar([eu, aviso] {
                if (eu)
                    toast(eu, aviso);
            });
            // A locked card still answers a tap, with the toast, but it is announced as plain text
            // because it opens nothing.
            definirPapel(QAccessible::StaticText);
        } else {
            definirAoTocar(std::move(abrir));
        }

        fundo_ = new ImagemArte(Arte::arena(c.arena), new FiltroCapitulo(paleta().campo), AjusteImagem::cobrir, Qt::AlignCenter, {}, {}, {}, this);
        // An alpha of 204 out of 255 covers a locked chapter's art at 80 % with the background
        // colour; 51 puts only 20 % black over the others.
        filtro_ = new FiltroCapitulo(bloqueado ? comAlfa255(paleta().fundo, 204) : comAlfa255(paleta().preto, 51));
        filtro_->setParent(this);
        const QString falante = retratoDoCapitulo(c);
        retrato_ = new ImagemArte(Arte::retrato(falante), new ReservaHeroi(falante, tx.lingua), AjusteImagem::conter, Qt::AlignBottom | Qt::AlignRight, {}, {}, {}, this);
        retrato_->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (bloqueado) {
            // The portrait owns the effect and deletes it, so no pointer to it is kept.
            auto* o = new QGraphicsOpacityEffect(retrato_);
            o->setOpacity(0.25);
            retrato_->setGraphicsEffect(o);
        }
        moldura_ = new MolduraCapitulo(estado == EstadoCapitulo::disponivel);
        moldura_->setParent(this);

        texto_ = new QWidget(this);
        texto_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* l = new QVBoxLayout(texto_);
        l->setContentsMargins(12, 0, 12, 12);
        l->setSpacing(0);
        // Pushes the texts to the bottom of the card, where the shade is darkest.
        l->addStretch(1);
        l->addWidget(new RotuloTarvix(maiusculas(cap), tituloEstilo(12, { .cor = paleta().ciano })));
        auto* t = new RotuloTarvix(titulo, tituloEstilo(19, { .cor = paleta().texto }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = 2 });
        t->setObjectName(QStringLiteral("cartao-titulo"));
        l->addWidget(t);
        l->addSpacing(6);
        auto* linha = new QHBoxLayout;
        linha->setSpacing(0);
        // Each of the three branches below must set this label, since it is named after them
        // without a null check. The available branch also adds it to the row itself, because the
        // rewards have to follow it; the other two leave that to the shared line.
        RotuloTarvix* estadoTexto = nullptr;
        if (bloqueado) {
            linha->addWidget(new IconeTarvix(Gx::cadeado, 16, apagadoCron));
            linha->addSpacing(6);
            estadoTexto = new RotuloTarvix(nivel.isEmpty() ? tx.t(QStringLiteral("trancado")) : tx.t(QStringLiteral("cron_nivel"), { { QStringLiteral("n"), nivel } }),
                corpoEstilo(12.5, { .cor = apagadoCron }));
        } else if (estado == EstadoCapitulo::disponivel) {
            estadoTexto = new RotuloTarvix(tx.t(QStringLiteral("cron_novo")), tituloEstilo(12.5, { .cor = ouroCron }));
            linha->addWidget(estadoTexto);
            linha->addSpacing(8);
            for (const RecompensaCapitulo& r : progresso.recompensa) {
                linha->addWidget(new IconeRecompensa(r.mapa, 18, tx.lingua));
                // The row has no spacing of its own, so the blanks around the amount separate it
                // from its icon and from the next reward.
                linha->addWidget(new RotuloTarvix(QStringLiteral(" ") + tx.n(double(r.qtd)) + QStringLiteral("  "),
                    corpoEstilo(12, { .cor = paleta().branco, .peso = 700 })));
            }
        } else {
            linha->addWidget(new IconeTarvix(Gx::check, 16, verdeCron));
            linha->addSpacing(6);
            estadoTexto = new RotuloTarvix(tx.t(QStringLiteral("cron_reler")), corpoEstilo(12.5, { .cor = verdeCron }));
        }
        if (estado != EstadoCapitulo::disponivel)
            linha->addWidget(estadoTexto);
        estadoTexto->setObjectName(QStringLiteral("cartao-estado"));
        linha->addStretch(1);
        l->addLayout(linha);
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        AlvoToque::resizeEvent(e);
        fundo_->setGeometry(rect());
        filtro_->setGeometry(rect());
        // The portrait starts 30 below the top and runs 20 past the right edge, where the mask
        // cuts it: a card 230 wide gives it 250.
        retrato_->setGeometry(0, 30, width() + 20, height() - 30);
        moldura_->setGeometry(rect());
        texto_->setGeometry(rect());
        // Lowering the art and then raising the others in turn sets the whole stacking order,
        // whatever order the children were created in.
        fundo_->lower();
        filtro_->raise();
        retrato_->raise();
        moldura_->raise();
        texto_->raise();
        // The mask cuts the children as well, which gives the art the same 0.08 chamfer as the
        // border. It is made of fixed pixels, so it has to be computed again for each size.
        setMask(QRegion(RecorteChanfro { 0.08 }.caminho(QSizeF(size())).toFillPolygon().toPolygon()));
    }

private:
    ImagemArte* fundo_;
    QWidget* filtro_;
    ImagemArte* retrato_;
    QWidget* moldura_;
    QWidget* texto_;
};

} // namespace

TelaCronicas::TelaCronicas(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , servico_(jogo.api())
{
    setObjectName(QStringLiteral("TelaCronicas"));
    const Textos tx(jogo.lingua());
    Cronicas servico = servico_;
    // The loading coroutine reads its service through the lambda object, not through a copy in its
    // own frame, so that lambda has to live until the reply arrives.
    auto* carga = new CarregaApi<ProgressoCronicas>(
        [servico]() mutable -> QCoro::Task<ProgressoCronicas> { co_return co_await servico.estado(); },
        [this](CarregaApi<ProgressoCronicas>* c, const ProgressoCronicas& resposta) -> QWidget* {
            const Textos tx(jogo_.lingua());
            auto* fila = new QWidget;
            fila->setAttribute(Qt::WA_TranslucentBackground);
            auto* fl = new QHBoxLayout(fila);
            fl->setContentsMargins(12, 12, 12, 12);
            fl->setSpacing(12);
            // Guarded, because a reading can outlast the loader; the reload then does nothing.
            QPointer<CarregaApi<ProgressoCronicas>> carga(c);
            const std::function<QCoro::Task<>()> recarregar = [carga]() -> QCoro::Task<> {
                if (carga)
                    co_await carga->recarregar();
            };
            const auto& caps = capitulos();
            for (size_t i = 0; i < caps.size(); ++i) {
                const Capitulo& cap = caps[i];
                // Progress is matched by chapter id, while the number on the card comes from the
                // place in the local list: index 0 shows as 1.
                const ProgressoCapitulo progresso = resposta.capitulo(cap.id);
                QPointer<QWidget> tela(this);
                QPointer<Jogo> jogo(&jogo_);
                Cronicas servico = servico_;
                const EstadoCapitulo estado = progresso.estado;
                // The handler keeps its own copies of the chapter and its state, so it does not
                // depend on this loop's references or on the reply.
                fl->addWidget(new CartaoCapitulo(cap, int(i) + 1, progresso, tx, [tela, jogo, servico, cap, estado, recarregar] {
                    soltar(TelaCronicas::ler(tela, jogo, servico, cap, estado, recarregar));
                }));
            }
            fl->addStretch(1);
            auto* rolagem = filaHorizontal(fila, QStringLiteral("cronicas-lista"));
            return rolagem;
        });
    carga->setObjectName(QStringLiteral("cronicas-carga"));
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("cronicas")), .corpo = carga, .moedas = fonteMoedas(jogo) });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
}

// All parameters are taken by value and so live in the coroutine's frame across each await, even
// if the card that started it is deleted by the reload. The state is the one the card was built
// with.
QCoro::Task<> TelaCronicas::ler(QPointer<QWidget> tela, QPointer<Jogo> jogo, Cronicas servico, Capitulo capitulo, EstadoCapitulo estado,
    std::function<QCoro::Task<>()> recarregar)
{
    if (!tela || !jogo)
        co_return;
    const QString lingua = jogo->lingua();
    // Named before the await: temporaries with non-trivial members are not safe inside one.
    auto cena = abrirCena(tela, capitulo.falas, capitulo.arena, triEm(capitulo.titulo, lingua));
    const bool ate = co_await std::move(cena);
    // A scene that reports false, a chapter that was not waiting for its reward or a closed screen
    // ends here, with nothing claimed.
    if (!ate || estado != EstadoCapitulo::disponivel || !tela)
        co_return;
    // The steps run strictly in turn, so a failed claim shows no celebration and reloads nothing.
    try {
        auto pedido = servico.concluir(capitulo.id);
        const RespostaRecompensa r = co_await std::move(pedido);
        // The coins need only the game object, so they are applied even if the screen closed
        // during the claim; the celebration needs the screen as well.
        if (jogo && !r.moedas.empty())
            jogo->aplicarMoedas(r.moedas);
        if (tela && !r.recompensas.empty()) {
            auto festa = mostrarFesta(tela, listaJson(r.recompensas), Textos(lingua).t(QStringLiteral("cron_concluido")));
            co_await std::move(festa);
        }
        // Until this reload the card still carries the available state, and another tap would go
        // through the claim again.
        auto denovo = recarregar();
        co_await std::move(denovo);
        if (jogo) {
            auto atualizar = jogo->atualizar();
            co_await std::move(atualizar);
        }
    } catch (...) {
        // Every failure ends the reading; the chapter stays available on the server.
        if (tela)
            mostrarErro(tela, std::current_exception());
    }
}

#include "moc_cronicas.cpp"
