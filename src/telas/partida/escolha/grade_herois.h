#pragma once
// The middle of the hero-select screen: a role-filter strip or a search field over a scrolling
// grid of hero tiles. The screen owns the filter, the search and the pick logic; the grid keeps
// its tiles for its whole life and only updates them.
#include "src/telas/partida/escolha/sala_escolha.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class CampoTarvix;
class IconeToque;
class QScrollArea;
class TileHeroi;
class FaixaFiltros;

class GradeHerois : public QWidget {
    Q_OBJECT
public:
    struct Acoes {
        std::function<void(std::optional<sim::Papel>)> definirPapel;
        std::function<void(const QString&)> definirBusca;
        std::function<void(const QString&)> tocar;
    };
    GradeHerois(Acoes acoes, QWidget* pai = nullptr);

    // Brings tiles, filters and focus up to date; `estado` gives each hero's tile state.
    void atualizar(std::optional<sim::Papel> papel, const QString& busca, const QString& foco,
        const std::function<EstadoTile(const QString&)>& estado);

    bool modoBusca() const { return modoBusca_; }
    void alternarBusca();
    int colunas() const { return colunas_; }
    // Ids of the tiles shown, in order.
    QStringList visiveis() const;
    TileHeroi* tile(const QString& heroi) const;
    QScrollArea* rolagem() const { return rolagem_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void dispor();
    void mostrarFoco();

    Acoes acoes_;
    bool modoBusca_ = false;
    std::optional<sim::Papel> papel_;
    QString busca_;
    QString foco_;
    bool focoIniciado_ = false;
    int colunas_ = 1;
    QString chaveFoco_;
    class Animacao* rolar_ = nullptr;
    double rolarDe_ = 0;
    double rolarAte_ = 0;
    FaixaFiltros* faixa_ = nullptr;
    CampoTarvix* campo_ = nullptr;
    IconeToque* alternar_ = nullptr;
    QWidget* vazio_ = nullptr;
    QScrollArea* rolagem_ = nullptr;
    QWidget* conteudo_ = nullptr;
    std::vector<TileHeroi*> tiles_;
    std::map<QString, TileHeroi*> porId_;
};

// One hero tile: portrait square, role mark, state strip and name line.
class TileHeroi : public QWidget {
    Q_OBJECT
public:
    TileHeroi(QString heroi, std::function<void(const QString&)> tocar, QWidget* pai = nullptr);
    void definir(EstadoTile estado, bool focado);
    const QString& heroi() const { return heroi_; }
    EstadoTile estado() const { return estado_; }
    bool focado() const { return focado_; }
    bool tocavel() const { return estado_ == EstadoTile::livre || focado_; }
    bool tocar();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString heroi_;
    std::function<void(const QString&)> tocar_;
    EstadoTile estado_ = EstadoTile::livre;
    bool focado_ = false;
    bool iniciado_ = false;
    class IconeTile* icone_;
};

// Role names in a language.
QString nomePapel(sim::Papel papel, const QString& lingua);
