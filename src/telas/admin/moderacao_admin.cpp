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

const char* const estadosReversiveis[] = { "aplicada", "cumprida", "improcedente" };

QString rotuloModeracao(const Json& v, const Textos& tx)
{
    const QString t = textoAdmin(v);
    if (t.isEmpty())
        return t;
    if (Textos::tem(QStringLiteral("moderacao_estado_") + t))
        return tx.t(QStringLiteral("moderacao_estado_") + t);
    if (Textos::tem(QStringLiteral("conduta_pena_") + t))
        return tx.t(QStringLiteral("conduta_pena_") + t);
    return t;
}

const Json& primeiro(const Json& m, const char* a, const char* b) { return json::em(m, a).is_null() ? json::em(m, b) : json::em(m, a); }

} // namespace

QStringList estatisticaModeracaoAdmin(const Json& e, const Textos& tx)
{
    const Json lista = e.is_array() ? e : e.is_object() ? json::lista(e, "fotos") : Json::array();
    QStringList r;
    for (const Json& m : lista) {
        if (!m.is_object())
            continue;
        QStringList partes;
        for (const QString& p : { rotuloModeracao(primeiro(m, "decisao", "estado"), tx), rotuloModeracao(primeiro(m, "pena", "codigo"), tx) })
            if (!p.isEmpty())
                partes << p;
        r << partes.join(QStringLiteral(" · ")) + QStringLiteral(": ") + QString::number(json::truncado(m, "n", 0, 1'000'000'000'000).value_or(0));
    }
    return r;
}

ModeracaoAdmin::ModeracaoAdmin(Jogo& jogo, const QString& aba, Json pode, QWidget* pai)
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
    const QStringList chaves = fotos_ ? QStringList { "moderacao_jogador" } : QStringList { "moderacao_jogador", "moderacao_tipo", "moderacao_desde", "moderacao_ate" };
    for (const QString& k : chaves) {
        auto* c = new CampoTarvix({ .decoracao = campoTarvix(tx.t(k)) });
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
    auto* c = new CarregaApi<Json>(
        [eu, adm, fotos]() -> QCoro::Task<Json> {
            QStringList filtros;
            if (eu)
                for (CampoTarvix* f : eu->filtros_)
                    filtros << f->texto();
            auto t = adm.moderacao(fotos, filtros);
            co_return co_await std::move(t);
        },
        [eu](CarregaApi<Json>*, const Json& r) -> QWidget* { return eu ? eu->montar(r) : new QWidget; });
    carga_ = c;
    l->addWidget(c, 1);
}

CarregaApi<Json>* ModeracaoAdmin::carga() const { return static_cast<CarregaApi<Json>*>(carga_); }

QWidget* ModeracaoAdmin::montar(const Json& r)
{
    const Textos tx(lingua_);
    // Hundreds of cases and events: rows are made as the list scrolls.
    std::vector<std::function<QWidget*()>> linhas;
    linhas.push_back([tx] { return new TituloSecao(tx.t(QStringLiteral("moderacao_estatistica"))); });
    const QStringList estatistica = estatisticaModeracaoAdmin(json::em(r, "estatistica"), tx);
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
    for (const Json& reg : json::lista(r, fotos_ ? "historico" : "casos"))
        if (reg.is_object())
            linhas.push_back([this, tx, reg] { return cartao(tx, reg); });
    if (!fotos_) {
        linhas.push_back([tx] { return new TituloSecao(tx.t(QStringLiteral("conduta_eventos"))); });
        for (const Json& ev : json::lista(r, "eventos"))
            if (ev.is_object())
                linhas.push_back([this, tx, ev] { return evento(tx, ev); });
    }
    auto* lista = new ListaPreguicosa(std::move(linhas), 8);
    lista->setObjectName(QStringLiteral("adm-mod-lista"));
    return lista;
}

QWidget* ModeracaoAdmin::cartao(const Textos& tx, const Json& reg)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(8);
    const QString id = textoAdmin(primeiro(reg, "public_id", "player_id"));
    topo->addWidget(new AvatarTarvix(DadosAvatar { .id = id, .nome = textoAdmin(json::em(reg, "name")), .foto = textoAdmin(json::em(reg, "foto_mini_url"), 2000), .tamanho = 36 }));
    const QString nome = json::em(reg, "name").is_null() ? textoAdmin(json::em(reg, "player_id")) : textoAdmin(json::em(reg, "name"));
    auto* titulo = new RotuloTarvix(nome + QStringLiteral(" · ") + rotuloModeracao(json::em(reg, "estado"), tx), tituloEstilo(15));
    titulo->setObjectName(QStringLiteral("adm-mod-titulo"));
    topo->addWidget(titulo, 1);
    l->addLayout(topo);
    const Json motivo = json::mapa(reg, "motivo");
    l->addWidget(new RotuloTarvix(motivo.contains(ss(lingua_)) ? textoAdmin(motivo[ss(lingua_)], 1000) : textoAdmin(json::em(motivo, "pt"), 1000), corpoEstilo(13)));
    l->addWidget(new RotuloTarvix(textoAdmin(primeiro(reg, "criada_em", "criado_em")), corpoEstilo(11, { .cor = paleta().apagado })));
    const QString estado = textoAdmin(json::em(reg, "estado"));
    auto* botoes = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, botoes);
    fluxo->setContentsMargins(0, 0, 0, 0);
    QPointer<ModeracaoAdmin> eu(this);
    const Administracao adm = adm_;
    const Json ref = json::em(reg, "ref");
    const auto botao = [&](const char* nome, const char* chave, VarianteBotao v, std::function<void()> f) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QLatin1String(chave)), .aoTocar = std::move(f), .variante = v });
        b->setObjectName(QLatin1String(nome));
        fluxo->addWidget(b);
    };
    if (fotos_) {
        if (direitoAdmin(pode_, "fotos_reverter") && json::em(reg, "removida_em").is_null()) {
            const auto reverterPara = [eu, adm, ref](const char* nova) {
                return [eu, adm, ref, nova] {
                    if (eu)
                        soltar(eu->agir(
                            [adm, ref, nova](QString m) {
                                Json c = Json::object();
                                c["motivo"] = ss(m);
                                c["nova"] = nova;
                                c["ref"] = ref;
                                return adm.reverterFoto(c);
                            },
                            std::nullopt));
                };
            };
            if (estado != QLatin1String("aprovada") && estado != QLatin1String("recusada"))
                botao("adm-mod-publicar", "foto_publicar", VarianteBotao::primario, reverterPara("aprovada"));
            if (estado != QLatin1String("recusada"))
                botao("adm-mod-remover", "foto_remover", VarianteBotao::primario, reverterPara("recusada"));
        }
    } else {
        const Json situacao = json::mapa(reg, "situacao");
        QString pena = tx.t(QStringLiteral("conduta_pena_") + (json::em(reg, "pena").is_null() ? QStringLiteral("null") : textoAdmin(json::em(reg, "pena"))));
        if (!json::em(reg, "ate").is_null())
            pena += QStringLiteral(" · ") + textoAdmin(json::em(reg, "ate"));
        auto* p = new RotuloTarvix(pena + QLatin1Char('\n') + penaAtualAdmin(situacao, tx), corpoEstilo(12));
        p->setObjectName(QStringLiteral("adm-mod-pena"));
        l->addWidget(p);
        const bool reverter = direitoAdmin(pode_, "conduta_reverter");
        const QString caso = textoAdmin(json::em(reg, "id"));
        if (reverter && std::any_of(std::begin(estadosReversiveis), std::end(estadosReversiveis), [&](const char* e) { return estado == QLatin1String(e); }))
            botao("adm-mod-reverter", "moderacao_reverter", VarianteBotao::primario, [eu, adm, caso, ref] {
                if (eu)
                    soltar(eu->agir(
                        [adm, caso, ref](QString m) {
                            Json c = Json::object();
                            c["motivo"] = ss(m);
                            c["ref"] = ref;
                            return adm.reverterCaso(caso, c);
                        },
                        std::nullopt));
            });
        if (reverter && json::em(reg, "fala_social").is_number_integer()) {
            const QString fala = qs(json::em(reg, "fala_social").dump());
            botao("adm-mod-retirar", "chat_retirar_mensagem", VarianteBotao::perigo, [eu, adm, fala] {
                if (eu)
                    soltar(eu->agir(
                        [adm, fala](QString m) {
                            Json c = Json::object();
                            c["motivo"] = ss(m);
                            return adm.retirarFala(fala, c);
                        },
                        adm.geracao()));
            });
        }
    }
    if (fluxo->count() > 0)
        l->addWidget(botoes);
    else
        delete botoes;
    auto* painel = new PainelTarvix(w, QMarginsF(12, 12, 12, 12), EstiloPainel { .cor = paleta().superficie, .borda = paleta().linha, .chanfro = 12, .opacidade = 0.88 });
    painel->setObjectName(QStringLiteral("adm-mod-cartao"));
    return painel;
}

QWidget* ModeracaoAdmin::evento(const Textos& tx, const Json& ev)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("adm-mod-evento"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    QStringList partes;
    for (const Json* v : { &json::em(ev, "name"), &primeiro(ev, "tipo_original", "tipo"), &json::em(ev, "delta"), &json::em(ev, "pena"), &json::em(ev, "ate"), &json::em(ev, "created_at") })
        partes << textoAdmin(*v);
    l->addWidget(new RotuloTarvix(partes.join(QStringLiteral(" · ")), corpoEstilo(12)));
    const double delta = json::numeroOu(ev, "delta", 0);
    if (direitoAdmin(pode_, "conduta_reverter") && !json::verdade(ev, "revertida") && delta < 0) {
        QPointer<ModeracaoAdmin> eu(this);
        const Administracao adm = adm_;
        const QString id = textoAdmin(json::em(ev, "id"));
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("moderacao_reverter")), .aoTocar = [eu, adm, id] {
                                       if (eu)
                                           soltar(eu->agir(
                                               [adm, id](QString m) {
                                                   Json c = Json::object();
                                                   c["motivo"] = ss(m);
                                                   return adm.reverterEvento(id, c);
                                               },
                                               std::nullopt));
                                   } });
        b->setObjectName(QStringLiteral("adm-mod-reverter-evento"));
        l->addWidget(b, 0, Qt::AlignLeft);
    }
    return w;
}

QCoro::Task<> ModeracaoAdmin::agir(std::function<QCoro::Task<>(QString)> enviar, std::optional<qint64> geracao)
{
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
    if (!eu || (geracao && adm.geracao() != *geracao))
        co_return;
    if (CarregaApi<Json>* c = eu->carga())
        co_await c->recarregar();
}
