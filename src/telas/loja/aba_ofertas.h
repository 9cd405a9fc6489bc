#pragma once
// The store's offers tab: the week's offers as a row of cards with their countdowns, previews
// and buttons, and the purchase flow (confirm, buy, celebrate, refresh, reload). One purchase
// runs at a time per store screen: while it runs every offer button ignores taps and the
// pressed one shows its spinner, so a double click on a free offer cannot buy it twice.
#include "src/estado/documentos_loja.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class BotaoTarvix;
class Jogo;
template <class T>
class CarregaApi;

// The purchase in flight of one store screen (its offer's key, empty when none).
class CompraOferta : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool ocupada() const { return !chave_.isEmpty(); }
    const QString& chave() const { return chave_; }
    // False when another purchase runs.
    bool comecar(const QString& chave);
    void terminar();

signals:
    void mudou();

private:
    QString chave_;
};

// The key a purchase is known by: the offer's "instancia" as JSON text.
QString chaveOferta(const Oferta& o);

class CartaoOferta : public QWidget {
    Q_OBJECT
public:
    CartaoOferta(const Oferta& o, const QString& lingua, CompraOferta& compra, std::function<void()> aoComprar, QWidget* pai = nullptr);
    BotaoTarvix* botao() const { return botao_; }

private:
    BotaoTarvix* botao_ = nullptr;
};

class AbaOfertas : public QWidget {
    Q_OBJECT
public:
    // `compra` is the store screen's (the tab makes its own without one).
    AbaOfertas(Jogo& jogo, CompraOferta* compra = nullptr, QWidget* pai = nullptr);
    CarregaApi<Json>* carregador() const { return carga_; }
    CompraOferta& compra() const { return *compra_; }
    // The purchase flow of one offer; ends after the offers reloaded, or earlier when the
    // player stops. Never throws.
    static QCoro::Task<> comprarOferta(QPointer<AbaOfertas> aba, Oferta oferta);

private:
    QWidget* conteudo(const Json& dados);

    Jogo& jogo_;
    QPointer<CompraOferta> compra_;
    CarregaApi<Json>* carga_ = nullptr;
};
