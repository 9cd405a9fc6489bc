#include "src/telas/social/linha_ranking.h"

#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/avatar.h"
#include "src/widgets/liga.h"
#include "ui/kit/icones.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <limits>

const EstiloRanking& estiloRanking()
{
    static const EstiloRanking e;
    return e;
}

QString idRanking(const Json& linha)
{
    const Json& v = json::em(linha, "id");
    return v.is_number_integer() ? QString::number(v.get<qint64>()) : json::qtexto(linha, "id");
}

std::optional<qint64> posicaoRanking(const Json& linha) { return json::truncado(linha, "pos", -1'000'000'000, 1'000'000'000); }

QColor corPosicao(std::optional<qint64> pos)
{
    const EstiloRanking& e = estiloRanking();
    if (pos == 1)
        return e.ouro;
    if (pos == 2)
        return e.prata;
    if (pos == 3)
        return e.bronze;
    return e.outro;
}

namespace {
constexpr std::int64_t maxPontosRanking = 999'999'999'999;

qint64 pontosRanking(const Json& linha) { return json::truncado(linha, "pontos", -maxPontosRanking, maxPontosRanking).value_or(0); }

Gx iconeQuadro(const QString& tipo)
{
    if (tipo == QLatin1String("liga"))
        return Gx::estrela;
    if (tipo == QLatin1String("honra"))
        return Gx::honra;
    return Gx::passe;
}
} // namespace

QString rotuloLinhaRanking(const QString& lingua, const Json& linha)
{
    const Textos tx(lingua);
    const auto pos = posicaoRanking(linha);
    QString s = (pos ? QString::number(*pos) : QStringLiteral("-")) + QStringLiteral(". ") + json::qtexto(linha, "nome") + QStringLiteral(", ")
        + json::qtexto(linha, "pais");
    if (const Json& liga = json::em(linha, "liga"); liga.is_object())
        s += QStringLiteral(", ") + textoLiga(tx, liga);
    return s + QStringLiteral(", ") + tx.n(double(pontosRanking(linha))) + QLatin1Char(' ') + tx.t(QStringLiteral("pontos"));
}

Json linhaPropria(const Json& eu, const Json& perfil, const QString& tipo, const QString& lingua)
{
    const Textos tx(lingua);
    Json r = Json::object();
    r["pos"] = json::em(eu, "pos");
    r["id"] = json::em(perfil, "id");
    r["nome"] = (json::texto(perfil, "nome") + " (" + tx.t(QStringLiteral("voce")).toStdString() + ")");
    r["avatar"] = json::em(perfil, "avatar");
    r["moldura"] = json::em(perfil, "moldura");
    const Json& mini = json::em(perfil, "foto_mini_url");
    r["foto_mini_url"] = mini.is_null() ? json::em(perfil, "foto_url") : mini;
    r["pontos"] = json::numero(eu, "pontos") ? json::em(eu, "pontos") : Json(0);
    if (tipo == QLatin1String("liga"))
        r["liga"] = json::em(eu, "liga");
    return r;
}

LinhaRanking::LinhaRanking(const Json& linha, const QString& tipo, const QString& lingua, const Api* api, bool propria, std::function<void()> aoTocar,
    QWidget* pai)
    : AlvoToque(pai)
    , propria_(propria)
{
    const EstiloRanking& e = estiloRanking();
    const Textos tx(lingua);
    const auto pos = posicaoRanking(linha);
    const QColor cor = corPosicao(pos);
    borda_ = propria ? e.bordaPropria : cor;
    setObjectName(QStringLiteral("ranking_jogador_") + (propria ? QStringLiteral("eu") : idRanking(linha)));
    setMinimumHeight(int(e.alturaMinima));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(int(e.larguraBorda) + 8, 4, 10, 4);
    l->setSpacing(8);
    auto* p = new RotuloTarvix(pos ? QString::number(*pos) : QStringLiteral("\u2014"), tituloEstilo(pos && *pos >= 1 && *pos <= 3 ? 19 : 16, { .cor = cor }),
        { .alinhamento = Qt::AlignCenter, .encolher = true });
    p->setObjectName(QStringLiteral("ranking-posicao"));
    p->setFixedWidth(int(e.caixaPosicao));
    l->addWidget(p);
    l->addWidget(new AvatarTarvix(DadosAvatar { idRanking(linha), json::qtexto(linha, "nome"), json::qtexto(linha, "avatar"),
        json::qtexto(linha, "moldura"), AvatarTarvix::enderecoFoto(linha), 32, true, api }));
    const QString nome = json::qtexto(linha, "nome");
    auto* n = new RotuloTarvix(nome.isEmpty() ? tx.t(QStringLiteral("voce")) : nome, corpoEstilo(14, { .peso = 800 }), { .maxLinhas = 1 });
    n->setObjectName(QStringLiteral("ranking-nome"));
    l->addWidget(n, 1);
    if (const QString pais = json::qtexto(linha, "pais"); !pais.isEmpty())
        l->addWidget(new RotuloTarvix(pais, corpoEstilo(11, { .cor = paleta().apagado }), { .maxLinhas = 1 }));
    if (const Json& liga = json::em(linha, "liga"); liga.is_object()) {
        auto* emblema = new EmblemaLiga(json::qtexto(liga, "id"), 26, textoLiga(tx, liga));
        emblema->setObjectName(QStringLiteral("ranking-liga"));
        definirDicaTexto(emblema, textoLiga(tx, liga));
        l->addWidget(emblema);
    }
    auto* pontos = new RotuloTarvix(tx.n(double(pontosRanking(linha))), tituloEstilo(17), { .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .encolher = true });
    pontos->setObjectName(QStringLiteral("ranking-pontos"));
    pontos->setMaximumWidth(int(e.larguraPontos));
    l->addWidget(pontos);
    l->addWidget(new IconeTarvix(iconeQuadro(tipo), 16, e.ouro));
    definirSemantica(rotuloLinhaRanking(lingua, linha));
    if (!aoTocar)
        definirPapel(QAccessible::StaticText);
    definirAoTocar(std::move(aoTocar));
}

QSize LinhaRanking::sizeHint() const { return { 320, std::max(int(estiloRanking().alturaMinima), AlvoToque::sizeHint().height()) }; }

void LinhaRanking::paintEvent(QPaintEvent*)
{
    const EstiloRanking& e = estiloRanking();
    QPainter p(this);
    const QRectF r = rect();
    p.fillRect(r, propria_ ? e.fundoProprio : comOpacidade(e.fundo, e.opacidadeFundo));
    p.fillRect(QRectF(r.left(), r.top(), e.larguraBorda, r.height()), borda_);
    QPainterPath forma;
    forma.addRect(r);
    pintarVeu(p, forma);
}

MinhaPosicao::MinhaPosicao(const Json& eu, Jogo& jogo, const QString& tipo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("ranking-minha-posicao"));
    const Textos tx(jogo.lingua());
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    const std::optional<bool> publico = json::booleano(eu, "publico");
    if (json::verdade(eu, "convite_conta") || publico == false) {
        auto* aviso = new RotuloTarvix(tx.t(QStringLiteral("ranking_convidado")), corpoEstilo(12, { .cor = paleta().ouro }));
        aviso->setObjectName(QStringLiteral("ranking-convidado"));
        l->addWidget(aviso);
    }
    l->addWidget(new LinhaRanking(linhaPropria(eu, jogo.perfil(), tipo, jogo.lingua()), tipo, jogo.lingua(), &jogo.api(), true));
}
