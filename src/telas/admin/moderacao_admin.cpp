/*
 * Lists moderation cases for staff and sends the reversals they order, in one of two modes: photos
 * or conduct. The constructor lays out the filter fields and a CarregaApi whose loader reads those
 * fields and whose builder calls montar. montar queues row makers that call cartao and evento
 * later, as the list scrolls. Their buttons all end in agir, which takes the busy flag, asks for a
 * reason, sends the change and reloads. Button closures hold the view by QPointer, since a prompt
 * or a request can outlast it.
 */
#include "src/telas/admin/moderacao_admin.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/admin/acesso_admin.h"
#include "src/widgets/avatar.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>

using estadoApoio::soltar;

namespace {

// A conduct case offers the reversal button in these states; in any other state the card is shown
// without it.
const char* const estadosReversiveis[] = { "aplicada", "cumprida", "improcedente" };

// Looks a code up as a case state first, then as a penalty, and falls back to the code itself, so
// one the texts do not know still shows. An empty code returns empty, which lets the statistics
// drop it.
QString rotuloModeracao(const QString& t, const Textos& tx)
{
    if (t.isEmpty())
        return t;
    if (Textos::tem(QStringLiteral("moderacao_estado_") + t))
        return tx.t(QStringLiteral("moderacao_estado_") + t);
    if (Textos::tem(QStringLiteral("conduta_pena_") + t))
        return tx.t(QStringLiteral("conduta_pena_") + t);
    return t;
}

} // namespace

// One line per entry, decision and penalty joined before the count: labels A and B with n = 3 give
// "A · B: 3", and with an empty penalty "A: 3".
QStringList estatisticaModeracaoAdmin(const std::vector<EstatisticaModeracaoAdmin>& estatistica, const Textos& tx)
{
    QStringList r;
    for (const EstatisticaModeracaoAdmin& m : estatistica) {
        QStringList partes;
        for (const QString& p : { rotuloModeracao(m.decisao, tx), rotuloModeracao(m.pena, tx) })
            if (!p.isEmpty())
                partes << p;
        r << partes.join(QStringLiteral(" · ")) + QStringLiteral(": ") + QString::number(m.n);
    }
    return r;
}

// Any tab name but "fotos" gives the conduct mode, and the object name follows the mode rather
// than the name passed in.
ModeracaoAdmin::ModeracaoAdmin(Jogo& jogo, const QString& aba, DireitosAdmin pode, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
    , fotos_(aba == QLatin1String("fotos"))
    , pode_(std::move(pode))
{
    setObjectName(QStringLiteral("adm-tab-") + (fotos_ ? QStringLiteral("fotos") : QStringLiteral("conduta")));
    const Textos tx(lingua_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("moderacao_historico")), corpoEstilo(13)));
    // The filters live with the view: a reload keeps what was typed.
    auto* linha = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, linha);
    fluxo->setContentsMargins(0, 0, 0, 0);
    // The field texts go to adm.moderacao as a bare list in this order, one for photos and four
    // for conduct, so reordering the keys changes the meaning of the request.
    const QStringList chaves = fotos_ ? QStringList { "moderacao_jogador" } : QStringList { "moderacao_jogador", "moderacao_tipo", "moderacao_desde", "moderacao_ate" };
    for (const QString& k : chaves) {
        auto* c = new CampoTarvix({ .decoracao = campoTarvix(tx.t(k)) });
        // Drops the 10 characters of "moderacao_": "moderacao_desde" becomes "adm-mod-desde".
        c->setObjectName(QStringLiteral("adm-mod-") + k.mid(10));
        c->setFixedWidth(180);
        filtros_ << c;
        fluxo->addWidget(c);
    }
    QPointer<ModeracaoAdmin> eu(this);
    auto* buscar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("buscar")), .aoTocar = [eu] {
                                        if (eu && eu->carga())
                                            soltar(eu->carga()->carregarDeNovo());
                                    } });
    buscar->setObjectName(QStringLiteral("adm-mod-buscar"));
    fluxo->addWidget(buscar);
    l->addWidget(linha);
    const Administracao adm = adm_;
    const bool fotos = fotos_;
    auto* c = new CarregaApi<DocumentoModeracaoAdmin>(
        [eu, adm, fotos]() -> QCoro::Task<DocumentoModeracaoAdmin> {
            // Read when the load runs, so the search button and the reload after a reversal both
            // use what the fields hold at that moment. An unused field goes as an empty string,
            // which keeps the positions.
            QStringList filtros;
            if (eu)
                for (CampoTarvix* f : eu->filtros_)
                    filtros << f->texto();
            auto t = adm.moderacao(fotos, filtros);
            co_return co_await std::move(t);
        },
        [eu](CarregaApi<DocumentoModeracaoAdmin>*, const DocumentoModeracaoAdmin& r) -> QWidget* { return eu ? eu->montar(r) : new QWidget; });
    carga_ = c;
    l->addWidget(c, 1);
}

QWidget* ModeracaoAdmin::montar(const DocumentoModeracaoAdmin& r)
{
    const Textos tx(lingua_);
    // Hundreds of cases and events: rows are made as the list scrolls.
    std::vector<std::function<QWidget*()>> linhas;
    linhas.push_back([tx] { return new TituloSecao(tx.t(QStringLiteral("moderacao_estatistica"))); });
    const QStringList estatistica = estatisticaModeracaoAdmin(r.estatistica, tx);
    linhas.push_back([estatistica] {
        auto* est = new QWidget;
        auto* fluxo = new LayoutFluxo(12, 8, Qt::AlignLeft, est);
        fluxo->setContentsMargins(0, 0, 0, 0);
        for (const QString& s : estatistica) {
            auto* linha = new RotuloTarvix(s, corpoEstilo(13));
            linha->setObjectName(QStringLiteral("adm-mod-estatistica"));
            fluxo->addWidget(linha);
        }
        return est;
    });
    // Each maker copies its case because it may run long after r is gone. It holds the view as a
    // plain pointer, so the list must not outlive the view.
    for (const CasoModeracaoAdmin& reg : r.casos)
        linhas.push_back([this, tx, reg] { return cartao(tx, reg); });
    if (!fotos_) {
        linhas.push_back([tx] { return new TituloSecao(tx.t(QStringLiteral("conduta_eventos"))); });
        for (const EventoCondutaAdmin& ev : r.eventos)
            linhas.push_back([this, tx, ev] { return evento(tx, ev); });
    }
    auto* lista = new ListaPreguicosa(std::move(linhas), 8);
    lista->setObjectName(QStringLiteral("adm-mod-lista"));
    return lista;
}

QWidget* ModeracaoAdmin::cartao(const Textos& tx, const CasoModeracaoAdmin& reg)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(8);
    topo->addWidget(new AvatarTarvix(DadosAvatar { .id = reg.jogadorId, .nome = reg.nomeAvatar, .foto = reg.foto, .tamanho = 36 }));
    auto* titulo = new RotuloTarvix(reg.nome + QStringLiteral(" · ") + rotuloModeracao(reg.estado, tx), tituloEstilo(15));
    titulo->setObjectName(QStringLiteral("adm-mod-titulo"));
    topo->addWidget(titulo, 1);
    l->addLayout(topo);
    // At most 1000 UTF-16 units of the reason are shown; the rest is cut without a mark.
    l->addWidget(new RotuloTarvix(reg.motivo.em(lingua_).left(1000), corpoEstilo(13)));
    l->addWidget(new RotuloTarvix(reg.criadaEm, corpoEstilo(11, { .cor = paleta().apagado })));
    const QString& estado = reg.estado;
    auto* botoes = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, botoes);
    fluxo->setContentsMargins(0, 0, 0, 0);
    QPointer<ModeracaoAdmin> eu(this);
    const Administracao adm = adm_;
    const Json ref = reg.ref;
    // Captures by reference, so it must be called within this function; the action f outlives the
    // call and has to capture by value.
    const auto botao = [&](const char* nome, const char* chave, VarianteBotao v, std::function<void()> f) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QLatin1String(chave)), .aoTocar = std::move(f), .variante = v });
        b->setObjectName(QLatin1String(nome));
        fluxo->addWidget(b);
    };
    if (fotos_) {
        if (direitoAdmin(pode_, "fotos_reverter") && !reg.removida) {
            // Builds the tap action for a target state. The bare pointer nova can be kept because
            // the callers pass string literals, which live as long as the program.
            const auto reverterPara = [eu, adm, ref](const char* nova) {
                return [eu, adm, ref, nova] {
                    if (eu)
                        soltar(eu->agir(
                            [adm, ref, nova](QString m) { return adm.reverterFoto(ref, QString::fromLatin1(nova), m); },
                            std::nullopt));
                };
            };
            // An approved photo can be removed, a refused one gets neither button, and one in
            // another state can be published or removed.
            if (estado != QLatin1String("aprovada") && estado != QLatin1String("recusada"))
                botao("adm-mod-publicar", "foto_publicar", VarianteBotao::primario, reverterPara("aprovada"));
            if (estado != QLatin1String("recusada"))
                botao("adm-mod-remover", "foto_remover", VarianteBotao::primario, reverterPara("recusada"));
        }
    } else {
        // A case without a penalty uses the key conduta_pena_null, the one penaAtualAdmin falls
        // back to when nothing is in force.
        QString pena = tx.t(QStringLiteral("conduta_pena_") + reg.pena.value_or(QStringLiteral("null")));
        if (reg.ate)
            pena += QStringLiteral(" · ") + *reg.ate;
        auto* p = new RotuloTarvix(pena + QLatin1Char('\n') + penaAtualAdmin(reg.situacao, tx), corpoEstilo(12));
        p->setObjectName(QStringLiteral("adm-mod-pena"));
        l->addWidget(p);
        const bool reverter = direitoAdmin(pode_, "conduta_reverter");
        const QString caso = reg.id;
        if (reverter && std::any_of(std::begin(estadosReversiveis), std::end(estadosReversiveis), [&](const char* e) { return estado == QLatin1String(e); }))
            botao("adm-mod-reverter", "moderacao_reverter", VarianteBotao::primario, [eu, adm, caso, ref] {
                if (eu)
                    soltar(eu->agir(
                        [adm, caso, ref](QString m) { return adm.reverterCaso(caso, ref, m); },
                        std::nullopt));
            });
        if (reverter && reg.falaSocial) {
            const QString fala = *reg.falaSocial;
            // The session generation is read at the tap; agir compares it after the prompt and
            // again after the request. The other reversals pass none and skip that check.
            botao("adm-mod-retirar", "chat_retirar_mensagem", VarianteBotao::perigo, [eu, adm, fala] {
                if (eu)
                    soltar(eu->agir(
                        [adm, fala](QString m) { return adm.retirarFala(fala, m); },
                        adm.geracao()));
            });
        }
    }
    // The row has no parent until it is added, so an unused one is deleted here; otherwise it
    // would leak.
    if (fluxo->count() > 0)
        l->addWidget(botoes);
    else
        delete botoes;
    auto* painel = new PainelTarvix(w, QMarginsF(12, 12, 12, 12), EstiloPainel { .cor = paleta().superficie, .borda = paleta().linha, .chanfro = 12, .opacidade = 0.88 });
    painel->setObjectName(QStringLiteral("adm-mod-cartao"));
    return painel;
}

QWidget* ModeracaoAdmin::evento(const Textos& tx, const EventoCondutaAdmin& ev)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("adm-mod-evento"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    const QStringList partes { ev.nome, ev.tipo, ev.delta, ev.pena, ev.ate, ev.criadoEm };
    l->addWidget(new RotuloTarvix(partes.join(QStringLiteral(" · ")), corpoEstilo(12)));
    // Decided on the number deltaValor, as ev.delta is display text: -5 offers the reversal, 0 or
    // +3 does not.
    if (direitoAdmin(pode_, "conduta_reverter") && !ev.revertida && ev.deltaValor < 0) {
        QPointer<ModeracaoAdmin> eu(this);
        const Administracao adm = adm_;
        const QString id = ev.id;
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("moderacao_reverter")), .aoTocar = [eu, adm, id] {
                                       if (eu)
                                           soltar(eu->agir(
                                               [adm, id](QString m) { return adm.reverterEvento(id, m); },
                                               std::nullopt));
                                   } });
        b->setObjectName(QStringLiteral("adm-mod-reverter-evento"));
        l->addWidget(b, 0, Qt::AlignLeft);
    }
    return w;
}

// enviar is a factory: it is called once the reason is known, so a dismissed prompt starts no
// request. It is taken by value because the coroutine uses it after suspending.
QCoro::Task<> ModeracaoAdmin::agir(std::function<QCoro::Task<>(QString)> enviar, std::optional<qint64> geracao)
{
    // Taken before the prompt opens, so a second tap cannot stack another prompt; held until the
    // reload ends.
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    QPointer<ModeracaoAdmin> eu(this);
    const Administracao adm = adm_;
    auto pedido = motivoAdminFoto(this);
    const std::optional<QString> motivo = co_await std::move(pedido);
    // A sign-out or an account switch while the prompt was open: the take-down is not sent.
    if (!motivo || !eu || (geracao && adm.geracao() != *geracao))
        co_return;
    auto envio = enviarAdmin(eu.data(), enviar(*motivo));
    if (!co_await std::move(envio))
        co_return;
    // Checked again because the view or the session may have changed while the request ran; the
    // change has been sent, and just the reload is dropped.
    if (!eu || (geracao && adm.geracao() != *geracao))
        co_return;
    if (CarregaApi<DocumentoModeracaoAdmin>* c = eu->carga())
        co_await c->recarregar();
}

#include "moc_moderacao_admin.cpp"
