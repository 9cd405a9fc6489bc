#pragma once
// In-memory stand-ins for the host's bridges. Each registers itself on the real channel name
// for its lifetime and removes the handler when destroyed.
#include "plataforma/conclusao.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// Key-value preferences (same protocol as the host: lerTudo, ler, gravar, remover, limpar).
class PreferenciasFalsas {
public:
    PreferenciasFalsas();
    ~PreferenciasFalsas();
    QHash<QString, QVariant> valores;
    QStringList gravacoes; // keys in the order written
};

// The keychain (ler, gravar, remover). `disponivel = false` answers "unavailable" like a
// machine without a Secret Service.
// `calado` never answers (a locked keyring waiting on a prompt); `recusa` answers "access denied".
class ChaveiroFalso {
public:
    ChaveiroFalso();
    ~ChaveiroFalso();
    QHash<QString, QString> itens;
    bool disponivel = true;
    bool calado = false;
    bool recusa = false;
    // The calls held while silent answer now (a keyring prompt answered), and new calls answer.
    void responderCalados();

private:
    std::shared_ptr<Conclusao<bool>> soltarCalados_;
};

// Displays: `listar` answers `telas`; `mudar` replaces them and emits a change event.
class TelasFalsas {
public:
    TelasFalsas();
    ~TelasFalsas();
    QVariantList telas;
    void mudar(const QVariantList& novas);
    static QVariantMap tela(const QString& id, int largura, int altura, double escala = 1.0, bool principal = true);
};
