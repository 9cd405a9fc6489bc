/*
 * Draws the sign-in screen and carries out the ways into the game: guest play, social providers,
 * e-mail sign-in, account creation and password recovery. Sign-in actions pass through fazer(),
 * which admits one at a time, holds the buttons while it runs and hands a failure to tratarErro(),
 * where some refusals open a further step such as the server queue. Forms are panels that are
 * awaited; their fields are read after closing, through guarded pointers. Since the screen or the
 * session can change during any await, the code checks its guarded pointer, and in places the
 * generation number, before going on.
 */
#include "src/telas/entrada/tela_entrada.h"

#include "plataforma/canais.h"
#include "plataforma/navegador.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/tarefa_solta.h"
#include "src/conta_jogo/login_social.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/estado/documentos_legais.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/telas/entrada/abertura.h"
#include "src/telas/entrada/fila_servidor.h"
#include "src/telas/entrada/jogo_limpo.h"
#include "src/widgets/documentos.h"
#include "src/widgets/logo_tarvix.h"
#include "src/widgets/seletor_idioma.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>

namespace {

QString t(const QWidget* w, const char* chave) { return Textos::de(w).t(QString::fromLatin1(chave)); }

QVariantMap argumentosUrl(const QString& url)
{
    QVariantMap m;
    m.insert(QStringLiteral("url"), url);
    return m;
}

// Opens a page of the game host (the API's origin) in the browser.
void abrirPaginaDoJogo(const DocumentosLegais& docs, const QString& caminho)
{
    CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), argumentosUrl(docs.paginaDoJogo(caminho)));
}

// The layout gives the children to the new widget as their parent, so they are deleted along with
// the column.
QWidget* coluna(std::initializer_list<QWidget*> filhos, int espaco = 10)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(espaco);
    for (QWidget* f : filhos)
        v->addWidget(f);
    return w;
}

} // namespace

TelaEntrada::TelaEntrada(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("TelaEntrada"));
    auto* pilha = new QStackedLayout(this);
    pilha->setStackingMode(QStackedLayout::StackAll);

    auto* frente = new QWidget;
    auto* linha = new QHBoxLayout(frente);
    linha->setContentsMargins(24, 16, 24, 16);
    auto* esquerda = new QWidget;
    auto* ve = new QVBoxLayout(esquerda);
    ve->addWidget(new SeletorIdioma(jogo), 0, Qt::AlignLeft | Qt::AlignTop);
    ve->addStretch(1);
    ve->addWidget(new LogoTarvix(150));
    auto* sub = new RotuloTarvix(t(this, "subtitulo"), corpoEstilo(15, { .peso = 700 }));
    ve->addWidget(sub, 0, Qt::AlignHCenter);
    ve->addStretch(1);
    linha->addWidget(esquerda, 1);

    auto* lista = new QWidget;
    controles_ = new QVBoxLayout(lista);
    controles_->setSpacing(10);
    auto* painel = new PainelTarvix(lista, QMarginsF(20, 18, 20, 18), EstiloPainel { .chanfro = 12, .opacidade = 0.9 });
    painel->setObjectName(QStringLiteral("entrada-painel"));
    painel->setFixedWidth(400);
    auto* direita = new QVBoxLayout;
    direita->addStretch();
    direita->addWidget(painel);
    direita->addStretch();
    linha->addLayout(direita);

    // The key art is optional: without it the lobby's background is used.
    const QString arte = Arte::existe(QStringLiteral("assets/art/telas/key_art.webp")) ? QStringLiteral("assets/art/telas/key_art.webp") : Arte::fundoLobby();
    auto* fundo = new FundoArena({ .imagem = arte, .escurecer = 0.35, .animar = true, .particulas = 26 });
    pilha->addWidget(frente);
    pilha->addWidget(fundo);
    // The backdrop was added after the front layer and both remain visible, so the front is raised
    // to stay above it and receive the clicks.
    frente->raise();
    // Comes last because it fills the column created above.
    montarControles();
}

void TelaEntrada::montarControles()
{
    const Textos tx = Textos::de(this);
    const auto rotulo = [&](const char* chave, double tamanho, QColor cor = paleta().apagado) {
        return new RotuloTarvix(tx.t(QString::fromLatin1(chave)), corpoEstilo(tamanho, { .cor = cor }), { .alinhamento = Qt::AlignHCenter | Qt::AlignVCenter });
    };
    // Looked at once, while the controls are built; a session lost later does not add the notice
    // to a screen already standing.
    if (jogo_.sessaoPerdida()) {
        auto* aviso = new RotuloTarvix(tx.t(QStringLiteral("sessao_outro_aparelho")), corpoEstilo(13));
        auto* p = new PainelTarvix(aviso, QMarginsF(12, 8, 12, 8), EstiloPainel { .cor = coresLobby().fundoAvisoRosa, .borda = paleta().rosa, .chanfro = 8, .opacidade = 1 });
        p->setObjectName(QStringLiteral("entrada-sessao-perdida"));
        controles_->addWidget(p);
    }
    QPointer<TelaEntrada> eu(this);
    jogar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jogar_agora")), .aoTocar = [this] { jogarAgora(); }, .variante = VarianteBotao::ouro, .grande = true, .largo = true });
    jogar_->setObjectName(QStringLiteral("entrada-jogar-agora"));
    // The play button holds the keyboard focus: Return plays.
    jogar_->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the screen itself is passed on to the play button.
    setFocusProxy(jogar_);
    controles_->addWidget(jogar_);
    auto* explica = rotulo("jogar_agora_explica", 11.5);
    controles_->addWidget(explica);
    controles_->addWidget(rotulo("ou_entre_com", 12));

    auto* sociais = new QHBoxLayout;
    sociais->setSpacing(0);
    for (const QString& p : LoginSocial::provedores()) {
        if (p == QLatin1String("apple"))
            continue;
        // The label has two outcomes: "google" gives Google, and another id left after the skip
        // above gives Facebook.
        const QString nome = p == QLatin1String("google") ? QStringLiteral("Google") : QStringLiteral("Facebook");
        auto* b = new BotaoProvedor({ .provedor = p,
            .rotulo = nome,
            .rotuloSemantico = tx.t(QStringLiteral("continuar_com"), { { QStringLiteral("p"), nome } }),
            .aoTocar = [this, p] { fazer([this, p]() -> QCoro::Task<> { co_await social(p); }); } });
        b->setObjectName(QStringLiteral("entrada-social-") + p);
        // The row's own spacing is zero, so the gap is put before each button except Google's; the
        // equal stretch then shares the width among them.
        if (p != QLatin1String("google"))
            sociais->addSpacing(8);
        sociais->addWidget(b, 1);
        // Buttons in this list are disabled while an action runs. The play button is not among
        // them, as it shows a loading state instead, and the links further down stay usable.
        botoesAcao_.append(b);
    }
    controles_->addLayout(sociais);

    auto* entrar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("entrar")), .aoTocar = [this] { formEntrar(); }, .variante = VarianteBotao::primario });
    entrar->setObjectName(QStringLiteral("entrada-entrar"));
    controles_->addWidget(entrar, 0, Qt::AlignHCenter);
    botoesAcao_.append(entrar);

    auto* outras = new LinkTarvix({ .texto = tx.t(QStringLiteral("outras_opcoes")), .aoTocar = [this] {
                                       outrasOpcoes_ = !outrasOpcoes_;
                                       // The link exists before the button it toggles, hence the
                                       // test.
                                       if (criar_)
                                           criar_->setVisible(outrasOpcoes_);
                                   } });
    outras->setObjectName(QStringLiteral("entrada-outras-opcoes"));
    controles_->addWidget(outras, 0, Qt::AlignHCenter);
    criar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("criar_conta")), .aoTocar = [this] { formCadastro(); }, .variante = VarianteBotao::secundario });
    criar_->setObjectName(QStringLiteral("entrada-criar-conta"));
    // Account creation stays folded away until the link above reveals it.
    criar_->setVisible(false);
    controles_->addWidget(criar_, 0, Qt::AlignHCenter);
    botoesAcao_.append(criar_.data());

    auto* links = new QHBoxLayout;
    links->setSpacing(16);
    links->addStretch();
    auto* como = new LinkTarvix({ .texto = tx.t(QStringLiteral("como_jogar")), .aoTocar = [this] { Nav::tutorial(this, jogo_); } });
    auto* treino = new LinkTarvix({ .texto = tx.t(QStringLiteral("modo200_aba_treino")), .aoTocar = [this] { Nav::treino(this, jogo_); } });
    links->addWidget(como);
    links->addWidget(treino);
    links->addStretch();
    controles_->addLayout(links);

    auto* legal = new QHBoxLayout;
    legal->addStretch();
    // The links capture the game's document store and not the screen, so the store has to outlive
    // them.
    DocumentosLegais* docs = &jogo_.documentosLegais();
    legal->addWidget(new LinkTarvix({ .texto = tx.t(QStringLiteral("termos")), .aoTocar = [docs] { abrirPaginaDoJogo(*docs, QStringLiteral("/tarvix/termos")); }, .cor = paleta().apagado, .tamanho = 12 }));
    legal->addWidget(new RotuloTarvix(QStringLiteral("·"), corpoEstilo(12, { .cor = paleta().apagado })));
    legal->addWidget(new LinkTarvix({ .texto = tx.t(QStringLiteral("privacidade")), .aoTocar = [docs] { abrirPaginaDoJogo(*docs, QStringLiteral("/tarvix/privacidade")); }, .cor = paleta().apagado, .tamanho = 12 }));
    legal->addStretch();
    controles_->addLayout(legal);
}

void TelaEntrada::jogarAgora()
{
    fazer([this]() -> QCoro::Task<> { co_await jogo_.entrarConvidado(); });
}

// A key press climbs to the parent when the focused child leaves it unaccepted; this handler
// catches Return on that path and accepts it, so that it climbs no further.
void TelaEntrada::keyPressEvent(QKeyEvent* e)
{
    // Return acts on the play button while it holds the focus.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && jogar_ && jogar_->hasFocus()) {
        e->accept();
        jogarAgora();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The focus returns to the play button at each showing, whereas the notice is scheduled at the
// first one alone.
void TelaEntrada::showEvent(QShowEvent*)
{
    if (jogar_)
        jogar_->setFocus(Qt::OtherFocusReason);
    if (avisoIniciado_)
        return;
    // Set before the timer is started, so a hide and show in quick succession cannot schedule the
    // notice twice.
    avisoIniciado_ = true;
    // The fair-play notice (once per version) after the first frame, not awaited.
    QPointer<TelaEntrada> eu(this);
    QTimer::singleShot(0, this, [eu] {
        if (eu && eu->isVisible())
            estadoApoio::soltar(avisoJogoLimpoSePreciso(eu, eu->jogo_));
    });
}

// Applies ocupado_ to the controls; fazer() calls it after each change of the flag.
void TelaEntrada::atualizarOcupado()
{
    if (jogar_)
        jogar_->definirCarregando(ocupado_);
    for (const auto& b : botoesAcao_)
        if (b)
            b->setEnabled(!ocupado_);
}

// Runs one action under the busy flag; a call made while another runs ends at once and is not
// queued. The action is taken by value because a lambda coroutine reads its captures from the
// lambda object: this copy keeps them alive until the action ends, and serves again if
// tratarErro() must repeat it.
QCoro::Task<> TelaEntrada::fazer(Acao acao)
{
    if (ocupado_)
        co_return;
    QPointer<TelaEntrada> eu(this);
    ocupado_ = true;
    atualizarOcupado();
    // C++ forbids co_await inside a catch handler, so the exception is carried out of it and dealt
    // with below.
    std::exception_ptr erro;
    try {
        co_await acao();
    } catch (...) {
        erro = std::current_exception();
    }
    // The screen is still marked busy here. The buttons therefore stay held while the player waits
    // in the queue or proves ownership, and are released when that step ends.
    if (erro) {
        if (!eu)
            co_return;
        // A failure of the handling itself stops here; if it escaped, the release below would be
        // skipped and the buttons would remain disabled.
        try {
            auto tratar = tratarErro(erro, acao);
            co_await std::move(tratar);
        } catch (...) {
        }
    }
    if (!eu)
        co_return;
    ocupado_ = false;
    atualizarOcupado();
}

// Chooses the answer to a failed action. The tests go from specific refusals to the general
// message, and a refusal that lacks the data for its step falls through to that message.
QCoro::Task<> TelaEntrada::tratarErro(std::exception_ptr erro, Acao acao)
{
    // Sorts out server errors by rethrowing; other kinds leave this empty and are shown as they
    // are.
    std::optional<ApiErro> api;
    try {
        std::rethrow_exception(erro);
    } catch (const ApiErro& e) {
        api = e;
    } catch (...) {
    }
    if (!api) {
        mostrarErro(this, erro);
        co_return;
    }
    const Json corpo = api->corpo;
    const RecusaEntrada recusa = RecusaEntrada::ler(corpo);
    // Waiting for the other device needs the exchange data; "session_busy" without it goes on to
    // the tests below.
    if (api->codigo == QLatin1String("session_busy") && recusa.troca) {
        auto espera = esperarOutroAparelho(this, &jogo_, *recusa.troca);
        co_await std::move(espera);
        co_return;
    }
    if (api->codigo == QLatin1String("vincular_com_prova")) {
        auto prova = abrirProvarDono(this, &jogo_, corpo);
        co_await std::move(prova);
        co_return;
    }
    // This status ends quietly: the screen adds no message of its own.
    if (api->status == 423)
        co_return;
    if (api->codigo == QLatin1String("servidor_cheio")) {
        if (auto fila = recusa.fila) {
            // The queue receives the action itself, so a freed place leads to the same attempt
            // with the same captured values.
            auto naFila = abrirFilaServidor(this, jogo_, std::move(*fila), acao);
            co_await std::move(naFila);
            co_return;
        }
    }
    mostrarErro(this, erro);
}

// Gets a credential from the provider, then posts it. The two parts are kept apart so that a full
// server repeats the posting alone.
QCoro::Task<> TelaEntrada::social(QString provedor)
{
    QPointer<TelaEntrada> eu(this);
    // Remembered before the provider step, which can take long. If the number has changed when the
    // credential arrives, it belongs to an earlier state and is dropped without a message, as is a
    // cancelled attempt.
    const qint64 g = jogo_.geracao();
    const QString finalidade = QStringLiteral("login");
    const auto credencial = co_await LoginSocial::obter(provedor, finalidade);
    if (!credencial || !eu || jogo_.geracao() != g)
        co_return;
    // The credential is posted once here; a retry from the server queue posts the same one again
    // instead of sending the player through the provider a second time.
    const Json corpo = *credencial;
    Jogo* jogo = &jogo_;
    // Captures the game, the credential and a guarded pointer, but not `this`, because the queue
    // may call it again later.
    const std::function<QCoro::Task<>()> postar = [jogo, corpo, g, eu]() -> QCoro::Task<> {
        std::optional<RespostaEntrada> resposta;
        std::optional<ApiErro> erro;
        try {
            resposta = co_await jogo->enviarCredencialSocial(corpo);
        } catch (const ApiErro& e) {
            // Kept for after the handler, since the acceptance step has to be awaited.
            erro = e;
        }
        if (erro) {
            if (!eu)
                co_return;
            // A 428 asks for the current documents first; anything else is raised again.
            const std::optional<Json> aceito = co_await concluirAceiteSocial(eu, &jogo->documentosLegais(), *erro, g);
            // Without an acceptance the response stays empty, and the attempt ends below with
            // neither a session nor an error.
            if (aceito)
                resposta = RespostaEntrada::ler(*aceito);
        }
        // Checked again because posting and accepting both took time: a closed screen or a changed
        // generation must not have a session opened for it.
        if (resposta && eu && jogo->geracao() == g)
            co_await jogo->concluirEntradaSocial(*resposta);
    };
    std::exception_ptr erro;
    std::optional<FilaInfo> fila;
    try {
        co_await postar();
    } catch (const ApiErro& e) {
        erro = std::current_exception();
        // The full server is dealt with here and not left to tratarErro(), whose queue would
        // repeat the whole of social(), provider step included.
        if (e.codigo == QLatin1String("servidor_cheio"))
            fila = RecusaEntrada::ler(e.corpo).fila;
    } catch (...) {
        erro = std::current_exception();
    }
    if (!erro)
        co_return;
    if (eu && fila) {
        auto naFila = abrirFilaServidor(this, jogo_, std::move(*fila), postar);
        co_await std::move(naFila);
        co_return;
    }
    // What is left goes up to fazer(), which passes it to tratarErro() if the screen still exists.
    std::rethrow_exception(erro);
}

// The panel closes with a word naming the button pressed, and the work happens afterwards on this
// screen. Dismissing it gives neither word, so nothing follows.
QCoro::Task<> TelaEntrada::formEntrar()
{
    QPointer<TelaEntrada> eu(this);
    QPointer<CampoTarvix> email;
    QPointer<CampoSenhaTarvix> senha;
    const Textos tx = Textos::de(this);
    const OpcoesPainel opcoesPainel { .fechavel = true, .largura = 480 };
    // Captures by reference: the guarded pointers it fills sit in this coroutine's frame and are
    // read once the panel has closed.
    const std::function<QWidget*()> construtor = [&]() -> QWidget* {
        auto* cab = new CabecalhoPainel(tx.t(QStringLiteral("entrar")));
        email = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("email"))) });
        email->setObjectName(QStringLiteral("entrar-email"));
        senha = new CampoSenhaTarvix(tx.t(QStringLiteral("senha")), { QStringLiteral("password") });
        senha->setObjectName(QStringLiteral("entrar-senha"));
        auto* linha = new QWidget;
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        auto* esqueci = new LinkTarvix({ .texto = tx.t(QStringLiteral("esqueci_senha")), .aoTocar = [linha] { fecharRota(linha, QStringLiteral("esqueci")); } });
        auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("entrar")), .aoTocar = [linha] { fecharRota(linha, QStringLiteral("entrar")); } });
        ok->setObjectName(QStringLiteral("entrar-confirmar"));
        h->addWidget(esqueci);
        h->addStretch();
        h->addWidget(ok);
        return coluna({ cab, email, senha, linha });
    };
    auto painel = abrirPainel(this, construtor, opcoesPainel);
    const QVariant r = co_await std::move(painel);
    if (!eu)
        co_return;
    // A field already destroyed reads as empty. The address is trimmed, while the password is
    // taken as typed, blanks included.
    const QString e = email ? email->texto().trimmed() : QString();
    const QString s = senha ? senha->texto() : QString();
    if (r.toString() == QLatin1String("entrar")) {
        // Holds copies of both values, so the attempt can be repeated from the queue after the
        // form has gone.
        Acao entrar = [this, e, s]() -> QCoro::Task<> {
            auto t = jogo_.entrar(e, s);
            co_await std::move(t);
        };
        auto feito = fazer(std::move(entrar));
        co_await std::move(feito);
    } else if (r.toString() == QLatin1String("esqueci")) {
        // The address typed so far is carried into the recovery form.
        auto recuperar = abrirRecuperarSenha(this, &jogo_, e);
        co_await std::move(recuperar);
    }
}

// Fetches what a new account must accept. No value means that the server has nothing to accept and
// the form may open without versions; other failures are passed on to the caller.
QCoro::Task<std::optional<DocumentosAceite>> documentosDoCadastro(DocumentosLegais* docs)
{
    std::optional<DocumentosAceite> d;
    try {
        d = co_await docs->doCadastro();
    } catch (const ApiErro& e) {
        // A server without documents to accept.
        if (e.status == 404)
            co_return std::nullopt;
        throw;
    }
    // Documents whose links are missing are turned into an error, which keeps the form from asking
    // for acceptance of texts the player cannot open.
    if (d && !temLinksDosDocumentos(*d, docs->base()))
        throw ApiErro(QStringLiteral("legal_indisponivel"), 503);
    co_return d;
}

// Loads the documents first, shows the form, then hands the typed values to the caller's action,
// which does the actual sign-up. The function itself creates no account.
QCoro::Task<> abrirCadastro(QWidget* contexto, Jogo* jogo, AcaoCadastro acao, std::optional<QString> titulo)
{
    QPointer<QWidget> ctx(contexto);
    const auto mostrado = [&ctx] { return ctx && ctx->isVisible(); };
    DocumentosLegais* docs = &jogo->documentosLegais();
    // Compared after each of the two waits; a change in between abandons the form without a
    // message.
    const qint64 g = docs->geracao();
    std::optional<DocumentosAceite> documentos;
    std::exception_ptr falha;
    try {
        documentos = co_await documentosDoCadastro(docs);
    } catch (const ApiErro&) {
        falha = std::current_exception();
    }
    if (falha) {
        if (mostrado())
            mostrarErro(ctx, falha);
        co_return;
    }
    if (!mostrado() || docs->geracao() != g)
        co_return;
    // A guest keeps the name already in use as the starting value; other players begin with an
    // empty field.
    const QString nomeInicial = jogo->perfil().convidado ? jogo->perfil().nome : QString();
    QPointer<CampoTarvix> nome, email;
    QPointer<CampoSenhaTarvix> senha;
    const Textos tx = Textos::de(contexto);
    const QString cabecalho = titulo.value_or(tx.t(QStringLiteral("criar_conta")));
    const OpcoesPainel opcoesPainel { .fechavel = true, .largura = 500 };
    const std::function<QWidget*()> construtor = [&]() -> QWidget* {
        auto* cab = new CabecalhoPainel(cabecalho);
        nome = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("nome_jogador"))), .texto = nomeInicial, .maxCaracteres = 20 });
        nome->setObjectName(QStringLiteral("cadastro-nome"));
        email = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("email"))) });
        email->setObjectName(QStringLiteral("cadastro-email"));
        if (QLineEdit* l = email->linha())
            l->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        senha = new CampoSenhaTarvix(tx.t(QStringLiteral("senha_8")), { QStringLiteral("newPassword") });
        senha->setObjectName(QStringLiteral("cadastro-senha"));
        auto* links = new QWidget;
        auto* hl = new QHBoxLayout(links);
        hl->setContentsMargins(0, 0, 0, 0);
        // Adds the version when documents were loaded: a version "7" makes the link end in " · 7".
        const auto link = [&](const char* chave, std::function<void()> abrir, const std::optional<QString>& versao) {
            QString texto = tx.t(QString::fromLatin1(chave));
            if (documentos)
                texto += QStringLiteral(" · ") + versao.value_or(QString());
            hl->addWidget(new LinkTarvix({ .texto = texto, .aoTocar = std::move(abrir), .cor = paleta().apagado, .tamanho = 12 }));
        };
        if (documentos) {
            // Copied into the link callbacks, which run long after this builder has returned.
            const QString termos = documentos->termosUrl.value_or(QString()), privacidade = documentos->privacidadeUrl.value_or(QString());
            link(
                "termos", [termos] { CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), argumentosUrl(termos)); }, documentos->versaoTermos);
            link(
                "privacidade", [privacidade] { CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), argumentosUrl(privacidade)); }, documentos->versaoPrivacidade);
        } else {
            link(
                "termos", [docs] { abrirPaginaDoJogo(*docs, QStringLiteral("/tarvix/termos")); }, std::nullopt);
            link(
                "privacidade", [docs] { abrirPaginaDoJogo(*docs, QStringLiteral("/tarvix/privacidade")); }, std::nullopt);
        }
        hl->addStretch();
        auto* explica = new RotuloTarvix(tx.t(QStringLiteral("cadastro_codigo_explica")), corpoEstilo(12, { .cor = paleta().apagado }));
        auto* ok = new BotaoTarvix({ .rotulo = cabecalho, .aoTocar = [explica] { fecharRota(explica, true); } });
        ok->setObjectName(QStringLiteral("cadastro-confirmar"));
        // Matches the unticked box; the button becomes usable through the box's callback.
        ok->setEnabled(false);
        QPointer<BotaoTarvix> okp(ok);
        // The callback must exist before the box that it refers to. It therefore shares a holder
        // that is filled right after the box is made, and the guarded pointer inside does not keep
        // the box alive.
        auto marcador = std::make_shared<QPointer<MarcadorTarvix>>();
        auto* aceito = new MarcadorTarvix(
            false,
            [okp, marcador](bool v) {
                if (*marcador)
                    (*marcador)->definirValor(v);
                if (okp)
                    okp->setEnabled(v);
            },
            new RotuloTarvix(tx.t(QStringLiteral("aceito_termos")), corpoEstilo(13)));
        *marcador = aceito;
        aceito->setObjectName(QStringLiteral("cadastro-aceito"));
        auto* linhaOk = new QWidget;
        auto* ho = new QHBoxLayout(linhaOk);
        ho->setContentsMargins(0, 0, 0, 0);
        ho->addStretch();
        ho->addWidget(ok);
        return coluna({ cab, nome, email, senha, links, aceito, explica, linhaOk });
    };
    auto painel = abrirPainel(contexto, construtor, opcoesPainel);
    const QVariant r = co_await std::move(painel);
    // A dismissed panel yields an empty value, which reads as false. The fields are required too:
    // if one has gone, nothing is sent.
    if (!r.toBool() || !nome || !email || !senha || !ctx || docs->geracao() != g)
        co_return;
    const QString n = nome->texto().trimmed(), e = email->texto().trimmed(), s = senha->texto();
    // No versions are passed on when the server had no documents, which differs from passing an
    // empty set.
    const std::optional<Json> aceitos = documentos ? std::optional<Json>(documentos->versoesAceitas()) : std::nullopt;
    auto feito = acao(e, s, n, aceitos);
    co_await std::move(feito);
}

// Supplies the sign-up action for the shared form and runs it through fazer(), so it gets the same
// busy state and error handling as the other ways in.
QCoro::Task<> TelaEntrada::formCadastro()
{
    QPointer<TelaEntrada> eu(this);
    // Every task is named before it is awaited: temporaries inside a co_await are unsafe on g++ 12.
    const AcaoCadastro criar = [eu](QString e, QString s, QString n, std::optional<Json> aceitos) -> QCoro::Task<> {
        if (!eu)
            co_return;
        // The inner action takes the game and copies of the values instead of the screen, so it
        // can be repeated from the queue.
        Jogo* jogo = &eu->jogo_;
        Acao cadastrar = [jogo, e, s, n, aceitos]() -> QCoro::Task<> {
            auto t = jogo->cadastrar(e, s, n, aceitos);
            co_await std::move(t);
        };
        auto feito = eu->fazer(std::move(cadastrar));
        co_await std::move(feito);
    };
    auto cadastro = abrirCadastro(this, &jogo_, criar);
    co_await std::move(cadastro);
}

// Holds both recovery steps in a single panel: the address with its send button, then the code and
// new password, hidden until the server has taken the first request. It uses no busy flag of the
// sign-in screen.
QCoro::Task<> abrirRecuperarSenha(QWidget* contexto, Jogo* jogo, QString emailInicial, std::optional<QString> titulo)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx = Textos::de(contexto);
    QPointer<CampoTarvix> email, codigo;
    QPointer<CampoSenhaTarvix> senha;
    QPointer<QWidget> passoCodigo;
    QPointer<BotaoTarvix> enviar;
    const OpcoesPainel opcoesPainel { .fechavel = true, .largura = 480 };
    const std::function<QWidget*()> construtor = [&]() -> QWidget* {
        auto* cab = new CabecalhoPainel(titulo.value_or(tx.t(QStringLiteral("esqueci_senha"))));
        email = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("email"))), .texto = emailInicial });
        email->setObjectName(QStringLiteral("recuperar-email"));
        codigo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("codigo_email"))), .maxCaracteres = 6 });
        senha = new CampoSenhaTarvix(tx.t(QStringLiteral("senha_nova")));
        auto* trocar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("trocar_senha")) });
        trocar->setObjectName(QStringLiteral("recuperar-trocar"));
        passoCodigo = coluna({ new RotuloTarvix(tx.t(QStringLiteral("codigo_enviado")), corpoEstilo(13, { .cor = paleta().apagado })), codigo, senha, trocar });
        passoCodigo->hide();
        enviar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("enviar_codigo")) });
        enviar->setObjectName(QStringLiteral("recuperar-enviar"));
        auto* painel = coluna({ cab, email, enviar, passoCodigo });
        QPointer<QWidget> p(painel);
        // Copies the guarded pointers, because the builder sees them by reference while this
        // callback lives on in the button.
        enviar->definirAoTocar([jogo, p, email = email, enviar = enviar, passo = passoCodigo]() {
            // The coroutine gets its data as parameters, which are copied into its frame. Captures
            // would be read from a lambda object that is gone once the call returns.
            soltarTarefa([](Jogo* jogo, QPointer<QWidget> p, QPointer<CampoTarvix> email, QPointer<BotaoTarvix> enviar, QPointer<QWidget> passo) -> QCoro::Task<> {
                try {
                    const QString endereco = email ? email->texto().trimmed() : QString();
                    co_await jogo->pedirCodigoSenha(endereco);
                    // The step changes after a successful request alone; on failure the send
                    // button stays and the player can try again.
                    if (p && enviar && passo) {
                        enviar->hide();
                        passo->show();
                    }
                } catch (...) {
                    if (p)
                        mostrarErro(p, std::current_exception());
                }
            }(jogo, p, email, enviar, passo));
        });
        trocar->definirAoTocar([jogo, p, email = email, codigo = codigo, senha = senha]() {
            soltarTarefa([](Jogo* jogo, QPointer<QWidget> p, QPointer<CampoTarvix> email, QPointer<CampoTarvix> codigo, QPointer<CampoSenhaTarvix> senha) -> QCoro::Task<> {
                // Stops before any request if the panel went away together with its fields.
                if (!email || !codigo || !senha)
                    co_return;
                try {
                    // The address and code lose surrounding blanks; the new password is sent
                    // exactly as typed.
                    const QString e = email->texto().trimmed(), c = codigo->texto().trimmed(), nova = senha->texto();
                    auto t = jogo->redefinirSenha(e, c, nova);
                    co_await std::move(t);
                    // Success closes the panel, whereas a failure is shown over it and leaves the
                    // typed values in place.
                    if (p)
                        fecharRota(p, true);
                } catch (...) {
                    if (p)
                        mostrarErro(p, std::current_exception());
                }
            }(jogo, p, email, codigo, senha));
        });
        return painel;
    };
    auto aberto = abrirPainel(contexto, construtor, opcoesPainel);
    co_await std::move(aberto);
}

#include "moc_tela_entrada.cpp"
