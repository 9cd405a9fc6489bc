/*
 * Builds the rows of a ranking board and the player's own row. A LinhaQuadro feeds LinhaRanking,
 * whose constructor lays out position, avatar, name, country, league emblem and points as child
 * widgets, while paintEvent draws the background and the coloured left edge beneath them.
 * MinhaPosicao reuses that row: linhaPropria turns the player's standing and profile into a
 * LinhaQuadro first. Sizes and colours come from the one shared EstiloRanking.
 */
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


const EstiloRanking& estiloRanking()
{
    // Built on the first call, so the palette lookups in the member defaults run then and not
    // during static initialisation. Callers share this one const copy.
    static const EstiloRanking e;
    return e;
}

QColor corPosicao(std::optional<qint64> pos)
{
    const EstiloRanking& e = estiloRanking();
    // An empty optional equals no number, so a missing position fails the three tests and ends in
    // `outro` without a check of its own.
    if (pos == 1)
        return e.ouro;
    if (pos == 2)
        return e.prata;
    if (pos == 3)
        return e.bronze;
    return e.outro;
}

namespace {
Gx iconeQuadro(const QString& tipo)
{
    if (tipo == QLatin1String("liga"))
        return Gx::estrela;
    if (tipo == QLatin1String("honra"))
        return Gx::honra;
    // Any type other than "liga" and "honra" gets this icon.
    return Gx::passe;
}
} // namespace

QString rotuloLinhaRanking(const QString& lingua, const LinhaQuadro& linha)
{
    const Textos tx(lingua);
    // Position 3, name Ana and country BR start the label as "3. Ana, BR"; without a position it
    // starts "-. Ana, BR".
    QString s = (linha.pos ? QString::number(*linha.pos) : QStringLiteral("-")) + QStringLiteral(". ") + linha.nome + QStringLiteral(", ") + linha.pais;
    if (linha.liga.is_object())
        s += QStringLiteral(", ") + textoLiga(tx, linha.liga);
    return s + QStringLiteral(", ") + tx.n(double(linha.pontos)) + QLatin1Char(' ') + tx.t(QStringLiteral("pontos"));
}

LinhaQuadro linhaPropria(const PosicaoPropria& eu, const PessoaSocial& perfil, const QString& tipo, const QString& lingua)
{
    const Textos tx(lingua);
    LinhaQuadro r;
    // Assigns only the PessoaSocial part of the row, so position, points and league keep their
    // defaults until set below. It has to come before the name suffix, which it would otherwise
    // overwrite.
    static_cast<PessoaSocial&>(r) = perfil;
    r.nome += QStringLiteral(" (") + tx.t(QStringLiteral("voce")) + QLatin1Char(')');
    r.pos = eu.pos;
    r.pontos = eu.pontos;
    if (tipo == QLatin1String("liga")) {
        r.liga = eu.liga;
        r.ligaId = eu.ligaId;
    }
    return r;
}

LinhaRanking::LinhaRanking(const LinhaQuadro& linha, const QString& tipo, const QString& lingua, const Api* api, bool propria, std::function<void()> aoTocar,
    QWidget* pai)
    : AlvoToque(pai)
    , propria_(propria)
{
    const EstiloRanking& e = estiloRanking();
    const Textos tx(lingua);
    const std::optional<qint64>& pos = linha.pos;
    const QColor cor = corPosicao(pos);
    // The own row keeps its own edge colour even on the podium; there only the position number
    // shows gold, silver or bronze.
    borda_ = propria ? e.bordaPropria : cor;
    setObjectName(QStringLiteral("ranking_jogador_") + (propria ? QStringLiteral("eu") : linha.id));
    setMinimumHeight(int(e.alturaMinima));
    auto* l = new QHBoxLayout(this);
    // The left margin is 3 + 8 = 11 pixels, which keeps the content clear of the 3-pixel edge that
    // paintEvent draws.
    l->setContentsMargins(int(e.larguraBorda) + 8, 4, 10, 4);
    l->setSpacing(8);
    // Positions 1 to 3 are set at size 19 and the others at 16. `pos` is tested before it is
    // dereferenced, and a missing position shows a dash.
    auto* p = new RotuloTarvix(pos ? QString::number(*pos) : QStringLiteral("\u2014"), tituloEstilo(pos && *pos >= 1 && *pos <= 3 ? 19 : 16, { .cor = cor }),
        { .alinhamento = Qt::AlignCenter, .encolher = true });
    p->setObjectName(QStringLiteral("ranking-posicao"));
    // The fixed width makes the avatars and names line up from row to row, whatever the number of
    // digits.
    p->setFixedWidth(int(e.caixaPosicao));
    l->addWidget(p);
    l->addWidget(new AvatarTarvix(DadosAvatar { linha.id, linha.nome, linha.avatar, linha.moldura, linha.foto, 32, true, api }));
    const QString& nome = linha.nome;
    auto* n = new RotuloTarvix(nome.isEmpty() ? tx.t(QStringLiteral("voce")) : nome, corpoEstilo(14, { .peso = 800 }), { .maxLinhas = 1 });
    n->setObjectName(QStringLiteral("ranking-nome"));
    // The name is the only item with a stretch, so it takes the spare width and pushes the rest to
    // the right edge.
    l->addWidget(n, 1);
    if (const QString& pais = linha.pais; !pais.isEmpty())
        l->addWidget(new RotuloTarvix(pais, corpoEstilo(11, { .cor = paleta().apagado }), { .maxLinhas = 1 }));
    if (const Json& liga = linha.liga; liga.is_object()) {
        auto* emblema = new EmblemaLiga(linha.ligaId, 26, textoLiga(tx, liga));
        emblema->setObjectName(QStringLiteral("ranking-liga"));
        definirDicaTexto(emblema, textoLiga(tx, liga));
        l->addWidget(emblema);
    }
    auto* pontos = new RotuloTarvix(tx.n(double(linha.pontos)), tituloEstilo(17), { .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .encolher = true });
    pontos->setObjectName(QStringLiteral("ranking-pontos"));
    pontos->setMaximumWidth(int(e.larguraPontos));
    l->addWidget(pontos);
    l->addWidget(new IconeTarvix(iconeQuadro(tipo), 16, e.ouro));
    definirSemantica(rotuloLinhaRanking(lingua, linha));
    // A row without an action is announced as plain text. This test must come before the std::move
    // below, which may leave `aoTocar` empty.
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
    // Drawn last so the veil covers both the background and the edge; the child labels are painted
    // later, on top of it.
    pintarVeu(p, forma);
}

MinhaPosicao::MinhaPosicao(const PosicaoPropria& eu, Jogo& jogo, const QString& tipo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("ranking-minha-posicao"));
    const Textos tx(jogo.lingua());
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    if (eu.foraDoQuadro) {
        auto* aviso = new RotuloTarvix(tx.t(QStringLiteral("ranking_convidado")), corpoEstilo(12, { .cor = paleta().ouro }));
        aviso->setObjectName(QStringLiteral("ranking-convidado"));
        l->addWidget(aviso);
    }
    // The row follows whether or not the notice was shown. It is given no action, so it takes the
    // static-text role.
    l->addWidget(new LinhaRanking(linhaPropria(eu, jogo.perfil(), tipo, jogo.lingua()), tipo, jogo.lingua(), &jogo.api(), true));
}

#include "moc_linha_ranking.cpp"
