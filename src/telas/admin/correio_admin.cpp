/*
 * Builds a staff form with up to two sections, each present if the passed rights allow it, and
 * sends what is typed through Administracao. One section sends a title and text in three languages
 * with an amount of lumens and a reason; the other sends a version, as a trial or for real, and
 * shows the figures that come back. Both sends claim the same ocupado_ and put the tab's buttons
 * into loading, so one excludes the other. The constructor creates the fields, and the two
 * coroutines read them when a button is pressed.
 */
#include "src/telas/admin/correio_admin.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/telas/admin/acesso_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>

using estadoApoio::soltar;

namespace {

// The order here fixes the order of titulos_ and textos_, and so of the lists comunicado() sends:
// index 0 is pt, 1 is en, 2 is ja.
const char* const linguasComunicado[] = { "pt", "en", "ja" };
constexpr qint64 maxLumensComunicado = 1'000'000'000;

} // namespace

CorreioAdmin::CorreioAdmin(Jogo& jogo, const DireitosAdmin& pode, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
{
    setObjectName(QStringLiteral("adm-tab-correio"));
    const Textos tx(lingua_);
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    const auto nota = [&](const char* chave) {
        auto* r = new RotuloTarvix(tx.t(QLatin1String(chave)), corpoEstilo(12.5, { .cor = paleta().apagado }));
        l->addWidget(r);
    };
    const auto campo = [&](const QString& rotulo, const char* nome, const QString& texto = {}) {
        auto* c = new CampoTarvix({ .decoracao = campoTarvix(rotulo), .texto = texto });
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    // The button callbacks test this guarded pointer, which turns null once the tab is destroyed.
    QPointer<CorreioAdmin> eu(this);
    const auto botao = [&](const char* chave, const char* nome, VarianteBotao v, std::function<void()> f) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QLatin1String(chave)), .aoTocar = std::move(f), .variante = v });
        b->setObjectName(QLatin1String(nome));
        // Kept so that ocupar() reaches the buttons of both sections, whichever of them was
        // pressed.
        botoes_.append(b);
        return b;
    };
    if (direitoAdmin(pode, "comunicado")) {
        l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_comunicado"))));
        nota("adm_comunicado_x");
        for (const char* lg : linguasComunicado) {
            auto* linha = new QHBoxLayout;
            linha->addWidget(new RotuloTarvix(QString::fromLatin1(lg).toUpper(), corpoEstilo(13, { .cor = paleta().ciano, .peso = 700 })));
            // The temporary behind qPrintable lives until this statement ends, and campo() has
            // turned the name into a QString by then.
            CampoTarvix* t = campo(tx.t(QStringLiteral("titulo")), qPrintable(QStringLiteral("adm-correio-titulo-") + QLatin1String(lg)));
            CampoTarvix* m = campo(tx.t(QStringLiteral("adm_texto")), qPrintable(QStringLiteral("adm-correio-texto-") + QLatin1String(lg)));
            linha->addWidget(t, 2);
            linha->addWidget(m, 3);
            titulos_ << t;
            textos_ << m;
            l->addLayout(linha);
        }
        auto* linha = new QHBoxLayout;
        lumens_ = campo(tx.t(QStringLiteral("m_lumens")), "adm-correio-lumens", QStringLiteral("0"));
        lumens_->setFixedWidth(140);
        lumens_->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
        motivo_ = campo(tx.t(QStringLiteral("motivo_obrigatorio")), "adm-correio-motivo");
        linha->addWidget(lumens_);
        linha->addWidget(motivo_, 1);
        linha->addWidget(botao("adm_enviar_todos", "adm-correio-enviar", VarianteBotao::primario, [eu] {
            if (eu)
                soltar(eu->comunicado());
        }));
        l->addLayout(linha);
        // Eight fields: three titles, three texts, lumens and reason. An edit to one of them drops
        // the request id, so the changed announcement goes out under a new id.
        for (CampoTarvix* c : titulos_ + textos_ + QList<CampoTarvix*> { lumens_, motivo_ })
            connect(c, &CampoTarvix::textoMudou, this, [this] { requestId_.clear(); });
    }
    if (direitoAdmin(pode, "presente_update")) {
        l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_presente_update"))));
        nota("adm_presente_update_x");
        auto* linha = new QHBoxLayout;
        versao_ = campo(tx.t(QStringLiteral("adm_versao")), "adm-correio-versao");
        versao_->setFixedWidth(140);
        linha->addWidget(versao_);
        linha->addWidget(botao("adm_ensaio", "adm-correio-ensaio", VarianteBotao::secundario, [eu] {
            if (eu)
                soltar(eu->presente(false));
        }));
        linha->addWidget(botao("adm_enviar_presente", "adm-correio-presente", VarianteBotao::ouro, [eu] {
            if (eu)
                soltar(eu->presente(true));
        }));
        linha->addStretch(1);
        l->addLayout(linha);
        // Stays hidden until presente() has a reply to show. Like versao_, it is null when the
        // right is absent.
        resultado_ = new RotuloTarvix(QString(), corpoEstilo(13, { .cor = coresTelas().enviadoCorreioAdmin }));
        resultado_->setObjectName(QStringLiteral("adm-correio-resultado"));
        resultado_->hide();
        l->addWidget(resultado_);
    }
    l->addStretch(1);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AreaRolavel(dentro));
}

void CorreioAdmin::ocupar(bool sim)
{
    for (BotaoTarvix* b : botoes_)
        if (b)
            b->definirCarregando(sim);
}

// Needs the announcement section to exist: without that right lumens_ and motivo_ are null.
QCoro::Task<> CorreioAdmin::comunicado()
{
    // The claim is held in the coroutine frame across the wait. A call that gets no claim leaves
    // before it touches the buttons or the request id.
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    ocupar(true);
    QStringList titulos, textos;
    for (int i = 0; i < titulos_.size(); ++i) {
        titulos << titulos_[i]->texto().trimmed();
        textos << textos_[i]->texto().trimmed();
    }
    bool ok = false;
    // Text that is no number gives 0 and leaves ok false. "-5" is raised to 0, and "2000000000" is
    // cut to 1000000000.
    const qint64 lumens = std::clamp<qint64>(lumens_->texto().trimmed().toLongLong(&ok), 0, maxLumensComunicado);
    // A failed send leaves the id in place, so pressing again with the same fields repeats it.
    // After an edit it is empty and a new one is made here.
    if (requestId_.isEmpty())
        requestId_ = Administracao::novoRequestId();
    // The tab can be destroyed during the wait. From there on members are reached through eu, and
    // the call runs on a copy of adm_ that lives in the frame.
    QPointer<CorreioAdmin> eu(this);
    const Administracao adm = adm_;
    try {
        auto t = adm.comunicado(titulos, textos, ok ? lumens : 0, motivo_->texto().trimmed(), requestId_);
        co_await std::move(t);
        if (eu)
            toast(eu, Textos(eu->lingua_).t(QStringLiteral("adm_comunicado_ok")));
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
    if (eu)
        eu->ocupar(false);
}

// Needs the gift section to exist, as it reads versao_ and writes resultado_. With executar false
// it is the trial run; both modes report through the same label.
QCoro::Task<> CorreioAdmin::presente(bool executar)
{
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    ocupar(true);
    QPointer<CorreioAdmin> eu(this);
    const Administracao adm = adm_;
    try {
        auto t = adm.presenteUpdate(versao_->texto().trimmed(), executar);
        const PresenteUpdateAdmin r = co_await std::move(t);
        if (eu) {
            // A later run replaces this text, so the label shows the latest reply. After an
            // ApiErro the earlier result stays visible.
            eu->resultado_->definirTexto(Textos(eu->lingua_).t(QStringLiteral("adm_presente_res"),
                { { QStringLiteral("v"), r.versao }, { QStringLiteral("p"), r.prismas }, { QStringLiteral("c"), r.contas }, { QStringLiteral("e"), r.enviados } }));
            eu->resultado_->show();
        }
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
    if (eu)
        eu->ocupar(false);
}

#include "moc_correio_admin.cpp"
