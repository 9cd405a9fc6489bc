#pragma once
// The in-client encyclopedia: eleven sections in a rail, an entry list for four of them, and the
// page of the selected section or entry (heroes, modes, arenas, items, ranked, conduct,
// policies, progress, glossary, FAQ, how to play).
#include "ui/kit/icones.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace sim {
struct HeroiDef;
struct ItemDef;
} // namespace sim

class Jogo;
class QHBoxLayout;

struct SecaoWiki {
    QString chave;
    Gx icone;
    QString rotulo; // text key
};
// The eleven sections, in rail order.
const std::vector<SecaoWiki>& secoesWiki();
// The items as the wiki lists them: by category (shop order), then cheapest first.
std::vector<const sim::ItemDef*> itensDaWiki();
// "◆" per level of difficulty, then "◇" up to three.
QString diamantesDificuldade(int dificuldade);
// A cooldown in whole seconds, halves away from zero ("7.6" -> "8").
QString segundosInteiros(double segundos);

// How far a rail row's look has blended towards selected (0..1); 0 for anything else.
double realceSecaoWiki(const QWidget* item);

class TelaWiki : public QWidget {
    Q_OBJECT
public:
    TelaWiki(Jogo& jogo, std::optional<QString> secao = std::nullopt, QWidget* pai = nullptr);
    const QString& secao() const { return secao_; }
    int selecionada() const { return sel_; }
    void escolherSecao(const QString& chave);
    void escolherEntrada(int indice);
    // The narrow columns are in use (under 760 px).
    bool estreita() const { return estreita_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void reconstruir();
    void montarColunas();
    Jogo& jogo_;
    QString secao_;
    int sel_ = 0;
    bool estreita_ = false;
    QWidget* linha_;
    QHBoxLayout* colunas_;
    QWidget* trilho_ = nullptr;
    QString linguaTrilho_;
    QWidget* lista_ = nullptr;
    QWidget* pagina_ = nullptr;
};
