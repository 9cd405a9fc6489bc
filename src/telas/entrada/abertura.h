#pragma once
// The first screen: runs the central state's start while the scene, the logo, the progress of
// the named steps and a rotating tip show; the intro plays over it.
#include "plataforma/relogio.h"

#include <QPixmap>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BarraProgresso;
class LogoTarvix;
class FundoArena;
class QStackedLayout;
class Jogo;
class RotuloTarvix;
class BotaoTarvix;
class QPainter;

class IntroTarvix;

class Abertura : public QWidget {
    Q_OBJECT
public:
    Abertura(Jogo& jogo, bool intro = true, QWidget* pai = nullptr);
    ~Abertura() override;

    struct Cena {
        QString arte;
        std::optional<QString> heroi;
    };
    // The scene list: base art first, then the heroes' splash art, each art once.
    static std::vector<Cena> cenas(const std::function<bool(const QString&)>& existe);
    // The scene for a counter (the loading background when the list is empty).
    static Cena cenaDe(const std::vector<Cena>& lista, qint64 contador);
    // "dica_1" .. "dica_12".
    static QString chaveDica(qint64 contador);

    double progresso() const { return progresso_; }
    QString passo() const { return passo_; }
    bool mostrandoIntro() const { return intro_; }
    // Pictures and tests: a given step and scene.
    void definirPasso(const QString& chave, double valor);
    void definirCena(Cena c);

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<> proximaCena();
    QCoro::Task<> carregar();
    void atualizar();
    void fimDaIntro();
    Jogo& jogo_;
    double progresso_ = 0;
    QString passo_ = QStringLiteral("carregando_arte");
    qint64 dicas_ = 0;
    qint64 contadorCena_;
    bool intro_;
    bool carregou_ = false;
    std::optional<Cena> cenaFixa_;
    Temporizador relogioDicas_;
    FundoArena* fundo_ = nullptr;
    // The backdrop is keyed by its art: another scene replaces it.
    QString arteFundo_;
    QStackedLayout* camadas_ = nullptr;
    QWidget* legendaHeroi_ = nullptr;
    RotuloTarvix* nomeHeroi_ = nullptr;
    RotuloTarvix* tituloHeroi_ = nullptr;
    LogoTarvix* logo_ = nullptr;
    RotuloTarvix* textoPasso_ = nullptr;
    RotuloTarvix* porcento_ = nullptr;
    BarraProgresso* barra_ = nullptr;
    RotuloTarvix* dica_ = nullptr;
    RotuloTarvix* versao_ = nullptr;
    IntroTarvix* introW_ = nullptr;
    QString arteAtual_;
};
