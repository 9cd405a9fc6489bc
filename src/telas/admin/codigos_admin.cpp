#include "src/telas/admin/codigos_admin.h"

#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/estado/datas_admin.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>

using estadoApoio::soltar;

namespace {

const char* const tiposRecompensaCodigo[] = { "lumens", "prismas", "heroi", "skin", "avatar", "moldura" };
constexpr qint64 maxNumeroCodigo = 1'000'000'000;

bool moeda(const QString& tipo) { return tipo == QLatin1String("lumens") || tipo == QLatin1String("prismas"); }

std::optional<qint64> inteiroCodigo(const QString& t)
{
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::clamp(v, -maxNumeroCodigo, maxNumeroCodigo);
}

QStringList itensDoTipo(const Json& catalogo, const QString& tipo)
{
    QStringList r;
    for (const Json& i : catalogo)
        if (i.is_object() && json::qtexto(i, "tipo") == tipo)
            r << textoAdmin(json::em(i, "id"));
    return r;
}

QString nomesRecompensas(const Textos& tx, const Json& lista)
{
    QStringList r;
    for (const Json& m : lista)
        if (m.is_object())
            r << nomeRecompensa(tx, m);
    return r.join(QStringLiteral(" · "));
}

} // namespace

qint64 usosCodigoAdmin(const Json& codigo) { return inteiroCodigo(textoAdmin(json::em(codigo, "usos"))).value_or(0); }

QString validadeInicialAdmin()
{
    return Relogio::atual().agora().toLocalTime().addSecs(2'592'000).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

CodigosAdmin::CodigosAdmin(Jogo& jogo, bool criar, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
    , criar_(criar)
    , validade_(validadeInicialAdmin())
{
    setObjectName(QStringLiteral("adm-tab-codigos"));
    const Administracao adm = adm_;
    QPointer<CodigosAdmin> eu(this);
    auto* c = new CarregaApi<Json>(
        [adm]() -> QCoro::Task<Json> {
            auto t = adm.codigos();
            co_return co_await std::move(t);
        },
        [eu](CarregaApi<Json>*, const Json&) -> QWidget* { return eu ? eu->montar() : new QWidget; });
    carga_ = c;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(c);
}

CarregaApi<Json>* CodigosAdmin::carga() const { return static_cast<CarregaApi<Json>*>(carga_); }

QWidget* CodigosAdmin::montar()
{
    auto* area = new QWidget;
    conteudo_ = area;
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 10, 0, 0);
    preencher();
    return area;
}

// Rebuilds the form and the list from the state and the last reply.
void CodigosAdmin::preencher()
{
    if (!conteudo_ || !carga() || !carga()->dados())
        return;
    const Json& r = *carga()->dados();
    QLayout* raiz = conteudo_->layout();
    while (QLayoutItem* item = raiz->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const Textos tx(lingua_);
    const bool salvando = ocupado_.ocupado();
    const Json catalogo = json::lista(r, "catalogo");
    // Preselects the first catalogue item of the chosen type.
    const QStringList itens = itensDoTipo(catalogo, tipo_);
    if (!itens.isEmpty() && !itens.contains(item_))
        item_ = itens.first();
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<CodigosAdmin> eu(this);
    const auto campo = [&](const char* nome, const QString& rotulo, QString* valor, bool ativo) {
        auto* c = new CampoTarvix({ .decoracao = campoTarvix(rotulo), .texto = *valor });
        c->setObjectName(QLatin1String(nome));
        c->setFixedWidth(200);
        c->setEnabled(ativo);
        connect(c, &CampoTarvix::textoMudou, this, [valor](const QString& t) { *valor = t; });
        return c;
    };
    const auto botao = [&](const char* nome, const char* chave, VarianteBotao v, bool ativo, std::function<void()> f) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QLatin1String(chave)), .aoTocar = ativo ? std::move(f) : std::function<void()>(), .variante = v });
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    if (criar_) {
        if (selecionado_)
            l->addWidget(new TituloSecao(tx.t(QStringLiteral("codigo_editar"))));
        auto* campos = new QWidget;
        auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, campos);
        fluxo->setContentsMargins(0, 0, 0, 0);
        fluxo->addWidget(campo("adm-cod-codigo", tx.t(QStringLiteral("codigo_gerar")), &codigo_, !salvando && !selecionado_));
        fluxo->addWidget(campo("adm-cod-validade", tx.t(QStringLiteral("codigo_validade")), &validade_, !salvando));
        fluxo->addWidget(campo("adm-cod-max-total", tx.t(QStringLiteral("codigo_max_total")), &maxTotal_, !salvando));
        fluxo->addWidget(campo("adm-cod-max-conta", tx.t(QStringLiteral("codigo_max_conta")), &maxConta_, !salvando));
        l->addWidget(campos);
        if (podeMudarRecompensa()) {
            QList<OpcaoValor> tipos;
            for (const char* t : tiposRecompensaCodigo)
                tipos.append({ QString::fromLatin1(t), tx.t(QStringLiteral("codigo_tipo_") + QLatin1String(t)) });
            auto* seletor = new SeletorTarvix({ .valor = tipo_, .opcoes = tipos, .aoMudar = salvando ? std::function<void(const QVariant&)>() : [eu](const QVariant& v) {
                if (eu)
                    eu->escolherTipo(v.toString());
            },
                .titulo = tx.t(QStringLiteral("recompensa")) });
            seletor->setObjectName(QStringLiteral("adm-cod-tipo"));
            l->addWidget(seletor, 0, Qt::AlignLeft);
            if (moeda(tipo_)) {
                CampoTarvix* q = campo("adm-cod-quantidade", tx.t(QStringLiteral("quantidade")), &quantidade_, !salvando);
                q->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
                l->addWidget(q);
            } else if (!itens.isEmpty()) {
                QList<OpcaoValor> opcoes;
                for (const QString& i : itens)
                    opcoes.append({ i, i });
                auto* item = new SeletorTarvix({ .valor = item_, .opcoes = opcoes, .aoMudar = salvando ? std::function<void(const QVariant&)>() : [eu](const QVariant& v) {
                    if (eu)
                        eu->item_ = v.toString();
                },
                    .titulo = tx.t(QStringLiteral("recompensa")) });
                item->setObjectName(QStringLiteral("adm-cod-item"));
                l->addWidget(item, 0, Qt::AlignLeft);
            }
            auto* linha = new QHBoxLayout;
            linha->setSpacing(8);
            linha->addWidget(botao("adm-cod-adicionar", "codigo_adicionar", VarianteBotao::primario, !salvando, [eu] {
                if (!eu)
                    return;
                Json m = Json::object();
                m["tipo"] = ss(eu->tipo_);
                if (moeda(eu->tipo_))
                    m["qtd"] = inteiroCodigo(eu->quantidade_).value_or(0);
                else
                    m["id"] = ss(eu->item_);
                eu->recompensas_.push_back(std::move(m));
                eu->preencher();
            }));
            linha->addWidget(botao("adm-cod-limpar-recompensa", "codigo_limpar", VarianteBotao::primario, !salvando, [eu] {
                if (!eu)
                    return;
                eu->recompensas_ = Json::array();
                eu->preencher();
            }));
            linha->addStretch(1);
            l->addLayout(linha);
        }
        auto* nomes = new RotuloTarvix(nomesRecompensas(tx, recompensas_), corpoEstilo(12));
        nomes->setObjectName(QStringLiteral("adm-cod-recompensas"));
        l->addWidget(nomes);
        auto* acoes = new QWidget;
        auto* fa = new LayoutFluxo(8, 8, Qt::AlignLeft, acoes);
        fa->setContentsMargins(0, 0, 0, 0);
        BotaoTarvix* salvar = botao("adm-cod-salvar", selecionado_ ? "codigo_salvar" : "codigo_criar", VarianteBotao::primario, !salvando && !recompensas_.empty(), [eu] {
            if (eu)
                soltar(eu->salvar(false));
        });
        salvar->definirCarregando(salvando);
        fa->addWidget(salvar);
        if (selecionado_) {
            fa->addWidget(botao("adm-cod-cancelar", "cancelar", VarianteBotao::secundario, !salvando, [eu] {
                if (!eu)
                    return;
                eu->limpar();
                eu->preencher();
            }));
            fa->addWidget(botao("adm-cod-encerrar", "codigo_encerrar", VarianteBotao::perigo, !salvando, [eu] {
                if (eu)
                    soltar(eu->salvar(true));
            }));
        }
        l->addWidget(acoes);
    }
    const bool tocavel = criar_ && !salvando && json::verdade(r, "pode_editar");
    for (const Json& c : json::lista(r, "codigos")) {
        if (!c.is_object())
            continue;
        const QString titulo = textoAdmin(json::em(c, "codigo")) + QStringLiteral(" · ") + textoAdmin(json::em(c, "usos")) + QLatin1Char('/') + textoAdmin(json::em(c, "max_total"));
        const QString sub = textoAdmin(json::em(c, "validade")) + QStringLiteral(" · ") + nomesRecompensas(tx, json::lista(c, "recompensa"));
        auto* linha = new LinhaTarvix({ .titulo = titulo,
            .subtitulo = sub,
            .aoTocar = tocavel ? std::function<void()>([eu, c] {
                if (!eu)
                    return;
                eu->selecionar(c);
                eu->preencher();
            })
                               : std::function<void()>(),
            .selecionada = selecionado_ && json::em(*selecionado_, "id") == json::em(c, "id") });
        linha->setObjectName(QStringLiteral("adm-cod-linha"));
        l->addWidget(linha);
    }
    l->addStretch(1);
    raiz->addWidget(new AreaRolavel(dentro));
}

void CodigosAdmin::escolherTipo(const QString& tipo)
{
    tipo_ = tipo;
    preencher();
}

void CodigosAdmin::selecionar(const Json& c)
{
    selecionado_ = c;
    codigo_ = textoAdmin(json::em(c, "codigo"));
    validade_ = textoAdmin(json::em(c, "validade"));
    maxTotal_ = textoAdmin(json::em(c, "max_total"));
    maxConta_ = textoAdmin(json::em(c, "max_conta"));
    recompensas_ = Json::array();
    for (const Json& m : json::lista(c, "recompensa"))
        if (m.is_object())
            recompensas_.push_back(m);
}

void CodigosAdmin::limpar()
{
    selecionado_.reset();
    codigo_.clear();
    validade_ = validadeInicialAdmin();
    maxTotal_ = QStringLiteral("100");
    maxConta_ = QStringLiteral("1");
    recompensas_ = Json::array();
}

Json CodigosAdmin::corpo(bool encerrar) const
{
    Json c = Json::object();
    if (encerrar) {
        c["encerrar"] = true;
        return c;
    }
    if (!selecionado_)
        c["codigo"] = ss(codigo_.trimmed());
    const std::optional<QString> validade = validadeUtc(validade_);
    c["validade"] = validade ? Json(ss(*validade)) : Json();
    for (const auto& [k, v] : { std::pair { "max_total", &maxTotal_ }, std::pair { "max_conta", &maxConta_ } }) {
        const std::optional<qint64> n = inteiroCodigo(*v);
        c[k] = n ? Json(*n) : Json();
    }
    if (podeMudarRecompensa())
        c["recompensa"] = recompensas_;
    return c;
}

QCoro::Task<> CodigosAdmin::salvar(bool encerrar)
{
    if (ocupado_.ocupado())
        co_return;
    QPointer<CodigosAdmin> eu(this);
    auto pedido = motivoAdminFoto(this);
    const std::optional<QString> motivo = co_await std::move(pedido);
    if (!motivo || !eu)
        co_return;
    const std::optional<QString> id = selecionado_ ? std::optional<QString>(textoAdmin(json::em(*selecionado_, "id"))) : std::nullopt;
    if (encerrar) {
        const Textos tx(lingua_);
        auto pergunta = confirmar(this, tx.t(QStringLiteral("codigo_encerrar_x"), { { QStringLiteral("codigo"), codigo_ } }), tx.t(QStringLiteral("codigo_encerrar")), { .perigo = true });
        const bool sim = co_await std::move(pergunta);
        if (!sim || !eu || !id)
            co_return;
    }
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    Json corpo = Json::object();
    corpo["motivo"] = ss(*motivo);
    corpo.update(this->corpo(encerrar));
    preencher();
    const Administracao adm = adm_;
    try {
        auto t = adm.salvarCodigo(id, std::move(corpo));
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (eu) {
            mostrarErro(eu, std::current_exception());
            posse.reset();
            eu->preencher();
        }
        co_return;
    }
    if (!eu)
        co_return;
    if (id)
        limpar();
    else
        recompensas_ = Json::array();
    posse.reset();
    preencher();
    if (CarregaApi<Json>* c = carga())
        co_await c->recarregar();
}

#include "moc_codigos_admin.cpp"
