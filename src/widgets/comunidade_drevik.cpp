/*
 * Opens web addresses through a replaceable opener with a time limit, and shows the panel that
 * stands between the game and the community. The panel's two buttons start detached coroutines
 * that share one busy flag, so an invite and the policy are not opened at the same time from one
 * panel. Each coroutine marks the panel busy, awaits the opening, then either closes the panel or
 * redraws it from its state fields. Since the panel can be destroyed during any wait, the
 * coroutines hold it by QPointer and test it again after each one.
 */
#include "src/widgets/comunidade_drevik.h"

#include "plataforma/conclusao.h"
#include "plataforma/relogio.h"
#include "plataforma/tarefa_solta.h"
#include "src/estado/comunidade.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>

#include <memory>

namespace {

QCoro::Task<bool> abrirNoDesktop(QUrl url) { co_return QDesktopServices::openUrl(url); }

// Holds the process-wide opener. It starts out empty, and an empty function is what makes
// abrirExterno fall back to the desktop, so passing an empty one to definirAbridorExterno restores
// the default.
AbridorExterno& abridorAtual()
{
    static AbridorExterno a;
    return a;
}

// Runs the opener and completes `fim` with its answer; a failure is a refusal.
QCoro::Task<> responder(AbridorExterno abridor, QUrl url, Conclusao<bool> fim)
{
    bool ok = false;
    try {
        ok = co_await abridor(url);
    } catch (...) {
    }
    // Reached after an exception too, so the coroutine waiting on `fim` gets its answer without
    // sitting out the whole time limit.
    fim.concluir(ok);
}

} // namespace

void definirAbridorExterno(AbridorExterno abridor) { abridorAtual() = std::move(abridor); }

// Races the opener against a timer: both hold a copy of `fim`, and the single await below resumes
// on whichever answers. With the default limit, an opener still silent after 8000 ms counts as a
// refusal.
QCoro::Task<bool> abrirExterno(QUrl url, std::chrono::milliseconds prazo)
{
    // Copied before the wait, so replacing the opener in the meantime does not touch the one this
    // call is running.
    const AbridorExterno abridor = abridorAtual() ? abridorAtual() : AbridorExterno(abrirNoDesktop);
    Conclusao<bool> fim;
    // Gives the timer an owner that lives exactly as long as this coroutine's frame.
    auto dono = std::make_unique<QObject>();
    Temporizador limite = Relogio::atual().depois(dono.get(), prazo, [fim]() mutable { fim.concluir(false); });
    // Detached rather than awaited, because awaiting the opener directly would let a silent one
    // hold the caller past the limit. After a timeout the opener is not cancelled and may still
    // finish on its own.
    soltarTarefa(responder(abridor, std::move(url), fim));
    const bool ok = co_await fim;
    limite.cancelar();
    co_return ok;
}

namespace {

// Keeps what it shows in three fields, ocupado_, falhou_ and erroChave_, and atualizar turns them
// into visible state. The coroutines change the fields first and then call atualizar.
class PainelComunidade : public QWidget {
public:
    PainelComunidade(const QWidget* contexto, Jogo* jogo, std::optional<QUrl> convite, QUrl servidores)
        : textos_(Textos::de(contexto))
        , jogo_(jogo)
        , convite_(std::move(convite))
        , servidores_(std::move(servidores))
    {
        setObjectName(QStringLiteral("comunidade-drevik"));
        auto* v = new QVBoxLayout(this);
        v->setAlignment(Qt::AlignTop);
        v->setSpacing(0);
        v->addWidget(new CabecalhoPainel(t("drevik_comunidade"), new IconeTarvix(Gx::grupo, 24, paleta().ciano)));
        v->addWidget(new RotuloTarvix(t("drevik_orientacao"), corpoEstilo(15)));
        v->addSpacing(10);
        v->addWidget(new RotuloTarvix(t("drevik_idade"), corpoEstilo(14).comCor(paleta().apagado)));
        bloqueio_ = new RotuloTarvix(t("drevik_familia_bloqueado"), corpoEstilo(14).comCor(paleta().ouro));
        bloqueio_->setObjectName(QStringLiteral("comunidade-bloqueio"));
        v->addSpacing(10);
        v->addWidget(bloqueio_);
        erro_ = new RotuloTarvix(QString(), corpoEstilo(14).comCor(paleta().erro));
        erro_->setObjectName(QStringLiteral("comunidade-erro"));
        v->addWidget(erro_);
        v->addSpacing(14);
        politica_ = new BotaoTarvix({ .rotulo = t("drevik_politica"),
            .aoTocar = [this] { estadoApoio::soltar(abrirPolitica(this)); },
            .variante = VarianteBotao::secundario,
            .largo = true });
        politica_->setObjectName(QStringLiteral("comunidade-politica"));
        v->addWidget(politica_);
        v->addSpacing(8);
        continuar_ = new BotaoTarvix({ .rotulo = t("drevik_continuar"), .aoTocar = [this] { estadoApoio::soltar(continuar(this)); }, .largo = true });
        continuar_->setObjectName(QStringLiteral("comunidade-continuar"));
        v->addWidget(continuar_);
        // The social block can change while the panel is open, so each notice from the game
        // redraws the buttons and the block message.
        jogo_->observar(this, [this] { atualizar(); });
        atualizar();
    }

protected:
    // A tap on the sheet (a disabled button included) stays on it: it must not reach the barrier
    // behind, which closes the sheet.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    // The long texts wrap: each keeps the height its lines need at the width it is given.
    void resizeEvent(QResizeEvent* e) override
    {
        // The labels get the width left between the margins: at 400 wide with margins of 10 on
        // both sides, each is measured for 380. Only direct children are touched, so labels nested
        // inside the buttons keep their own height.
        const QMargins m = layout()->contentsMargins();
        for (RotuloTarvix* l : findChildren<RotuloTarvix*>(Qt::FindDirectChildrenOnly))
            l->setMinimumHeight(l->heightForWidth(width() - m.left() - m.right()));
        QWidget::resizeEvent(e);
    }

private:
    QString t(const char* chave) const { return textos_.t(QString::fromLatin1(chave)); }

    void atualizar()
    {
        const bool bloqueado = jogo_->proprio().socialBloqueado;
        bloqueio_->setVisible(bloqueado);
        erro_->setVisible(!erroChave_.isEmpty());
        if (!erroChave_.isEmpty()) {
            erro_->definirTexto(textos_.t(erroChave_));
            erro_->setAccessibleDescription(erro_->texto());
        }
        politica_->setEnabled(!ocupado_);
        continuar_->definirRotulo(falhou_ ? t("drevik_tentar") : t("drevik_continuar"));
        // A social block disables only this button; the policy stays reachable, being held back by
        // nothing but a running operation.
        continuar_->setEnabled(!ocupado_ && !bloqueado);
        continuar_->definirCarregando(ocupado_);
    }

    // Clears the previous failure along with setting the busy flag, so an old error message is not
    // left standing during a new attempt.
    void comecar()
    {
        ocupado_ = true;
        falhou_ = false;
        erroChave_.clear();
        atualizar();
    }

    static QCoro::Task<> continuar(QPointer<PainelComunidade> eu)
    {
        // The buttons are already disabled in these states, but the check here is what guarantees
        // a second call cannot start a parallel opening.
        if (!eu || eu->ocupado_ || eu->jogo_->proprio().socialBloqueado)
            co_return;
        eu->comecar();
        // Records how far the attempt got: false while the invite is being checked or looked up,
        // true once the opening starts. It selects the error text at the end.
        bool abrindo = false;
        bool ok = false;
        try {
            QUrl convite;
            if (eu->convite_) {
                // An invite given by the caller goes through conferirConvite as well, and a
                // rejection ends in the same handler as a failed lookup.
                convite = ComunidadeDrevik::conferirConvite(eu->convite_->toString(QUrl::FullyEncoded));
            } else {
                const ComunidadeDrevik consulta(eu->servidores_);
                convite = co_await consulta.consultar();
            }
            if (!eu)
                co_return;
            // The block may have been set during the lookup, so it is read again right before
            // leaving the game. Stopping here is not a failure: the label stays as it was and no
            // error appears.
            if (eu->jogo_->proprio().socialBloqueado) {
                eu->ocupado_ = false;
                eu->atualizar();
                co_return;
            }
            abrindo = true;
            ok = co_await abrirExterno(convite);
        } catch (const ErroComunidade&) {
        }
        if (!eu)
            co_return;
        eu->ocupado_ = false;
        if (ok) {
            fecharRota(eu, true);
            co_return;
        }
        // Only this coroutine sets falhou_, which turns the button's label into the retry text. A
        // failed policy opening shows an error but leaves the continue button's label alone.
        eu->falhou_ = true;
        eu->erroChave_ = abrindo ? QStringLiteral("drevik_erro_abrir") : QStringLiteral("drevik_erro_consulta");
        eu->atualizar();
    }

    static QCoro::Task<> abrirPolitica(QPointer<PainelComunidade> eu)
    {
        if (!eu || eu->ocupado_)
            co_return;
        eu->comecar();
        const bool ok = co_await abrirExterno(ComunidadeDrevik::politica());
        if (!eu)
            co_return;
        eu->ocupado_ = false;
        if (!ok)
            eu->erroChave_ = QStringLiteral("drevik_erro_abrir");
        eu->atualizar();
    }

    Textos textos_;
    Jogo* jogo_;
    const std::optional<QUrl> convite_;
    const QUrl servidores_;
    RotuloTarvix* bloqueio_;
    RotuloTarvix* erro_;
    BotaoTarvix* politica_;
    BotaoTarvix* continuar_;
    bool ocupado_ = false;
    bool falhou_ = false;
    QString erroChave_;
};

} // namespace

QCoro::Task<> abrirComunidadeDrevik(QWidget* contexto, Jogo* jogo, std::optional<QUrl> conviteOficial, std::optional<QUrl> servidores)
{
    const QUrl lista = servidores.value_or(ComunidadeDrevik::enderecoPadrao());
    // The lambda captures by value, so building the panel does not depend on this function's
    // parameters. The `jogo` pointer is only borrowed and must outlive the panel.
    const std::function<QWidget*()> construtor = [=] { return new PainelComunidade(contexto, jogo, conviteOficial, lista); };
    const OpcoesPainel opcoes {};
    co_await abrirPainel(contexto, construtor, opcoes);
}
