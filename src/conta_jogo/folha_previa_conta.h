#pragma once
// The comparison shown before switching to another existing account: this device's account
// and the other one side by side; the sheet only answers the player's choice.
#include "src/conta_jogo/modelos_conta.h"
#include "src/conta_jogo/textos_conta.h"

#include <QDateTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoConta;
class QBoxLayout;
class QLabel;

using AvatarDe = std::function<QWidget*(const ResumoConta&)>;

// dd/MM/yyyy for a code beginning "pt" (case counts), yyyy/MM/dd otherwise; the date's own fields.
QString dataCurta(const QDateTime& data, const QString& idioma);

class Animacao;

class FolhaPreviaConta : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        ResumoConta atual, outra;
        QString provedor;
        AvatarDe avatarDe;
    };
    FolhaPreviaConta(Campos c, EscopoConta escopo, QWidget* pai = nullptr);

    bool confirmando() const { return confirmando_; }
    // The saved-guest notice's share of its height, 0..1 (it grows over 180 ms).
    double aberturaAviso() const;
    // Side by side from 340 wide; stacked below.
    bool ladoALado() const { return ladoALado_; }
    void definirLarguraJanela(int largura);

signals:
    void escolheu(EscolhaPrevia e);

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void aoPrincipal();
    void montarPrincipal();
    Campos c_;
    EscopoConta escopo_;
    bool confirmando_ = false;
    bool ladoALado_ = true;
    QBoxLayout* cartoes_ = nullptr;
    QWidget* seta_ = nullptr;
    QWidget* aviso_ = nullptr;
    Animacao* alturaAviso_ = nullptr;
    QBoxLayout* principal_ = nullptr;
    BotaoConta* botaoPrincipal_ = nullptr;
};

QCoro::Task<std::optional<EscolhaPrevia>> mostrarPreviaConta(QWidget* contexto, AvatarDe avatarDe, ResumoConta outra, ResumoConta atual, QString provedor);
