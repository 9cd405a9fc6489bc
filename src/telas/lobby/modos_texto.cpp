/*
 * Turns a mode id into what the lobby shows for it: name, team format, tab, and the open state
 * with its texts. The central path is `infoModo`, which joins three sources: the account values
 * gathered by `contaModo`, the mode's entry in the `DocumentoModos` reply, and the built-in
 * definition from `sim::modoPorId`. The smaller functions feed it or serve screens directly.
 * Nothing here remembers earlier calls, so they can come in any order.
 */
#include "src/telas/lobby/modos_texto.h"

#include "sim/src/balanceamento.h"
#include "sim/src/dados/modos.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"

#include <cmath>

namespace {

QString em3(const QString& lingua, const char* pt, const char* en, const char* ja)
{
    if (lingua == QLatin1String("ja"))
        return QString::fromUtf8(ja);
    if (lingua == QLatin1String("en"))
        return QString::fromUtf8(en);
    return QString::fromUtf8(pt);
}

} // namespace

QString nomeModo(const QString& modo, const QString& lingua)
{
    return qs(sim::modoPorId(modo.toStdString()).nome.em(lingua.toStdString()));
}

QString formatoModo(const QString& modo)
{
    // Modes not named in these tests count as 5v5, so a new small-team mode must be added here.
    if (modo == QLatin1String("ponte") || modo == QLatin1String("gelo") || modo == QLatin1String("captura"))
        return QStringLiteral("3v3");
    if (modo == QLatin1String("treino"))
        return QStringLiteral("1v1\u20135v5");
    return QStringLiteral("5v5");
}

QString regrasEvento(const sim::Balanceamento& b, const QString& lingua)
{
    const struct {
        double v;
        const char *pt, *en, *ja;
    } itens[] = {
        { b.evento_ouro, "Ouro", "Gold", "ゴールド" },
        { b.evento_xp, "XP", "XP", "経験値" },
        { b.evento_vida, "Estruturas", "Structures", "建造物" },
        { b.evento_recarga, "Recarga", "Cooldown", "再使用時間" },
    };
    QStringList partes;
    for (const auto& i : itens) {
        // The reader already clamps to range; a stray NaN must not become a number here.
        if (!std::isfinite(i.v) || i.v == 1.0)
            continue;
        // Rounding matters because factors like 0.8 are not exact in binary: the product lands
        // just under 20 and truncation would print 19. So 0.8 gives "−20%" and 1.25 gives "+25%";
        // the sign is added separately from the absolute value.
        const long pct = std::lround(std::abs(i.v - 1.0) * 100.0);
        partes << em3(lingua, i.pt, i.en, i.ja) + QLatin1Char(' ') + (i.v > 1 ? QStringLiteral("+") : QStringLiteral("\u2212"))
                + QString::number(pct) + QLatin1Char('%');
    }
    return partes.join(QStringLiteral(" \u00b7 "));
}

const QList<QStringList>& abasModos()
{
    // The position of each inner list is the tab index that `abaDoModo` returns, so reordering
    // them also changes what its fallback of 1 means.
    static const QList<QStringList> abas {
        { QStringLiteral("ranqueada") },
        { QStringLiteral("classica"), QStringLiteral("alternada"), QStringLiteral("caos"), QStringLiteral("ponte"),
            QStringLiteral("gelo"), QStringLiteral("captura"), QStringLiteral("evento") },
        { QStringLiteral("ia"), QStringLiteral("treino") },
        { QStringLiteral("personalizada") },
    };
    return abas;
}

int abaDoModo(const QString& modo)
{
    const auto& abas = abasModos();
    for (int i = 0; i < abas.size(); ++i)
        if (abas[i].contains(modo))
            return i;
    return 1;
}

ContaModo contaModo(const Jogo& jogo)
{
    // Filled by position: the first three values are all bools, so swapping two would still
    // compile.
    return { jogo.logado(), jogo.perfil().convidado, jogo.proprio().socialBloqueado, jogo.proprio().requisitos };
}

QList<std::pair<QString, QString>> varsRequisito(const RequisitosRanqueada& requisitos)
{
    // `infoModo` overwrites the first pair by index, so "nivel" has to stay first.
    return { { QStringLiteral("nivel"), requisitos.nivel }, { QStringLiteral("herois"), requisitos.herois } };
}

InfoModo infoModo(const ContaModo& conta, const Textos& tx, const QString& modo, const DocumentoModos& modos)
{
    const QString l = tx.lingua;
    const EntradaModo entrada = modos.modos.value(modo);
    const auto& def = sim::modoPorId(modo.toStdString());
    const QString descDef = qs(def.descricao.em(l.toStdString()));

    // A level minimum set on the mode itself replaces the account-wide ranked one in every text
    // that uses these values.
    auto vars = varsRequisito(conta.requisitos);
    if (entrada.nivelMin)
        vars[0].second = entrada.nivelMinTexto;

    InfoModo i;
    i.modo = modo;
    // This mode and "treino" are open whatever the reply says, and return before its entry is
    // consulted.
    if (modo == QLatin1String("tatica")) {
        i.aberto = true;
        i.resumo = em3(l, "Arena Tática", "Tactical Arena", "戦術アリーナ") + QStringLiteral(" \u00b7 AT \u00b7 8");
        i.descricao = em3(l, "Monte seu time no tabuleiro, compre e evolua campeões. Oito jogadores, o último de pé vence.",
            "Build your team on the board, buy and upgrade champions. Eight players, last one standing wins.",
            "盤上でチームを編成し、チャンピオンを購入・強化。8人で最後まで残った人が勝利。");
        i.aviso = i.resumo;
        return i;
    }
    if (modo == QLatin1String("treino")) {
        i.aberto = true;
        i.descricao = em3(l, "Pratique no seu ritmo. Escolha a arena e treine com bots ou bonecos.",
            "Practice at your pace. Choose an arena and train with bots or dummies.",
            "アリーナを選び、ボットやダミーで自分のペースで練習できます。");
        return i;
    }
    // `aberto` keeps its default of false here, even if the reply opens the mode; signed-in
    // players who aren't guests continue to the general path.
    if (modo == QLatin1String("ia") && (!conta.logado || conta.convidado)) {
        i.resumo = tx.t(QStringLiteral("treino_exige_conta"));
        i.descricao = descDef;
        i.aviso = i.resumo;
        return i;
    }
    if (modo == QLatin1String("personalizada")) {
        i.aberto = !conta.convidado && !conta.socialBloqueado;
        i.resumo = tx.t(QStringLiteral("modo200_personalizada_req"));
        i.descricao = tx.t(QStringLiteral("modo200_personalizada_desc"));
        i.aviso = i.resumo;
        return i;
    }
    i.aberto = entrada.aberto;
    // An empty reason would leave the text key as the bare prefix "modo_motivo_", so it becomes
    // "fechado".
    const QString motivo = entrada.motivo.isEmpty() ? QStringLiteral("fechado") : entrada.motivo;
    if (i.aberto) {
        // An open "ponte" with minimum level 5 reads as "3v3", the choice text and the level text,
        // joined by dots. With minimum 1 the level part is dropped.
        QStringList partes { formatoModo(modo), tx.t(QStringLiteral("escolha200_") + qs(def.escolha)) };
        if (modo == QLatin1String("ranqueada"))
            partes << tx.t(QStringLiteral("modo200_req_ranqueada"), vars);
        else if (entrada.nivelMin && *entrada.nivelMin > 1)
            partes << tx.t(QStringLiteral("modo200_req_nivel"), vars);
        if (modo == QLatin1String("ia"))
            partes << tx.t(QStringLiteral("modo200_recompensa_reduzida"));
        i.resumo = partes.join(QStringLiteral(" \u00b7 "));
    } else {
        i.resumo = tx.t(QStringLiteral("modo_motivo_") + motivo, vars);
    }
    i.descricao = descDef;
    // Event multipliers replace the description only when at least one differs from 1; otherwise
    // the definition's text stays.
    if (modo == QLatin1String("evento")) {
        if (entrada.regras) {
            const QString linha = regrasEvento(*entrada.regras, l);
            if (!linha.isEmpty())
                i.descricao = linha;
        }
    }
    // A mode closed for level shows the level requirement as its notice instead of the closing
    // reason; other cases repeat the summary.
    i.aviso = (!i.aberto && motivo == QLatin1String("nivel")) ? tx.t(QStringLiteral("modo200_req_nivel"), vars) : i.resumo;
    return i;
}
