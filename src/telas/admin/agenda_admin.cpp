#include "src/telas/admin/agenda_admin.h"

#include "plataforma/data_hora.h"
#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/telas/admin/datas_admin.h"
#include "src/telas/admin/pecas_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>

#include <cmath>

using estadoApoio::soltar;

namespace {

const char* const linguasAgenda[] = { "pt", "en", "ja" };
const char* const operacoesAgenda[] = { "mult", "soma", "valor" };
constexpr QRgb corAtivoAgenda = 0xFF58E08F;
constexpr QRgb corBordaAgenda = 0xFF2A4A68;
constexpr qsizetype maxListaAgenda = 500;
// Each catalogue entry becomes a field: a hostile reply cannot make thousands.
constexpr qsizetype maxCatalogoAgenda = 50;
constexpr int maxEventosAgenda = 200;

bool temIdAgenda(const Json& guardado) { return guardado.is_object() && !json::em(guardado, "id").is_null(); }

// Kinds without a text of their own show as they came.
QString rotuloSegmentoAgenda(const Textos& tx, const QString& tipo)
{
    const QString chave = QStringLiteral("agenda_") + tipo;
    return Textos::tem(chave) ? tx.t(chave) : tipo;
}

bool comValorAgenda(const QString& tipo)
{
    return tipo == QLatin1String("contas") || tipo == QLatin1String("plataforma") || tipo == QLatin1String("pais") || tipo == QLatin1String("novatos");
}

QString rotuloValorAgenda(const Textos& tx, const QString& tipo)
{
    return tx.t(tipo == QLatin1String("novatos") ? QStringLiteral("agenda_novatos_dias") : QStringLiteral("agenda_") + tipo + QStringLiteral("_ids"));
}

// "12, ,34" as ["12", "34"].
Json listaValoresAgenda(const QString& campo)
{
    Json r = Json::array();
    for (const QString& p : campo.split(QLatin1Char(',')))
        if (const QString t = p.trimmed(); !t.isEmpty() && r.size() < maxListaAgenda)
            r.push_back(ss(t));
    return r;
}

std::optional<QDateTime> instanteAgenda(const QString& iso)
{
    return lerDataHoraIso(iso);
}

QString periodoAgenda(const Json& ev) { return dataLocalAdmin(json::em(ev, "inicio")) + QStringLiteral(" – ") + dataLocalAdmin(json::em(ev, "fim")); }

BotaoTarvix* botaoAgenda(const QString& rotulo, VarianteBotao variante, const char* nome, std::function<void()> acao)
{
    auto* b = new BotaoTarvix({ .rotulo = rotulo, .aoTocar = std::move(acao), .variante = variante });
    b->setObjectName(QLatin1String(nome));
    return b;
}

// One agenda change under a view's busy flag: set for its time, released while the view lives,
// also after a failure. A refusal shows on the view and gives none; other failures pass on.
QCoro::Task<std::optional<Json>> mudarAgendaVista(QPointer<QWidget> vista, std::function<void(bool)> ocupar, Administracao adm, Json corpo)
{
    ocupar(true);
    Json r;
    try {
        auto t = adm.mudarAgenda(std::move(corpo));
        r = co_await std::move(t);
    } catch (const ApiErro&) {
        if (vista) {
            ocupar(false);
            mostrarErro(vista, std::current_exception());
        }
        co_return std::nullopt;
    } catch (...) {
        if (vista)
            ocupar(false);
        throw;
    }
    if (vista)
        ocupar(false);
    co_return r;
}

} // namespace

CatalogoAgenda catalogoAgendaAdmin(const Json& r)
{
    CatalogoAgenda c;
    if (const Json* s = json::campo(r, "segmentos"); s && s->is_array()) {
        for (const Json& t : *s)
            if (t.is_string() && c.segmentos.size() < maxCatalogoAgenda)
                c.segmentos << qs(t.get<std::string>()).left(60);
    } else {
        c.segmentos << QStringLiteral("todos");
    }
    for (const Json& e : json::lista(r, "efeitos"))
        if (e.is_object() && json::em(e, "chave").is_string() && c.efeitos.size() < maxCatalogoAgenda)
            c.efeitos.append({ json::qtexto(e, "chave"), json::em(e, "rotulo"),
                json::qtexto(e, "tipo") == QLatin1String("pct") ? QStringLiteral("soma") : QStringLiteral("mult") });
    for (const Json& e : json::lista(r, "recursos_presente"))
        if (e.is_object() && json::em(e, "chave").is_string() && c.recursos.size() < maxCatalogoAgenda)
            c.recursos.append({ json::qtexto(e, "chave"), json::em(e, "rotulo"), json::em(e, "max") });
    return c;
}

QString localizadoAgendaAdmin(const Json& valor, const QString& lingua)
{
    if (valor.is_object())
        return textoAdmin(valor.contains(ss(lingua)) ? valor[ss(lingua)] : json::em(valor, "pt"), 2000);
    return textoAdmin(valor, 2000);
}

FormAgenda formAgendaAdmin(const CatalogoAgenda& cat, const Json& g, const QDateTime& agora)
{
    FormAgenda f;
    for (const char* l : linguasAgenda) {
        f.titulos[QLatin1String(l)] = localizadoAgendaAdmin(json::em(g, "titulo"), QLatin1String(l));
        f.textos[QLatin1String(l)] = localizadoAgendaAdmin(json::em(g, "texto"), QLatin1String(l));
    }
    if (g.is_object()) {
        f.inicio = dataLocalAdmin(json::em(g, "inicio"));
        f.fim = dataLocalAdmin(json::em(g, "fim"));
    } else {
        f.inicio = dataLocalAdmin(Json(ss(textoUtc(agora.addSecs(600)))));
        f.fim = dataLocalAdmin(Json(ss(textoUtc(agora.addSecs(86'400)))));
    }
    f.imagem = textoAdmin(json::em(g, "imagem"), 2000);
    const Json seg = json::mapa(g, "segmento");
    f.segmento = json::em(seg, "tipo").is_string() ? json::qtexto(seg, "tipo").left(60) : QStringLiteral("todos");
    if (f.segmento == QLatin1String("novatos")) {
        f.segValor = seg.contains("dias") ? textoAdmin(seg["dias"]) : QStringLiteral("7");
    } else {
        const Json lista = json::em(seg, "ids").is_array() ? seg["ids"] : json::lista(seg, "valores");
        QStringList partes;
        for (const Json& v : lista)
            if (partes.size() < maxListaAgenda)
                partes << textoAdmin(v);
        f.segValor = partes.join(QStringLiteral(", "));
    }
    const Json efeitos = json::mapa(g, "efeitos");
    for (const CatalogoAgenda::Efeito& e : cat.efeitos) {
        const Json ef = json::mapa(efeitos, ss(e.chave));
        f.efeitos[e.chave] = textoAdmin(json::em(ef, "valor"));
        f.operacoes[e.chave] = json::em(ef, "op").is_string() ? json::qtexto(ef, "op").left(20) : e.opPadrao;
    }
    const Json itens = json::lista(json::mapa(g, "presente"), "itens");
    for (const CatalogoAgenda::Recurso& r : cat.recursos) {
        for (const Json& i : itens)
            if (i.is_object() && json::qtexto(i, "recurso") == r.chave) {
                f.quantidades[r.chave] = textoAdmin(json::em(i, "qtd"));
                break;
            }
    }
    return f;
}

std::optional<Json> eventoAgendaAdmin(const FormAgenda& f, const CatalogoAgenda& cat, const Json& g)
{
    const std::optional<QString> inicio = dataIsoAdmin(f.inicio, json::em(g, "inicio"));
    const std::optional<QString> fim = dataIsoAdmin(f.fim, json::em(g, "fim"));
    if (!inicio || !fim)
        return std::nullopt;
    // A stored text kept byte for byte may not read back: then no order can be checked.
    const std::optional<QDateTime> a = instanteAgenda(*inicio), b = instanteAgenda(*fim);
    if (!a || !b || !(*a < *b))
        return std::nullopt;
    Json titulo = Json::object(), texto = Json::object();
    for (const char* l : linguasAgenda) {
        const QString t = f.titulos.value(QLatin1String(l)).trimmed(), m = f.textos.value(QLatin1String(l)).trimmed();
        if (t.isEmpty() || m.isEmpty())
            return std::nullopt;
        titulo[l] = ss(t);
        texto[l] = ss(m);
    }
    Json efeitos = Json::object();
    for (const CatalogoAgenda::Efeito& e : cat.efeitos) {
        const QString campo = f.efeitos.value(e.chave).trimmed();
        if (campo.isEmpty())
            continue;
        bool ok = false;
        const double v = QString(campo).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        Json ef = Json::object();
        ef["op"] = ss(f.operacoes.value(e.chave, e.opPadrao));
        ef["valor"] = v; // always a real, also for a whole value
        efeitos[ss(e.chave)] = std::move(ef);
    }
    Json itens = Json::array();
    for (const CatalogoAgenda::Recurso& r : cat.recursos) {
        const QString campo = f.quantidades.value(r.chave).trimmed();
        if (campo.isEmpty())
            continue;
        bool ok = false;
        const qint64 q = campo.toLongLong(&ok);
        if (!ok || q < 0)
            return std::nullopt;
        if (q > 0)
            itens.push_back({ { "recurso", ss(r.chave) }, { "qtd", q } });
    }
    Json ev = Json::object();
    ev["titulo"] = titulo;
    ev["texto"] = texto;
    ev["inicio"] = ss(*inicio);
    ev["fim"] = ss(*fim);
    ev["efeitos"] = std::move(efeitos);
    Json seg = Json::object();
    seg["tipo"] = ss(f.segmento);
    if (f.segmento == QLatin1String("novatos")) {
        bool ok = false;
        const qint64 dias = f.segValor.trimmed().toLongLong(&ok);
        seg["dias"] = ok ? Json(dias) : Json();
    } else if (f.segmento == QLatin1String("contas")) {
        seg["ids"] = listaValoresAgenda(f.segValor);
    } else if (f.segmento == QLatin1String("plataforma") || f.segmento == QLatin1String("pais")) {
        seg["valores"] = listaValoresAgenda(f.segValor);
    }
    ev["segmento"] = std::move(seg);
    if (const QString imagem = f.imagem.trimmed(); !imagem.isEmpty())
        ev["imagem"] = ss(imagem);
    if (!json::em(g, "tema").is_null())
        ev["tema"] = g["tema"];
    if (!itens.empty()) {
        const Json presente = json::mapa(g, "presente");
        Json p = Json::object();
        p["itens"] = std::move(itens);
        p["titulo"] = json::em(presente, "titulo").is_null() ? titulo : presente["titulo"];
        p["texto"] = json::em(presente, "texto").is_null() ? texto : presente["texto"];
        ev["presente"] = std::move(p);
    }
    return ev;
}

Json corpoAgendaAdmin(const char* acao, const Json& guardado, const std::optional<Json>& evento, const std::optional<QString>& motivo)
{
    Json c = Json::object();
    c["acao"] = acao;
    if (temIdAgenda(guardado))
        c["id"] = guardado["id"];
    if (evento)
        c["evento"] = *evento;
    if (motivo)
        c["motivo"] = ss(motivo->trimmed());
    return c;
}

// ---- the editor

EditorAgendaAdmin::EditorAgendaAdmin(Administracao adm, QString lingua, CatalogoAgenda cat, Json guardado, QDateTime agora, QWidget* pai)
    : QWidget(pai)
    , adm_(adm)
    , lingua_(std::move(lingua))
    , cat_(std::move(cat))
    , guardado_(std::move(guardado))
{
    setObjectName(QStringLiteral("adm-agenda-editor"));
    const Textos tx(lingua_);
    const FormAgenda f = formAgendaAdmin(cat_, guardado_, agora);
    segmento_ = f.segmento;
    operacoes_ = f.operacoes;
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->setSpacing(8);
    fora->addWidget(new CabecalhoPainel(tx.t(guardado_.is_object() ? QStringLiteral("agenda_editar") : QStringLiteral("adm_evento_novo"))));
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 6, 0);
    l->setSpacing(8);

    const auto campo = [&](const QString& nome, const QString& rotulo, const QString& texto, Qt::InputMethodHints teclado = Qt::ImhNone, bool mudaEvento = true) {
        auto* c = new CampoTarvix({ .decoracao = campoTarvix(rotulo), .texto = texto });
        c->setObjectName(nome);
        c->linha()->setInputMethodHints(teclado);
        campos_ << c;
        if (mudaEvento)
            connect(c, &CampoTarvix::textoMudou, this, [this] { alterou(); });
        return c;
    };
    for (const char* lg : linguasAgenda) {
        const QString codigo = QLatin1String(lg);
        titulos_[codigo] = campo(QStringLiteral("adm-agenda-titulo-") + codigo, tx.t(QStringLiteral("titulo")) + QStringLiteral(" · ") + codigo.toUpper(), f.titulos.value(codigo));
        l->addWidget(titulos_[codigo]);
        textos_[codigo] = campo(QStringLiteral("adm-agenda-texto-") + codigo, tx.t(QStringLiteral("adm_texto")) + QStringLiteral(" · ") + codigo.toUpper(), f.textos.value(codigo));
        l->addWidget(textos_[codigo]);
    }
    auto* datas = new QHBoxLayout;
    inicio_ = campo(QStringLiteral("adm-agenda-inicio"), tx.t(QStringLiteral("agenda_inicio")), f.inicio);
    fim_ = campo(QStringLiteral("adm-agenda-fim"), tx.t(QStringLiteral("agenda_fim")), f.fim);
    for (CampoTarvix* c : { inicio_, fim_ }) {
        DecoracaoCampo d = c->decoracao();
        d.dica = QStringLiteral("YYYY-MM-DD HH:mm");
        c->definirDecoracao(d);
        datas->addWidget(c);
    }
    // A running event has started: only its end can move.
    inicio_->linha()->setReadOnly(json::qtexto(guardado_, "estado") == QLatin1String("ativo"));
    l->addLayout(datas);
    imagem_ = campo(QStringLiteral("adm-agenda-imagem"), tx.t(QStringLiteral("agenda_imagem")), f.imagem, Qt::ImhUrlCharactersOnly);
    l->addWidget(imagem_);

    l->addWidget(new TituloSecao(tx.t(QStringLiteral("agenda_publico"))));
    QStringList tipos = cat_.segmentos;
    if (!tipos.contains(segmento_))
        tipos << segmento_;
    QList<OpcaoValor> opcoes;
    for (const QString& t : tipos)
        opcoes.append({ t, rotuloSegmentoAgenda(tx, t) });
    QPointer<EditorAgendaAdmin> eu(this);
    seletorSegmento_ = new SeletorTarvix({ .valor = segmento_, .opcoes = opcoes, .aoMudar = [eu](const QVariant& v) {
                                              if (eu)
                                                  eu->escolherSegmento(v.toString());
                                          },
        .titulo = tx.t(QStringLiteral("agenda_publico")) });
    seletorSegmento_->setObjectName(QStringLiteral("adm-agenda-segmento"));
    l->addWidget(seletorSegmento_, 0, Qt::AlignLeft);
    segValor_ = campo(QStringLiteral("adm-agenda-seg-valor"), rotuloValorAgenda(tx, segmento_), f.segValor);
    l->addWidget(segValor_);

    // An optional section behind a chip; opening or closing it leaves the preview standing.
    const auto secao = [&](const QString& nome, const QString& rotulo) {
        auto* corpo = new QWidget;
        corpo->setObjectName(nome + QStringLiteral("-secao"));
        auto* lc = new QVBoxLayout(corpo);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->setSpacing(6);
        corpo->hide();
        QPointer<QWidget> pc(corpo);
        auto* chip = new OpcaoTarvix(rotulo, false, {});
        QPointer<OpcaoTarvix> pchip(chip);
        chip->definirAoTocar([pc, pchip] {
            if (!pc || !pchip)
                return;
            pc->setVisible(!pc->isVisible());
            pchip->definirSelecionado(pc->isVisible());
            pchip->update();
        });
        chip->setObjectName(nome);
        l->addWidget(chip, 0, Qt::AlignLeft);
        l->addWidget(corpo);
        return lc;
    };
    if (!cat_.efeitos.isEmpty()) {
        QVBoxLayout* lc = secao(QStringLiteral("adm-agenda-efeitos"), tx.t(QStringLiteral("agenda_efeitos")));
        QList<OpcaoValor> ops;
        for (const char* op : operacoesAgenda)
            ops.append({ QString::fromLatin1(op), tx.t(QStringLiteral("agenda_op_") + QLatin1String(op)) });
        for (const CatalogoAgenda::Efeito& e : cat_.efeitos) {
            const QString chave = e.chave;
            auto* linha = new QHBoxLayout;
            CampoTarvix* c = campo(QStringLiteral("adm-agenda-efeito-") + chave, localizadoAgendaAdmin(e.rotulo, lingua_), f.efeitos.value(chave), Qt::ImhFormattedNumbersOnly);
            efeitos_[chave] = c;
            linha->addWidget(c, 1);
            auto* s = new SeletorTarvix({ .valor = operacoes_.value(chave), .opcoes = ops, .aoMudar = [eu, chave](const QVariant& v) {
                                             if (!eu || eu->ocupado_)
                                                 return;
                                             eu->operacoes_[chave] = v.toString();
                                             eu->alterou();
                                         },
                .compacto = true });
            s->setObjectName(QStringLiteral("adm-agenda-op-") + chave);
            seletoresOp_[chave] = s;
            linha->addWidget(s, 0, Qt::AlignBottom);
            lc->addLayout(linha);
        }
    }
    if (!cat_.recursos.isEmpty()) {
        QVBoxLayout* lc = secao(QStringLiteral("adm-agenda-presente"), tx.t(QStringLiteral("agenda_presente")));
        for (const CatalogoAgenda::Recurso& r : cat_.recursos) {
            CampoTarvix* c = campo(QStringLiteral("adm-agenda-qtd-") + r.chave, localizadoAgendaAdmin(r.rotulo, lingua_) + QStringLiteral(" (0–") + textoAdmin(r.max) + QLatin1Char(')'),
                f.quantidades.value(r.chave), Qt::ImhDigitsOnly);
            quantidades_[r.chave] = c;
            lc->addWidget(c);
        }
    }
    motivo_ = campo(QStringLiteral("adm-agenda-motivo"), tx.t(QStringLiteral("motivo_obrigatorio")), {}, Qt::ImhNone, false);
    connect(motivo_, &CampoTarvix::textoMudou, this, [this] { atualizar(); });
    l->addWidget(motivo_);

    validadaTexto_ = new RotuloTarvix({}, corpoEstilo(13, { .cor = QColor::fromRgba(corAtivoAgenda), .peso = 600 }));
    validadaTexto_->setObjectName(QStringLiteral("adm-agenda-validada-texto"));
    validada_ = new PainelTarvix(validadaTexto_, QMarginsF(10, 8, 10, 8), EstiloPainel { .borda = QColor::fromRgba(corAtivoAgenda) });
    validada_->setObjectName(QStringLiteral("adm-agenda-validada"));
    l->addWidget(validada_);
    l->addStretch(1);
    fora->addWidget(new AreaRolavel(dentro), 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    previa_ = botaoAgenda(tx.t(QStringLiteral("adm_previa")), VarianteBotao::secundario, "adm-agenda-previa", [eu] {
        if (eu)
            soltar(eu->enviar(false));
    });
    aplicar_ = botaoAgenda(tx.t(QStringLiteral("agenda_aplicar")), VarianteBotao::ouro, "adm-agenda-aplicar", [eu] {
        if (eu)
            soltar(eu->enviar(true));
    });
    botoes->addWidget(previa_);
    botoes->addWidget(aplicar_);
    fora->addLayout(botoes);
    // The form scrolls inside a panel that fits the smallest window.
    setFixedHeight(560);
    atualizarSegmento();
    for (const auto& [chave, c] : efeitos_.asKeyValueRange())
        seletoresOp_[chave]->setVisible(!c->texto().trimmed().isEmpty());
    atualizar();
}

// The fields go with the editor; a send still running finds it gone through its guard.
EditorAgendaAdmin::~EditorAgendaAdmin() = default;

FormAgenda EditorAgendaAdmin::form() const
{
    FormAgenda f;
    for (const auto& [k, c] : titulos_.asKeyValueRange())
        f.titulos[k] = c->texto();
    for (const auto& [k, c] : textos_.asKeyValueRange())
        f.textos[k] = c->texto();
    f.inicio = inicio_->texto();
    f.fim = fim_->texto();
    f.imagem = imagem_->texto();
    f.segmento = segmento_;
    f.segValor = segValor_->texto();
    for (const auto& [k, c] : efeitos_.asKeyValueRange())
        f.efeitos[k] = c->texto();
    f.operacoes = operacoes_;
    for (const auto& [k, c] : quantidades_.asKeyValueRange())
        f.quantidades[k] = c->texto();
    return f;
}

void EditorAgendaAdmin::alterou()
{
    // Apply sends the previewed event, never the fields: any edit voids the preview.
    validado_.reset();
    for (const auto& [chave, c] : efeitos_.asKeyValueRange())
        seletoresOp_[chave]->setVisible(!c->texto().trimmed().isEmpty());
    atualizar();
}

void EditorAgendaAdmin::escolherSegmento(const QString& tipo)
{
    if (ocupado_)
        return;
    segmento_ = tipo;
    seletorSegmento_->definirValor(tipo);
    segValor_->definirTexto(tipo == QLatin1String("novatos") ? QStringLiteral("7") : QString());
    atualizarSegmento();
    alterou();
}

void EditorAgendaAdmin::atualizarSegmento()
{
    const Textos tx(lingua_);
    segValor_->setVisible(comValorAgenda(segmento_));
    DecoracaoCampo d = segValor_->decoracao();
    d.rotulo = rotuloValorAgenda(tx, segmento_);
    segValor_->definirDecoracao(d);
}

void EditorAgendaAdmin::atualizar()
{
    for (CampoTarvix* c : campos_)
        c->setEnabled(!ocupado_);
    previa_->definirCarregando(ocupado_);
    aplicar_->definirCarregando(ocupado_);
    aplicar_->setEnabled(!ocupado_ && validado_ && motivo_->texto().trimmed().size() >= 4);
    previa_->setEnabled(!ocupado_);
    validada_->setVisible(validado_.has_value());
    if (validado_) {
        const Textos tx(lingua_);
        validadaTexto_->definirTexto(tx.t(QStringLiteral("agenda_validada")) + QLatin1Char('\n') + localizadoAgendaAdmin(json::em(*validado_, "titulo"), lingua_)
            + QStringLiteral(" · ") + periodoAgenda(*validado_));
    }
}

QCoro::Task<> EditorAgendaAdmin::enviar(bool aplicar)
{
    if (ocupado_)
        co_return;
    const Textos tx(lingua_);
    const std::optional<Json> evento = aplicar ? validado_ : eventoAgendaAdmin(form(), cat_, guardado_);
    if (!evento) {
        toast(this, tx.t(QStringLiteral("agenda_dados_invalidos")), true);
        co_return;
    }
    const QString motivo = motivo_->texto().trimmed();
    if (aplicar && motivo.size() < 4)
        co_return;
    const Json corpo = aplicar ? corpoAgendaAdmin(temIdAgenda(guardado_) ? "editar" : "criar", guardado_, evento, motivo)
                               : corpoAgendaAdmin("previa", guardado_, evento, std::nullopt);
    QPointer<EditorAgendaAdmin> eu(this);
    auto t = mudarAgendaVista(
        this, [this](bool o) { ocupado_ = o; atualizar(); }, adm_, corpo);
    const std::optional<Json> r = co_await std::move(t);
    if (!r || !eu)
        co_return;
    if (aplicar) {
        fecharRota(eu, true);
        co_return;
    }
    const Json& validado = json::em(*r, "evento");
    eu->validado_ = validado.is_object() ? std::optional<Json>(validado) : std::nullopt;
    eu->atualizar();
}

// ---- the end sheet

EncerrarAgendaAdmin::EncerrarAgendaAdmin(Administracao adm, QString lingua, Json evento, QWidget* pai)
    : QWidget(pai)
    , adm_(adm)
    , lingua_(std::move(lingua))
    , evento_(std::move(evento))
{
    setObjectName(QStringLiteral("adm-agenda-encerrar-folha"));
    const Textos tx(lingua_);
    auto* l = new QVBoxLayout(this);
    l->setSpacing(10);
    l->addWidget(new CabecalhoPainel(localizadoAgendaAdmin(json::em(evento_, "titulo"), lingua_)));
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("agenda_encerrar_confirmar")), corpoEstilo(13, { .cor = paleta().apagado })));
    motivo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))) });
    motivo_->setObjectName(QStringLiteral("adm-agenda-encerrar-motivo"));
    connect(motivo_, &CampoTarvix::textoMudou, this, [this] { atualizar(); });
    l->addWidget(motivo_);
    QPointer<EncerrarAgendaAdmin> eu(this);
    botao_ = botaoAgenda(tx.t(QStringLiteral("adm_encerrar")), VarianteBotao::perigo, "adm-agenda-encerrar-confirmar", [eu] {
        if (eu)
            soltar(eu->encerrar());
    });
    l->addWidget(botao_, 0, Qt::AlignRight);
    atualizar();
}

void EncerrarAgendaAdmin::atualizar()
{
    motivo_->setEnabled(!ocupado_);
    botao_->definirCarregando(ocupado_);
    botao_->setEnabled(!ocupado_ && motivo_->texto().trimmed().size() >= 4);
}

QCoro::Task<> EncerrarAgendaAdmin::encerrar()
{
    const QString motivo = motivo_->texto().trimmed();
    if (ocupado_ || motivo.size() < 4)
        co_return;
    QPointer<EncerrarAgendaAdmin> eu(this);
    auto t = mudarAgendaVista(
        this, [this](bool o) { ocupado_ = o; atualizar(); }, adm_, corpoAgendaAdmin("encerrar", evento_, std::nullopt, motivo));
    const std::optional<Json> r = co_await std::move(t);
    if (r && eu)
        fecharRota(eu, true);
}

// ---- the tab

AgendaAdmin::AgendaAdmin(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
{
    setObjectName(QStringLiteral("adm-tab-agenda_liveops"));
    const Administracao adm = adm_;
    carga_ = cargaAdmin(
        this, [adm] { return adm.agenda(); }, [this](const Json& r) { return montar(r); });
}

CarregaApi<Json>* AgendaAdmin::carga() const { return static_cast<CarregaApi<Json>*>(carga_); }

QWidget* AgendaAdmin::montar(const Json& r)
{
    const Textos tx(lingua_);
    const bool editar = json::verdade(r, "pode_editar");
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<AgendaAdmin> eu(this);
    if (editar) {
        auto* novo = botaoAgenda(tx.t(QStringLiteral("adm_evento_novo")), VarianteBotao::ouro, "adm-agenda-novo", [eu, r] {
            if (eu)
                soltar(eu->editar(r, Json()));
        });
        l->addWidget(novo, 0, Qt::AlignRight);
    } else {
        auto* aviso = new RotuloTarvix(tx.t(QStringLiteral("agenda_so_leitura")), corpoEstilo(12.5, { .cor = paleta().apagado }));
        aviso->setObjectName(QStringLiteral("adm-agenda-so-leitura"));
        l->addWidget(aviso);
    }
    int n = 0;
    for (const Json& ev : json::lista(r, "eventos")) {
        if (!ev.is_object())
            continue;
        if (++n > maxEventosAgenda)
            break;
        const QString estado = json::qtexto(ev, "estado").left(40);
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(3);
        auto* titulo = new RotuloTarvix(localizadoAgendaAdmin(json::em(ev, "titulo"), lingua_), corpoEstilo(14, { .cor = paleta().ciano, .peso = 700 }));
        titulo->setObjectName(QStringLiteral("adm-agenda-titulo"));
        col->addWidget(titulo);
        auto* periodo = new RotuloTarvix(periodoAgenda(ev), corpoEstilo(12, { .cor = paleta().apagado }));
        periodo->setObjectName(QStringLiteral("adm-agenda-periodo"));
        col->addWidget(periodo);
        const QString chaveEstado = QStringLiteral("agenda_estado_") + estado;
        auto* rotuloEstado = new RotuloTarvix(Textos::tem(chaveEstado) ? tx.t(chaveEstado) : estado, corpoEstilo(12, { .peso = 700 }));
        rotuloEstado->setObjectName(QStringLiteral("adm-agenda-estado"));
        col->addWidget(rotuloEstado);
        col->addWidget(new RotuloTarvix(localizadoAgendaAdmin(json::em(ev, "texto"), lingua_), corpoEstilo(12.5)));
        const bool ativo = estado == QLatin1String("ativo");
        if (editar && (ativo || estado == QLatin1String("agendado"))) {
            auto* botoes = new QHBoxLayout;
            botoes->addStretch(1);
            auto* b = botaoAgenda(tx.t(QStringLiteral("agenda_editar")), VarianteBotao::secundario, "adm-agenda-editar", [eu, r, ev] {
                if (eu)
                    soltar(eu->editar(r, ev));
            });
            botoes->addWidget(b);
            auto* fim = botaoAgenda(tx.t(QStringLiteral("adm_encerrar")), VarianteBotao::perigo, "adm-agenda-encerrar", [eu, ev] {
                if (eu)
                    soltar(eu->encerrar(ev));
            });
            botoes->addWidget(fim);
            col->addLayout(botoes);
        }
        auto* painel = new PainelTarvix(w, QMarginsF(10, 8, 10, 8), EstiloPainel { .borda = QColor::fromRgba(ativo ? corAtivoAgenda : corBordaAgenda) });
        painel->setObjectName(QStringLiteral("adm-agenda-evento"));
        painel->setProperty("borda", QColor::fromRgba(ativo ? corAtivoAgenda : corBordaAgenda));
        l->addWidget(painel);
    }
    if (n == 0)
        l->addWidget(new EstadoVazio(tx.t(QStringLiteral("adm_sem_eventos")), Gx::calendario), 1);
    else
        l->addStretch(1);
    return new AreaRolavel(dentro);
}

QCoro::Task<> AgendaAdmin::editar(Json resposta, Json evento)
{
    const Administracao adm = adm_;
    const QString lingua = lingua_;
    const CatalogoAgenda cat = catalogoAgendaAdmin(resposta);
    const QDateTime agora = Relogio::atual().agora();
    QPointer<AgendaAdmin> eu(this);
    auto t = abrirPainel(this, [=]() -> QWidget* { return new EditorAgendaAdmin(adm, lingua, cat, evento, agora); }, { .largura = 680 });
    const QVariant r = co_await std::move(t);
    if (!eu || r != QVariant(true))
        co_return;
    toast(eu, Textos(lingua).t(QStringLiteral("agenda_feito")));
    if (eu->carga())
        co_await eu->carga()->recarregar();
}

QCoro::Task<> AgendaAdmin::encerrar(Json evento)
{
    const Administracao adm = adm_;
    const QString lingua = lingua_;
    QPointer<AgendaAdmin> eu(this);
    auto t = abrirPainel(this, [=]() -> QWidget* { return new EncerrarAgendaAdmin(adm, lingua, evento); }, { .largura = 500 });
    const QVariant r = co_await std::move(t);
    if (!eu || r != QVariant(true))
        co_return;
    toast(eu, Textos(lingua).t(QStringLiteral("agenda_feito")));
    if (eu->carga())
        co_await eu->carga()->recarregar();
}
