#pragma once
// Key-value preferences over the host's preferences channel. All values are read once at
// start-up (`carregar`); reads are then immediate and writes go through to the host.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

class Preferencias {
public:
    static Preferencias& instancia();

    // Reads every stored value; an unavailable bridge leaves the table empty.
    QCoro::Task<> carregar();
    bool carregada() const { return carregada_; }

    std::optional<QString> texto(const QString& chave) const;
    std::optional<qint64> inteiro(const QString& chave) const;
    std::optional<double> real(const QString& chave) const;
    std::optional<bool> booleano(const QString& chave) const;
    std::optional<QStringList> listaTextos(const QString& chave) const;
    bool contem(const QString& chave) const { return valores_.contains(chave); }
    QStringList chaves() const { return valores_.keys(); }

    // Writes go to the table at once and to the host in the background; true when stored.
    QCoro::Task<bool> definirTexto(QString chave, QString valor);
    QCoro::Task<bool> definirInteiro(QString chave, qint64 valor);
    QCoro::Task<bool> definirReal(QString chave, double valor);
    QCoro::Task<bool> definirBooleano(QString chave, bool valor);
    QCoro::Task<bool> definirListaTextos(QString chave, QStringList valor);
    QCoro::Task<bool> remover(QString chave);

    // Tests: forget everything read (the bridge is untouched).
    void esquecer();

private:
    QCoro::Task<bool> gravar(QString chave, QVariant valor);
    QHash<QString, QVariant> valores_;
    bool carregada_ = false;
};

// Secret items in the system keychain. Without a keychain every read is empty and every
// write fails: nothing secret ever falls back to plain storage.
namespace armazenamentoSeguro {
QCoro::Task<std::optional<QString>> ler(QString chave);
QCoro::Task<bool> gravar(QString chave, QString valor);
QCoro::Task<bool> remover(QString chave);
} // namespace armazenamentoSeguro
