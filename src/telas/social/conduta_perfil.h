#pragma once
// The conduct strip (shield, four segments, band name), the own profile's conduct badge and the
// conduct page.
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;

class FaixaConduta : public QWidget {
    Q_OBJECT
public:
    FaixaConduta(const QString& faixa, std::optional<int> nota, QWidget* pai = nullptr);
};

class SeloConduta : public QWidget {
    Q_OBJECT
public:
    explicit SeloConduta(Jogo& jogo, QWidget* pai = nullptr);
};

// Opens the conduct page over `contexto`; completes when it closes.
QCoro::Task<> abrirConduta(QWidget* contexto, Jogo& jogo);
