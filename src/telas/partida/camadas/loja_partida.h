#pragma once
// The in-match shop: gold, the six inventory slots, the catalogue by category or as the hero's
// recommended build, an item's details and recipe, and buy and sell. It never changes the hero:
// it sends "comprar" and "vender" and shows the next snapshot.
#include "plataforma/relogio.h"
#include "src/partida/sessao/textos_partida.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class BotaoTarvix;
class EstadoCliente;
class JogoTela;
namespace sim {
struct HeroiDef;
struct ItemDef;
enum class CategoriaItem;
} // namespace sim

// Why the item cannot be bought now (duplicate, boots, slots, reach, gold, in that order), or
// none when it can.
std::optional<QString> motivoCompra(const sim::ItemDef& item, const EstadoCliente& estado, const TP& tp);
// Which recipe entries are owned: each owned piece counts for one entry, in recipe order.
std::vector<bool> partesPossuidas(const std::vector<std::string>& receita, const std::vector<QString>& possuidas);
// True when the item is a part of another item of the table.
bool ehComponente(const std::string& id);
// The hero's build ids that this match sells, else the first catalogue item.
std::vector<QString> construcaoDaLoja(const EstadoCliente& estado, const sim::HeroiDef& def);
// The suggestions for this hero against the enemy heroes: (item id, reason), none unless the
// own hero may evolve.
std::vector<std::pair<QString, QString>> sugestoesLoja(const EstadoCliente& estado, const sim::HeroiDef& def, const TP& tp);
// The ids of a tab: none is the recommended tab (build, then suggestions not in it).
std::vector<QString> itensDaAba(const EstadoCliente& estado, const sim::HeroiDef& def, const TP& tp, std::optional<sim::CategoriaItem> aba);

class LojaPartida : public QWidget {
    Q_OBJECT
public:
    struct Acoes {
        std::function<void(const QString& id)> aoComprar;
        std::function<void(int slot)> aoVender;
        std::function<void()> aoFechar;
    };
    LojaPartida(EstadoCliente& estado, const sim::HeroiDef& def, TP tp, Acoes acoes, QWidget* pai = nullptr);
    ~LojaPartida() override;

    static constexpr int pressaoLongaMs = 500;

    const std::optional<sim::CategoriaItem>& categoria() const { return categoria_; }
    const std::optional<QString>& selecionado() const { return selecionado_; }
    std::vector<QString> itensMostrados() const;
    BotaoTarvix* botaoAcao() const { return acao_; }
    void definirTp(const TP& tp);

    // Geometry of the parts, for the pointer and the tests.
    QRectF retanguloAba(int i) const; // 0: recommended, 1..5: categories
    QRectF retanguloItem(int i) const;
    QRectF retanguloSlot(int i) const;
    QRectF retanguloFrasco(int i) const;
    QRectF retanguloFechar() const;
    QRectF retanguloPainel() const;
    // The scrolling parts: the tabs, the item grid and the detail text. Content longer than its
    // part scrolls with the wheel over it.
    QRectF areaAbas() const;
    QRectF areaGrade() const;
    QRectF areaTexto() const;
    // The e2e probe's view of the painted targets: "fechar", "aba-<i>" and "item-<i>" (as above),
    // their visible part in this widget's coordinates; empty when there is none.
    Q_INVOKABLE QRect areaE2e(const QString& nome) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void mudou();
    void atualizarAcao();
    void pintarCabecalho(QPainter& p);
    void pintarInventario(QPainter& p);
    void pintarFrascos(QPainter& p);
    void pintarAbas(QPainter& p);
    void pintarGrade(QPainter& p);
    void pintarDetalhe(QPainter& p);
    void pintarIconeItem(QPainter& p, const QRectF& r, const QString& id, double opacidade = 1);
    double topoCorpo() const;
    QRectF retanguloDetalhe() const;
    std::vector<QRectF> retangulosReceita() const;
    int colunasGrade() const;
    QRectF retanguloItemEm(int i, double rolagem) const;
    QString textoDetalhe(const sim::ItemDef& d) const;
    double alturaTexto() const;
    // The offsets kept within their content (the content may have shrunk since the last wheel).
    double rolagemAbas() const;
    double rolagemGrade() const;
    double rolagemTexto() const;

    EstadoCliente& estado_;
    const sim::HeroiDef& def_;
    TP tp_;
    Acoes acoes_;
    std::optional<sim::CategoriaItem> categoria_;
    std::optional<QString> selecionado_;
    double rolAbas_ = 0;
    double rolGrade_ = 0;
    double rolTexto_ = 0;
    BotaoTarvix* acao_ = nullptr;
    QString chaveAcao_;
    std::optional<int> slotPressionado_;
    Temporizador pressao_;
};

void instalarLoja(JogoTela& tela);
