#pragma once
// The catalogue's document cache: each text in a file of its own under the cache folder, named by
// a hash of its key, so no key (an address from outside) ever becomes a path. Per origin it keeps
// at most 48 versioned documents besides "atual.json", dropping the least recently written first
// but sparing page 1 of the origin's current edition.
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class CosmeticoCacheLocal {
public:
    static constexpr int maxPorOrigem = 48;
    static inline const QString prefixo = QStringLiteral("qv_cosmeticos.v1.");

    // `pasta` empty: "qv_cosmeticos" under the application's cache folder.
    explicit CosmeticoCacheLocal(QString pasta = {});

    QCoro::Task<std::optional<QString>> ler(QString chave);
    // Writes run one at a time, each to its end before the next, so an origin's list is never
    // updated by two writes at once; a failed write leaves the next ones free.
    QCoro::Task<> gravar(QString chave, QString texto);

    // The full keys of an origin's cached versioned documents, oldest write first.
    QStringList lista(const QString& origem) const;
    const QString& pasta() const { return pasta_; }

private:
    QString arquivo(const QString& chaveCompleta) const;
    std::optional<QString> lerArquivo(const QString& chaveCompleta) const;
    bool gravarArquivo(const QString& chaveCompleta, const QString& texto) const;
    void salvar(const QString& chave, const QString& texto);

    QString pasta_;
};
