#pragma once
// Who the staff member is and what the panel may show: the server's "/admin/eu" reply alone
// decides. Owns that request and the summary's, the tab list built from the rights and the
// chosen tab; screens read its state and never name a path.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "src/estado/admin.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <string_view>

class Api;

// A right counts only when its value is exactly the boolean true ("true", 1 and absent deny).
bool direitoAdmin(const DireitosAdmin& pode, std::string_view chave);

struct AbaAdmin {
    QString id;
    QString rotulo; // text key
    bool operator==(const AbaAdmin&) const = default;
};

// The tabs the rights allow, in the panel's order; the summary and the audit always, and the
// match server either with its controls or as the recent-matches view.
QList<AbaAdmin> abasAdmin(const DireitosAdmin& pode);

class AcessoAdmin : public Notificador {
    Q_OBJECT
public:
    enum class Fase { carregando,
        falhou,
        pronto };

    explicit AcessoAdmin(Api& api, QString abaInicial = QStringLiteral("resumo"), QObject* pai = nullptr);
    ~AcessoAdmin() override;

    Fase fase() const { return fase_; }
    const std::exception_ptr& erro() const { return erro_; }
    const QString& nome() const { return nome_; }
    const QStringList& papeis() const { return papeis_; }
    // The rights as received (an object), handed unchanged to the tabs that read their own.
    const DireitosAdmin& pode() const { return pode_; }
    bool pode(std::string_view chave) const { return direitoAdmin(pode_, chave); }
    // Empty until the identity came, and after a refusal.
    const QList<AbaAdmin>& abas() const { return abas_; }
    const QString& aba() const { return aba_; }

    // Reads the identity (GET "/admin/eu"); it is returned for the loader that shows it.
    // A failure or a reply that is no object leaves no tab and rethrows.
    QCoro::Task<IdentidadeAdmin> carregar();
    // Chooses a tab the list holds; anything else is ignored.
    void escolher(const QString& id);
    // The summary figures (GET "/admin/resumo"); a reply that is no object is refused.
    QCoro::Task<NumerosResumoAdmin> resumo();

private:
    void aplicar(const IdentidadeAdmin& eu);

    Administracao adm_;
    Fase fase_ = Fase::carregando;
    std::exception_ptr erro_;
    QString nome_;
    QStringList papeis_;
    DireitosAdmin pode_;
    QList<AbaAdmin> abas_;
    QString aba_;
    qint64 geracao_ = 0;
};
