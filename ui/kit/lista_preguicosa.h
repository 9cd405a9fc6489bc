#pragma once
// A long list that makes its rows as the scroll nears its end: one batch at once, the next each
// time less than a view's height of made rows is left below the view. A list of thousands
// costs the rows a player scrolls to, not thousands of widgets up front.
#include "ui/kit/rolagem.h"

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

class ListaPreguicosa : public AreaRolavel {
    Q_OBJECT
public:
    // `fazer(i)` makes row i of `total`; rows are `espaco` apart.
    ListaPreguicosa(int total, std::function<QWidget*(int)> fazer, int espaco = 4, int lote = 30, QWidget* pai = nullptr);
    // The same over one maker per row, for lists whose rows differ (headings among the rows).
    explicit ListaPreguicosa(std::vector<std::function<QWidget*()>> linhas, int espaco = 4, int lote = 30, QWidget* pai = nullptr);
    int total() const { return total_; }
    // Rows made so far.
    int feitas() const { return feitas_; }
    // Makes the next batch when the view is near the end of the made rows.
    void completar();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    using Fazedores = std::vector<std::function<QWidget*()>>;
    ListaPreguicosa(std::shared_ptr<const Fazedores> linhas, int espaco, int lote, QWidget* pai);
    void fazerLote();

    int total_;
    int lote_;
    int feitas_ = 0;
    std::function<QWidget*(int)> fazer_;
    QVBoxLayout* linhas_;
};
