/*
 * Builds the account card in one pass: the constructor lays out the name row, then either the
 * guest part or the linked part, then the box for a saved guest, and puts the column in a panel.
 * All of it is read from the fields given at construction, so a change of state or of the busy
 * marker needs a new card. While an action is running, the buttons get empty callbacks instead of
 * the owner's. The guest part uses a small grid widget whose height and button positions both come
 * from colunasGrade, so the two agree for a given width.
 */
#include "src/conta_jogo/cartao_conta.h"

#include "src/conta_jogo/marcas_provedor.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at alpha 0.5 with a =
// 0.1 ends at 0.05.
QColor alfaCartao(QColor c, double a)
{
    c.setAlphaF(c.alphaF() * a);
    return c;
}

// The id "email" takes its label from the scope's texts, other ids from nomeProvedor.
QString nomeNoCartao(const EscopoConta& e, const QString& id) { return id == QLatin1String("email") ? e.texto(QStringLiteral("email")) : nomeProvedor(id); }

// An icon and a text in one row.
QWidget* linhaIconeTexto(QWidget* marca, const QString& texto, const EstiloTexto& estilo, int vao, const QString& nome = {})
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(vao);
    l->addWidget(marca, 0, Qt::AlignVCenter);
    auto* r = new RotuloTarvix(texto, estilo);
    if (!nome.isEmpty())
        r->setObjectName(nome);
    l->addWidget(r, 1);
    return w;
}

// The provider buttons in equal columns that follow the width.
class GradeProvedoresConta : public QWidget {
public:
    explicit GradeProvedoresConta(int altura)
        : altura_(altura)
    {
        setObjectName(QStringLiteral("conta-grade"));
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    // The button becomes a child of the grid but gets no position here. Placement is done in
    // resizeEvent, so buttons are added before the grid receives its size; one added later would
    // wait for the next resize.
    void adicionar(QWidget* b)
    {
        b->setParent(this);
        botoes_ << b;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // The row count is a division rounded up: five buttons at width 480 give 4 columns and (5
        // + 3) / 4 = 2 rows, so the height is two buttons plus one gap of 8. The max keeps an
        // empty grid at height 0 instead of a negative gap.
        const int colunas = CartaoConta::colunasGrade(w, int(botoes_.size()));
        const int linhas = int((botoes_.size() + colunas - 1) / colunas);
        return linhas * altura_ + std::max(0, linhas - 1) * 8;
    }
    QSize sizeHint() const override { return { 480, heightForWidth(480) }; }
    QSize minimumSizeHint() const override { return { 100, altura_ }; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const double w = width();
        const int colunas = CartaoConta::colunasGrade(w, int(botoes_.size()));
        // The column width stays fractional and each x is rounded from it, so rounding errors do
        // not add up. Three buttons at width 480 get (480 - 16) / 3 = 154.67: they start at 0, 163
        // and 325, are 155 wide, and the last one ends exactly at 480.
        const double largura = (w - (colunas - 1) * 8) / colunas;
        for (int i = 0; i < botoes_.size(); ++i) {
            const int linha = i / colunas, coluna = i % colunas;
            botoes_[i]->setGeometry(int(std::round(coluna * (largura + 8))), linha * (altura_ + 8), int(std::round(largura)), altura_);
        }
    }

private:
    QList<QWidget*> botoes_;
    int altura_;
};

} // namespace

// The result is at least 1, which the divisions in the grid rely on, even when n is 0. From 480 up
// there is one column per button to a limit of 4, so 3 buttons give 3 and 6 give 4. Between 220
// and 480 the answer is 2 whatever n is, so a lone button there fills half the row.
int CartaoConta::colunasGrade(double largura, int n)
{
    if (largura >= 480)
        return std::clamp(n, 1, 4);
    if (largura >= 220)
        return 2;
    return 1;
}

CartaoConta::CartaoConta(Campos c, EscopoConta escopo, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
    , escopo_(std::move(escopo))
{
    setObjectName(QStringLiteral("conta-cartao"));
    setMaximumWidth(560);
    // These references point into the members, not into the constructor's parameters, which have
    // already been moved from.
    const TemaConta& t = escopo_.t();
    const auto& e = c_.estado;
    const ResumoConta& r = e.resumo;
    const bool livre = !c_.ocupado;
    // Hands back the callback when nothing is running and an empty function otherwise; this is how
    // the busy marker turns off the plain buttons.
    const auto acao = [livre](const std::function<void()>& f) { return livre ? f : std::function<void()>(); };
    setAccessibleName(escopo_.texto(e.convidado ? QStringLiteral("jogando_convidado") : QStringLiteral("conta_vinculada")));

    auto* conteudo = new QWidget;
    auto* col = new QVBoxLayout(conteudo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* topo = new QHBoxLayout;
    topo->setSpacing(10);
    if (c_.avatar)
        topo->addWidget(c_.avatar, 0, Qt::AlignTop);
    auto* nomes = new QVBoxLayout;
    nomes->setSpacing(3);
    auto* nome = new RotuloTarvix(r.nome, t.estilo(15, std::nullopt, 800), { .maxLinhas = 1 });
    nome->setObjectName(QStringLiteral("conta-nome"));
    nomes->addWidget(nome);
    auto* linha = new QWidget;
    auto* fluxo = new LayoutFluxo(6, 4, Qt::AlignLeft, linha);
    // The linked chip carries the id of the first provider, or none when the list is empty,
    // because first() may not be called on an empty list.
    if (e.convidado)
        fluxo->addWidget(new ChipConta(escopo_.texto(QStringLiteral("convidado")), std::nullopt, t.aviso));
    else
        fluxo->addWidget(new ChipConta(escopo_.texto(QStringLiteral("conta_vinculada")),
            r.provedores.isEmpty() ? std::nullopt : std::optional<QString>(r.provedores.first()), t.destaque));
    // The test is for presence, so a level of 0 is still shown.
    if (r.nivel) {
        auto* nivel = new RotuloTarvix(escopo_.texto(QStringLiteral("nivel"), { { QStringLiteral("nivel"), QString::number(*r.nivel) } }), t.estilo(12, t.textoSuave));
        nivel->setObjectName(QStringLiteral("conta-nivel"));
        fluxo->addWidget(nivel);
    }
    nomes->addWidget(linha);
    topo->addLayout(nomes, 1);
    col->addLayout(topo);
    col->addSpacing(10);

    if (e.convidado) {
        col->addWidget(linhaIconeTexto(new IconeTarvix(Gx::servidor, 14, t.textoSuave), escopo_.texto(QStringLiteral("so_neste_aparelho")), t.estilo(12, t.textoSuave, 500), 6));
        col->addSpacing(4);
        // Progress worth keeping turns this text to the warning colour, under the same condition
        // that corBorda uses for the border.
        auto* vincule = new RotuloTarvix(escopo_.texto(QStringLiteral("vincule_txt")), t.estilo(12.5, e.progressoRelevante ? t.aviso : t.texto));
        vincule->setObjectName(QStringLiteral("conta-vincule"));
        col->addWidget(vincule);
        col->addSpacing(8);
        col->addWidget(linhaIconeTexto(new IconeTarvix(Gx::cadeado, 15, t.destaque), escopo_.texto(QStringLiteral("vincular_conta")), t.estilo(12.5, t.destaque, 800), 5));
        col->addSpacing(6);
        auto* grade = new GradeProvedoresConta(int(t.alturaControle));
        grade_ = grade;
        // Works on a copy, so c_.provedores stays as the owner gave it. With "email" appended the
        // grid has a button even when that list is empty.
        QStringList ids = c_.provedores;
        ids << QStringLiteral("email");
        for (const QString& id : ids) {
            const QString exibido = nomeNoCartao(escopo_, id);
            // The handler keeps its own copies of the callback and the id, since the loop variable
            // is gone by the time of a click. An empty aoVincular leads to an empty aoTocar, as
            // calling an empty std::function would throw.
            auto vincular = c_.aoVincular;
            auto* b = new BotaoProvedor({ .provedor = id,
                                            .rotulo = exibido,
                                            .rotuloSemantico = escopo_.texto(QStringLiteral("salvar_com"), { { QStringLiteral("p"), exibido } }),
                                            .aoTocar = livre && vincular ? std::function<void()>([vincular, id] { vincular(id); }) : std::function<void()>(),
                                            .ocupado = c_.ocupado && *c_.ocupado == id && id != QLatin1String("email") });
            grade->adicionar(b);
        }
        col->addWidget(grade_);
        col->addSpacing(2);
        // A wrapping line: in a narrow card the second button goes below, never squeezed.
        auto* acoes = new QWidget;
        acoes->setObjectName(QStringLiteral("conta-acoes-convidado"));
        auto* fa = new LayoutFluxo(4, 4, Qt::AlignHCenter, acoes);
        fa->addWidget(new BotaoConta({ .rotulo = escopo_.texto(QStringLiteral("ja_tenho_conta")), .aoTocar = acao(c_.aoEntrar), .icone = Gx::avancar, .tipo = TipoBotaoConta::texto, .chave = QStringLiteral("conta-ja-tenho") }));
        fa->addWidget(new BotaoConta({ .rotulo = escopo_.texto(QStringLiteral("sair")), .aoTocar = acao(c_.aoSair), .icone = Gx::sair, .tipo = TipoBotaoConta::texto, .chave = QStringLiteral("conta-sair") }));
        col->addWidget(acoes);
    } else {
        // The masked address goes on the first login's row alone, whichever provider that is;
        // later rows show just the provider's name.
        for (qsizetype i = 0; i < r.provedores.size(); ++i) {
            if (i)
                col->addSpacing(4);
            const QString& id = r.provedores[i];
            QString texto = escopo_.texto(QStringLiteral("entra_com"), { { QStringLiteral("p"), nomeNoCartao(escopo_, id) } });
            if (i == 0 && r.emailMascarado)
                texto += QStringLiteral(" · ") + *r.emailMascarado;
            col->addWidget(linhaIconeTexto(new MarcaProvedor(id, 16), texto, t.estilo(12.5), 8, QStringLiteral("conta-login-") + id));
        }
        col->addSpacing(6);
        auto* botoes = new QWidget;
        auto* fb = new LayoutFluxo(8, 4, Qt::AlignLeft, botoes);
        fb->addWidget(new BotaoConta({ .rotulo = escopo_.texto(QStringLiteral("trocar_conta")), .aoTocar = acao(c_.aoTrocar), .icone = Gx::trocar, .tipo = TipoBotaoConta::secundario, .chave = QStringLiteral("conta-trocar") }));
        fb->addWidget(new BotaoConta({ .rotulo = escopo_.texto(QStringLiteral("sair")), .aoTocar = acao(c_.aoSair), .icone = Gx::sair, .tipo = TipoBotaoConta::perigo, .chave = QStringLiteral("conta-sair") }));
        col->addWidget(botoes);
    }

    if (c_.guardado) {
        col->addSpacing(8);
        auto* caixa = new QWidget;
        caixa->setObjectName(QStringLiteral("conta-convidado-guardado"));
        caixa->setAttribute(Qt::WA_StyledBackground);
        // The selector names this box, so the background does not spread to the widgets inside it.
        // HexArgb is needed to carry the low alpha into the style sheet; the default colour name
        // would drop it.
        caixa->setStyleSheet(QStringLiteral("#conta-convidado-guardado{background:%1;border-radius:%2px;}").arg(alfaCartao(t.borda, 0.06).name(QColor::HexArgb)).arg(t.raio));
        // The text keeps its own width; the button follows it on the line or goes below.
        auto* l = new LayoutFluxo(8, 0, Qt::AlignLeft, caixa);
        l->setContentsMargins(10, 4, 4, 4);
        QString texto = escopo_.texto(QStringLiteral("convidado_guardado"));
        if (c_.guardado->nivel)
            texto += QStringLiteral(" · ") + escopo_.texto(QStringLiteral("nivel"), { { QStringLiteral("nivel"), QString::number(*c_.guardado->nivel) } });
        l->addWidget(linhaIconeTexto(new IconeTarvix(Gx::colecao, 14, t.textoSuave), texto, t.estilo(12, t.textoSuave), 6, QStringLiteral("conta-guardado-texto")));
        l->addWidget(new BotaoConta({ .rotulo = escopo_.texto(QStringLiteral("voltar_convidado")), .aoTocar = acao(c_.aoVoltarConvidado), .tipo = TipoBotaoConta::texto, .chave = QStringLiteral("conta-voltar-convidado") }));
        col->addWidget(caixa);
    }

    // The panel goes into a ContaJogoEscopo with the card's scope, and that is the one widget in
    // the card's own layout. The border colour is read once, here.
    auto* painel = new PainelTarvix(conteudo, QMarginsF(12, 12, 12, 10), EstiloPainel { .cor = t.fundo, .borda = corBorda(), .chanfro = 12, .opacidade = 0.88 });
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new ContaJogoEscopo(escopo_, painel));
}

// Warning colour at 55% of its own alpha for a guest with relevant progress; a guest without it
// and a linked account get the theme's border.
QColor CartaoConta::corBorda() const
{
    const TemaConta& t = escopo_.t();
    return c_.estado.convidado && c_.estado.progressoRelevante ? alfaCartao(t.aviso, 0.55) : t.borda;
}


#include "moc_cartao_conta.cpp"
