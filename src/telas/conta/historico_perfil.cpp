/*
 * Loads a match history page by page and redraws its whole body from stored state. Filter choices,
 * the retry action and the link for older pages all end in one load coroutine, which replaces the
 * list or appends to it. That coroutine sets the loading flag and clears the error, redraws,
 * awaits the service, then stores the outcome and redraws again. The drawing code takes the
 * filter, rows, error and flags from members, so these must be set before it runs.
 */
#include "src/telas/conta/historico_perfil.h"

#include "src/estado/estado.h"
#include "src/estado/perfil_jogador.h"
#include "src/l10n/textos.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"

#include <QDateTime>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The cursor as the API gave it, written as text.
QString cursorDaPartida(const Json& partida)
{
    const Json& em = json::em(partida, "em");
    // A string is taken by its content, because dump() would put JSON quotes around it.
    if (em.is_string())
        return qs(em.get<std::string>());
    if (em.is_number_integer())
        return QString::number(em.get<std::int64_t>());
    // Other kinds go as their JSON text, so a null becomes the word null.
    return qs(em.dump());
}

} // namespace

HistoricoPerfil::HistoricoPerfil(Jogo& jogo, std::optional<QString> jogador, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , jogador_(std::move(jogador))
    , servico_(new ServicoPerfil(jogo.api(), this))
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("perfil-historico"));
    layout_->setContentsMargins(0, 0, 0, 0);
    reconstruir();
    // A QCoro task starts at once and runs on after its handle is dropped; the named variable only
    // takes the result.
    [[maybe_unused]] auto t = carregar();
}

const QStringList& HistoricoPerfil::filtros()
{
    static const QStringList f { QStringLiteral("todos"), QStringLiteral("ranqueada"), QStringLiteral("classica"), QStringLiteral("ia") };
    return f;
}

void HistoricoPerfil::definirFiltro(const QString& filtro)
{
    if (filtro == filtro_)
        return;
    // Stored before the load starts, since carregar() reads it both for the redraw and for the
    // query.
    filtro_ = filtro;
    [[maybe_unused]] auto t = carregar();
}

QCoro::Task<> HistoricoPerfil::carregar(bool continuar)
{
    QPointer<HistoricoPerfil> eu(this);
    // Each load takes its own number. If load 1 is waiting when a filter change starts load 2, the
    // reply to load 1 finds 1 != 2 and is dropped.
    const int minha = ++geracao_;
    carregando_ = true;
    erro_ = nullptr;
    // The rows are still the old ones here, so they stay on screen until the reply comes instead
    // of giving way to the waiting sign.
    reconstruir();
    ConsultaHistorico c { .filtro = filtro_, .jogador = jogador_ };
    // The next page starts from the "em" of the last row held. With no rows there is no cursor,
    // and a continuation asks for the first page.
    if (continuar && !partidas_.empty())
        c.antes = cursorDaPartida(partidas_.back());
    // The exception is carried out of the try block so that success and failure pass the same
    // check for a closed widget or a newer load.
    std::exception_ptr falha;
    PaginaHistorico pagina;
    try {
        auto t = servico_->historico(std::move(c));
        pagina = co_await std::move(t);
    } catch (...) {
        falha = std::current_exception();
    }
    // A newer load (another filter, a retry) owns the list now.
    if (!eu || minha != geracao_)
        co_return;
    if (falha) {
        erro_ = falha;
    } else {
        // The old rows go only once the new page has arrived; a failed load leaves partidas_ and
        // mais_ as they were.
        if (!continuar)
            partidas_.clear();
        partidas_.insert(partidas_.end(), pagina.partidas.begin(), pagina.partidas.end());
        mais_ = pagina.mais;
    }
    // Only the newest load gets this far, so a late reply cannot clear the flag while another load
    // is waiting.
    carregando_ = false;
    reconstruir();
}

QWidget* HistoricoPerfil::linha(const Json& partida) const
{
    const Textos tx(jogo_.lingua());
    const QString resultado = json::qtexto(partida, "resultado");
    QStringList partes;
    if (!resultado.isEmpty())
        partes << tx.t(resultado);
    // A mode of the filters reads as its filter's name; others as the server wrote them.
    if (const QString modo = json::qtexto(partida, "modo"); !modo.isEmpty())
        partes << (filtros().contains(modo) ? tx.t(QStringLiteral("filtro_") + modo) : modo);
    // A text over 64 characters is left out of the line. A shorter one is shown in local time if
    // it parses as an ISO date, otherwise as it came.
    if (const QString em = json::qtexto(partida, "em"); !em.isEmpty() && em.size() <= 64) {
        const QDateTime d = QDateTime::fromString(em, Qt::ISODateWithMs);
        partes << (d.isValid() ? locale().toString(d.toLocalTime(), QLocale::ShortFormat) : em);
    }
    return new LinhaTarvix({ .titulo = json::qtexto(partida, "heroi"), .subtitulo = partes.join(QStringLiteral(" · ")),
        .icone = resultado == QLatin1String("vitoria") ? Gx::estrela : Gx::espada });
}

void HistoricoPerfil::reconstruir()
{
    delete corpo_;
    corpo_ = new QWidget;
    auto* l = new QVBoxLayout(corpo_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    const Textos tx(jogo_.lingua());
    QPointer<HistoricoPerfil> eu(this);
    QList<OpcaoValor> opcoes;
    for (const QString& f : filtros())
        opcoes << OpcaoValor { f, tx.t(QStringLiteral("filtro_") + f) };
    auto* grupo = new GrupoOpcoes({ .opcoes = opcoes, .valor = filtro_, .aoMudar = [eu](const QVariant& v) {
                                       if (eu)
                                           eu->definirFiltro(v.toString());
                                   } });
    grupo->setObjectName(QStringLiteral("historico-filtros"));
    l->addWidget(grupo);
    // The order of the cases matters: an error hides rows already held, and the waiting sign
    // appears only when there are none, so loading an older page keeps the list in view.
    if (erro_) {
        l->addWidget(new EstadoErro(erro_, [eu] {
            if (eu) {
                [[maybe_unused]] auto t = eu->carregar();
            }
        }),
            1);
    } else if (carregando_ && partidas_.empty()) {
        l->addWidget(new Carregando, 1, Qt::AlignCenter);
    } else if (partidas_.empty()) {
        l->addWidget(new EstadoVazio(tx.t(QStringLiteral("historico_vazio")), Gx::replay), 1);
    } else {
        auto* lista = new QWidget;
        auto* ll = new QVBoxLayout(lista);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(6);
        for (const Json& p : partidas_)
            ll->addWidget(linha(p));
        if (mais_) {
            auto* maisLink = new LinkTarvix({ .texto = tx.t(QStringLiteral("carregar_mais")), .aoTocar = [eu] {
                                                 if (eu && !eu->carregando()) {
                                                     [[maybe_unused]] auto t = eu->carregar(true);
                                                 }
                                             } });
            maisLink->setObjectName(QStringLiteral("historico-carregar-mais"));
            // Disabled during a load, and the handler checks the same flag, so two requests do not
            // go out with the same cursor.
            maisLink->setEnabled(!carregando_);
            ll->addWidget(maisLink, 0, Qt::AlignHCenter);
        }
        ll->addStretch();
        l->addWidget(new AreaRolavel(lista), 1);
    }
    layout_->addWidget(corpo_);
}
