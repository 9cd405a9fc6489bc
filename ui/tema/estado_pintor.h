#pragma once
// A painter's state saved for one scope: an error thrown while painting (and caught above) never
// leaves a save without its restore.
#include <QPainter>

class EstadoPintorSalvo {
public:
    explicit EstadoPintorSalvo(QPainter& p)
        : p_(p)
    {
        p_.save();
    }
    ~EstadoPintorSalvo() { p_.restore(); }
    EstadoPintorSalvo(const EstadoPintorSalvo&) = delete;
    EstadoPintorSalvo& operator=(const EstadoPintorSalvo&) = delete;

private:
    QPainter& p_;
};
