/*
 * Builds placeholder widgets for screens with nothing to show: an icon, a text and an optional
 * button, centred in a scroll area. The error variant derives its text, icon and retry button from
 * an exception and hands them to the base constructor, which does the whole layout. Both the text
 * and the icon go through semRede, so they agree on what counts as a lost connection.
 */
#include "ui/kit/estados.h"

#include "src/l10n/textos.h"
#include "ui/kit/botao.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/estilos.h"
#include "ui/tema/texto.h"

#include <QScrollArea>
#include <QVBoxLayout>

EstadoVazio::EstadoVazio(QString texto, IconeQualquer icone, BotaoTarvix* acao, QWidget* pai)
    : QWidget(pai)
    , acao_(acao)
{
    const auto& e = estilos().vazio;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("estado-vazio"));
    // Centred, scrolling when too tall.
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* dentro = new QWidget;
    auto* col = new QVBoxLayout(dentro);
    const int r = int(e.recuo);
    col->setContentsMargins(r, r, r, r);
    col->setSpacing(0);
    // This stretch and the equal one at the end share the spare height and centre the content;
    // when there is none they shrink to nothing and the area scrolls.
    col->addStretch(1);
    icone_ = iconeDe(icone, e.corIcone, e.icone);
    col->addWidget(icone_, 0, Qt::AlignHCenter);
    col->addSpacing(int(e.intervalo));
    rotulo_ = new RotuloTarvix(texto, e.texto, { .alinhamento = Qt::AlignHCenter | Qt::AlignTop });
    rotulo_->setObjectName(QStringLiteral("estado-texto"));
    rotulo_->definirLarguraMaxima(e.larguraMaxima);
    rotulo_->setMaximumWidth(int(e.larguraMaxima));
    col->addWidget(rotulo_, 0, Qt::AlignHCenter);
    if (acao_) {
        col->addSpacing(int(e.intervaloAcao));
        col->addWidget(acao_, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
    area->setWidget(dentro);
    semFundo(area);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
}

namespace {

// Status 0 is also a request refused before sending: only a real failure to reach the server
// reads as "no connection".
bool semRede(const ErroVisto& e) { return e.api && e.codigo == QLatin1String("sem_rede"); }

} // namespace

QString EstadoErro::textoErro(const ErroVisto& e, const QWidget* contexto)
{
    const Textos tx = Textos::de(contexto);
    if (semRede(e))
        return tx.t(QStringLiteral("sem_rede_texto"));
    // Without the api flag the code is not used and the generic text is chosen.
    return tx.erro(e.api ? e.codigo : QStringLiteral("generico"));
}

Gx EstadoErro::iconeErro(const ErroVisto& e) { return semRede(e) ? Gx::servidor : Gx::info; }

EstadoErro::EstadoErro(const std::exception_ptr& erro, std::function<void()> aoTentar, QWidget* pai)
    : EstadoVazio(textoErro(verErro(erro), pai), iconeErro(verErro(erro)),
        new BotaoTarvix({ .rotulo = Textos::de(pai).t(QStringLiteral("tentar_de_novo")), .aoTocar = std::move(aoTentar), .variante = VarianteBotao::secundario }),
        pai)
{
    // Replaces the name the base constructor has just set, so lookups by "estado-vazio" do not
    // find error states.
    setObjectName(QStringLiteral("estado-erro"));
    acao()->setObjectName(QStringLiteral("estado-erro-tentar"));
}

#include "moc_estados.cpp"
