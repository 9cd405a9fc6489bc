#pragma once
// The loadout phase's own views: the own team standing in a row with the player in the middle,
// the locked hero's skill row, and the hint card of the selected skill. They keep their widgets
// and only follow new data, so the screen's frequent rebuilds stay cheap.
#include "plataforma/json.h"
#include "src/estado/documentos_escolha.h"
#include "sim/src/primitivas.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class BalaoFala;
class ImagemEsfumada;
class RotuloTarvix;
class ToqueTarvix;
namespace sim {
struct HeroiDef;
}

// One standing figure: a roster entry, whether it is the player's, and its recent message.
struct EmPe {
    EntradaRoster entrada;
    bool eu = false;
    std::optional<FalaEscolha> fala;
};

// The row, left to right: the first half of the allies (rounded down), the player, the rest.
std::vector<EmPe> formacao(const std::vector<EntradaRoster>& aliados, const EntradaRoster* eu, const std::vector<FalaEscolha>& chat, std::int64_t agoraMs);
// Width of the row's box in a phase of `largura` x `altura`.
double larguraFormacao(int figuras, double largura, double altura);
// Height of the bottom band.
double alturaFaixaLoadout(double altura);

// One skill of the locked hero as the row and the hint show it.
struct Habilidade {
    QString chave; // "passiva", "s1", "s2", "s3", "ult"
    sim::TextoL nome;
    sim::TextoL descricao;
    QString rotulo; // text key
    std::optional<double> recarga; // seconds
};
std::array<Habilidade, 5> kitDe(const sim::HeroiDef& h);

class FiguraEmPe : public QWidget {
    Q_OBJECT
public:
    explicit FiguraEmPe(QWidget* pai = nullptr);
    void definir(const EmPe& e, const QString& lingua);
    const EmPe& figura() const { return e_; }
    QString linha1() const;
    QString linha2() const;
    // The bubble's text, or empty when none shows.
    QString fala() const;
    ImagemEsfumada* retrato() const { return retrato_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    class Placa;
    void posicionar();
    EmPe e_;
    QString heroi_, skin_;
    bool temRetrato_ = false;
    QWidget* vaga_ = nullptr;
    ImagemEsfumada* retrato_ = nullptr;
    Placa* placa_ = nullptr;
    BalaoFala* balao_ = nullptr;
};

// The five skill tiles; a tap selects a skill or clears the one already selected.
class LinhaHabilidades : public QWidget {
    Q_OBJECT
public:
    explicit LinhaHabilidades(std::function<void(const QString&)> tocar, QWidget* pai = nullptr);
    void definir(const sim::HeroiDef& h, const std::optional<QString>& selecionada, const QString& lingua);
    ToqueTarvix* tile(int i) const { return tiles_[std::size_t(i)]; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    std::function<void(const QString&)> tocar_;
    std::array<ToqueTarvix*, 5> tiles_ {};
    QString heroi_, lingua_;
};

// The hint card of one skill, with its close icon.
class CartaoDica : public QWidget {
    Q_OBJECT
public:
    explicit CartaoDica(std::function<void()> fechar, QWidget* pai = nullptr);
    void definir(const sim::HeroiDef& h, const Habilidade& hab, const QString& lingua);
    QString titulo() const;
    QString nome() const;
    QString rotulo() const;
    QString descricao() const;
    QWidget* fechar() const { return fechar_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    RotuloTarvix* heroi_ = nullptr;
    RotuloTarvix* nome_ = nullptr;
    RotuloTarvix* rotulo_ = nullptr;
    RotuloTarvix* descricao_ = nullptr;
    QWidget* fechar_ = nullptr;
};
