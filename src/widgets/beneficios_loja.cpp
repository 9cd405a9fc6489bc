/*
 * Turns the store benefits JSON into a small summary and shows it as a widget, either a compact
 * button that opens the store's offers or a full row with text and, when something can be
 * collected, a collect button. The summary is computed once in the constructor, and layout,
 * painting and the piggy bank bar read it from there. Collecting runs as a coroutine that shares
 * one busy flag with the button.
 */
#include "src/widgets/beneficios_loja.h"

#include "src/estado/documentos_widgets.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/loja.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor violeta = paleta().violeta;
} // namespace

ResumoBeneficios resumoBeneficios(const Textos& tx, const Json& beneficios)
{
    ResumoBeneficios r;
    const BeneficiosLojaDoc b = BeneficiosLojaDoc::ler(beneficios);
    const qint64 dias = b.dias, saldo = b.saldo, teto = b.teto;
    if (dias == 0 && saldo == 0)
        return r;
    r.mostrar = true;
    QStringList partes;
    if (dias > 0)
        partes << tx.t(QStringLiteral("loja_cartao_dias"), { { QStringLiteral("n"), QString::number(dias) } });
    if (saldo > 0)
        partes << tx.t(QStringLiteral("loja_cofrinho_saldo"), { { QStringLiteral("n"), QString::number(saldo) }, { QStringLiteral("t"), QString::number(teto) } });
    r.resumo = partes.join(QStringLiteral(" • "));
    r.cofrinho = saldo > 0;
    // A zero cap counts as full, which avoids dividing by zero. Otherwise the share is clamped:
    // 150 of 600 gives 0.25, and 900 of 600 gives 1.0.
    r.fracao = teto == 0 ? 1.0 : std::clamp(double(saldo) / double(teto), 0.0, 1.0);
    r.coletavel = b.coletavel;
    r.rotulo = r.coletavel ? tx.t(QStringLiteral("loja_coletar"), { { QStringLiteral("n"), b.diario } }) : r.resumo;
    return r;
}

BeneficiosLoja::BeneficiosLoja(Jogo& jogo, Json beneficios, std::function<QCoro::Task<>()> aposColetar, bool compacto, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , aposColetar_(std::move(aposColetar))
    , compacto_(compacto)
    , resumo_(resumoBeneficios(Textos(jogo.lingua()), beneficios.is_object() ? beneficios : Json::object()))
{
    setObjectName(QStringLiteral("beneficios-loja"));
    if (!resumo_.mostrar) {
        // No layout or child is created on this path, so botao_ and texto_ stay null.
        setFixedSize(0, 0);
        return;
    }
    if (compacto_) {
        setFixedWidth(210);
        auto* l = new QVBoxLayout(this);
        // Reserves the 4 px strip that barra() fills; children paint over their parent, so the
        // button would otherwise hide the bar.
        l->setContentsMargins(0, 0, 0, resumo_.cofrinho ? 4 : 0);
        l->setSpacing(0);
        // Even a collectable card only leads to the store here.
        botao_ = new BotaoTarvix({ .rotulo = resumo_.rotulo,
            .aoTocar = [this] {
                if (registroTelas::registrada(QStringLiteral("TelaLoja")))
                    estadoApoio::soltar(Nav::loja(this, jogo_, QStringLiteral("ofertas")));
            },
            .variante = VarianteBotao::secundario,
            .largo = true });
        l->addWidget(botao_);
        return;
    }
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(12, 0, 12, 0);
    l->setSpacing(8);
    auto* coluna = new QVBoxLayout;
    coluna->setContentsMargins(0, 0, 0, resumo_.cofrinho ? 10 : 0);
    EstiloTexto e = corpoEstilo(11);
    e.cor = paleta().ouro;
    auto* texto = new RotuloTarvix(resumo_.resumo, e, { Qt::AlignLeft | Qt::AlignVCenter, 2 });
    texto->setObjectName(QStringLiteral("beneficios-resumo"));
    texto_ = texto;
    coluna->addWidget(texto);
    l->addLayout(coluna, 1);
    if (resumo_.coletavel) {
        botao_ = new BotaoTarvix({ .rotulo = resumo_.rotulo, .variante = VarianteBotao::primario });
        botao_->setObjectName(QStringLiteral("beneficios-coletar"));
        l->addWidget(botao_);
        atualizarBotao();
    }
}

void BeneficiosLoja::atualizarBotao()
{
    // The compact button must keep its handler that opens the store, and the full row has no
    // button when nothing is collectable.
    if (!botao_ || compacto_)
        return;
    botao_->definirCarregando(ocupado_);
    botao_->definirAoTocar(ocupado_ ? std::function<void()>() : std::function<void()>([this] { estadoApoio::soltar(coletar(this)); }));
}

QRectF BeneficiosLoja::barra() const
{
    if (compacto_)
        return QRectF(0, height() - 4, 210 * resumo_.fracao, 4);
    const double largura = texto_ ? texto_->width() : 0;
    // QRect::bottom() is the last row inside the text, so a label of height 20 at y 0 puts the bar
    // at 22, within the column's 10 px bottom margin.
    const double y = texto_ ? texto_->geometry().bottom() + 3 : 0;
    return QRectF(12, y, largura * resumo_.fracao, 4);
}

void BeneficiosLoja::paintEvent(QPaintEvent*)
{
    if (!resumo_.mostrar || !resumo_.cofrinho)
        return;
    QPainter p(this);
    p.fillRect(barra(), violeta);
}

// Static with a QPointer because the widget may be destroyed while a request is pending; eu must
// be tested again after every co_await.
QCoro::Task<> BeneficiosLoja::coletar(QPointer<BeneficiosLoja> eu)
{
    if (!eu || eu->ocupado_)
        co_return;
    eu->ocupado_ = true;
    eu->atualizarBotao();
    // Declared outside the try, so the button stays busy until the callback ends and is released
    // on success and on error alike.
    const auto fim = qScopeGuard([eu] {
        if (eu) {
            eu->ocupado_ = false;
            eu->atualizarBotao();
        }
    });
    // Taken before the first suspension, so the later steps run even if the widget is gone.
    Jogo& jogo = eu->jogo_;
    auto depois = eu->aposColetar_;
    try {
        co_await jogo.loja().coletarCartao();
        co_await jogo.atualizar();
        if (depois)
            co_await depois();
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
}
