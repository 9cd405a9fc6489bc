#pragma once
// The platform's shared cosmetics catalogue: immutable editions of static JSON documents and
// media files. Turns the item ids the profile collection returns into names, kinds and pictures.
// Every document is validated strictly before use; versioned documents are cached for good.
#include "plataforma/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class CosmeticoCacheLocal;

// Every failure of the catalogue; `tipo` tells a refused document from a transport problem.
class ErroCatalogo : public std::runtime_error {
public:
    enum class Tipo {
        formato, // a document breaks a rule ("Schema", "Índice", ...)
        argumento, // a caller passed a bad value
        cliente, // "HTTP <status>"
        tempo, // no head or no next chunk within 10 s
        tipoJson, // a value of the wrong JSON type
    };
    ErroCatalogo(Tipo t, const QString& mensagem)
        : std::runtime_error(mensagem.toStdString())
        , tipo_(t)
    {
    }
    Tipo tipo() const { return tipo_; }
    QString mensagem() const { return QString::fromStdString(what()); }

private:
    Tipo tipo_;
};

enum class CosmeticoTipo { moldura,
    avatar,
    fundo,
    efeito };
enum class CosmeticoRaridade { comum,
    rara,
    epica,
    lendaria };
enum class CosmeticoMovimento { rotacao,
    pulso,
    flutuar };

class CosmeticoMidia {
public:
    // `base` is the edition's media folder; throws ErroCatalogo.
    static CosmeticoMidia ler(const Json& j, const QUrl& base);
    int largura() const { return largura_; }
    int altura() const { return altura_; }
    const QUrl& endereco() const { return endereco_; }

private:
    CosmeticoMidia(int l, int a, QUrl e)
        : largura_(l)
        , altura_(a)
        , endereco_(std::move(e))
    {
    }
    int largura_;
    int altura_;
    QUrl endereco_;
};

class CosmeticoItem {
public:
    // Builds an item from its object; throws ErroCatalogo.
    static CosmeticoItem ler(const Json& j, const QUrl& baseMidia);

    const QString& id() const { return id_; }
    CosmeticoTipo tipo() const { return tipo_; }
    const CosmeticoMidia& previa() const { return previa_; }
    const std::optional<CosmeticoMidia>& visual() const { return visual_; }
    const QMap<int, CosmeticoMidia>& tamanhos() const { return tamanhos_; }
    std::optional<CosmeticoMovimento> movimento() const { return movimento_; }
    int duracaoMs() const { return duracaoMs_; }
    const std::optional<QString>& exclusivoDe() const { return exclusivoDe_; }
    const QStringList& produtos() const { return produtos_; }
    const QMap<QString, QString>& nomes() const { return nomes_; }

    bool disponivelEm(const QString& produto) const { return !exclusivoDe_ || *exclusivoDe_ == produto; }
    // The media file to draw at `larguraPx` physical pixels.
    const CosmeticoMidia& imagem(int larguraPx) const;

private:
    explicit CosmeticoItem(CosmeticoMidia previa)
        : previa_(std::move(previa))
    {
    }
    QString id_;
    CosmeticoTipo tipo_ = CosmeticoTipo::moldura;
    CosmeticoMidia previa_;
    std::optional<CosmeticoMidia> visual_;
    QMap<int, CosmeticoMidia> tamanhos_;
    std::optional<CosmeticoMovimento> movimento_;
    int duracaoMs_ = 3600;
    std::optional<QString> exclusivoDe_;
    QStringList produtos_;
    QMap<QString, QString> nomes_;
};

struct CosmeticoEdicao {
    QString versao;
    QMap<QString, int> facetas;
    QUrl origem;
    bool resolucaoId = false;
    bool produtos = false;

    // The folder every media file of the edition is resolved against.
    QUrl baseMidia() const;
    // Reads an index document; throws ErroCatalogo("Índice").
    static CosmeticoEdicao ler(const Json& j, const QUrl& origem);
};

struct CosmeticoPagina {
    QList<CosmeticoItem> itens;
    std::optional<int> proxima;

    // Reads page `numero` of `edicao`; throws ErroCatalogo.
    static CosmeticoPagina ler(const Json& j, const CosmeticoEdicao& edicao, int numero);
};

namespace catalogoCosmeticos {
inline constexpr int porPagina = 24;
inline constexpr qint64 tetoDocumento = 262'144;
bool slug(const QString& s);
bool versao(const QString& s);
bool arquivo(const QString& s);
// The cache key of a document: the origin, "|/" and the path.
QString chave(const QUrl& origem, const QString& caminho);
// Parses a document's text: a JSON object with "schema" 1, else ErroCatalogo("Schema").
Json lerDocumento(const QString& texto);
// GETs `endereco` without following redirects: the head within 10 s, each chunk within 10 s of
// the last, at most `teto` bytes ("Página do acervo acima do limite" past it). Only a 200 whose
// type (up to ";") is `tipo`, or begins with it when `tipo` ends with "/", is read; else
// "HTTP <status>".
QCoro::Task<QByteArray> baixar(QNetworkAccessManager* rede, QUrl endereco, QByteArray tipo, qint64 teto);
} // namespace catalogoCosmeticos

struct OpcoesCatalogo {
    QUrl espelho; // empty: the community platform's fixed mirror
    QString pastaCache; // empty: the application's cache folder
    QNetworkAccessManager* rede = nullptr; // empty: one of its own
};

// Lives as long as its owner: the tasks it returns must end before it goes.
class CosmeticoCatalogo {
public:
    using Opcoes = OpcoesCatalogo;
    static QUrl origemPadrao();
    static QUrl espelhoPadrao();

    // Throws ErroCatalogo(argumento) naming `origem` when it is not an acceptable folder address.
    explicit CosmeticoCatalogo(const QUrl& origem = origemPadrao(), Opcoes opcoes = {});
    ~CosmeticoCatalogo();
    CosmeticoCatalogo(const CosmeticoCatalogo&) = delete;
    CosmeticoCatalogo& operator=(const CosmeticoCatalogo&) = delete;

    QCoro::Task<CosmeticoEdicao> edicao();
    QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao);
    QCoro::Task<CosmeticoPagina> pagina(CosmeticoEdicao edicao, int numero = 1);
    QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao edicao, QString id);

    CosmeticoCacheLocal& cache() { return *cache_; }

private:
    struct Atualizacao;
    QCoro::Task<QString> lerRede(QUrl origem, QString caminho);
    template <class F>
    QCoro::Task<std::invoke_result_t<F, const Json&>> documento(QUrl origem, QString caminho, F conversor);
    QCoro::Task<> atualizar(std::shared_ptr<Atualizacao> a);

    QUrl origem_;
    QUrl espelho_;
    QNetworkAccessManager* rede_;
    std::unique_ptr<QNetworkAccessManager> redePropria_;
    std::unique_ptr<CosmeticoCacheLocal> cache_;
    std::optional<CosmeticoEdicao> ultima_;
    std::shared_ptr<Atualizacao> emCurso_;
};
