#pragma once
// The central state: the signed-in player's account snapshot and everything the screens ask of
// it, the local settings, the session and its periodic tasks (pulse, balance and event
// refresh), account blocks, and live events turned into banners. It announces every change of
// a shown field to its listeners, and nothing else.
#include "plataforma/fluxo.h"
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "plataforma/relogio.h"
#include "sim/src/balanceamento.h"
#include "src/estado/avaliacao_loja.h"
#include "src/estado/documentos_entrada.h"
#include "src/estado/documentos_proprio.h"
#include "src/estado/documentos_sessao.h"
#include "src/estado/documentos_sociais.h"
#include "src/estado/jogo_limpo.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Amigos;
class Api;
class ColecaoCosmeticos;
class ColecaoHerois;
class AoVivo;
class DocumentosLegais;
class Fila;
class Grupo;
class I18nCentral;
class LigacaoAcervoPerfil;
class Loadouts;
class Loja;
class Modos;
class Partidas;
class Preparo;
class RotasJogador;
class Sala;
class QWidget;
class Textos;
struct AoVivoEvento;
struct OpcoesI18n;

class Jogo : public Notificador {
    Q_OBJECT
public:
    // `acervo` and `api` stay the caller's. The language service is built from the built-in
    // tables; `opcoesI18n` replaces its production settings (tests).
    Jogo(LigacaoAcervoPerfil* acervo, Api& api, QObject* pai = nullptr);
    Jogo(LigacaoAcervoPerfil* acervo, Api& api, const OpcoesI18n& opcoesI18n, QObject* pai = nullptr);
    ~Jogo() override;

    // ---- What the state holds

    I18nCentral& i18n() const { return *i18n_; }
    Api& api() const { return api_; }
    // The session's generation: bumped by every sign-in and sign-out, so a reply of an older
    // session is told apart.
    qint64 geracao() const;
    // The running version as the API client sends it; empty when unknown.
    QString versaoApp() const;
    // The API's base address (the game site's origin for its own pages).
    QString baseApi() const;
    LigacaoAcervoPerfil* acervo() const { return acervo_; }
    // Created on first use over the API client.
    Fila& fila();
    Grupo& grupo();
    Amigos& amigos();
    ColecaoHerois& colecaoHerois();
    ColecaoCosmeticos& colecaoCosmeticos();
    AoVivo& aoVivo();
    DocumentosLegais& documentosLegais();
    Loja& loja();
    // The hero loadouts, sending their changes through the API client; built with the state.
    Loadouts& loadouts() const { return *loadouts_; }
    Modos& modos();
    Partidas& partidas();
    Preparo& preparo();
    RotasJogador& rotas();
    Sala& sala();

    // The last body of GET "/estado"; null while signed out.
    const Json& estado() const { return estado_; }
    bool carregando() const { return carregando_; }
    const sim::Balanceamento& balanceamento() const { return balanceamento_; }
    bool offline() const { return offline_; }
    const QString& lingua() const { return lingua_; }
    bool som() const { return som_; }
    bool musica() const { return musica_; }
    bool vibracao() const { return vibracao_; }
    double volume() const { return volume_; }
    bool tutorialFeito() const { return tutorialFeito_; }
    bool confirmarEmail() const { return confirmarEmail_; }
    // The address was confirmed in this session: no more asking for it.
    void emailConfirmado() { confirmarEmail_ = false; }
    bool introPendente() const { return introPendente_; }
    // The splash screen marks the first-run intro while it plays.
    void definirIntroPendente(bool v);
    const QString& modo() const { return modo_; }
    int dificuldade() const { return dificuldade_; }
    const std::optional<QString>& sessaoPerdida() const { return sessaoPerdida_; }
    // A hand-off request from another device.
    const std::optional<PedidoTroca>& trocaPendente() const { return trocaPendente_; }
    const std::optional<RespostaJogoLimpo>& bloqueioJogoLimpo() const { return bloqueioJogoLimpo_; }
    // The 423 body of an automatic-conduct block, or null.
    const Json& bloqueioConduta() const { return bloqueioConduta_; }
    // "vitoria" or "derrota" of the last match; the results screen sets it, navigation reads it.
    const std::optional<QString>& ultimoResultado() const { return ultimoResultado_; }
    void definirUltimoResultado(std::optional<QString> r) { ultimoResultado_ = std::move(r); }
    bool primeiroPlano() const { return primeiroPlano_; }
    AvaliacaoLoja* avaliacao() const { return avaliacao_; }

    // Banners: live events and support-report replies; delivered on a later turn.
    Fluxo<FaixaAviso>& faixas() { return faixas_; }
    // Observables with listeners of their own (set only through the operations below).
    Observavel<int>& contasReiniciadas() { return contasReiniciadas_; }
    Observavel<bool>& emPartida() { return emPartida_; }
    // The party invitations the last read of the party brought.
    Observavel<std::vector<ConviteGrupo>>& convitesGrupo();

    // ---- The snapshot

    // The player's own part of the snapshot, read once per snapshot.
    const SnapshotProprio& proprio() const { return proprio_; }
    const PerfilProprio& perfil() const { return proprio_.perfil; }
    const std::optional<LimiteConvidado>& convidadoLimite() const { return proprio_.convidadoLimite; }
    bool logado() const;

    // ---- Start-up, snapshot, settings

    QCoro::Task<> iniciar();
    // Resolves the interface language from the stored choice and the device; the entry point
    // awaits it before the first screen, so every screen starts in the language of the rest.
    QCoro::Task<> prepararLingua();
    QCoro::Task<> atualizar();
    void aplicar(const Json& pre);
    void aplicarMoedas(const Json& carteira);

    struct Prefs {
        std::optional<bool> musica;
        std::optional<bool> som;
        std::optional<bool> vibracao;
        std::optional<double> volume;
    };
    QCoro::Task<> trocarPrefs(Prefs p);
    // A language code, or "auto" to follow the device.
    QCoro::Task<> trocarLingua(QString codigo);
    QCoro::Task<> escolherModo(QString modo, std::optional<int> dificuldade = std::nullopt);
    QCoro::Task<> marcarTutorial();
    void fimDaIntro();
    void entrouEmPartida();
    void saiuDaPartida();
    QCoro::Task<> lerConvitesGrupo();
    void avisarRetornoRelato();
    void momentoRuim();
    QCoro::Task<> momentoBom(QWidget* contexto, QString motivo);

    // ---- Sign-in and session

    QCoro::Task<RespostaEntrada> entrar(QString email, QString senha);
    QCoro::Task<RespostaEntrada> entrarConvidado();
    QCoro::Task<RespostaEntrada> cadastrar(QString email, QString senha, QString nome, std::optional<Json> documentos = std::nullopt);
    QCoro::Task<RespostaEntrada> confirmarSocial(QString vale, std::optional<QString> codigo, std::optional<QString> senha);
    // POST "/auth/social" with a provider's credential: the reply, for `concluirEntradaSocial`.
    QCoro::Task<RespostaEntrada> enviarCredencialSocial(Json credencial);
    QCoro::Task<RespostaEntrada> concluirEntradaSocial(RespostaEntrada resposta);
    // POST "/auth/recuperar": a code to reset the password goes to the address.
    QCoro::Task<> pedirCodigoSenha(QString email);
    QCoro::Task<RespostaEntrada> redefinirSenha(QString email, QString codigo, QString senha);
    QCoro::Task<> abrirSessaoDeConta(Json resposta);
    // Opens the session of a granted hand-off (the account module's bridge passes its own).
    using Liberar = std::function<QCoro::Task<>(Json resposta)>;
    QCoro::Task<bool> esperarTroca(Json troca, Liberar liberar = {});
    QCoro::Task<> responderTroca(bool liberar);
    QCoro::Task<> sair();
    QCoro::Task<> contaExcluida();
    QCoro::Task<> perderSessao(QString codigo);
    QCoro::Task<bool> tentarDeNovo();

    // ---- Account blocks

    QCoro::Task<> reverConduta();
    QCoro::Task<> contaReiniciada();
    std::optional<QString> textoBloqueio(const Textos& t) const;

    // ---- Balance and event refresh

    QCoro::Task<> atualizarBalanceamento();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend struct AcessoTesteJogo; // test support only (tests/apoio/jogo_teste.h)
    struct Foto;
    Foto foto() const;
    void aoMudarEstadoDoApp(Qt::ApplicationState estado);
    // The device's languages changed: a language the player did not choose follows them.
    void seguirLinguaDoAparelho();
    // Notifies when a shown field differs from what was last announced.
    void anunciar();
    void guardarEstado(Json e);
    QCoro::Task<> passosIniciar();

    QCoro::Task<RespostaEntrada> abrir(RespostaEntrada resposta);
    void ligarCanais();
    void desligar();
    void pulsar();
    QCoro::Task<> pulso();
    void bloquear(const Json& corpo);
    QCoro::Task<bool> guardarBalanceamento(Json valor);
    QCoro::Task<> aoEventos(std::vector<AoVivoEvento> eventos);
    void ligarAvaliacao();
    QCoro::Task<> encerrarAvaliacao();
    void aplicarSom();
    void descartarFilaLocal();
    QCoro::Task<> carregarGraficos();
    void emitirFaixa(FaixaAviso faixa);

    std::unique_ptr<I18nCentral> i18n_;
    Api& api_;
    LigacaoAcervoPerfil* acervo_;
    Fila* fila_ = nullptr;
    Grupo* grupo_ = nullptr;
    Amigos* amigos_ = nullptr;
    std::unique_ptr<ColecaoHerois> colecaoHerois_;
    std::unique_ptr<ColecaoCosmeticos> colecaoCosmeticos_;
    Loja* loja_ = nullptr;
    std::unique_ptr<Loadouts> loadouts_;
    Modos* modos_ = nullptr;
    Partidas* partidas_ = nullptr;
    Preparo* preparo_ = nullptr;
    RotasJogador* rotas_ = nullptr;
    Sala* sala_ = nullptr;
    Json estado_;
    SnapshotProprio proprio_; // read from `estado_` whenever it is replaced
    bool carregando_ = true;
    sim::Balanceamento balanceamento_;
    quint64 versaoBalanceamento_ = 0; // bumped on every accepted balance
    bool offline_ = false;
    QString lingua_ = QStringLiteral("pt");
    bool som_ = true;
    bool musica_ = true;
    bool vibracao_ = true;
    double volume_ = 0.35;
    bool tutorialFeito_ = false;
    bool confirmarEmail_ = false;
    bool introPendente_ = false;
    QString modo_ = QStringLiteral("classica");
    int dificuldade_ = 2;
    std::optional<QString> sessaoPerdida_;
    std::optional<PedidoTroca> trocaPendente_;
    Fluxo<FaixaAviso> faixas_;
    AoVivo* aoVivo_ = nullptr;
    DocumentosLegais* documentosLegais_ = nullptr;
    Temporizador pulso_;
    Temporizador relogioBalanceamento_;
    bool balanceando_ = false;
    bool pulsando_ = false;
    std::optional<RespostaJogoLimpo> bloqueioJogoLimpo_;
    Json bloqueioConduta_;
    Observavel<int> contasReiniciadas_ { 0 };
    QPointer<AvaliacaoLoja> avaliacao_;
    std::optional<QString> avaliacaoDe_;
    std::optional<QString> ultimoResultado_;
    Observavel<bool> emPartida_ { false };
    bool primeiroPlano_ = true;
    bool somLigado_ = false; // listening to the sound choices made in a match
    bool graficosOuvidos_ = false; // listening to graphics-choice changes
    bool observandoApp_ = false;
    bool linguaOuvida_ = false;
    std::unique_ptr<Foto> anunciada_;
};
