#pragma once
// The signed list of packs: which asset paths the packs deliver, each by SHA-256 and size.
#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

// A document from outside that breaks its format (the message says how; logged, not shown).
class ErroFormato : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PacoteDescrito {
    QString id;
    bool obrigatorio = true;
};

struct ArquivoDoPacote {
    QString sha256;
    QString pacote;
    qint64 tamanho = 0;
};

// A map that keeps the order in which keys first arrived; a later value replaces in place.
template <class V>
class MapaOrdenado {
public:
    void inserir(const QString& k, V v)
    {
        auto it = indice_.find(k);
        if (it != indice_.end()) {
            itens_[it->second].second = std::move(v);
            return;
        }
        indice_.emplace(k, itens_.size());
        itens_.emplace_back(k, std::move(v));
    }
    const V* achar(const QString& k) const
    {
        auto it = indice_.find(k);
        return it == indice_.end() ? nullptr : &itens_[it->second].second;
    }
    bool contem(const QString& k) const { return indice_.count(k) != 0; }
    std::size_t size() const { return itens_.size(); }
    bool empty() const { return itens_.empty(); }
    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

private:
    std::vector<std::pair<QString, V>> itens_;
    std::map<QString, std::size_t> indice_;
};

class ManifestoDePacotes {
public:
    // Checks an envelope against the public key and reads its body; ErroFormato on any fault.
    static ManifestoDePacotes conferir(const QByteArray& texto, const QByteArray& chavePublica);
    // Reads a body whose signature was checked (`texto` is its envelope); ErroFormato on any fault.
    static ManifestoDePacotes deCorpo(const std::string& corpo, const QByteArray& texto);

    const QString& versao() const { return versao_; }
    const QByteArray& texto() const { return texto_; }
    const QList<PacoteDescrito>& pacotes() const { return pacotes_; }
    const MapaOrdenado<ArquivoDoPacote>& arquivos() const { return arquivos_; }
    // One entry per distinct digest, in the order of `arquivos`; the last listed size wins.
    const MapaOrdenado<qint64>& blobs() const { return blobs_; }
    // Bytes of all distinct blobs.
    qint64 tamanho() const;
    // The entity tag built from the version: the version between double quotes.
    QString etagDaVersao() const { return u'"' + versao_ + u'"'; }

private:
    QString versao_;
    QByteArray texto_;
    QList<PacoteDescrito> pacotes_;
    MapaOrdenado<ArquivoDoPacote> arquivos_;
    MapaOrdenado<qint64> blobs_;
};

// Exact messages of a refused envelope.
inline constexpr const char* msgAssinaturaInvalida = "manifesto com assinatura inválida";
inline constexpr const char* msgArquivoInvalido = "arquivo inválido no manifesto: ";
