#pragma once
// The hero's attribute sheet: name, title, role, lane and mastery tags, four rating bars that
// compare the hero with the whole table, the passive and skills with the chosen one described,
// and the buttons to the loadouts, the guide and the lore.
#include "src/estado/colecao_herois.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace sim {
struct HeroiDef;
}
class QVBoxLayout;

// Four ratings of a hero, each within 0.15..1.
struct AtributosHeroi {
    double dano = 0.15;
    double resistencia = 0.15;
    double utilidade = 0.15;
    double dificuldade = 0.15;

    // Computed once per hero id against the built-in table, then read from the cache.
    static const AtributosHeroi& de(const sim::HeroiDef& heroi);
    // Against any table (the built-in one, or a test's).
    static AtributosHeroi calcular(const sim::HeroiDef& heroi, const std::vector<sim::HeroiDef>& tabela);
    // The raw scores the ratings normalise.
    static double danoBruto(const sim::HeroiDef& heroi);
    static double resistenciaBruta(const sim::HeroiDef& heroi);
    static double utilidadeBruta(const sim::HeroiDef& heroi);
    // Filled segments of a ten-segment bar (halves away from zero).
    static int segmentos(double nota);
};

class PainelFicha : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        QString heroi; // id
        QString lingua = QStringLiteral("pt");
        std::optional<EntradaHeroi> entrada;
        std::optional<QString> slot; // the described skill slot
        std::function<void(QString)> aoSlot;
        std::function<void()> aoGuia;
        std::function<void()> aoHistoria;
        std::function<void()> aoLoadouts;
    };
    explicit PainelFicha(Campos c, QWidget* pai = nullptr);

    static constexpr int alturaCompacta = 330;
    bool compacta() const { return compacta_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void construir();

    Campos c_;
    bool compacta_ = false;
    QWidget* conteudo_ = nullptr;
};
