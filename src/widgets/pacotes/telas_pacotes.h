#pragma once
// What the player sees of the pack download: the download panel, the game-files section of the
// settings, the resources screen with its start gate, and the badge over the top screens.
#include "plataforma/relogio.h"
#include "ui/tema/tema.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ConteudoBaixavel;
class QLabel;
class RotuloTarvix;
class FundoArena;
class LogoTarvix;
class QVBoxLayout;
class QHBoxLayout;
class AlternadorTarvix;
struct RelatorioDeArquivos;

// The look the pack pieces are drawn with; they carry none of their own.
struct EstiloDosPacotes {
    QColor corPrincipal = paleta().texto;
    QColor corSuave = paleta().apagado;
    QColor corDestaque = paleta().ciano;
    QColor corTrilho = paleta().campo;
    QColor corAviso = paleta().ouro;
    // Asks the player (title, message, confirm label); true only when confirmed.
    std::function<QCoro::Task<bool>(QWidget*, QString, QString, QString)> confirmacao;
};

// The app's style, with the engine's texts pointed at the language of `contexto`.
EstiloDosPacotes estiloTarvix(QWidget* contexto, ConteudoBaixavel& motor);

// The caption of the engine's phase.
QString legendaDoConteudo(const ConteudoBaixavel& motor);

// At start-up: mandatory files missing and the engine neither starting, nor shipped-only, nor done.
bool precisaTelaDeRecursos(const ConteudoBaixavel& motor);

// The progress bar: determinate, or a running bar while nothing is measured yet.
class BarraPacotes : public QWidget {
public:
    BarraPacotes(QColor preenchimento, QColor trilho, QWidget* pai = nullptr);
    void definir(double valor, bool indeterminado);
    double valor() const { return valor_; }
    bool indeterminado() const { return indeterminado_; }
    QSize sizeHint() const override { return { 200, 18 }; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor preenchimento_;
    QColor trilho_;
    double valor_ = 0;
    bool indeterminado_ = false;
};

class TelaBaixandoRecursos : public QWidget {
public:
    TelaBaixandoRecursos(ConteudoBaixavel& motor, EstiloDosPacotes estilo, std::function<void()> aoSair, QWidget* pai = nullptr);

private:
    void atualizar();
    void refazerBotoes();

    ConteudoBaixavel& motor_;
    EstiloDosPacotes estilo_;
    std::function<void()> aoSair_;
    bool saidaAgendada_ = false;
    Temporizador saida_;
    RotuloTarvix* titulo_;
    BarraPacotes* barra_;
    RotuloTarvix* percentual_;
    RotuloTarvix* contador_;
    RotuloTarvix* legenda_;
    QHBoxLayout* botoes_;
    int faseDosBotoes_ = -1;
};

class SecaoArquivosDoJogo : public QWidget {
public:
    SecaoArquivosDoJogo(ConteudoBaixavel& motor, EstiloDosPacotes estilo, std::function<void(QWidget*)> aoAbrirDownload, QWidget* pai = nullptr);
    ~SecaoArquivosDoJogo() override;

    // Tests: the report as a verification left it.
    void definirRelatorio(const RelatorioDeArquivos& r);

private:
    void atualizar();
    void medir();
    QCoro::Task<> verificar();
    QCoro::Task<> limpar();

    ConteudoBaixavel& motor_;
    EstiloDosPacotes estilo_;
    std::function<void(QWidget*)> aoAbrirDownload_;
    std::optional<qint64> espaco_;
    struct Relatorio;
    std::unique_ptr<Relatorio> relatorio_;
    bool ocupado_ = false;
    int ultimaFase_ = -1;
    RotuloTarvix* espacoRotulo_;
    RotuloTarvix* legenda_;
    RotuloTarvix* relatorioRotulo_;
    QWidget* verificar_;
    QWidget* reparar_;
    QWidget* limpar_;
    AlternadorTarvix* movel_;
};

// The full-screen resources page: at start-up it keeps the player while mandatory files are
// missing and nothing downloads, and lets them in 2.5 s after a download has begun.
class TelaRecursosTarvix : public QWidget {
public:
    TelaRecursosTarvix(ConteudoBaixavel& motor, std::function<void()> aoContinuar, bool naInicializacao, QWidget* pai = nullptr);
    bool saiu() const { return saiu_; }
    // The opening scene counter ("tx_cena_abertura") that picks the backdrop and the tip.
    static QString fundoPara(qint64 cena);
    static QString dicaPara(qint64 cena);

    static QString heroiPara(qint64 cena);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void mudou();
    void continuar();

    ConteudoBaixavel& motor_;
    std::function<void()> aoContinuar_;
    bool naInicializacao_;
    bool saiu_ = false;
    Temporizador portao_;
    qint64 cena_ = 0;
    FundoArena* fundo_;
    QWidget* faixa_;
    QWidget* veu_;
    LogoTarvix* logo_;
};

// Pushes the resources screen as a page route that pops itself; the route's result.
QCoro::Task<QVariant> abrirBaixandoRecursos(QWidget* contexto);

// The settings' game-files section with the app's style, opening the download as a page.
class SecaoArquivosTarvix : public QWidget {
public:
    explicit SecaoArquivosTarvix(QWidget* pai = nullptr);
};

// The badge over the top screens while a download runs, waits or is paused.
class SeloDeRecursos : public QWidget {
public:
    SeloDeRecursos(ConteudoBaixavel& motor, std::function<void()> aoTocar, QWidget* pai = nullptr);
    QString texto() const { return texto_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void atualizar();

    ConteudoBaixavel& motor_;
    std::function<void()> aoTocar_;
    QString texto_;
    QColor cor_;
    double progresso_ = 0;
};
