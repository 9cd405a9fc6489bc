/*
 * Shows one of four staff registers, orders, team, audit or game server, picked by the tipo string
 * given to RegistroAdmin. One CarregaApi serves them: its loader fills the matching field of
 * DadosRegistroAdmin and its builder reads that same field, so both branch on tipo alike. The long
 * lists become row makers for ListaPreguicosa, with text from helpers such as linhaPedidoAdmin and
 * linhaAuditoriaAdmin. The team view can also open a role form, whose confirmation runs through
 * enviarPapelAdmin and ends by reloading the register.
 */
#include "src/telas/admin/registros_admin.h"

#include "sim/src/dados/modos.h"
#include "src/estado/admin.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/admin/acesso_admin.h"
#include "src/estado/datas_admin.h"
#include "src/telas/admin/pecas_admin.h"
#include "src/telas/admin/tela_admin.h"
#include "src/widgets/avatar.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>

using estadoApoio::soltar;

namespace {

// The codes double as chip labels, object name suffixes and the role sent in the request; the
// chips follow this order, and the form starts on "gm".
const char* const papeisEquipe[] = { "gm", "suporte", "conteudo", "leitura", "financeiro", "admin" };

QWidget* notaAviso(const QString& texto)
{
    auto* r = new RotuloTarvix(texto, corpoEstilo(12.5, { .cor = coresTelas().avisoRegistroAdmin }));
    r->setObjectName(QStringLiteral("adm-nota"));
    return r;
}

// Hands back the inner widget and, through l, its layout. The widget has no parent: the caller
// wraps it in the scroll area.
QWidget* colunaRolavel(QVBoxLayout*& l)
{
    auto* dentro = new QWidget;
    l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    return dentro;
}

// Staff lists run to hundreds of rows: they are made as the list scrolls.
using Linhas = std::vector<std::function<QWidget*()>>;

QWidget* listaPedidos(const Textos& tx, const ListaPedidosAdmin& r)
{
    Linhas linhas;
    for (const PedidoAdmin& p : r.compras) {
        // linhas is empty on the first order alone, so the note about hidden amounts appears once,
        // on top: 3 orders without amounts give 4 rows. Without orders there is no note, and the
        // empty state below replaces the list.
        if (linhas.empty() && !r.comValor)
            linhas.push_back([tx] { return notaAviso(tx.t(QStringLiteral("adm_sem_valor"))); });
        linhas.push_back([p] {
            const auto [titulo, sub] = linhaPedidoAdmin(p);
            return new LinhaTarvix({ .titulo = titulo, .subtitulo = sub, .icone = Gx::loja, .compacta = true });
        });
    }
    if (linhas.empty())
        return new EstadoVazio(tx.t(QStringLiteral("adm_sem_pedidos")), Gx::loja);
    return new ListaPreguicosa(std::move(linhas), 4);
}

QWidget* listaAuditoria(const Textos& tx, const AuditoriaAdmin& r)
{
    Linhas linhas;
    for (const RegistroAuditoriaAdmin& reg : r.registros) {
        // Same first-pass test as for the orders: the note that these are the reader's own entries
        // leads the list unless the reply covers all.
        if (linhas.empty() && !r.todas)
            linhas.push_back([tx] { return notaAviso(tx.t(QStringLiteral("adm_so_minhas"))); });
        linhas.push_back([tx, reg] {
            const auto [titulo, sub] = linhaAuditoriaAdmin(tx, reg);
            auto* linha = new LinhaTarvix({ .titulo = titulo, .subtitulo = sub, .icone = Gx::olho, .compacta = true });
            linha->setObjectName(QStringLiteral("adm-auditoria-registro"));
            return linha;
        });
    }
    if (linhas.empty())
        return new EstadoVazio(tx.t(QStringLiteral("adm_sem_auditoria")), Gx::olho);
    auto* lista = new ListaPreguicosa(std::move(linhas), 4);
    lista->setObjectName(QStringLiteral("adm-auditoria-lista"));
    return lista;
}

// One chip per role, the chosen one selected; a tap chooses and redraws them.
void montarChipsPapel(LayoutFluxo* fluxo, std::shared_ptr<QString> papel)
{
    // Also the redraw after a choice: the old chips go and new ones are made, as the selected
    // state is fixed when a chip is built here.
    esvaziarLayout(fluxo);
    // fluxo is a plain pointer that dies with its parent widget, so the parent is watched in its
    // place.
    QPointer<QWidget> dono(fluxo->parentWidget());
    for (const char* p : papeisEquipe) {
        const QString v = QString::fromLatin1(p);
        auto* o = new OpcaoTarvix(v, v == *papel, [dono, fluxo, papel, v] {
            if (!dono || *papel == v)
                return;
            *papel = v;
            montarChipsPapel(fluxo, papel);
        });
        o->setObjectName(QStringLiteral("adm-papel-") + v);
        fluxo->addWidget(o);
    }
}

// The form's values as they stood at the tap; later edits do not reach a request under way.
struct PedidoPapelAdmin {
    QString jogador, papel, motivo;
    bool remover = false;
};

// Arguments come by value because the form can be gone after an await. The shared ocupado keeps
// the busy flag alive for posse even when closing the form destroys the button's closure.
QCoro::Task<> enviarPapelAdmin(Administracao adm, QPointer<QWidget> form, QPointer<BotaoTarvix> botao, std::shared_ptr<OcupadoAdmin> ocupado, PedidoPapelAdmin pedido,
    QPointer<CarregaApi<DadosRegistroAdmin>> carga)
{
    std::optional<OcupadoAdmin::Posse> posse = ocupado->tomar(botao);
    if (!posse)
        co_return;
    // A refusal shows on the form and leaves it open, so the entries can be corrected and sent
    // again.
    auto envio = enviarAdmin(form, adm.papel(pedido.jogador, pedido.papel, pedido.motivo, pedido.remover));
    if (!co_await std::move(envio))
        co_return;
    if (form)
        fecharRota(form);
    if (carga)
        co_await carga->recarregar();
}

// The role form: the id, one chip per role, the removal toggle, the reason.
QCoro::Task<> abrirPapelAdmin(Administracao adm, QPointer<QWidget> ctx, QPointer<CarregaApi<DadosRegistroAdmin>> carga)
{
    if (!ctx)
        co_return;
    const Textos tx = Textos::de(ctx);
    auto construtor = [adm, tx, carga]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-papel-form"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_papel_titulo"))));
        auto* id = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("adm_id_publico"))) });
        id->setObjectName(QStringLiteral("adm-papel-id"));
        l->addWidget(id);
        // Shared with the closures of the chips and the toggle, which write them, and of the
        // confirm button, which reads them at the tap.
        auto papel = std::make_shared<QString>(QStringLiteral("gm"));
        auto remover = std::make_shared<bool>(false);
        auto* chips = new QWidget;
        auto* fluxo = new LayoutFluxo(8, 6, Qt::AlignLeft, chips);
        fluxo->setContentsMargins(0, 0, 0, 0);
        montarChipsPapel(fluxo, papel);
        l->addWidget(chips);
        auto* linha = new QHBoxLayout;
        linha->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_remover_papel")), corpoEstilo(13)), 1);
        auto* alt = new AlternadorTarvix(false, [remover](bool v) { *remover = v; }, tx.t(QStringLiteral("adm_remover_papel")));
        alt->setObjectName(QStringLiteral("adm-papel-remover"));
        linha->addWidget(alt);
        l->addLayout(linha);
        auto* motivo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))) });
        motivo->setObjectName(QStringLiteral("adm-papel-motivo"));
        l->addWidget(motivo);
        auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_confirmar")) });
        ok->setObjectName(QStringLiteral("adm-papel-confirmar"));
        QPointer<QWidget> pw(w);
        QPointer<BotaoTarvix> pb(ok);
        QPointer<CampoTarvix> pid(id), pm(motivo);
        auto ocupado = std::make_shared<OcupadoAdmin>();
        // Set after the button exists because the closure needs pb, the button itself, to show it
        // as busy. The fields are read and trimmed at the tap.
        ok->definirAoTocar([=] {
            if (pid && pm)
                soltar(enviarPapelAdmin(adm, pw, pb, ocupado, { pid->texto().trimmed(), *papel, pm->texto().trimmed(), *remover }, carga));
        });
        l->addWidget(ok, 0, Qt::AlignRight);
        return w;
    };
    auto t = abrirPainel(ctx, construtor, { .largura = 520 });
    co_await std::move(t);
}

QWidget* listaEquipe(Jogo& jogo, const Textos& tx, const EquipeAdmin& r, const DireitosAdmin& pode, CarregaApi<DadosRegistroAdmin>* carga)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_equipe_x")), corpoEstilo(12.5, { .cor = paleta().apagado })), 1);
    // Without the papeis right the button is not made, so the role form cannot be opened from
    // here.
    if (direitoAdmin(pode, "papeis")) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_papel_titulo")), .variante = VarianteBotao::secundario });
        b->setObjectName(QStringLiteral("adm-papel"));
        Administracao adm(jogo.api());
        QPointer<QWidget> ctx(w);
        QPointer<CarregaApi<DadosRegistroAdmin>> pc(carga);
        b->definirAoTocar([adm, ctx, pc] { soltar(abrirPapelAdmin(adm, ctx, pc)); });
        topo->addWidget(b);
    }
    l->addLayout(topo);
    Linhas linhas;
    // The row makers run after this function returns, so they keep the address of the Api object,
    // which has to outlive the list.
    Api* api = &jogo.api();
    for (const MembroEquipeAdmin& m : r.equipe) {
        linhas.push_back([tx, api, m] {
            // Roles gm and suporte read as "gm, suporte", followed by the action count and when
            // the member was last seen.
            const QString sub = m.papeis.join(QStringLiteral(", ")) + QStringLiteral(" · ")
                + tx.t(QStringLiteral("adm_acoes7d"), { { QStringLiteral("n"), QString::number(m.acoes7d) } })
                + QStringLiteral(" · ") + tx.t(QStringLiteral("adm_visto")) + QLatin1Char(' ') + quandoAdmin(m.vistoEm);
            auto* av = new AvatarTarvix(DadosAvatar { .id = m.publicId, .nome = m.nome, .avatar = m.avatar, .moldura = m.moldura, .foto = m.fotoMini, .tamanho = 32, .usarAcervo = true, .api = api });
            // icone takes a glyph in the other registers and a widget here, hence the cast to the
            // QWidget base.
            auto* linha = new LinhaTarvix({ .titulo = m.nome, .subtitulo = sub, .icone = static_cast<QWidget*>(av) });
            linha->setObjectName(QStringLiteral("adm-equipe-membro"));
            return linha;
        });
    }
    auto* lista = new ListaPreguicosa(std::move(linhas), 4);
    lista->setObjectName(QStringLiteral("adm-equipe-lista"));
    l->addWidget(lista, 1);
    return w;
}

// completo adds the live figures; the recent matches and the refresh icon are shown either way.
QWidget* vistaServidor(const Textos& tx, const ServidorAdmin& r, bool completo, CarregaApi<DadosRegistroAdmin>* carga)
{
    QVBoxLayout* l;
    QWidget* dentro = colunaRolavel(l);
    l->setSpacing(8);
    if (completo) {
        auto* tiles = new QWidget;
        auto* fluxo = new LayoutFluxo(12, 10, Qt::AlignLeft, tiles);
        fluxo->setContentsMargins(0, 0, 0, 0);
        fluxo->addWidget(numeroAdmin(tx.t(QStringLiteral("adm_partidas_vivas")), r.partidas + QStringLiteral(" / ") + r.maximo));
        fluxo->addWidget(numeroAdmin(tx.t(QStringLiteral("adm_conectados")), r.conectados));
        fluxo->addWidget(numeroAdmin(QStringLiteral("tick p95"), r.tickP95 + QStringLiteral(" ms")));
        fluxo->addWidget(numeroAdmin(tx.t(QStringLiteral("adm_na_fila")), r.naFila));
        fluxo->addWidget(numeroAdmin(tx.t(QStringLiteral("adm_servidor_partida")), tx.t(r.noAr ? QStringLiteral("no_ar") : QStringLiteral("fora_do_ar"))));
        tiles->setObjectName(QStringLiteral("adm-servidor-numeros"));
        l->addWidget(tiles);
    }
    auto* titulo = new QHBoxLayout;
    titulo->addWidget(new RotuloTarvix(tx.t(QStringLiteral("partidas_recentes")), tituloEstilo(14, { .cor = paleta().ciano })), 1);
    QPointer<CarregaApi<DadosRegistroAdmin>> pc(carga);
    titulo->addWidget(new IconeToque({ .icone = Gx::replay, .rotulo = tx.t(QStringLiteral("atualizar")), .aoTocar = [pc] {
                                          if (pc)
                                              soltar(pc->recarregar());
                                      } }));
    l->addLayout(titulo);
    for (const QString& s : partidasServidorAdmin(tx, r.recentes)) {
        auto* linha = new RotuloTarvix(s, corpoEstilo(12.5));
        linha->setObjectName(QStringLiteral("adm-servidor-partida"));
        l->addWidget(linha);
    }
    l->addStretch(1);
    return new AreaRolavel(dentro);
}

} // namespace

// Currency and amount appear together or not at all: id 12, sku x, BRL 9.90 gives "#12 · x · BRL
// 9.90", and without an amount "#12 · x".
std::pair<QString, QString> linhaPedidoAdmin(const PedidoAdmin& p)
{
    QString titulo = QLatin1Char('#') + p.id + QStringLiteral(" · ") + p.sku;
    if (p.valor)
        titulo += QStringLiteral(" · ") + p.moeda + QLatin1Char(' ') + *p.valor;
    const QString sub = quandoAdmin(p.criadoEm) + QStringLiteral(" · ") + p.nome + QStringLiteral(" · ") + p.canal + QLatin1Char('/') + p.provedor
        + QStringLiteral(" · ") + p.status + QStringLiteral(" · ") + p.classe;
    return { titulo, sub };
}

// An entry without an actor is credited to the system. The role in brackets and the quoted reason
// are added when present: a role gm gives " (gm)".
std::pair<QString, QString> linhaAuditoriaAdmin(const Textos& tx, const RegistroAuditoriaAdmin& r)
{
    const QString titulo = r.acao + QStringLiteral(" · ") + r.alvo;
    QString sub = quandoAdmin(r.criadoEm) + QStringLiteral(" · ") + r.ator.value_or(tx.t(QStringLiteral("adm_sistema")));
    if (r.papel)
        sub += QStringLiteral(" (") + *r.papel + QLatin1Char(')');
    if (!r.motivo.isEmpty())
        sub += QStringLiteral(" · \"") + r.motivo + QLatin1Char('"');
    return { titulo, sub };
}

QStringList partidasServidorAdmin(const Textos& tx, const std::vector<PartidaServidorAdmin>& partidas)
{
    // The mode names are looked up in one of three languages; one other than ja or en falls back
    // to pt.
    const std::string lingua = tx.lingua == QLatin1String("ja") ? "ja" : tx.lingua == QLatin1String("en") ? "en" : "pt";
    QStringList r;
    for (const PartidaServidorAdmin& m : partidas) {
        // Stops at ServidorAdmin::maxPartidas lines, keeping the first ones in the order received.
        if (std::size_t(r.size()) >= ServidorAdmin::maxPartidas)
            break;
        // 4 humans read as "4H"; a match without a duration leaves the last part blank.
        r << m.id + QStringLiteral(" · ") + qs(sim::modoPorId(ss(m.modo)).nome.em(lingua)) + QStringLiteral(" · ") + m.status + QStringLiteral(" · ")
                + QString::number(m.humanos) + QStringLiteral("H · ") + (m.duracaoS ? tx.duracao(*m.duracaoS) : QString());
    }
    return r;
}

RegistroAdmin::RegistroAdmin(Jogo& jogo, const QString& tipo, DireitosAdmin pode, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("adm-tab-") + tipo);
    const Administracao adm(jogo.api());
    // A tipo that matches no named branch also loads the server register, but with completo false,
    // so it shows the recent matches without the figures.
    const bool completo = tipo == QLatin1String("servidor");
    // Kept as a pointer for the builder, so jogo must outlive this view. The language is read from
    // it at each build, and a reload after a language change uses the new one.
    Jogo* j = &jogo;
    carga_ = new CarregaApi<DadosRegistroAdmin>(
        [adm, tipo, completo]() -> QCoro::Task<DadosRegistroAdmin> {
            // One field is filled and the others keep their defaults; the builder below must read
            // the field its tipo loaded.
            DadosRegistroAdmin d;
            if (tipo == QLatin1String("pedidos")) {
                auto t = adm.compras();
                d.pedidos = co_await std::move(t);
            } else if (tipo == QLatin1String("equipe")) {
                auto t = adm.equipe();
                d.equipe = co_await std::move(t);
            } else if (tipo == QLatin1String("auditoria")) {
                auto t = adm.auditoria();
                d.auditoria = co_await std::move(t);
            } else {
                auto t = adm.servidor(completo);
                d.servidor = co_await std::move(t);
            }
            co_return d;
        },
        [j, tipo, pode, completo](CarregaApi<DadosRegistroAdmin>* c, const DadosRegistroAdmin& r) -> QWidget* {
            const Textos tx(j->lingua());
            if (tipo == QLatin1String("pedidos"))
                return listaPedidos(tx, r.pedidos);
            if (tipo == QLatin1String("equipe"))
                return listaEquipe(*j, tx, r.equipe, pode, c);
            if (tipo == QLatin1String("auditoria"))
                return listaAuditoria(tx, r.auditoria);
            return vistaServidor(tx, r.servidor, completo, c);
        },
        this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(carga_);
}

#include "moc_registros_admin.cpp"
