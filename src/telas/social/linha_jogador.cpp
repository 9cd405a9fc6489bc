/*
 * Builds one player row of the social lists: an avatar that opens the public profile, the name
 * above a status line, and the caller's buttons on the right. With comPresenca set, presence shows
 * in three ways: a dot on the avatar, the end of the status text and the colour of that text.
 * botaoMini and colunaSocial are small builders for buttons and stacked columns.
 */
#include "src/telas/social/linha_jogador.h"

#include "plataforma/tarefa_solta.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/telas/social/perfil_publico.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

QColor corBotaoClaro() { return paleta().branco; }
QColor corBotaoAceitar() { return QColor::fromRgb(0x4A, 0xDE, 0x80); }

IconeToque* botaoMini(Gx icone, const QString& rotulo, std::function<void()> acao, QColor cor, const QString& nome)
{
    // Read before acao is moved, since a moved-from function no longer tells whether it was set. A
    // button without an action is drawn in the muted colour, whatever cor says.
    const bool ativo = bool(acao);
    auto* b = new IconeToque({ icone, rotulo, std::move(acao), ativo ? cor : paleta().apagado, 22 });
    b->setToolTip(rotulo);
    if (!nome.isEmpty())
        b->setObjectName(nome);
    return b;
}

QWidget* colunaSocial(QList<QWidget*> itens, int espaco)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espaco);
    // The layout makes w the parent of each item, so they are deleted with it. The stretch after
    // them keeps them at the top.
    for (QWidget* i : itens)
        l->addWidget(i);
    l->addStretch();
    return w;
}

QString linhaStatusJogador(const QString& lingua, const JogadorSocial& jogador, bool comPresenca, const std::optional<QString>& status)
{
    const Textos tx(lingua);
    QString s;
    // A given status replaces level and country, but presence is still added after it. Without
    // one, level 12 and country "BR" give the level label, then "12 · BR".
    if (status)
        s = *status;
    else {
        s = tx.t(QStringLiteral("nv")) + QLatin1Char(' ') + QString::number(jogador.nivel);
        if (!jogador.pais.isEmpty())
            s += QStringLiteral(" · ") + jogador.pais;
    }
    if (comPresenca)
        s += QStringLiteral(" · ") + rotuloPresenca(tx, jogador.presenca);
    return s;
}

LinhaJogador::LinhaJogador(const JogadorSocial& jogador, Jogo& jogo, QList<QWidget*> botoes, bool comPresenca, std::optional<QString> status, QWidget* pai)
    : QWidget(pai)
{
    const QString id = jogador.id;
    const QString nome = jogador.nome;
    setObjectName(QStringLiteral("linha-jogador-") + id);
    const Textos tx(jogo.lingua());
    // The dark panel box around the row, 4 points apart from its neighbours.
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 4, 0, 4);
    fora->setSpacing(0);
    auto* caixa = new QWidget;
    caixa->setObjectName(QStringLiteral("linha-jogador-caixa"));
    caixa->setAttribute(Qt::WA_StyledBackground);
    const QColor fundo = comOpacidade(paleta().superficie, 0.85);
    // The selector by object name keeps the background on the box; a bare rule would also reach
    // its children.
    caixa->setStyleSheet(QStringLiteral("#linha-jogador-caixa{background:rgba(%1,%2,%3,%4);border-radius:8px;}").arg(fundo.red()).arg(fundo.green()).arg(fundo.blue()).arg(fundo.alpha()));
    fora->addWidget(caixa);
    auto* l = new QHBoxLayout(caixa);
    l->setContentsMargins(5, 5, 5, 5);
    l->setSpacing(10);
    const DadosAvatar d = dadosAvatar(jogador, 44, &jogo.api());
    auto* foto = new AlvoToque;
    foto->setObjectName(QStringLiteral("linha-jogador-foto-") + id);
    auto* lf = new QHBoxLayout(foto);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(new AvatarTarvix(d));
    foto->definirSemantica(nome + QStringLiteral(". ") + tx.t(QStringLiteral("ver_perfil")));
    QPointer<QWidget> eu(this);
    Jogo* j = &jogo;
    // The tap comes long after the constructor, so the id is captured as a copy instead of through
    // jogador. Jogo is held by plain pointer and must outlive the row.
    foto->definirAoTocar([eu, j, id] {
        if (eu) {
            soltarTarefa(abrirPerfilPublico(eu, *j, id));
        }
    });
    // On the avatar's lower right corner, 2 points in; none for an offline player.
    if (comPresenca)
        if (QWidget* bola = bolinhaPresenca(jogador.presenca)) {
            // The dot is in no layout, so it is placed by hand. adjustSize() comes first because
            // the position needs its size: a dot 10 wide starts at 44 - 2 - 10 = 32. The 44 must
            // match the avatar size given to dadosAvatar.
            bola->setParent(foto);
            bola->setObjectName(QStringLiteral("linha-jogador-presenca"));
            bola->adjustSize();
            bola->move(44 - 2 - bola->width(), 44 - 2 - bola->height());
        }
    l->addWidget(foto);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(new RotuloTarvix(nome, corpoEstilo(14, { .peso = 800 }), { .maxLinhas = 1 }));
    const QColor cor = comPresenca ? corPresenca(jogador.presenca) : paleta().apagado;
    auto* st = new RotuloTarvix(linhaStatusJogador(jogo.lingua(), jogador, comPresenca, status), corpoEstilo(11.5, { .cor = cor }), { .maxLinhas = 1 });
    st->setObjectName(QStringLiteral("linha-jogador-status"));
    col->addWidget(st);
    l->addLayout(col, 1);
    for (QWidget* b : botoes)
        l->addWidget(b);
}

#include "moc_linha_jogador.cpp"
