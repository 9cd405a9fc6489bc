#pragma once
// What a match earned: the rewards tab (portrait, rewards counting up, level and experience,
// mastery, missions), the ranked league card and the mastery chip.
#include "src/estado/documentos_partida.h"
#include "plataforma/relogio.h"

#include <QString>
#include <QWidget>

class Animacao;
class Jogo;
class RotuloTarvix;
class BarraProgresso;
class QVBoxLayout;

class RecompensaAnimada : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds duracao { 900 };
    RecompensaAnimada(RecompensaResultado recompensa, QString lingua, QWidget* pai = nullptr);
    // The amount shown now ("+1.200").
    QString textoQuantidade() const;
    QString nome() const;
    double elevacao() const { return elevacao_; }

private:
    void aplicar(double t);
    RecompensaResultado recompensa_;
    QString lingua_;
    Animacao* a_;
    QWidget* icone_;
    RotuloTarvix* quantidade_;
    RotuloTarvix* nome_;
    double elevacao_ = 0;
};

class LigaAnimada : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds espera { 1'300 };
    LigaAnimada(LigaResultado antes, LigaResultado depois, qint64 delta, QString lingua, QWidget* pai = nullptr);
    bool mostrandoDepois() const;
    // The star text, the league change text (empty when the league stayed) and whether the
    // protection note shows, as drawn now.
    QString textoEstrelas() const;
    QString textoLiga() const;
    bool protecaoVisivel() const;
    QColor corEstrelas() const;
    // The card's border: the colour of the league shown now.
    QColor corBorda() const;

private:
    // `troca`: the rebuild at the switch, which eases the new emblem and stars in.
    void reconstruir(bool troca = false);
    LigaResultado antes_, depois_;
    qint64 delta_;
    QString lingua_;
    bool depoisAtivo_ = false;
    Temporizador timer_;
    QVBoxLayout* coluna_;
};

class Maestria : public QWidget {
    Q_OBJECT
public:
    Maestria(const DocumentoResultado& resultado, QString lingua, QWidget* pai = nullptr);
    QString textoLinha() const { return linha_; }
    bool pontosVerdes() const { return verde_; }

private:
    QString linha_;
    bool verde_ = false;
};

class Recompensas : public QWidget {
    Q_OBJECT
public:
    Recompensas(const DocumentoResultado& resultado, Jogo& jogo, QWidget* pai = nullptr);
    // The note shown instead of rewards, or empty when there are rewards.
    QString nota() const { return nota_; }
    QList<RecompensaAnimada*> itens() const { return itens_; }
    LigaAnimada* liga() const { return liga_; }
    BarraProgresso* barra() const { return barra_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* retrato_;
    LigaAnimada* liga_ = nullptr;
    QWidget* cartaoLiga_ = nullptr;
    BarraProgresso* barra_ = nullptr;
    QString nota_;
    QList<RecompensaAnimada*> itens_;
};
