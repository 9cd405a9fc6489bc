#pragma once
// The item editor of a loadout set: six slots under the match's item rules (one pair of boots,
// no second copy, no repeatable item offered), picked by category.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace sim {
struct ItemDef;
enum class CategoriaItem;
}

// Whether a tile can be added to `itens`: fewer than six, no boots beside boots, no copy.
bool itemOferecido(const QStringList& itens, const sim::ItemDef& item);

class EditorItens : public QWidget {
    Q_OBJECT
public:
    EditorItens(QStringList itens, QString lingua, QWidget* pai = nullptr);

    const QStringList& itens() const { return itens_; }
    void adicionar(const QString& id);
    void remover(int i);
    void escolherCategoria(sim::CategoriaItem c);

    // Opens the editor in a panel; the saved list, or none when dismissed.
    static QCoro::Task<std::optional<QStringList>> abrir(QWidget* contexto, QStringList itens, QString lingua);

private:
    void construir();
    QStringList itens_;
    QString lingua_;
    int categoria_;
};
