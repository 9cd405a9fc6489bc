#pragma once
// The store benefits in one line: the store card's days and daily amount, the piggy bank's
// balance against its cap. Compact in the lobby (a button to the store's offers), full in the
// store (with the daily collection).
#include "plataforma/json.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class BotaoTarvix;
class Jogo;
class Textos;

struct ResumoBeneficios {
    bool mostrar = false; // no card days and an empty bank: nothing is shown
    QString resumo;
    double fracao = 0; // the bank's fill, 0..1
    bool cofrinho = false; // the bank holds something: its bar shows
    bool coletavel = false;
    QString rotulo; // the button's label
};
ResumoBeneficios resumoBeneficios(const Textos& tx, const Json& beneficios);


class BeneficiosLoja : public QWidget {
public:
    BeneficiosLoja(Jogo& jogo, Json beneficios, std::function<QCoro::Task<>()> aposColetar = {}, bool compacto = false,
        QWidget* pai = nullptr);
    const ResumoBeneficios& resumo() const { return resumo_; }
    bool ocupado() const { return ocupado_; }
    BotaoTarvix* botao() const { return botao_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static QCoro::Task<> coletar(QPointer<BeneficiosLoja> eu);
    void atualizarBotao();
    QRectF barra() const;

    Jogo& jogo_;
    std::function<QCoro::Task<>()> aposColetar_;
    bool compacto_;
    ResumoBeneficios resumo_;
    bool ocupado_ = false;
    BotaoTarvix* botao_ = nullptr;
    QWidget* texto_ = nullptr;
};
