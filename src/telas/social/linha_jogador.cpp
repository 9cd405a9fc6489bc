#include "src/telas/social/linha_jogador.h"

#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"
#include "src/telas/social/perfil_publico.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

IconeToque* botaoMini(Gx icone, const QString& rotulo, std::function<void()> acao, QColor cor, const QString& nome)
{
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
    for (QWidget* i : itens)
        l->addWidget(i);
    l->addStretch();
    return w;
}

QString linhaStatusJogador(const QString& lingua, const Json& jogador, bool comPresenca, const std::optional<QString>& status)
{
    const Textos tx(lingua);
    QString s;
    if (status)
        s = *status;
    else {
        s = tx.t(QStringLiteral("nv")) + QLatin1Char(' ') + QString::number(json::truncado(jogador, "nivel", 0, 1'000'000).value_or(1));
        if (const QString pais = json::qtexto(jogador, "pais"); !pais.isEmpty())
            s += QStringLiteral(" · ") + pais;
    }
    if (comPresenca)
        s += QStringLiteral(" · ") + rotuloPresenca(tx, jogador);
    return s;
}

LinhaJogador::LinhaJogador(const Json& jogador, Jogo& jogo, QList<QWidget*> botoes, bool comPresenca, std::optional<QString> status, QWidget* pai)
    : QWidget(pai)
{
    const QString id = json::qtexto(jogador, "id");
    const QString nome = json::qtexto(jogador, "nome");
    setObjectName(QStringLiteral("linha-jogador-") + id);
    const Textos tx(jogo.lingua());
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(10);
    DadosAvatar d { id, nome, json::qtexto(jogador, "avatar"), json::qtexto(jogador, "moldura"), AvatarTarvix::enderecoFoto(jogador), 44, true, &jogo.api() };
    auto* foto = new AlvoToque;
    foto->setObjectName(QStringLiteral("linha-jogador-foto-") + id);
    auto* lf = new QHBoxLayout(foto);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(new AvatarTarvix(d));
    foto->definirSemantica(nome + QStringLiteral(". ") + tx.t(QStringLiteral("ver_perfil")));
    QPointer<QWidget> eu(this);
    Jogo* j = &jogo;
    foto->definirAoTocar([eu, j, id] {
        if (eu) {
            [[maybe_unused]] auto t = abrirPerfilPublico(eu, *j, id);
        }
    });
    if (comPresenca && presencaDe(jogador) != QLatin1String("offline"))
        if (QWidget* bola = bolinhaPresenca(jogador)) {
            bola->setParent(foto);
            bola->move(34, 34);
        }
    l->addWidget(foto);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(new RotuloTarvix(nome, corpoEstilo(14, { .peso = 800 }), { .maxLinhas = 1 }));
    auto* st = new RotuloTarvix(linhaStatusJogador(jogo.lingua(), jogador, comPresenca, status), corpoEstilo(12, { .cor = paleta().apagado }), { .maxLinhas = 1 });
    st->setObjectName(QStringLiteral("linha-jogador-status"));
    col->addWidget(st);
    l->addLayout(col, 1);
    for (QWidget* b : botoes)
        l->addWidget(b);
}
