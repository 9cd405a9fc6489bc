#pragma once
// Player pictures: the bare round picture (photo, else built-in avatar, else a letter tile), the
// framed avatar used almost everywhere, and the profile-collection scope and views that layer a
// player's equipped collection items over them.
#include "plataforma/json.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Api;
class LigacaoAcervoPerfil;
struct PerfilAcervo;
enum class TipoItemPerfil;
class Notificador;

using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

// A steady palette colour per player id, the same on every screen and in every session.
QColor corDoJogador(const QString& id);
// The first code point of the trimmed name, upper-cased; "?" for an empty name.
QString inicialDe(const QString& nome);
// The drawn frame's colour for a frame id.
QColor corAroReserva(const QString& moldura);

// A photo to fetch: its address and the headers that go with it.
struct FotoAvatar {
    QUrl url;
    CabecalhosHttp cabecalhos;
    bool operator==(const FotoAvatar&) const = default;
};
// The photo of a player map's value. A path starting with "/" is appended to the API's base text
// (never resolved as a reference, so "//host/x" stays on the API) and carries the API's photo
// headers; anything else must be https (plain http only on a loopback host), with a host and no
// user info, and goes without headers. None otherwise, and for "/" paths without an API.
std::optional<FotoAvatar> fotoDoAvatar(const QString& valor, const Api* api);

// Fetches a photo: no redirects, at most `limiteBytes`, at most 4096 px a side, decoded at
// `largura` device pixels wide. A null image on any failure.
QCoro::Task<QImage> baixarFotoAvatar(FotoAvatar foto, int largura, qint64 limiteBytes = 4 * 1024 * 1024);

// The bare round picture.
class AvatarJogador : public QWidget {
public:
    enum class Camada { letra,
        avatar,
        foto };
    // `avatar`: a built-in asset key (may be empty).
    AvatarJogador(QString id, QString nome, std::optional<FotoAvatar> foto, QString avatar, double tamanho, QWidget* pai = nullptr);
    Camada camada() const;
    const QColor& cor() const { return cor_; }
    const QString& inicial() const { return inicial_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static QCoro::Task<> carregar(QPointer<AvatarJogador> eu, std::optional<FotoAvatar> foto, QString avatar, int largura);
    QString inicial_;
    QColor cor_;
    double tamanho_;
    QImage foto_, avatar_;
};

// The framed avatar's inputs. `api` gives the base and photo headers for "/" photo paths; without
// it the nearest profile-collection scope's API is used once the avatar is shown.
struct DadosAvatar {
    QString id;
    QString nome;
    QString avatar; // collection avatar id
    QString moldura; // frame id
    QString foto; // address or API path
    double tamanho = 40;
    bool usarAcervo = true;
    const Api* api = nullptr;
};

class AvatarTarvix : public QWidget {
public:
    // `jogador`: a player map ("id", "nome", "avatar", "moldura", "foto_mini_url", "foto_url").
    AvatarTarvix(const Json& jogador, double tamanho, QWidget* pai = nullptr);
    AvatarTarvix(DadosAvatar dados, QWidget* pai = nullptr);
    // "foto_mini_url", else "foto_url"; empty when neither is a text.
    static QString enderecoFoto(const Json& jogador);
    // Asset keys of a collection avatar or frame id; empty for an empty or unsafe id.
    static QString chaveColecao(const QString& id);

    const DadosAvatar& dados() const { return dados_; }
    AvatarJogador* interno() const { return interno_; }
    // The frame painted when there is no frame art.
    bool aroDesenhado() const;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    class Aro;
    void montar();
    DadosAvatar dados_;
    AvatarJogador* interno_ = nullptr;
    Aro* aro_ = nullptr;
    QWidget* retrato_ = nullptr;
};

// The profile-collection scope near the root of the view tree: the binding (may be null) and its
// version. Views below read it with `de`; a change is announced on `aviso`.
class EscopoAcervoPerfil {
public:
    static void instalar(QWidget* raiz, LigacaoAcervoPerfil* ligacao, int versao = 0);
    static LigacaoAcervoPerfil* de(const QWidget* contexto);
    static int versao(const QWidget* contexto);
    static Notificador& aviso();
};

// Asks the nearest scope's session for a player's equipped collection items whenever it is
// shown and the scope changes, and hands them to `aplicar` (none without a binding, without a
// bound player, for an empty id, or when the lookup gave nothing). The request is keyed by
// binding, session version and player id: a change of any starts a new one and drops the old.
class ConsultaPerfilAcervo : public QWidget {
public:
    const QString& jogadorId() const { return id_; }
    // The items shown now, or null (tests).
    const PerfilAcervo* perfilAtual() const { return perfil_.get(); }

protected:
    ConsultaPerfilAcervo(QString id, QWidget* pai);
    ~ConsultaPerfilAcervo() override;
    // `perfil` null: the given views alone.
    virtual void aplicar(const PerfilAcervo* perfil, LigacaoAcervoPerfil* ligacao) = 0;
    void showEvent(QShowEvent*) override;

private:
    struct Chave {
        const LigacaoAcervoPerfil* ligacao = nullptr;
        int versao = 0;
        bool operator==(const Chave&) const = default;
    };
    void consultar();
    static QCoro::Task<> pedir(QPointer<ConsultaPerfilAcervo> eu, LigacaoAcervoPerfil* ligacao, Chave chave, QString id);
    void definir(std::shared_ptr<const PerfilAcervo> perfil, LigacaoAcervoPerfil* ligacao);
    QString id_;
    std::optional<Chave> chave_;
    std::shared_ptr<const PerfilAcervo> perfil_;
};

// A player's portrait: the collection's background, avatar, frame and effect items over the
// given views when the binding knows them, else the given views alone (the avatar inset by 12%,
// the frame over the whole box). An empty id looks nothing up.
class RetratoPerfilAcervo : public ConsultaPerfilAcervo {
public:
    RetratoPerfilAcervo(QString id, QWidget* avatar, QWidget* moldura, QWidget* pai = nullptr);
    ~RetratoPerfilAcervo() override;
    QWidget* avatar() const { return avatar_; }
    QWidget* moldura() const { return moldura_; }
    // The drawn layer of a slot, or null when the given view stands alone (tests).
    QWidget* camada(TipoItemPerfil t) const;

protected:
    void aplicar(const PerfilAcervo* perfil, LigacaoAcervoPerfil* ligacao) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void soltarCamadas();
    void posicionar();
    QPointer<QWidget> avatar_;
    QPointer<QWidget> moldura_;
    QPointer<QWidget> fundo_, avatarItem_, molduraItem_, efeito_;
};

// Content over the player's collection background under a dark scrim when there is one, else
// the content alone.
class FundoPerfilAcervo : public ConsultaPerfilAcervo {
public:
    FundoPerfilAcervo(QString id, QWidget* conteudo, QWidget* pai = nullptr);
    ~FundoPerfilAcervo() override;
    // The drawn background, or null (tests).
    QWidget* fundo() const { return fundo_; }

protected:
    void aplicar(const PerfilAcervo* perfil, LigacaoAcervoPerfil* ligacao) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* conteudo_;
    QPointer<QWidget> fundo_, veu_;
};
