#pragma once
// The clubs screen: my club with its members, the club search with requests, the requests and
// invitations, the weekly ranking, the staff list, and the create/staff form.
#include "plataforma/relogio.h"
#include "src/estado/documentos_clubes.h"
#include "src/telas/social/tag_clube.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class Jogo;
class Clubes;
class QVBoxLayout;


// What the member panel offers, by the viewer's role and the member's.
struct ControlesMembro {
    bool convidarTime = false;
    bool papeis = false;
    bool expulsar = false;
    bool operator==(const ControlesMembro&) const = default;
};
ControlesMembro controlesMembro(const QString& meuPapel, const QString& papelMembro, bool eleMesmo);

// The create or staff form's input, kept so that a refused form opens again with it.
struct FormClube {
    QString nome, tag, motivo;
    QString emblema = QStringLiteral("e01");
};

class TelaClubes : public QWidget {
    Q_OBJECT
public:
    explicit TelaClubes(Jogo& jogo, QWidget* pai = nullptr);
    ~TelaClubes() override;

    int aba() const { return aba_; }
    bool enviando() const { return enviando_; }
    bool recarregando() const { return recarregando_; }
    const std::optional<DocumentoClubes>& resumo() const { return resumo_; }
    bool podeVerClubes() const { return podeVerClubes_; }

    void trocarAba(int i);
    QCoro::Task<> carregar();
    // One change at a time: the controls are disabled meanwhile, and the data reloads after it.
    // False when it was refused (its error shown) or dropped.
    QCoro::Task<bool> acao(std::function<QCoro::Task<>()> mudanca);
    // Asks (titled `titulo`, a shown text) and then runs the change.
    QCoro::Task<> confirmarAcao(QString titulo, std::function<QCoro::Task<>()> mudanca);
    QCoro::Task<> abrirMembro(MembroClube membro);
    QCoro::Task<> abrirConvite();
    QCoro::Task<> abrirForm(std::optional<ClubeVisto> admin = std::nullopt, FormClube inicial = {});
    void definirBusca(const QString& t) { busca_ = t; }

signals:
    void ocupadoMudou(bool ocupado);

private:
    void reconstruir();
    QWidget* conteudo();
    QWidget* meu();
    QWidget* buscarAba();
    QWidget* rankingAba();
    QWidget* adminAba();
    QWidget* selo(const ClubeVisto& clube);
    QString meuPapel() const;
    bool gestor() const;
    void tique();
    QCoro::Task<> verDireitos();

    Jogo& jogo_;
    Clubes* clubes_;
    QVBoxLayout* corpo_ = nullptr;
    QWidget* atual_ = nullptr;
    std::optional<DocumentoClubes> resumo_;
    std::exception_ptr falha_;
    std::vector<LinhaRankingClube> ranking_;
    std::vector<ClubeVisto> clubesAdmin_;
    bool enviando_ = false;
    bool recarregando_ = false;
    bool recarregarDepois_ = false;
    bool ativo_ = true;
    bool podeVerClubes_ = false;
    bool podeEditarClubes_ = false;
    int aba_ = 0;
    QString busca_;
    Temporizador relogio_;
    QMetaObject::Connection observadorApp_;
};
