/*
 * Lets the player change or remove the own profile photo through a small column of links and
 * notes. reconstruir() draws that column from jogo_.perfil() and ocupado_, after each notification
 * of Jogo and each change of the busy state. trocar() picks a file, cleans it, uploads it,
 * refreshes the game state and tells the owner; remover() does the same from the request onwards.
 * While either request runs, ocupado_ leaves both links without an action.
 */
#include "src/telas/social/foto_perfil.h"

#include "plataforma/tarefa_solta.h"
#include "src/estado/estado.h"
#include "src/estado/foto_perfil_servico.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QFileDialog>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(logFotoPerfil, "tarvix.foto_perfil")

namespace foto_perfil {

// The dialog blocks until it closes, so nothing is really awaited; it is a coroutine only to fit
// Seletor::arquivo. A cancelled dialog returns an empty path, which becomes nullopt.
QCoro::Task<std::optional<QString>> painelArquivos(QWidget* contexto)
{
    const Textos tx = Textos::de(contexto);
    const QString titulo = tx.t(QStringLiteral("foto_trocar"));
    const QString c = QFileDialog::getOpenFileName(contexto ? contexto->window() : nullptr, titulo, QString(),
        titulo + QStringLiteral(" (*.jpg *.jpeg *.png *.webp)"));
    co_return c.isEmpty() ? std::nullopt : std::optional<QString>(c);
}

RotuloTarvix* nota(const QString& texto, double tamanho, const char* nome)
{
    auto* r = new RotuloTarvix(texto, corpoEstilo(tamanho, { .cor = paleta().apagado }));
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

} // namespace foto_perfil

using namespace foto_perfil;

FotoPerfil::FotoPerfil(Jogo& jogo, std::function<void()> aoMudar, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , aoMudar_(std::move(aoMudar))
    , seletor_ { painelArquivos, FotoPerfilServico::limpadorPadrao() }
    , coluna_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("foto-perfil"));
    coluna_->setContentsMargins(0, 0, 0, 0);
    coluna_->setSpacing(4);
    reconstruir();
    // The snapshot is read on every build, never kept.
    jogo.observar(this, [this] { reconstruir(); });
}

QString FotoPerfil::textoProgresso(const QString& lingua, double progresso)
{
    const Textos tx(lingua);
    // Written as a negation so that NaN, which fails every comparison, ends here too and never
    // reaches lround.
    if (!(progresso < 1.0))
        return tx.t(QStringLiteral("foto_analisando"));
    // 0.426 reads as 43 and a negative value as 0; from 0.995 up the line already says 100.
    const long n = std::lround(std::clamp(progresso, 0.0, 1.0) * 100.0);
    return tx.t(QStringLiteral("foto_progresso"), { { QStringLiteral("n"), QString::number(n) } });
}

QString FotoPerfil::textoProgresso() const { return ocupado_ ? textoProgresso(jogo_.lingua(), progresso_) : QString(); }

void FotoPerfil::reconstruir()
{
    // Later, not now: a rebuild may start inside a link's own tap.
    esvaziarLayout(coluna_);
    // The old label leaves with the layout's content, so the pointer is dropped at once; otherwise
    // an upload callback could write to a deleted label.
    linhaProgresso_ = nullptr;
    const Textos tx(jogo_.lingua());
    const PerfilProprio& perfil = jogo_.perfil();
    if (perfil.fotoEnvio) {
        coluna_->addWidget(nota(tx.t(QStringLiteral("foto_termos")), 10, "foto-termos"));
        // Inside this initialiser the name trocar already means the link being declared, so the
        // method has to be called through this->. The same holds for remover below.
        auto* trocar = new LinkTarvix({ .texto = tx.t(QStringLiteral("foto_trocar")),
            .aoTocar = ocupado_ ? std::function<void()>() : [this] { soltarTarefa(this->trocar()); },
            .cor = ocupado_ ? paleta().apagado : paleta().ciano,
            .tamanho = 13.5,
            .peso = 700 });
        trocar->setObjectName(QStringLiteral("foto-trocar"));
        coluna_->addWidget(trocar, 0, Qt::AlignLeft);
    }
    if (ocupado_) {
        linhaProgresso_ = new RotuloTarvix(textoProgresso(), corpoEstilo(11));
        linhaProgresso_->setObjectName(QStringLiteral("foto-progresso"));
        coluna_->addWidget(linhaProgresso_);
    }
    if (perfil.temFoto) {
        auto* remover = new LinkTarvix({ .texto = tx.t(QStringLiteral("foto_remover")),
            .aoTocar = ocupado_ ? std::function<void()>() : [this] { soltarTarefa(this->remover()); },
            .cor = paleta().apagado,
            .tamanho = 13.5,
            .peso = 700 });
        remover->setObjectName(QStringLiteral("foto-remover"));
        coluna_->addWidget(remover, 0, Qt::AlignLeft);
    }
    if (perfil.fotoRestrita)
        coluna_->addWidget(nota(tx.t(QStringLiteral("foto_restrita")), 11, "foto-restrita"));
}

// Both fields are set before the rebuild because reconstruir() reads them. Progress goes back to 0
// at the end so that the next upload does not start with the old percentage.
void FotoPerfil::definirOcupado(bool o)
{
    ocupado_ = o;
    if (!o)
        progresso_ = 0;
    reconstruir();
}

QCoro::Task<> FotoPerfil::trocar()
{
    // trocar() is public, so the link without an action is not the only way in.
    if (ocupado_)
        co_return;
    QPointer<FotoPerfil> eu(this);
    const Textos tx(jogo_.lingua());
    if (jogo_.perfil().convidado) {
        toast(this, tx.t(QStringLiteral("foto_ligar")));
        auto t = Nav::configuracoes(this, jogo_, 4);
        co_await std::move(t);
        co_return;
    }
    using E = ImagemLimpa::Estado;
    try {
        auto escolha = seletor_.arquivo(this);
        const std::optional<QString> caminho = co_await std::move(escolha);
        // A cancelled choice ends quietly, without a toast.
        if (!eu || !caminho)
            co_return;
        auto preparo = FotoPerfilServico::preparar(*caminho, seletor_.limpar);
        ImagemLimpa foto = co_await std::move(preparo);
        if (!eu)
            co_return;
        if (foto.estado == E::grande || foto.estado == E::dimensoes) {
            // Too many bytes and too many pixels are told apart: a small file may claim a huge size.
            toast(this, tx.erro(foto.estado == E::grande ? QStringLiteral("foto_grande") : QStringLiteral("foto_dimensoes")), true);
            co_return;
        }
        if (foto.estado != E::ok) {
            toast(this, tx.erro(QStringLiteral("foto_invalida")), true);
            co_return;
        }
        // Busy starts only once the picture is accepted, so the returns above have nothing to
        // undo. From here on, every path on which the widget still exists reaches the reset at the
        // end.
        definirOcupado(true);
        FotoPerfilServico servico(jogo_.api());
        auto envio = servico.enviar(std::move(foto.bytes), [eu](double p) {
            if (!eu)
                return;
            eu->progresso_ = p;
            // Only the text changes, with no rebuild for each progress step. progresso_ is stored
            // as well, so a label made by a rebuild in the middle of the upload starts at the
            // right value.
            if (eu->linhaProgresso_)
                eu->linhaProgresso_->definirTexto(eu->textoProgresso());
        });
        const bool restrita = co_await std::move(envio);
        // The photo is stored: a failing refresh must not turn that into an error.
        try {
            auto a = jogo_.atualizar();
            co_await std::move(a);
        } catch (const std::exception& e) {
            qCWarning(logFotoPerfil) << "refresh after the photo upload failed:" << e.what();
        }
        if (!eu)
            co_return;
        if (aoMudar_)
            aoMudar_();
        // aoMudar_ is the owner's code and may delete this widget, so it is checked again before
        // the toast.
        if (!eu)
            co_return;
        // restrita comes from the upload's own reply, so the right message is shown even when the
        // refresh failed.
        toast(this, tx.t(restrita ? QStringLiteral("foto_restrita") : QStringLiteral("foto_salva")));
    } catch (const ApiErro& e) {
        if (eu) {
            // A refusal that has its own text shows that text; other API errors get the general
            // message.
            if (const std::optional<QString> m = FotoPerfilServico::motivoRecusa(e, jogo_.lingua()))
                toast(this, *m, true);
            else
                mostrarErro(this, std::current_exception());
        }
    } catch (...) {
        // Nothing leaves a tap's task: shown like any other failure.
        if (eu)
            mostrarErro(this, std::current_exception());
    }
    if (eu)
        definirOcupado(false);
}

QCoro::Task<> FotoPerfil::remover()
{
    if (ocupado_)
        co_return;
    QPointer<FotoPerfil> eu(this);
    // Nothing is picked here, so busy starts before the request.
    definirOcupado(true);
    try {
        FotoPerfilServico servico(jogo_.api());
        auto t = servico.remover();
        co_await std::move(t);
        // The inner try keeps a failed refresh from being shown as a failed removal.
        try {
            auto a = jogo_.atualizar();
            co_await std::move(a);
        } catch (const std::exception& e) {
            qCWarning(logFotoPerfil) << "refresh after the photo removal failed:" << e.what();
        }
        if (eu && aoMudar_)
            aoMudar_();
    } catch (...) {
        if (eu)
            mostrarErro(this, std::current_exception());
    }
    // Also reached after an error; without it the links would stay without an action.
    if (eu)
        definirOcupado(false);
}

#include "moc_foto_perfil.cpp"
