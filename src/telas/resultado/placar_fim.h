#pragma once
// The end-of-match board: header with the outcome ribbon and both scores, the scoreboard and
// rewards tabs, one block per team, and the social actions that follow a match.
#include "src/estado/documentos_partida.h"

#include "ui/kit/toque.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class Jogo;
class Abas;
class Animacao;
class QScrollArea;
class QVBoxLayout;

// Paths of the end art.
struct ArteFim {
    static QString selo(const QString& nome);
    static QString nota(const QString& letra);
    static QString fundo(bool vitoria);
};

// The seal of an entry: none in a remake; the server's "selo"; else "mvp"/"svp" from "mvp".
std::optional<QString> seloDaEntrada(const EntradaResultado& entrada, bool venceu, bool refeita);
// The grade colour of a letter.
QColor corNota(const QString& letra);
// Row height for `n` rows in `altura` points, and whether they need to scroll.
int alturaLinhaFim(double altura, int n);
bool linhasRolam(double altura, int n);

// Painters of the missing-art fallbacks.
void pintarOctogono(QPainter& p, const QRectF& r, const QColor& cor);
void pintarMedalha(QPainter& p, const QRectF& r, const QColor& cor);

class SeloFim : public QWidget {
    Q_OBJECT
public:
    SeloFim(QString selo, std::optional<QString> nota, QString lingua, QWidget* pai = nullptr);
    bool ouro() const { return ouro_; }

private:
    bool ouro_;
};

class MedalhaNota : public QWidget {
    Q_OBJECT
public:
    MedalhaNota(QString letra, QString lingua, QWidget* pai = nullptr);
};

class LinhaPlacarFim : public AlvoToque {
    Q_OBJECT
public:
    LinhaPlacarFim(const EntradaResultado& entrada, double largura, std::optional<QString> selo, bool propria, std::function<void()> aoTocar,
        bool refeita, QString lingua, QWidget* pai = nullptr);
    bool propria() const { return propria_; }
    bool estreita() const { return estreita_; }
    bool larga() const { return larga_; }
    const std::optional<QString>& selo() const { return selo_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool propria_, estreita_, larga_;
    std::optional<QString> selo_;
};

class ColunaPlacar : public QWidget {
    Q_OBJECT
public:
    ColunaPlacar(DocumentoResultado resultado, int time, Jogo& jogo, QString partidaId, QWidget* pai = nullptr);
    int time() const { return time_; }
    QList<LinhaPlacarFim*> linhas() const { return linhas_; }
    int alturaLinha() const { return alturaLinha_; }
    bool rola() const { return rola_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void construirLinhas(int largura);
    DocumentoResultado resultado_;
    int time_;
    Jogo& jogo_;
    QString partidaId_;
    QWidget* cabecalho_;
    QScrollArea* area_;
    QWidget* corpo_ = nullptr;
    QList<LinhaPlacarFim*> linhas_;
    int larguraConstruida_ = -1;
    int alturaLinha_ = 0;
    bool rola_ = false;
};

class PlacarFim : public QWidget {
    Q_OBJECT
public:
    PlacarFim(DocumentoResultado resultado, Jogo& jogo, QString partidaId, int abaInicial = 0, QWidget* pai = nullptr);
    int aba() const { return aba_; }
    void definirAba(int aba);
    const DocumentoResultado& resultado() const { return resultado_; }
    Abas* abas() const { return abas_; }
    QWidget* corpo() const { return corpo_; }
    // The count on the rewards tab (0: none).
    int seloRecompensas() const { return seloRecompensas_; }

    // The actions of one player's row.
    QCoro::Task<> acoesJogador(EntradaResultado entrada);
    QCoro::Task<> escolherAmigo();
    QCoro::Task<> compartilhar();

private:
    void construirCorpo();
    DocumentoResultado resultado_;
    Jogo& jogo_;
    QString partidaId_;
    int aba_;
    int seloRecompensas_ = 0;
    Abas* abas_ = nullptr;
    QVBoxLayout* raiz_ = nullptr;
    QWidget* corpo_ = nullptr;
};

QCoro::Task<> adicionarAmigoDoPlacar(QWidget* contexto, Jogo& jogo, QString id, QString nome);
QCoro::Task<> jogarJuntosDoPlacar(QWidget* contexto, Jogo& jogo, QString id, QString nome);
