#pragma once
// The skin showcase: one skin of one hero with its animated preview, rarity, name, collection,
// chroma swatches and the one action that fits (buy the skin, buy or use a chroma, back to the
// original colours). Purchases ask the spend confirmation first; one action runs at a time.
// The skin card is the tile the hero and store grids show.
#include "src/estado/documentos_cosmeticos.h"
#include "ui/kit/toque.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoTarvix;
class Jogo;
class PainelTarvix;
class PreviaSkinAnimada;
class QBoxLayout;
class RotuloTarvix;


// "r_" + the rarity's label id, the way the texts name it.
QString chaveRaridade(const QString& raridade);

// Opens the showcase in a modal panel 760 wide; completes when it closes.
QCoro::Task<> abrirVitrineSkin(QWidget* contexto, Jogo& jogo, QString heroi, QString skin);

class PainelSkin : public QWidget {
    Q_OBJECT
public:
    PainelSkin(Jogo& jogo, QString heroi, QString skin, QWidget* pai = nullptr);

    const std::optional<SkinCosmetico>& entrada() const { return entrada_; }
    bool erro() const { return erro_; }
    bool ocupado() const { return ocupado_; }
    const std::optional<QString>& croma() const { return croma_; }
    const QString& estadoPrevia() const { return estadoPrevia_; }
    bool coluna() const { return coluna_; }
    PreviaSkinAnimada* previa() const { return previa_; }
    // Selects a swatch (none: the original colours), owned or not.
    void selecionar(std::optional<QString> croma);

    static constexpr int larguraColuna = 520;

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    static QCoro::Task<> carregar(QPointer<PainelSkin> eu);
    static QCoro::Task<> fazer(QPointer<PainelSkin> eu, std::function<QCoro::Task<>()> acao);
    static QCoro::Task<> comprarSkin(QPointer<PainelSkin> eu, qint64 preco);
    static QCoro::Task<> comprarCroma(QPointer<PainelSkin> eu, QString croma, qint64 preco);
    static QCoro::Task<> usarCroma(QPointer<PainelSkin> eu, std::optional<QString> croma);
    void reconstruir();
    void atualizarLegenda();
    void arrumar();
    QWidget* areaAcao();
    QString raridade() const;
    const CromaConta* cromaServidor(const QString& id) const;

    Jogo& jogo_;
    QString heroi_, skin_;
    std::optional<SkinCosmetico> entrada_; // an empty entry when the server does not list the skin
    bool erro_ = false;
    bool ocupado_ = false;
    std::optional<QString> croma_;
    QString estadoPrevia_ = QStringLiteral("walk");
    bool coluna_ = false;
    QWidget* conteudo_ = nullptr;
    QBoxLayout* caixa_ = nullptr;
    PainelTarvix* quadro_ = nullptr;
    PreviaSkinAnimada* previa_ = nullptr;
    RotuloTarvix* legenda_ = nullptr;
    QWidget* info_ = nullptr;
};

class CartaoSkin : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString skin;
        QString heroi;
        QString raridade;
        bool possui = false;
        bool precisaHeroi = false;
        std::optional<qint64> preco;
        std::function<void()> aoTocar;
        QString lingua = QStringLiteral("pt");
    };
    explicit CartaoSkin(Campos c, QWidget* pai = nullptr);
    const Campos& campos() const { return c_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    class Frente;
    Campos c_;
    QWidget* retrato_ = nullptr;
    Frente* frente_ = nullptr;
};
