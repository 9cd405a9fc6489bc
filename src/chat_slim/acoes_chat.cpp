/*
 * Shows a modal bottom sheet of actions for one chat message and runs the one that is picked. The
 * set functions in the actions struct decide which rows appear, and each row closes the route with
 * its own key. The coroutine waits on the route, turns that key back into an action and awaits it.
 * The result comes from opening the profile or from blocking; the other actions end in false.
 */
#include "src/chat_slim/acoes_chat.h"

#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"

#include "plataforma/navegador.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace acoes_chat {

// `chave` ties a row together: it filters the row, ends its object name and is the value the route
// closes with. `perigo` picks the alert colour.
struct LinhaAcao {
    QString chave;
    Gx icone;
    QString titulo;
    bool perigo;
};

} // namespace acoes_chat

using namespace acoes_chat;

// "perfil" needs no function and comes first. With `adicionarAmigo` and `bloquear` set the result
// is perfil, amigo, bloquear. The sheet uses this list as a filter and takes its row order from
// `todas`, so keep both in the same order.
QStringList chavesAcoesRapidas(const AcoesDoJogadorSlim& a)
{
    QStringList r { QStringLiteral("perfil") };
    if (a.adicionarAmigo)
        r << QStringLiteral("amigo");
    if (a.denunciarFala)
        r << QStringLiteral("fala");
    if (a.denunciarAutor)
        r << QStringLiteral("denunciar");
    if (a.bloquear)
        r << QStringLiteral("bloquear");
    return r;
}

QCoro::Task<bool> acoesRapidasDaFala(QWidget* contexto, AcoesDoJogadorSlim acoes, FalaChat fala, const TemaChatSlim& tema, const TextosChatSlim& tx,
    std::function<QCoro::Task<bool>()> abrirPerfil)
{
    // Checked before any widget is built, so an early return leaves nothing behind.
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav)
        co_return false;
    // The wait below can outlast `contexto`, so it is watched from here. `tema` and `tx` are
    // references and are read only before the wait.
    QPointer<QWidget> ctx(contexto);
    const QList<LinhaAcao> todas { { QStringLiteral("perfil"), Gx::perfil, tx.verPerfil, false }, { QStringLiteral("amigo"), Gx::amigos, tx.adicionarAmigo, false },
        { QStringLiteral("fala"), Gx::bandeira, tx.denunciarMensagem, true }, { QStringLiteral("denunciar"), Gx::bandeira, tx.denunciarAutor, true },
        { QStringLiteral("bloquear"), Gx::cadeado, tx.bloquear, true } };
    const QStringList chaves = chavesAcoesRapidas(acoes);

    auto* folha = new QWidget;
    folha->setObjectName(QStringLiteral("chat-slim-acoes"));
    folha->setAttribute(Qt::WA_StyledBackground);
    folha->setStyleSheet(QStringLiteral("#chat-slim-acoes{background:%1;border-top-left-radius:9px;border-top-right-radius:9px;}").arg(tema.superficie.name()));
    auto* l = new QVBoxLayout(folha);
    l->setContentsMargins(16, 14, 16, 6);
    l->setSpacing(6);
    l->addWidget(rotuloChatSlim(fala.autor.nome, tema.estilo({ .tamanho = 17, .peso = 900 })));
    const EstiloChat citacao = tema.estilo({ .tamanho = 13, .cor = tema.apagado });
    // At most two lines, cut with an ellipsis.
    const QFontMetrics fm(citacao.fonte());
    // The limit is a pixel width of 960, about two lines on the widest sheet, whose content is 540
    // - 32 = 508 wide.
    const QString cortada = fm.elidedText(QStringLiteral("“") + fala.texto + QStringLiteral("”"), Qt::ElideRight, 2 * 480);
    auto* q = rotuloChatSlim(cortada, citacao);
    q->setWordWrap(true);
    // On a narrower sheet the quote may wrap to more lines; the height limit cuts it there.
    q->setMaximumHeight(fm.lineSpacing() * 2 + 2);
    l->addWidget(q);
    for (const LinhaAcao& a : todas) {
        if (!chaves.contains(a.chave))
            continue;
        auto* linha = new AlvoToque;
        linha->setObjectName(QStringLiteral("chat-slim-acao-") + a.chave);
        linha->definirSemantica(a.titulo);
        auto* lh = new QHBoxLayout(linha);
        lh->setContentsMargins(0, 8, 0, 8);
        lh->setSpacing(12);
        const QColor cor = a.perigo ? tema.alerta : tema.texto;
        lh->addWidget(new IconeTarvix(a.icone, 24, cor));
        lh->addWidget(rotuloChatSlim(a.titulo, tema.estilo({ .tamanho = 14, .peso = 700, .cor = cor })), 1);
        const QString chave = a.chave;
        // The key given here is what `escolha` holds after the wait.
        linha->definirAoTocar([linha, chave] { fecharRota(linha, chave); });
        l->addWidget(linha);
    }
    auto* rota = new Rota(QStringLiteral("chat-slim-acoes"), folha, Rota::Tipo::Modal);
    rota->posicionar = [](const QRect& area, QWidget* w) {
        // Centred and resting on the bottom edge. In an area 1000 by 800 at the origin, a sheet
        // 300 tall gets x 230, y 500 and width 540; the + 1 is there because QRect::bottom() is
        // the last row inside.
        const int largura = std::min(area.width(), 540);
        const int altura = std::min(w->sizeHint().height(), int(area.height() * 0.8));
        return QRect(area.left() + (area.width() - largura) / 2, area.bottom() + 1 - altura, largura, altura);
    };
    nav->empilhar(rota);
    auto espera = rota->aguardar();
    const QVariant escolha = co_await std::move(espera);
    // No action runs if the context died during the wait or the route closed without a choice.
    if (!ctx || !escolha.isValid())
        co_return false;
    const QString k = escolha.toString();
    if (k == QLatin1String("perfil")) {
        if (!abrirPerfil)
            co_return false;
        auto t = abrirPerfil();
        co_return co_await std::move(t);
    }
    // Each function is tested again, as calling an empty std::function throws.
    if (k == QLatin1String("amigo") && acoes.adicionarAmigo) {
        auto t = acoes.adicionarAmigo();
        co_await std::move(t);
    } else if (k == QLatin1String("fala") && acoes.denunciarFala) {
        auto t = acoes.denunciarFala();
        co_await std::move(t);
    } else if (k == QLatin1String("denunciar") && acoes.denunciarAutor) {
        auto t = acoes.denunciarAutor();
        co_await std::move(t);
    } else if (k == QLatin1String("bloquear") && acoes.bloquear) {
        auto t = acoes.bloquear();
        // Blocking passes its own result on, while the three actions above fall through to false.
        co_return co_await std::move(t);
    }
    co_return false;
}
