#pragma once
// The conduct strip (shield, four segments, band name), the own profile's conduct badge and the
// conduct page.
#include "src/estado/documentos_perfil.h"

#include <QColor>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;
class Textos;
class QVBoxLayout;

// How a band is drawn: its colour, how many of the four segments it fills, its name's text key.
struct VisualConduta {
    QColor cor;
    int cheios = 1;
    QString chave;
};
VisualConduta visualConduta(const QString& faixa);

// A score change as the page shows it: "+" before a positive value, the number as sent, green
// from 0 up and red below.
struct DeltaConduta {
    QString texto;
    QColor cor;
};
DeltaConduta deltaConduta(const EventoConduta& evento);
// The text key naming an event: "cd_denuncia" for every kind that begins with "denuncia".
QString chaveEventoConduta(const QString& tipo);

class FaixaConduta : public QWidget {
    Q_OBJECT
public:
    FaixaConduta(const QString& faixa, std::optional<int> nota, QWidget* pai = nullptr);
    const VisualConduta& visual() const { return visual_; }
    // "Conduct: Good", then " (87/100)" when a score is given.
    QString rotulo() const { return accessibleName(); }

protected:
    void changeEvent(QEvent* e) override;

private:
    // The texts follow the language of where the strip is placed.
    void atualizarTextos();
    VisualConduta visual_;
    std::optional<int> nota_;
    class RotuloTarvix* texto_;
};

class SeloConduta : public QWidget {
    Q_OBJECT
public:
    explicit SeloConduta(Jogo& jogo, QWidget* pai = nullptr);
    // The queue-block line under the strip, or none.
    std::optional<QString> bloqueio() const { return bloqueio_; }

private:
    void reconstruir();
    Jogo& jogo_;
    QWidget* corpo_;
    QVBoxLayout* coluna_;
    std::optional<QString> bloqueio_;
};

// Opens the conduct page over `contexto`; completes when it closes.
QCoro::Task<> abrirConduta(QWidget* contexto, Jogo& jogo);
// The page's content for a GET "/conduta" reply.
QWidget* paginaConduta(const Textos& tx, const PaginaConduta& r);
