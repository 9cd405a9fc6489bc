#pragma once
// The promo codes tab: the list of codes and, with the right to create, the form that creates a
// code, edits one (its rewards only while nobody redeemed it) or ends its redemptions.
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QPointer>
#include <QWidget>

class Jogo;
template <class T>
class CarregaApi;

// The expiry shown at start and after a reset: local time plus 30 days, no zone.
QString validadeInicialAdmin();

class CodigosAdmin : public QWidget {
    Q_OBJECT
public:
    CodigosAdmin(Jogo& jogo, bool criar, QWidget* pai = nullptr);
    CarregaApi<DocumentoCodigosAdmin>* carga() const;
    bool salvando() const { return ocupado_.ocupado(); }
    bool podeMudarRecompensa() const { return !selecionado_ || selecionado_->usosNumero() == 0; }
    const Json& recompensas() const { return form_.recompensas; }
    const QString& itemCatalogo() const { return item_; }
    // The body of a save (create or edit) or of an end, before its reason.
    Json corpo(bool encerrar) const;
    // The reward type the editor adds (its selector's choice).
    void escolherTipo(const QString& tipo);

private:
    QWidget* montar();
    void preencher();
    void selecionar(const CodigoAdmin& codigo);
    void limpar();
    QCoro::Task<> salvar(bool encerrar);

    Administracao adm_;
    QString lingua_;
    bool criar_;
    QWidget* carga_;
    QPointer<QWidget> conteudo_;
    FormCodigoAdmin form_;
    QString quantidade_ = QStringLiteral("100");
    QString tipo_ = QStringLiteral("lumens"), item_;
    std::optional<CodigoAdmin> selecionado_;
    OcupadoAdmin ocupado_;
};
