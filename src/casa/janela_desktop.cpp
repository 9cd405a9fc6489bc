/*
 * Fits the desktop window to its display by talking to the platform's window and display channels
 * in coroutines. Start-up and a change of resolution both lead to ajustar, which reads the window
 * state, the display list and the current bounds, then sets a minimum size and, if needed, new
 * bounds. Window and display events reach the same method through a delay timer. ajustar leaves a
 * full-screen, maximised or minimised window alone, so callers must change that state first.
 */
#include "src/casa/janela_desktop.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "plataforma/tarefa_solta.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <cmath>

namespace {

const QString prefResolucao = QStringLiteral("tx_desktop_resolucao");
const QString prefTelaCheia = QStringLiteral("tx_desktop_tela_cheia");

// Both parameters are taken by value so that the coroutine frame holds them while the call is
// suspended; references to a caller's temporaries could dangle.
QCoro::Task<QVariant> janela(QString metodo, QVariantMap args = QVariantMap())
{
    co_return co_await CanalMetodo(canais::janela).invocar(metodo, args);
}

QRect retangulo(const QVariantMap& m)
{
    return QRect(m.value(QStringLiteral("x")).toInt(), m.value(QStringLiteral("y")).toInt(), m.value(QStringLiteral("largura")).toInt(),
        m.value(QStringLiteral("altura")).toInt());
}

// The display's usable rectangle, edges rounded inward to whole points.
std::optional<QRect> areaDaTela(const QVariantMap& t)
{
    if (!t.contains(QStringLiteral("visivelX")) || !t.contains(QStringLiteral("visivelY")))
        return std::nullopt;
    const double x = t.value(QStringLiteral("visivelX")).toDouble();
    const double y = t.value(QStringLiteral("visivelY")).toDouble();
    const bool temVisivel = t.contains(QStringLiteral("visivelLargura"));
    const double w = t.value(temVisivel ? QStringLiteral("visivelLargura") : QStringLiteral("largura")).toDouble();
    const double h = t.value(temVisivel ? QStringLiteral("visivelAltura") : QStringLiteral("altura")).toDouble();
    // The negated comparisons also reject NaN, and the finite check keeps infinities out of the
    // int conversions below.
    if (!(w > 0) || !(h > 0) || !std::isfinite(x + y + w + h))
        return std::nullopt;
    // An x of 0.5 with a width of 1919.7 gives edges 1 and 1920, so the rectangle is 1919 points
    // wide and stays inside the display.
    const int esq = int(std::ceil(x)), topo = int(std::ceil(y));
    const int dir = int(std::floor(x + w)), baixo = int(std::floor(y + h));
    if (dir <= esq || baixo <= topo)
        return std::nullopt;
    return QRect(QPoint(esq, topo), QPoint(dir - 1, baixo - 1));
}

QVariantMap mapa(std::initializer_list<std::pair<const char*, QVariant>> itens)
{
    QVariantMap m;
    for (const auto& [k, v] : itens)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

QVariantMap argsLimites(const QRect& r)
{
    return mapa({ { "x", r.x() }, { "y", r.y() }, { "largura", r.width() }, { "altura", r.height() } });
}

QVariantMap argsTamanho(const QSize& s) { return mapa({ { "largura", s.width() }, { "altura", s.height() } }); }

QVariantMap argsLigada(bool v) { return mapa({ { "ligada", v } }); }

} // namespace

// The separator is U+00D7, not the letter x: tamanhoDe splits on it, and resolucao stores these
// exact strings as the preference.
const QStringList JanelaDesktop::nomes {
    QStringLiteral("1280×720"),
    QStringLiteral("1600×900"),
    QStringLiteral("1920×1080"),
    QStringLiteral("1680×720"),
    QStringLiteral("2560×1080"),
};

std::optional<QSize> JanelaDesktop::tamanhoDe(const QString& nome)
{
    // Membership in the list guarantees two numeric parts, so the indexing below stays in range
    // whatever text was stored.
    if (!nomes.contains(nome))
        return std::nullopt;
    const QStringList p = nome.split(QChar(0x00D7));
    return QSize(p[0].toInt(), p[1].toInt());
}

JanelaDesktop& JanelaDesktop::instancia()
{
    static JanelaDesktop* unica = new JanelaDesktop;
    return *unica;
}

// Compares overlap areas; a tie keeps the earlier display. With two 1920-wide displays side by
// side, a 1280-wide window at x = 1800 overlaps them by 120 and 1160 columns, so the second wins.
// Without any overlap the first display in the list is used.
std::optional<QRect> JanelaDesktop::areaUtil(const QRect& limites, const QVariantList& telas)
{
    std::optional<QRect> melhor;
    qint64 maior = 0;
    for (const QVariant& v : telas) {
        const auto a = areaDaTela(v.toMap());
        if (!a)
            continue;
        const QRect i = a->intersected(limites);
        const qint64 area = qint64(i.width()) * i.height();
        if (i.isEmpty() || area <= maior)
            continue;
        maior = area;
        melhor = a;
    }
    if (melhor)
        return melhor;
    return telas.isEmpty() ? std::nullopt : areaDaTela(telas.first().toMap());
}

QCoro::Task<> JanelaDesktop::iniciar()
{
    JanelaDesktop& eu = instancia();
    co_await janela(QStringLiteral("estado"));
    if (!eu.ouvindo_) {
        eu.ouvindo_ = true;
        qApp->installEventFilter(&eu);
    }
    const auto nome = Preferencias::instancia().texto(prefResolucao);
    // An absent or unknown name becomes nullopt, which fits the window at its present size.
    co_await eu.ajustar(nome ? tamanhoDe(*nome) : std::nullopt);
    CanalEventos(canais::janelaEventos).escutar(&eu, [&eu](const QVariant& e) {
        const QString evento = e.toMap().value(QStringLiteral("evento")).toString();
        if (evento == QLatin1String("movida") || evento == QLatin1String("redimensionada") || evento == QLatin1String("estado"))
            eu.agendarAjuste();
    });
    CanalEventos(canais::telasEventos).escutar(&eu, [&eu](const QVariant&) { eu.agendarAjuste(); });
    // Full screen comes last because ajustar does nothing once the window is full screen; a
    // missing preference counts as off.
    if (Preferencias::instancia().booleano(prefTelaCheia) == std::optional<bool>(true))
        co_await telaCheia(true);
}

QCoro::Task<> JanelaDesktop::resolucao(QString nome)
{
    const auto tamanho = tamanhoDe(nome);
    if (!tamanho)
        co_return;
    // ajustar would return early on a full-screen or maximised window, so both states are undone
    // first. This call also stores full screen as off.
    co_await telaCheia(false);
    const QVariantMap estado = (co_await janela(QStringLiteral("estado"))).toMap();
    if (estado.value(QStringLiteral("maximizada")).toBool())
        co_await janela(QStringLiteral("restaurar"));
    co_await instancia().ajustar(tamanho);
    co_await Preferencias::instancia().definirTexto(prefResolucao, nome);
}

QCoro::Task<> JanelaDesktop::telaCheia(bool ativa)
{
    co_await janela(QStringLiteral("definirTelaCheia"), argsLigada(ativa));
    co_await Preferencias::instancia().definirBooleano(prefTelaCheia, ativa);
}

// The new value comes from the window's reported state, not from the preference. Exceptions end
// here because eventFilter discards the task, so nothing there would receive them.
QCoro::Task<> JanelaDesktop::alternarTelaCheia()
{
    try {
        const QVariantMap estado = (co_await janela(QStringLiteral("estado"))).toMap();
        co_await telaCheia(!estado.value(QStringLiteral("telaCheia")).toBool());
    } catch (...) {
    }
}

// Each call restarts the 160 ms wait: events at 0, 100 and 200 ms give one fit at 360 ms.
void JanelaDesktop::agendarAjuste()
{
    ajuste_.cancelar();
    ajuste_ = Relogio::atual().depois(this, atraso, [this] {
        soltarTarefa(ajustar());
    });
}

QCoro::Task<> JanelaDesktop::ajustar(std::optional<QSize> tamanho)
{
    const QVariantMap estado = (co_await janela(QStringLiteral("estado"))).toMap();
    if (estado.value(QStringLiteral("telaCheia")).toBool() || estado.value(QStringLiteral("maximizada")).toBool()
        || estado.value(QStringLiteral("minimizada")).toBool())
        co_return;
    const auto telas = co_await CanalMetodo(canais::telas).chamar(QStringLiteral("listar"));
    const QVariantList lista = telas.ok() ? telas.valor.toList() : QVariantList();
    if (lista.isEmpty())
        co_return;
    const QRect atual = retangulo((co_await janela(QStringLiteral("limites"))).toMap());
    const auto area = areaUtil(atual, lista);
    // The minimum shrinks with the display: a usable area of 1366×700 gives 1280×700. Since it
    // fits the area, bounding the target below cannot push it under the minimum.
    const QSize minimo = area ? QSize(std::min(1280, area->width()), std::min(720, area->height())) : QSize(1280, 720);
    co_await janela(QStringLiteral("definirTamanhoMinimo"), argsTamanho(minimo));
    QSize alvo = tamanho.value_or(atual.size());
    alvo.setWidth(std::max(alvo.width(), minimo.width()));
    alvo.setHeight(std::max(alvo.height(), minimo.height()));
    QPoint pos = atual.topLeft();
    if (area) {
        alvo = alvo.boundedTo(area->size());
        // In an area from 0 to 1920, a 1280-wide window at x = 900 moves to 640.
        pos.setX(std::clamp(pos.x(), area->left(), std::max(area->left(), area->left() + area->width() - alvo.width())));
        pos.setY(std::clamp(pos.y(), area->top(), std::max(area->top(), area->top() + area->height() - alvo.height())));
    }
    const QRect destino(pos, alvo);
    // Nothing is written when the bounds already match, so a move event that follows a fit does
    // not lead to another write.
    if (destino == atual)
        co_return;
    co_await janela(QStringLiteral("definirLimites"), argsLimites(destino));
}

bool JanelaDesktop::eventFilter(QObject*, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_F11)
        return false;
    // Held down, only the first press toggles; the repeats go on to the application.
    if (k->isAutoRepeat())
        return false;
    alternarTelaCheia();
    return true;
}

#include "moc_janela_desktop.cpp"
