// The account section: guest linking, the e-mail, documents, staff and password rows, the
// redeem code, the sign-in methods, the servers, the deletion panel; and the sign-out.
#include "plataforma/canais.h"
#include "plataforma/navegador.h"
#include "plataforma/nomes_canais.h"
#include "src/conta_jogo/fluxo_conta.h"
#include "src/estado/configuracoes.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/ajustes_build.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "src/widgets/documentos.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantMap>


namespace secoesConfig {

namespace {

// Failures of linking, of the staff page and of the sign-out are logged under this category.
Q_LOGGING_CATEGORY(logContaConfig, "tarvix.configuracoes.conta")

QString rotuloProvedor(const QString& p)
{
    if (p == QLatin1String("apple"))
        return QStringLiteral("Apple");
    if (p == QLatin1String("google"))
        return QStringLiteral("Google");
    if (p == QLatin1String("facebook"))
        return QStringLiteral("Facebook");
    // A provider without a case here is shown by its raw id.
    return p;
}

// Apple's mark is drawn in white and the others in cyan. An id that is neither "apple" nor
// "facebook" gets the Google icon, so a new provider needs a case here too.
QWidget* iconeProvedor(const QString& p, double tamanho)
{
    if (p == QLatin1String("apple"))
        return new IconeTarvix(Gx::apple, tamanho, paleta().branco);
    return new IconeTarvix(p == QLatin1String("facebook") ? Gx::facebook : Gx::google, tamanho, paleta().ciano);
}

// An `exception_ptr` cannot be inspected directly, so it is rethrown and caught by type. A
// standard exception gives a line such as "linking failed: " plus its text; anything else is
// logged without a reason.
void registrar(const QString& o_que, const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        qCWarning(logContaConfig).noquote() << o_que << "failed:" << x.what();
    } catch (...) {
        qCWarning(logContaConfig).noquote() << o_que << "failed";
    }
}

// Links a sign-in method to the current account; `tipo` is a provider id or "email". The `ocupado`
// flag is shared with `sair`, so while one of them runs, a tap that would start either does
// nothing.
QCoro::Task<> vincular(QPointer<TelaConfiguracoes> t, QString tipo)
{
    if (!t || t->estado().ocupado)
        co_return;
    t->estado().ocupado = true;
    QPointer<Jogo> jogo(&t->jogo());
    // Taken before the flow starts and compared after it. If it was 4 and reads 5 afterwards, the
    // session was replaced while the player was signing in.
    const qint64 geracao = jogo->geracao();
    // The error is kept instead of being handled in the catch block, so that success and failure
    // both pass through the same screen check and flag reset below.
    std::exception_ptr falha;
    try {
        auto fluxo = t->fluxoConta();
        auto v = fluxo->vincular(t, tipo);
        co_await std::move(v);
    } catch (...) {
        falha = std::current_exception();
    }
    // The busy flag belongs to the screen's state, so when the screen is gone there is nothing to
    // reset and no place to show an error.
    if (!t)
        co_return;
    // Cleared before the outcome is looked at. If a failure left it set, later taps on link or
    // sign-out would return at their first check.
    t->estado().ocupado = false;
    if (falha) {
        registrar(QStringLiteral("linking"), falha);
        mostrarErro(t, falha);
        co_return;
    }
    // The same session reloads the section so that it shows the new link. A changed or destroyed
    // game goes back to the start instead, since this screen's data describes the earlier account.
    if (jogo && jogo->geracao() == geracao)
        estadoApoio::soltar(TelaConfiguracoes::carregar(t));
    else
        t->voltarAoInicio(); // the login belonged to another account
}

// Not a coroutine itself: it returns the task made by `mudarConta`. The provider id is captured by
// value, because the function handed over can be called after this one has returned.
QCoro::Task<> desvincular(QPointer<TelaConfiguracoes> t, QString provedor)
{
    return mudarConta(t, [provedor](ServicoConfiguracoes& s) { return s.desvincular(provedor); });
}

// Asks the server for the address of the staff page and passes it to the platform's opener. Game,
// generation and expected origin are all fixed before the request, so the answer is judged against
// the session that asked for it.
QCoro::Task<> vincularCore(QPointer<TelaConfiguracoes> t)
{
    if (!t)
        co_return;
    QPointer<Jogo> jogo(&t->jogo());
    const qint64 geracao = jogo->geracao();
    // An origin given in the screen's options replaces the one from the build settings.
    const QString origem = t->opcoes().origemEquipe.value_or(QString::fromUtf8(ajustesBuild::origemEquipe()));
    try {
        ServicoConfiguracoes s(t->jogo());
        auto p = s.paginaEquipe();
        const QString url = co_await std::move(p);
        // A page anywhere else, or for another session, opens nothing.
        if (!t || !jogo || jogo->geracao() != geracao || !paginaEquipeValida(url, origem))
            co_return;
        QVariantMap m;
        m.insert(QStringLiteral("url"), QUrl(url).toString());
        CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), m);
    } catch (...) {
        // Logged even when the screen has closed; the message to the player needs the screen.
        registrar(QStringLiteral("staff page"), std::current_exception());
        if (t)
            mostrarErro(t, std::current_exception());
    }
}

// The deletion panel. What was typed lives only in its fields and goes when it closes.
class PainelExclusao : public QWidget {
public:
    // Asks for one proof of ownership, chosen in this order: the current password, a code sent by
    // e-mail, or a typed phrase. An account with a password gets the password field even if
    // `usaCodigo()` is also true. The two flags are copied, so the panel keeps the choice it
    // opened with.
    PainelExclusao(Jogo& jogo, const DadosConta& d, const Textos& tx)
        : jogo_(jogo)
        , temSenha_(d.temSenha)
        , usaCodigo_(d.usaCodigo())
    {
        setObjectName(QStringLiteral("cfg-exclusao"));
        auto* l = new QVBoxLayout(this);
        l->setSpacing(12);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("excluir_conta"))));
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("excluir_explica")), corpoEstilo(14, { .cor = paleta().apagado })));
        if (temSenha_) {
            senha_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("senha_atual"))), .senha = true });
            senha_->setObjectName(QStringLiteral("cfg-exclusao-senha"));
            senha_->linha()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase);
            l->addWidget(senha_);
        } else if (usaCodigo_) {
            QPointer<PainelExclusao> eu(this);
            enviar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("enviar_codigo")), .aoTocar = [eu] {
                                           if (eu)
                                               estadoApoio::soltar(enviarCodigo(eu));
                                       },
                .variante = VarianteBotao::secundario });
            enviar_->setObjectName(QStringLiteral("cfg-exclusao-enviar"));
            l->addWidget(enviar_);
            codigo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("codigo_email"))), .maxCaracteres = 6 });
            codigo_->setObjectName(QStringLiteral("cfg-exclusao-codigo"));
            codigo_->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
            // Shown by `enviarCodigo` once the request has succeeded. Until then its being hidden
            // also tells `excluirConta` to send no code.
            codigo_->hide();
            l->addWidget(codigo_);
        } else {
            frase_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("digite_excluir"))) });
            frase_->setObjectName(QStringLiteral("cfg-exclusao-frase"));
            l->addWidget(frase_);
        }
        QPointer<PainelExclusao> eu(this);
        auto* excluir = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("excluir_para_sempre")), .aoTocar = [eu] {
                                             if (eu)
                                                 estadoApoio::soltar(excluirConta(eu));
                                         },
            .variante = VarianteBotao::perigo,
            .largo = true });
        excluir->setObjectName(QStringLiteral("cfg-excluir-para-sempre"));
        l->addWidget(excluir);
    }
    // Empties the password field as the panel goes. This body runs before the base destructor
    // deletes the child widgets, so the field still exists; the pointer is null when another proof
    // was asked for.
    ~PainelExclusao() override
    {
        if (senha_)
            senha_->definirTexto(QString());
    }

private:
    // Static, with a guarded pointer as its parameter, because the panel can be closed while the
    // request runs. A member coroutine would resume with a dangling `this`.
    static QCoro::Task<> enviarCodigo(QPointer<PainelExclusao> eu)
    {
        // A second tap while the request runs sends nothing.
        if (!eu || eu->enviando_)
            co_return;
        eu->enviando_ = true;
        try {
            ServicoConfiguracoes s(eu->jogo_);
            auto e = s.enviarCodigoExclusao();
            co_await std::move(e);
            if (eu) {
                // The button gives way to the field, so one panel gets one successful request.
                // Both pointers are set here, since this coroutine is started by the button
                // created beside the field. On failure neither changes and the button can be
                // tapped again.
                eu->enviar_->hide();
                eu->codigo_->show();
            }
        } catch (...) {
            if (eu)
                mostrarErro(eu, std::current_exception());
        }
        // Reached after success and failure alike, so an error does not block the next attempt.
        if (eu)
            eu->enviando_ = false;
    }

    // Sends the deletion with whichever proof the panel asked for, and on success leaves through
    // the navigator. `excluindo_` keeps a second tap from sending a second request.
    static QCoro::Task<> excluirConta(QPointer<PainelExclusao> eu)
    {
        if (!eu || eu->excluindo_)
            co_return;
        eu->excluindo_ = true;
        // The fields are read before the await, while the panel is known to exist. A missing field
        // counts as empty text, and so does a hidden code field: in code mode, with no code
        // requested yet, all three texts are empty.
        const Json corpo = corpoExclusao(eu->temSenha_, eu->usaCodigo_, eu->senha_ ? eu->senha_->texto() : QString(),
            eu->codigo_ && eu->codigo_->isVisible() ? eu->codigo_->texto() : QString(), eu->frase_ ? eu->frase_->texto() : QString());
        try {
            ServicoConfiguracoes s(eu->jogo_);
            auto e = s.excluirConta(corpo);
            co_await std::move(e);
        } catch (...) {
            if (eu) {
                // Released on failure only, so the player can correct the proof and try again.
                // After a success the flag stays set and further taps are ignored.
                eu->excluindo_ = false;
                mostrarErro(eu, std::current_exception());
            }
            co_return;
        }
        if (!eu)
            co_return;
        // The predicate accepts no route, so the unwinding does not stop at the settings screen or
        // at any other route of the deleted account.
        if (Navegador* nav = Navegador::de(eu))
            nav->desempilharAte([](Rota*) { return false; });
    }

    // A reference, not a guarded pointer: the game has to outlive the panel.
    Jogo& jogo_;
    bool temSenha_;
    bool usaCodigo_;
    bool enviando_ = false;
    bool excluindo_ = false;
    // One of the three fields is created and the other two stay null. `enviar_` is set together
    // with `codigo_`.
    CampoTarvix* senha_ = nullptr;
    CampoTarvix* codigo_ = nullptr;
    CampoTarvix* frase_ = nullptr;
    BotaoTarvix* enviar_ = nullptr;
};

// Opens the deletion panel. The account data is parsed when the link is tapped, and the panel's
// factory captures it and the texts by value. Nothing is read from the screen after the await, so
// it needs no second check.
QCoro::Task<> excluir(QPointer<TelaConfiguracoes> t, Json mapa)
{
    if (!t)
        co_return;
    const DadosConta d = DadosConta::de(mapa);
    Jogo* jogo = &t->jogo();
    const Textos tx = Textos::de(t);
    auto p = abrirPainel(t, [jogo, d, tx] { return new PainelExclusao(*jogo, d, tx); }, { .largura = 520 });
    co_await std::move(p);
}

} // namespace

// Builds the rows from the account data in `mapa` and from two separately loaded blocks in the
// screen's state. A block that is absent is replaced by a default-constructed value, so the
// section can be built without it.
QWidget* conta(TelaConfiguracoes& t, const Textos& tx, const Json& mapa)
{
    QPointer<TelaConfiguracoes> eu(&t);
    const DadosConta d = DadosConta::de(mapa);
    const EstadoConfiguracoes& e = t.estado();
    const DadosJogos jogos = e.dadosJogos ? DadosJogos::de(*e.dadosJogos) : DadosJogos {};
    const DadosServidores servidores = e.dadosServidores ? DadosServidores::de(*e.dadosServidores) : DadosServidores {};
    const QStringList provedores = t.fluxoConta()->provedores();
    Jogo* jogo = &t.jogo();
    // Like the help section's wrapper, but it passes on the guarded pointer itself, so the
    // coroutine can test the screen again after each await.
    auto fazer = [eu](std::function<QCoro::Task<>(QPointer<TelaConfiguracoes>)> f) {
        return [eu, f] {
            if (eu)
                estadoApoio::soltar(f(eu));
        };
    };
    QList<QWidget*> linhas;
    // A guest sees the linking panel in place of the e-mail, documents, staff and password rows.
    // The redeem code, the sign-in methods and the deletion link below are shown to guests too.
    if (d.convidado) {
        auto* caixa = new QWidget;
        auto* col = new QVBoxLayout(caixa);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("convidado_explica")), corpoEstilo(14)));
        auto* botoes = new QWidget;
        auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, botoes);
        for (const QString& p : provedores) {
            auto* b = new BotaoTarvix({ .rotulo = rotuloProvedor(p), .aoTocar = fazer([p](auto eu) { return vincular(eu, p); }),
                .variante = VarianteBotao::secundario, .icone = iconeProvedor(p, 16) });
            b->setObjectName(QStringLiteral("cfg-convidado-") + p);
            fluxo->addWidget(b);
        }
        // E-mail is not among the providers handled by the loop, yet it goes through the same
        // `vincular`, with "email" as its type.
        auto* email = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("salvar_com_email")), .aoTocar = fazer([](auto eu) { return vincular(eu, QStringLiteral("email")); }) });
        email->setObjectName(QStringLiteral("cfg-convidado-email"));
        fluxo->addWidget(email);
        col->addWidget(botoes);
        auto* painel = new PainelTarvix(caixa, QMarginsF(12, 12, 12, 12), EstiloPainel { .borda = paleta().ouro });
        painel->setObjectName(QStringLiteral("cfg-convidado"));
        linhas << painel;
    } else {
        linhas << new LinhaConfig({ .titulo = d.emailMascarado.value_or(tx.t(QStringLiteral("sem_email"))), .icone = Gx::correio,
            .sub = tx.t(QStringLiteral("email_da_conta")), .chave = QStringLiteral("cfg-email") });
        if (jogos.documentos)
            linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("documentos_conta")), .aoTocar = fazer([jogo](auto eu) {
                return abrirAceiteDocumentos(eu, &jogo->documentosLegais()); }),
                .icone = Gx::escudo, .chave = QStringLiteral("cfg-documentos") });
        if (jogos.core)
            linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("vinculo_equipe_core")), .aoTocar = fazer([](auto eu) { return vincularCore(eu); }),
                .icone = Gx::admin, .chave = QStringLiteral("cfg-equipe") });
        // Needs an address that is present and unconfirmed: an account without e-mail has nothing
        // to confirm and gets no row.
        if (d.emailMascarado && !d.emailVerificado)
            linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("email_nao_confirmado")), .aoTocar = fazer([jogo](QPointer<TelaConfiguracoes> eu) -> QCoro::Task<> {
                auto c = Nav::confirmarEmail(eu, *jogo);
                co_await std::move(c);
                // The reload makes the row go away once the address is confirmed. From here on the
                // code uses its parameter `eu`, which lives in the coroutine's frame; captures
                // live in the row's handler, which may have been destroyed by now.
                if (eu) {
                    auto r = TelaConfiguracoes::carregar(eu);
                    co_await std::move(r);
                }
            }),
                .icone = Gx::escudo, .chave = QStringLiteral("cfg-confirmar-email") });
        if (d.temSenha)
            linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("trocar_senha")), .aoTocar = [eu, jogo] {
                if (eu)
                    estadoApoio::soltar(Nav::trocarSenha(eu, *jogo, Textos::de(eu).t(QStringLiteral("trocar_senha"))));
            },
                .icone = Gx::cadeado, .sub = tx.t(QStringLiteral("trocar_senha_explica")), .chave = QStringLiteral("cfg-trocar-senha") });
    }
    linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("codigo_resgatar")), .aoTocar = fazer([jogo](auto eu) { return Nav::resgatarCodigo(eu, *jogo); }),
        .icone = Gx::presente, .chave = QStringLiteral("cfg-resgatar") });

    linhas << new TituloSecao(tx.t(QStringLiteral("formas_de_entrar")));
    for (const QString& p : provedores) {
        // Decides three things together: which action the link starts, its colour and weight, and
        // whether the row has the "linked" subtitle. The row itself has no action, so the link
        // alone starts the change.
        const bool vinculado = d.logins.contains(p);
        auto* link = vinculado
            ? new LinkTarvix({ .texto = tx.t(QStringLiteral("desvincular")), .aoTocar = fazer([p](auto eu) { return desvincular(eu, p); }), .cor = paleta().apagado })
            : new LinkTarvix({ .texto = tx.t(QStringLiteral("vincular")), .aoTocar = fazer([p](auto eu) { return vincular(eu, p); }), .cor = paleta().ciano, .peso = 800 });
        link->setObjectName(QStringLiteral("cfg-link-") + p);
        linhas << new LinhaConfig({ .titulo = rotuloProvedor(p), .direita = link, .icone = iconeProvedor(p, 22),
            .sub = vinculado ? std::optional(tx.t(QStringLiteral("vinculado"))) : std::nullopt, .chave = QStringLiteral("cfg-provedor-") + p });
    }
    if (servidores.visivel()) {
        linhas << new TituloSecao(tx.t(QStringLiteral("servidor")));
        // Names the rows by position: the first server is "cfg-servidor-0", the second
        // "cfg-servidor-1". The name follows the order of the list, not the server.
        int i = 0;
        for (const ServidorJogo& s : servidores.servidores)
            linhas << new LinhaConfig({ .titulo = s.nome, .direita = s.meu ? new IconeTarvix(Gx::check, 20, QColor(0x4A, 0xDE, 0x80)) : nullptr,
                .icone = Gx::servidor, .sub = s.meu ? tx.t(QStringLiteral("seu_servidor")) : s.status, .chave = QStringLiteral("cfg-servidor-%1").arg(i++) });
    }
    // `mapa` is the caller's reference and may be gone by the time of the tap, so the handler
    // keeps its own copy.
    const Json copia = mapa;
    auto* excluirLink = new LinkTarvix({ .texto = tx.t(QStringLiteral("excluir_conta")), .aoTocar = fazer([copia](auto eu) { return excluir(eu, copia); }),
        .cor = paleta().erro, .peso = 800 });
    excluirLink->setObjectName(QStringLiteral("cfg-excluir-conta"));
    // The wrapper's stretch keeps the link at its own width on the left; added directly, it would
    // be given the width of the column.
    auto* linhaExcluir = new QWidget;
    auto* le = new QHBoxLayout(linhaExcluir);
    le->setContentsMargins(0, 8, 0, 0);
    le->addWidget(excluirLink);
    le->addStretch();
    linhas << linhaExcluir;
    return lista(linhas, QStringLiteral("cfg-conta"));
}

// Signs out after a confirmation, which guests are not asked for. It shares `ocupado` with
// `vincular` and holds it while the question is open, so a second tap does not open a second one.
QCoro::Task<> sair(QPointer<TelaConfiguracoes> t)
{
    if (!t || t->estado().ocupado)
        co_return;
    t->estado().ocupado = true;
    Jogo* jogo = &t->jogo();
    bool seguir = true;
    if (!jogo->perfil().convidado) {
        const Textos tx = Textos::de(t);
        auto pergunta = confirmar(t, tx.t(QStringLiteral("sair_texto")), tx.t(QStringLiteral("sair")), { .sim = tx.t(QStringLiteral("sair")) });
        seguir = co_await std::move(pergunta);
        // The screen can close while the question is open. Folding that into `seguir` keeps the
        // block below from using a null `t`.
        seguir = seguir && t;
    }
    if (seguir) {
        try {
            auto fluxo = t->fluxoConta();
            auto s = fluxo->sair(t, [jogo] { return jogo->sair(); });
            co_await std::move(s);
        } catch (...) {
            // Does not return: the flag still has to be cleared, and the check at the end decides
            // where to go.
            registrar(QStringLiteral("sign-out"), std::current_exception());
            if (t)
                mostrarErro(t, std::current_exception());
        }
    }
    if (!t)
        co_return;
    t->estado().ocupado = false;
    // The destination depends on whether the game is still logged in, not on how the flow ended.
    // An answer of no or a failure that left the session in place reloads the section; a sign-out
    // that took effect before an error still returns to the start.
    if (!jogo->logado())
        t->voltarAoInicio();
    else
        estadoApoio::soltar(TelaConfiguracoes::carregar(t));
}

} // namespace secoesConfig
