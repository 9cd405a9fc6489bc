#include "ui/kit/lista_preguicosa.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

ListaPreguicosa::ListaPreguicosa(int total, std::function<QWidget*(int)> fazer, int espaco, int lote, QWidget* pai)
    : AreaRolavel(new QWidget, pai)
    , total_(std::max(0, total))
    , lote_(std::max(1, lote))
    , fazer_(std::move(fazer))
{
    linhas_ = new QVBoxLayout(widget());
    linhas_->setContentsMargins(0, 0, 0, 0);
    linhas_->setSpacing(espaco);
    linhas_->addStretch();
    fazerLote();
    // A new range comes after the layout took the last batch: the check runs again then.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { completar(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { completar(); });
}

ListaPreguicosa::ListaPreguicosa(std::vector<std::function<QWidget*()>> linhas, int espaco, int lote, QWidget* pai)
    : ListaPreguicosa(std::make_shared<const Fazedores>(std::move(linhas)), espaco, lote, pai)
{
}

ListaPreguicosa::ListaPreguicosa(std::shared_ptr<const Fazedores> l, int espaco, int lote, QWidget* pai)
    : ListaPreguicosa(int(l->size()), [l](int i) { return (*l)[std::size_t(i)](); }, espaco, lote, pai)
{
}

void ListaPreguicosa::fazerLote()
{
    const int ate = std::min(total_, feitas_ + lote_);
    for (; feitas_ < ate; ++feitas_) {
        if (QWidget* w = fazer_(feitas_))
            linhas_->insertWidget(linhas_->count() - 1, w);
    }
}

void ListaPreguicosa::completar()
{
    if (feitas_ >= total_)
        return;
    const QScrollBar* b = verticalScrollBar();
    // Rows below the view: what is left to scroll. Made one batch at a time; the new range
    // brings the next check.
    if (b->maximum() - b->value() <= viewport()->height())
        fazerLote();
}

void ListaPreguicosa::resizeEvent(QResizeEvent* e)
{
    AreaRolavel::resizeEvent(e);
    completar();
}

#include "moc_lista_preguicosa.cpp"
