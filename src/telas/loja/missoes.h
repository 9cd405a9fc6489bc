#pragma once
// The missions screen: three tabs (missions, daily calendar, achievements) over one collect
// routine that claims, flies coins to the chips, celebrates, reloads the tab and the central
// state and reports a good moment. The first visit of a local day plays a short scene.
#include "src/estado/documentos_progresso.h"
#include "src/estado/progresso.h"

#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Abas;
class BotaoTarvix;
class CarregaApiBase;
class Jogo;
class Textos;

// One goal row: icon, title, bar and count, rewards, and the trailing control.
class LinhaMeta : public QWidget {
    Q_OBJECT
public:
    // `coletar` gets the flight's origin (global); `jogar` opens the mode picker.
    LinhaMeta(const progressoDoc::Meta& meta, const Textos& tx, bool ocupado, std::function<void(QPointF)> coletar, std::function<void()> jogar,
        QWidget* pai = nullptr);
    const progressoDoc::Meta& meta() const { return meta_; }
    BotaoTarvix* botao() const { return botao_; }
    // The point 100 pixels left of the right edge at half height, on screen.
    QPointF origem() const;
    void definirOcupado(bool ocupado);

private:
    progressoDoc::Meta meta_;
    std::function<void(QPointF)> coletar_;
    BotaoTarvix* botao_ = nullptr;
};

class TelaMissoes : public QWidget {
    Q_OBJECT
public:
    static inline const QString chaveCena = QStringLiteral("tx_dlg_missoes");

    TelaMissoes(Jogo& jogo, int aba = 0, QWidget* pai = nullptr);
    ~TelaMissoes() override;

    int aba() const { return aba_; }
    void definirAba(int aba);
    Abas* abas() const { return abas_; }
    CarregaApiBase* carga() const { return carga_; }
    // Currency -> object name of its chip in the top bar.
    const QMap<QString, QString>& chavesMoedas() const { return chavesMoedas_; }

    // The flight targets of the rewards' kinds: for each "lumens" or "prismas" whose chip is
    // laid out, the chip's centre on screen; one entry per currency, in order.
    QList<std::pair<QString, QPointF>> alvosMoedas(const QStringList& tipos) const;

    // The shared routine: claims, applies the wallet, flies coins (with an origin), celebrates,
    // reloads, refreshes `Jogo`, rebuilds and reports the good moment. A refusal skips the rest
    // and is shown; never throws.
    static QCoro::Task<> coletar(QPointer<TelaMissoes> tela, Jogo* jogo, Progresso servico, Progresso::Coleta tipo, QString id, QString titulo,
        std::function<QCoro::Task<>()> recarregar, std::optional<QPointF> origem);
    // Today's local date ("YYYY-MM-DD") from the clock.
    static QString hojeLocal();

private:
    void mostrarAba();
    void atualizarSelos();
    QWidget* conteudoMetas(const std::vector<std::pair<QString, std::vector<progressoDoc::Meta>>>& secoes, const QString& vazio, Progresso::Coleta tipo,
        const QString& titulo);
    // Starts a collect unless that one already runs; `chave` names it while it runs.
    void iniciarColeta(const QString& chave, Progresso::Coleta tipo, QString id, QString titulo, std::optional<QPointF> origem);
    QCoro::Task<> cenaDoDia();

    Jogo& jogo_;
    Progresso progresso_;
    int aba_;
    QMap<QString, QString> chavesMoedas_;
    Abas* abas_ = nullptr;
    QWidget* corpo_ = nullptr;
    CarregaApiBase* carga_ = nullptr;
    QSet<QString> ocupadas_; // collects under way, across reloads
};
