#pragma once
// One hero in full: its art breathing beside the attribute sheet, steps to the previous and
// next hero of the table, the art viewer, the lore and guide panels, and along the bottom the
// skin strip and the actions (unlock, buy or equip a skin, choose the hero).
#include "src/estado/colecao_herois.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace sim {
struct HeroiDef;
}
class Animacao;
class Jogo;
template <class T>
class CarregaApi;

// The art's slow breathing, on the window's frame clock; still while animations are disabled.
class RespiraFicha : public QWidget {
public:
    explicit RespiraFicha(QWidget* filho, QWidget* pai = nullptr);
    bool rodando() const;
    double valor() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Started once shown, so the window's own ticker drives it.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void atualizar();
    QWidget* filho_;
    Animacao* a_;
    class Efeito;
    Efeito* efeito_;
};

// A skin's name: "_classica" skins by the classic text, others by the built-in table, then the
// cosmetics catalogue, then the id.
QString nomeSkinHeroi(const QString& skin, const QString& lingua);
// A skin's rarity (masculine form): the reply's, else the catalogue's, else "comum".
QString raridadeSkinHeroi(const SkinConta& skin);

class TelaHeroi : public QWidget {
    Q_OBJECT
public:
    TelaHeroi(Jogo& jogo, QString heroi, QWidget* pai = nullptr);

    // ---- The page
    const QString& id() const { return id_; }
    const std::optional<QString>& slot() const { return slot_; }
    const std::optional<QString>& skinPrevia() const { return skinPrevia_; }
    CarregaApi<HeroisConta>* carregador() const { return carrega_; }
    // The entry of the shown hero (none when the reply has none).
    const EntradaHeroi* entrada() const;
    QString skinEquipada() const;
    // The previewed skin, else the equipped one, else none.
    std::optional<QString> skinMostrada() const;
    // The skin of the strip that is selected (the classic one when none is shown), or none.
    const SkinConta* skinSelecionada() const;

    void andar(int passo);
    void escolherSlot(const QString& slot);
    void previsualizar(const QString& skin);
    QCoro::Task<> verArte();
    QCoro::Task<> painelHistoria();
    QCoro::Task<> painelGuia();

    // ---- The actions: one at a time under the busy flag
    bool ocupado() const { return ocupado_; }
    QCoro::Task<> comprar(QString moeda, qint64 preco);
    QCoro::Task<> skin(SkinConta skin);
    QCoro::Task<> usar();

private:
    // Runs one action under the busy flag; an action while one runs is ignored. Refusals are
    // shown here; any other failure ends as the generic error, never past this point.
    QCoro::Task<> fazer(std::function<QCoro::Task<>(QPointer<TelaHeroi>)> acao);
    void reconstruir();
    void definirOcupado(bool ocupado);
    QWidget* construirAcoes();
    QWidget* construirSkins();
    const sim::HeroiDef& heroi() const;
    QString nome(const QString& lingua) const;

    Jogo& jogo_;
    QString id_;
    std::optional<QString> skinPrevia_;
    std::optional<QString> slot_ = QStringLiteral("passiva");
    bool ocupado_ = false;
    CarregaApi<HeroisConta>* carrega_;
    QPointer<QWidget> conteudo_;
};
