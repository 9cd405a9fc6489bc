/*
 * Shows the links to the terms and privacy documents and collects the acceptance of their
 * versions. Both public coroutines end in the same sheet and differ in the Envio callback they
 * hand it: one accepts for the signed-in account, the other sends the pending social token along.
 * The sheet writes the reply into a shared optional just before it closes its route with true, and
 * abrirFolha reads it only after seeing that true. A session generation is compared before the
 * sheet opens and again when the reply arrives, so a reply for another session is not stored.
 */
#include "src/widgets/documentos.h"

#include "plataforma/canais.h"
#include "plataforma/endereco_seguro.h"
#include "plataforma/nomes_canais.h"
#include "src/estado/documentos_legais.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPointer>

#include <functional>
#include <memory>

namespace {

// Fallback for QUrl::port, which would otherwise report -1 when no port is written. An https link
// without a port and one ending in :443 then both count as 443.
int portaPadrao(const QUrl& u) { return u.scheme() == QLatin1String("http") ? 80 : 443; }

QString t(const QWidget* w, const char* chave) { return Textos::de(w).t(QString::fromLatin1(chave)); }

void abrirNoNavegador(const QUrl& u)
{
    QVariantMap m;
    m.insert(QStringLiteral("url"), u.toString());
    CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), m);
}

// The sheet: links, then either "already accepted" or the box and the confirm button. The
// widgets are built once and updated in place, so a tap never deletes the button it came from.
class AceiteDocumentos : public QWidget {
public:
    using Envio = std::function<QCoro::Task<Json>(Json)>;

    // The sheet keeps its own copies of the documents and the callback, while docs stays borrowed
    // and must outlive it.
    AceiteDocumentos(const QWidget* contexto, DocumentosLegais* docs, DocumentosAceite documentos, qint64 geracao, Envio envio, std::shared_ptr<std::optional<Json>> resultado)
        : contexto_(contexto)
        , docs_(docs)
        , documentos_(std::move(documentos))
        , geracao_(geracao)
        , envio_(std::move(envio))
        , resultado_(std::move(resultado))
    {
        setObjectName(QStringLiteral("aceite-documentos"));
        v_ = new QVBoxLayout(this);
        v_->setAlignment(Qt::AlignTop);
        v_->addWidget(new CabecalhoPainel(t(contexto_, "documentos_conta")));
        aceitos_ = new RotuloTarvix(t(contexto_, "documentos_aceitos"), corpoEstilo(14));
        aceitos_->setObjectName(QStringLiteral("aceite-ja-aceito"));
        auto* rotulo = new RotuloTarvix(t(contexto_, "aceito_termos"), corpoEstilo(14));
        marcador_ = new MarcadorTarvix(
            false, [this](bool v) {
                marcado_ = v;
                atualizar();
            },
            rotulo);
        marcador_->setObjectName(QStringLiteral("aceite-marcador"));
        // The coroutine gets a QPointer instead of this, so it can notice that the sheet was
        // deleted while the request was under way.
        confirmar_ = new BotaoTarvix({ .rotulo = t(contexto_, "confirmar"), .aoTocar = [this] { estadoApoio::soltar(aceitar(QPointer<AceiteDocumentos>(this))); } });
        confirmar_->setObjectName(QStringLiteral("aceite-confirmar"));
        v_->addWidget(aceitos_);
        v_->addWidget(marcador_);
        v_->addWidget(confirmar_);
        // The header has to be in the layout already, because the links row is inserted at index
        // 1, right below it. atualizar then settles which widgets are visible before the first
        // show.
        trocarLinks();
        atualizar();
    }

protected:
    // A tap on the sheet (a disabled button included) stays on it: it must not reach the barrier
    // behind, which closes the sheet.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

private:
    bool aceito() const { return documentos_.aceito; }

    void trocarLinks()
    {
        // The old row is deleted on a later turn of the event loop; until then it sits just after
        // the new one.
        if (links_)
            links_->deleteLater();
        links_ = linksDosDocumentos(contexto_, documentos_, docs_->base());
        v_->insertWidget(1, links_);
    }

    void atualizar()
    {
        // Three outcomes: accepted shows only the notice, acceptable documents show the box and
        // the button, and documents with a missing version or unusable link show neither.
        const bool podeAceitar = !aceito() && temLinksDosDocumentos(documentos_, docs_->base());
        aceitos_->setVisible(aceito());
        marcador_->setVisible(podeAceitar);
        confirmar_->setVisible(podeAceitar);
        // Pushes the state back into the box, which matters when the code clears marcado_ without
        // a tap.
        marcador_->definirValor(marcado_);
        confirmar_->setEnabled(marcado_ && !enviando_);
        confirmar_->definirCarregando(enviando_);
    }

    bool sessaoIgual() const { return docs_->geracao() == geracao_; }

    // Static on purpose of lifetime: after the wait the sheet may be gone, so each access from
    // then on goes through a test of eu.
    static QCoro::Task<> aceitar(QPointer<AceiteDocumentos> eu)
    {
        // enviando_ is set before the first suspension, so a second tap during the request ends
        // here and sends nothing.
        if (!eu || !eu->marcado_ || eu->enviando_ || !eu->sessaoIgual())
            co_return;
        eu->enviando_ = true;
        eu->atualizar();
        // Both values are copied into the coroutine frame, since the members they come from die
        // with the sheet if it is closed during the request.
        const Envio envio = eu->envio_;
        const Json versoes = eu->documentos_.versoesAceitas();
        std::exception_ptr falha;
        try {
            Json resposta = co_await envio(versoes);
            // The reply must be stored before the route closes, because closing is what lets
            // abrirFolha go on and read it. If the session changed, the reply is dropped and the
            // sheet merely leaves its sending state below.
            if (eu && eu->sessaoIgual()) {
                *eu->resultado_ = std::move(resposta);
                eu->enviando_ = false;
                fecharRota(eu, true);
                co_return;
            }
        } catch (const ApiErro& e) {
            if (eu && eu->sessaoIgual()) {
                // The documents changed after the sheet was built. When the error body carries the
                // new ones they replace the old, and the tick is cleared because it was given for
                // the earlier versions; the next confirm builds its versions from the new
                // documents.
                if (const auto novos = DocumentosAceite::de(e.corpo); e.codigo == QLatin1String("legal_changed") && novos) {
                    eu->documentos_ = *novos;
                    eu->marcado_ = false;
                    eu->trocarLinks();
                }
                mostrarErro(eu, std::current_exception());
            }
        } catch (...) {
            // Kept for later so that the sheet leaves its sending state before the error goes on
            // to the caller.
            falha = std::current_exception();
        }
        if (eu) {
            eu->enviando_ = false;
            eu->atualizar();
        }
        if (falha)
            std::rethrow_exception(falha);
    }

    // The opener: the sheet speaks its language.
    QPointer<const QWidget> contexto_;
    DocumentosLegais* docs_;
    DocumentosAceite documentos_;
    const qint64 geracao_;
    const Envio envio_;
    // Shared with abrirFolha, which still needs the value after the sheet has been destroyed.
    std::shared_ptr<std::optional<Json>> resultado_;
    QVBoxLayout* v_;
    QWidget* links_ = nullptr;
    RotuloTarvix* aceitos_;
    MarcadorTarvix* marcador_;
    BotaoTarvix* confirmar_;
    bool marcado_ = false;
    bool enviando_ = false;
};

// The sheet's reply once confirmed, none when closed.
QCoro::Task<std::optional<Json>> abrirFolha(QWidget* contexto, DocumentosLegais* docs, DocumentosAceite documentos, qint64 geracao, AceiteDocumentos::Envio envio)
{
    auto resultado = std::make_shared<std::optional<Json>>();
    // Everything is captured by value, so the builder does not depend on this function's
    // parameters.
    const std::function<QWidget*()> construtor = [=] { return new AceiteDocumentos(contexto, docs, documentos, geracao, envio, resultado); };
    const QVariant r = co_await abrirPainel(contexto, construtor, OpcoesPainel {});
    // Closing the sheet without confirming does not yield true, and whatever resultado holds is
    // then ignored.
    if (!r.toBool())
        co_return std::nullopt;
    co_return *resultado;
}

} // namespace

std::optional<QUrl> linkDocumento(const std::optional<QString>& url, const QString& baseApi)
{
    const QUrl base(baseApi);
    if (!url)
        return std::nullopt;
    const QUrl u(*url, QUrl::StrictMode);
    // Plain http passes only for a loopback host, and the scheme comparison below also requires
    // the API base to be http.
    const bool esquemaOk = u.scheme() == QLatin1String("https") || (u.scheme() == QLatin1String("http") && enderecoSeguro::loopback(u.host()));
    // Hosts are compared without regard to case and a missing port takes the scheme's default.
    // With an https base that names no port, a link on :443 passes and one on :8443 gives none.
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() || !esquemaOk || u.scheme() != base.scheme()
        || u.host().compare(base.host(), Qt::CaseInsensitive) != 0 || u.port(portaPadrao(u)) != base.port(portaPadrao(base)))
        return std::nullopt;
    return u;
}

bool temLinksDosDocumentos(const DocumentosAceite& d, const QString& baseApi)
{
    // All four parts are needed together because a single box accepts both documents at once.
    return linkDocumento(d.termosUrl, baseApi) && linkDocumento(d.privacidadeUrl, baseApi) && d.versaoTermos && d.versaoPrivacidade;
}

QWidget* linksDosDocumentos(const QWidget* contexto, const DocumentosAceite& d, const QString& baseApi)
{
    // Returned without a parent; the caller's layout takes it over.
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("aceite-links"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    // The references point into d, which outlives this loop.
    struct Doc {
        const std::optional<QString>& url;
        const char* texto;
        const std::optional<QString>& versao;
    };
    for (const Doc& doc : { Doc { d.termosUrl, "termos", d.versaoTermos }, Doc { d.privacidadeUrl, "privacidade", d.versaoPrivacidade } }) {
        const auto u = linkDocumento(doc.url, baseApi);
        if (!u)
            continue;
        auto* l = new LinkTarvix({ .texto = t(contexto, doc.texto) + QStringLiteral(" · ") + doc.versao.value_or(QString()),
            .aoTocar = [u = *u] { abrirNoNavegador(u); },
            .cor = paleta().ciano,
            .tamanho = 13.5,
            .peso = QFont::Bold });
        l->setObjectName(QStringLiteral("aceite-link-") + QLatin1String(doc.texto));
        h->addWidget(l);
    }
    h->addStretch();
    return w;
}

QCoro::Task<> abrirAceiteDocumentos(QWidget* contexto, DocumentosLegais* docs)
{
    QPointer<QWidget> ctx(contexto);
    // Taken before the read, so a session change during it shows up in the comparison afterwards.
    const qint64 geracao = docs->geracao();
    std::optional<DocumentosAceite> documentos;
    try {
        documentos = co_await docs->daConta();
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
        co_return;
    }
    // Ends without a message when the opener is gone, the session changed or there are no
    // documents to show.
    if (!ctx || docs->geracao() != geracao || !documentos)
        co_return;
    const AceiteDocumentos::Envio envio = [docs](Json versoes) { return docs->aceitarNaConta(std::move(versoes)); };
    co_await abrirFolha(ctx, docs, *documentos, geracao, envio);
}

QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, DocumentosLegais* docs, ApiErro erro, qint64 geracao)
{
    const std::optional<AceiteSocialPendente> pendente = AceiteSocialPendente::ler(erro.corpo);
    // Anything that is not a complete, acceptable request for acceptance goes back to the caller
    // as the same error, before a sheet is opened.
    if (erro.status != 428 || erro.codigo != QLatin1String("acceptance_required") || !pendente || !temLinksDosDocumentos(pendente->documentos, docs->base()))
        throw erro;
    // The token belongs to the session that began the sign-in, so a changed generation stops here
    // instead of asking the player.
    if (docs->geracao() != geracao)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    const DocumentosAceite documentos = pendente->documentos;
    // The token stays in this closure and the request body: never in a log line.
    const std::string aceite = pendente->token;
    // A named operation: temporaries inside a co_await expression are destroyed twice by this compiler.
    const AceiteDocumentos::Envio envio = [docs, aceite](Json versoes) { return docs->aceitarNaEntradaSocial(aceite, std::move(versoes)); };
    co_return co_await abrirFolha(contexto, docs, documentos, geracao, envio);
}
