#pragma once
// The store: the offers tab (with the benefits card above it), the heroes showcase and the
// skins showcase over one "/loja" document, and the tactics-arena shop button while that
// arena is open. The showcases buy nothing themselves: a hero opens the hero page, a skin its
// showcase panel.
#include "plataforma/json.h"
#include "src/telas/loja/aba_ofertas.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class BotaoTarvix;
class CompraOferta;
class Jogo;
struct DocLoja;
template <class T>
class CarregaApi;

class TelaLoja : public QWidget {
    Q_OBJECT
public:
    // `aba`: "ofertas", "herois", "skins" or "passe" (the offers); anything else opens the offers.
    TelaLoja(Jogo& jogo, QString aba = {}, QWidget* pai = nullptr);

    // The tab a start name opens: 0 offers, 1 heroes, 2 skins.
    static int abaInicial(const QString& nome);

    int aba() const { return aba_; }
    void escolherAba(int aba);
    bool arenaTatica() const { return arenaTatica_; }
    CarregaApi<Json>* carregador() const { return carga_; }
    AbaOfertas* ofertas() const { return ofertas_; }
    CompraOferta& compra() const { return *compra_; }

private:
    static QCoro::Task<> perguntarArena(QPointer<TelaLoja> eu);
    QWidget* conteudo(const Json& dados);
    // Fills the content from the loaded document for the selected tab.
    void montar(const Json& dados);
    QWidget* vitrineHerois(const DocLoja& d);
    QWidget* vitrineSkins(const DocLoja& d);

    Jogo& jogo_;
    int aba_;
    bool arenaTatica_ = false;
    CompraOferta* compra_;
    CarregaApi<Json>* carga_ = nullptr;
    BotaoTarvix* botaoArena_ = nullptr;
    QPointer<QWidget> corpo_; // the loader's content
    // Kept across reloads of "/loja": reloading the store does not reload the offers.
    QPointer<AbaOfertas> ofertas_;
};
