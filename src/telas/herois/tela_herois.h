#pragma once
// The hero roster: one card per hero of the table merged with the account's entry (owned, free
// rotation, price, mastery), narrowed by role and optionally sorted by mastery. A card opens
// the hero page; the roster reloads when that page closes.
#include "src/estado/colecao_herois.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace sim {
struct HeroiDef;
enum class Papel;
}
class Jogo;
template <class T>
class CarregaApi;
class QVBoxLayout;

// The heroes listed: the table's, of the role when given, in table order, or by mastery points
// (none counting 0) descending with ties by display name in `lingua`.
std::vector<const sim::HeroiDef*> heroisListados(const HeroisConta& conta, std::optional<sim::Papel> papel, bool porMaestria, const QString& lingua);

// One card; what it shows is readable for tests.
class CartaoHeroi : public QWidget {
    Q_OBJECT
public:
    CartaoHeroi(const sim::HeroiDef& heroi, const EntradaHeroi* entrada, bool atual, QString lingua, QWidget* pai = nullptr);

    bool veu() const { return veu_; }
    bool tagGratis() const { return tagGratis_; }
    bool mostraPreco() const { return mostraPreco_; }
    // The mastery line, or empty when the difficulty pips show instead (or the price).
    const QString& linhaMaestria() const { return maestria_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* retrato_;
    QWidget* camada_;
    QColor cor_;
    bool atual_;
    bool veu_ = false;
    bool tagGratis_ = false;
    bool mostraPreco_ = false;
    QString maestria_;
};

class TelaHerois : public QWidget {
    Q_OBJECT
public:
    explicit TelaHerois(Jogo& jogo, QWidget* pai = nullptr);

    CarregaApi<HeroisConta>* carregador() const { return carrega_; }
    void filtrar(std::optional<sim::Papel> papel);
    void alternarOrdem();
    // The next roster builds as the run's first does (for tests).
    static void esquecerCartoesFeitos();

private:
    QWidget* construirConteudo(const HeroisConta& conta);
    void reconstruir();
    QWidget* fazerCartao(const sim::HeroiDef& h, const HeroisConta& conta, const QString& lingua);
    QCoro::Task<> abrirHeroi(QString id);

    Jogo& jogo_;
    std::optional<sim::Papel> papel_;
    bool porMaestria_ = false;
    CarregaApi<HeroisConta>* carrega_;
    QWidget* conteudo_ = nullptr;
    bool adiar_ = false; // the next build makes its cards over several turns
    int geracao_ = 0; // the newest build; a batch of an older one stops
};
