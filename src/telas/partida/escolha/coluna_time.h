#pragma once
// One team of the hero-select screen as a column of player cards, and the quick-phrase picker.
// The cards live as long as the column and are only updated: the 250-ms tick repaints them.
#include "plataforma/json.h"
#include "src/telas/partida/escolha/sala_escolha.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class IconeTile;
class RotuloTarvix;

// One player card.
class CartaoVaga : public QWidget {
    Q_OBJECT
public:
    explicit CartaoVaga(QWidget* pai = nullptr);
    // `posicao` counts from 1; `segundos` shows on the own card on turn.
    void definir(const EntradaRoster& entrada, const VagaCartao& vaga, int posicao, std::uint32_t corColuna, bool colunaMinha, int segundos);
    const VagaCartao& vaga() const { return vaga_; }
    // The status line as shown (upper case) and the second line.
    QString textoStatus() const;
    const QString& segundaLinha() const { return segundaLinha_; }
    // The side of the picture square.
    double ladoFoto() const;
    // The recent quick phrase over this card (own column only).
    const std::optional<QString>& fala() const { return fala_; }
    void definirFala(std::optional<QString> fala) { fala_ = std::move(fala); }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void posicionarFoto();

    VagaCartao vaga_;
    int posicao_ = 1;
    std::uint32_t corColuna_ = 0;
    bool colunaMinha_ = false;
    int segundos_ = 0;
    QString segundaLinha_;
    QString jogadorAvatar_; // what the avatar was built from
    std::optional<QString> fala_;
    IconeTile* icone_ = nullptr;
    QWidget* avatar_ = nullptr;
};

class ColunaTime : public QWidget {
    Q_OBJECT
public:
    ColunaTime(bool minha, std::function<void(const QString&)> falar, QWidget* pai = nullptr);

    struct Dados {
        std::vector<EntradaRoster> entradas;
        bool esconder = false;
        int meuSlot = -1;
        int meuTime = 0;
        int segundos = 0;
        std::vector<int> slotsDaVez;
        QString modo;
        std::vector<FalaEscolha> chat;
        std::int64_t agoraMs = 0;
    };
    void atualizar(const Dados& d);

    bool minha() const { return minha_; }
    const std::vector<CartaoVaga*>& cartoes() const { return cartoes_; }
    // The quick-phrase bar's text (empty without the bar).
    QString textoFrases() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void dispor();

    bool minha_;
    std::function<void(const QString&)> falar_;
    int time_ = 0;
    std::vector<CartaoVaga*> cartoes_;
    QWidget* barra_ = nullptr;
    RotuloTarvix* frases_ = nullptr;
};

// The quick-phrase picker: the pick-phase phrases, then "boa_sorte" and "vamos_juntos". A
// chosen phrase goes to `falar`; the picker then closes.
QCoro::Task<> abrirFrasesEscolha(QWidget* contexto, std::function<void(const QString&)> falar);
// The picker's phrase ids, in order.
QStringList frasesDoSeletor();
