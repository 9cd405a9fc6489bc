#pragma once
// The content-pack engine: keeps the downloaded packs complete and sound under the signed
// manifest, downloads what is missing through the pack service's sessions, verifies what it
// holds and answers which asset paths it can serve.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "plataforma/relogio.h"
#include "src/pacotes/manifesto.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QFile;

// `ocioso` is the older name of `iniciando` (callers written before the engine landed).
enum class FaseDoConteudo {
    iniciando,
    ocioso = iniciando,
    embutido,
    pendente,
    procurando,
    conferindo,
    pausado,
    semRede,
    naFila,
    baixando,
    aguardandoWifi,
    pronto,
};

struct RelatorioDeArquivos {
    int bons = 0;
    QStringList ruins;
    int ausentes = 0;
    int comProblema() const { return ausentes + static_cast<int>(ruins.size()); }
};

// A failed exchange with the pack service (the message names what failed: "sessao 500", "416").
class ErroHttpPacotes : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A download-session reply, read with its clamps (the service may send anything).
struct RespostaSessao {
    std::optional<QString> ticket;
    bool ativo = false;
    QList<QPair<QString, QString>> urls; // digest -> address, in the reply's order
    int conexoes = 3; // 1..6
    std::optional<qint64> posicao;
    std::optional<qint64> esperaSegundos;
    qint64 perguntarEm = 3; // 1..30 seconds
    // ErroHttpPacotes when the body is not a JSON object.
    static RespostaSessao ler(const QByteArray& corpo);
};

// One HTTP client of the pack network: it opens requests and can be closed with force, which
// aborts whatever it has in flight.
class ClienteHttpPacotes {
public:
    ClienteHttpPacotes(QNetworkAccessManager* rede, std::function<void(ClienteHttpPacotes*)> aoFechar = {});
    ~ClienteHttpPacotes();
    QNetworkReply* abrir(const QByteArray& metodo, const QNetworkRequest& pedido, const QByteArray& corpo = {});
    // Ends the client; `forcar` aborts what is in flight (its awaiters see an error).
    void fechar(bool forcar = true);
    bool fechado() const { return fechado_; }

private:
    QPointer<QNetworkAccessManager> rede_;
    QList<QPointer<QNetworkReply>> respostas_;
    std::function<void(ClienteHttpPacotes*)> aoFechar_;
    bool fechado_ = false;
};

// Limits of the exchanges; tests shorten them.
struct TemposPacotes {
    Relogio::ms cabecalhos { 20'000 }; // a request's reply headers
    Relogio::ms corpo { 30'000 }; // a request's whole body, after its headers
    Relogio::ms cabecalhosBlob { 25'000 };
    Relogio::ms semPedaco { 30'000 }; // silence inside a blob body
};

struct ConfiguracaoPacotes {
    QUrl base;
    QByteArray chavePublica; // 32 bytes; empty: every manifest is refused
    std::function<QString()> versaoApp;
    QByteArray cabecalhoVersao = "x-app-version";
    std::function<QCoro::Task<bool>()> emDadosMoveis; // none: never on mobile data
    std::function<QString()> pastaDeApoio; // none: the system's temporary folder
    std::function<std::shared_ptr<ClienteHttpPacotes>()> criarHttp; // none: a plain client
    std::function<QString()> idioma; // none: "pt"
    std::function<QStringList()> embutidos; // the shipped asset list
    std::function<std::optional<QByteArray>(const QString&)> lerEmbutido; // a shipped asset
    TemposPacotes tempos;
    // Write seam of the store (tests fail it as a full disk would); returns bytes written or -1.
    std::function<qint64(QFile&, const char*, qint64)> escrever;
};

class ConteudoBaixavel : public Notificador {
public:
    ConteudoBaixavel();
    ~ConteudoBaixavel() override;

    // The app's one engine; tests may install another (nullptr: back to the default one).
    static ConteudoBaixavel& instancia();
    static void definirInstancia(ConteudoBaixavel* c);

    QCoro::Task<> iniciar(ConfiguracaoPacotes cfg);
    virtual QCoro::Task<> procurar(bool baixarSePuder = true);
    virtual QCoro::Task<> baixar(bool automatico = false, bool aceitarDadosMoveis = false);
    virtual void pausar();
    virtual QCoro::Task<> retomar();
    QCoro::Task<> reparar();
    QCoro::Task<> limparEBaixarTudo();
    QCoro::Task<> definirDadosMoveis(bool valor);

    virtual FaseDoConteudo fase() const { return fase_; }
    const ManifestoDePacotes* manifesto() const { return manifesto_ ? &*manifesto_ : nullptr; }
    const ManifestoDePacotes* anterior() const { return anterior_ ? &*anterior_ : nullptr; }
    bool precisaBaixar() const;
    qint64 tamanhoQueFalta() const;
    qint64 faltamBytes() const;
    std::optional<qint64> segundosRestantes() const;
    double progresso() const;
    qint64 bytesTotal() const { return bytesTotal_; }
    qint64 bytesBaixados() const { return bytesBaixados_; }
    int arquivosTotal() const { return arquivosTotal_; }
    int arquivosProntos() const { return arquivosProntos_; }
    std::optional<qint64> posicaoNaFila() const { return posicaoNaFila_; }
    std::optional<qint64> esperaSegundos() const { return esperaSegundos_; }
    double velocidade() const { return velocidade_; }
    bool usarDadosMoveis() const { return usarDadosMoveis_; }
    int geracao() const { return geracao_; }
    bool emAndamento() const { return emAndamento_; }
    const std::optional<QString>& etag() const { return etag_; }
    const std::optional<QString>& ticket() const { return ticket_; }
    QString pasta() const { return pasta_; }
    QString idioma() const;
    void definirIdioma(std::function<QString()> f) { cfg_.idioma = std::move(f); }

    // The store.
    QCoro::Task<RelatorioDeArquivos> verificarArquivos();
    QCoro::Task<qint64> espacoOcupado();
    bool ehDoPacote(const QString& caminho) const;
    bool embutido(const QString& caminho) const { return embutidos_.contains(caminho); }
    bool baixado(const QString& caminho) const { return shaDe(caminho).has_value(); }
    bool disponivel(const QString& caminho) const { return baixado(caminho) || embutido(caminho); }
    bool faltando(const QString& caminho) const { return ehDoPacote(caminho) && !disponivel(caminho); }
    QCoro::Task<std::optional<QByteArray>> lerBaixado(QString caminho);
    std::optional<QByteArray> substituto(const QString& caminho);
    void faltouArquivo();

    // Run at every content change (the app clears its caches).
    std::function<void()> aoMudarConteudo;

    // The one place a blob's file path is made: only a bare digest is accepted (empty otherwise).
    static QString caminhoBlob(const QString& pastaBlobs, const QString& sha, const QString& sufixo = {});
    // The digests among `shas` whose file in `pastaBlobs` does not hash to its name, one file per
    // task on the global thread pool (blocking; run it off the UI thread).
    static QStringList ruinsEm(const QString& pastaBlobs, const QStringList& shas);
    // The 1 x 1 placeholder image.
    static const QByteArray& pngVazio();

protected:
    FaseDoConteudo fase_ = FaseDoConteudo::iniciando;
    bool parar_ = false;
    bool pausaAtiva_ = false;

    // Clears the pauses of a subclass when everything is cleared and downloaded again.
    virtual void limparPausas() { }
    std::shared_ptr<ClienteHttpPacotes> novoCliente();
    // The client used when the settings give no factory.
    virtual std::shared_ptr<ClienteHttpPacotes> criarHttpPadrao();
    // Without the engine's own network (a plain engine): one made on first use.
    QNetworkAccessManager* redePropria();

private:
    struct Resposta {
        int status = 0;
        QByteArray corpo;
        QHash<QByteArray, QByteArray> cabecalhos;
    };
    struct Passe;

    QCoro::Task<> procurarInterno(bool baixarSePuder);
    QCoro::Task<Resposta> pedir(QByteArray metodo, QString caminho, QHash<QByteArray, QByteArray> cabecalhos, std::optional<QByteArray> corpo);
    QCoro::Task<> laco();
    QCoro::Task<> trabalhador(std::shared_ptr<Passe> passe);
    QCoro::Task<> baixarUm(QString sha, qint64 tamanho, QString endereco);
    QCoro::Task<> esperar(Relogio::ms d);
    QCoro::Task<QStringList> hashesRuins(QStringList shas);
    QCoro::Task<> concluir();
    QCoro::Task<> conferirSozinho();
    void arquivoRuim(QString sha);
    void agendarConferenciaDosLidos();
    void tentarDeNovoEm(Relogio::ms d);
    void definir(FaseDoConteudo f);
    void mudouConteudo();
    void medirVelocidade();
    std::optional<QString> shaDe(const QString& caminho) const;
    QHash<QString, qint64> faltam() const;
    QList<QPair<QString, qint64>> faltamEmOrdem() const;
    bool gravar(const QString& nome, const QByteArray& texto);
    bool gravarPrefs(const Json& chaves);
    Json lerPrefs() const;
    std::optional<ManifestoDePacotes> lerManifesto(const QString& nome);
    QString pastaBlobs() const { return pasta_.isEmpty() ? QString() : pasta_ + QStringLiteral("/blobs"); }
    qint64 escrever(QFile& f, const char* d, qint64 n);
    void encerrarSessao();

    ConfiguracaoPacotes cfg_;
    std::optional<ManifestoDePacotes> manifesto_;
    std::optional<ManifestoDePacotes> anterior_;
    QString pasta_;
    QSet<QString> presentes_;
    QSet<QString> embutidos_;
    QHash<QString, QPair<QString, qint64>> remotos_;
    std::optional<QString> etag_;
    bool usarDadosMoveis_ = false;
    bool dadosMoveisAceitos_ = false;
    bool emAndamento_ = false;
    bool buscando_ = false;
    std::optional<QString> ticket_;
    Temporizador timerNovaTentativa_;
    int geracao_ = 0;
    qint64 bytesTotal_ = 0;
    qint64 bytesBaixados_ = 0;
    int arquivosTotal_ = 0;
    int arquivosProntos_ = 0;
    std::optional<qint64> posicaoNaFila_;
    std::optional<qint64> esperaSegundos_;
    double velocidade_ = 0;
    qint64 bytesDaJanela_ = 0;
    Temporizador timerVelocidade_;
    std::int64_t ultimoAviso_ = std::numeric_limits<std::int64_t>::min() / 2;
    QSet<QString> lidosAConferir_;
    QSet<QString> conferidos_;
    Temporizador timerFaltou_;
    Temporizador timerConferencia_;
    int contadorTmp_ = 0;
    QNetworkAccessManager* redePropria_ = nullptr;
};

// The pack network: every client the packs open, so a match can close them all at once.
class RedePacotes {
public:
    explicit RedePacotes(QNetworkAccessManager* rede);
    // Refused with "Pacotes suspensos durante a partida" while a match holds the network.
    std::shared_ptr<ClienteHttpPacotes> criarHttp();
    // Holds the network and closes every open client.
    void suspender();
    void liberar();
    int suspensoes() const { return suspensoes_; }
    int abertos() const { return static_cast<int>(abertos_.size()); }

private:
    QPointer<QNetworkAccessManager> rede_;
    QList<ClienteHttpPacotes*> abertos_;
    int suspensoes_ = 0;
};

// The app's engine: pack tasks are skipped while a match holds the network, and the player's
// own pause outlives a match.
class ConteudoTarvix : public ConteudoBaixavel {
public:
    ConteudoTarvix();
    ~ConteudoTarvix() override;

    QCoro::Task<> procurar(bool baixarSePuder = true) override;
    QCoro::Task<> baixar(bool automatico = false, bool aceitarDadosMoveis = false) override;
    void pausar() override;
    QCoro::Task<> retomar() override;
    // Closes the pack network's clients, pauses downloading and waits for running pack tasks.
    virtual QCoro::Task<> suspenderParaPartida();
    // Releases one suspension; downloading resumes when none remains and the player did not pause.
    virtual QCoro::Task<> liberarAposPartida();
    bool suspensoPelaPartida() const { return rede_.suspensoes() > 0; }
    bool pausadoPeloJogador() const { return pausadoPeloJogador_; }
    std::shared_ptr<ClienteHttpPacotes> criarHttp() { return rede_.criarHttp(); }
    RedePacotes& rede() { return rede_; }

protected:
    void limparPausas() override { pausadoPeloJogador_ = false; }
    std::shared_ptr<ClienteHttpPacotes> criarHttpPadrao() override { return rede_.criarHttp(); }

private:
    QCoro::Task<> executar(std::function<QCoro::Task<>()> tarefa);

    RedePacotes rede_;
    bool pausadoPeloJogador_ = false;
    struct Tarefa;
    QList<std::shared_ptr<Tarefa>> tarefas_;
};

// Texts of the pack screens, in the engine's language.
QString tPacote(const QString& idioma, const QString& pt, const QString& en, const QString& ja);
QString tempoLegivel(const QString& idioma, qint64 segundos);
QString tamanhoLegivel(const QString& idioma, qint64 bytes);
