#pragma once
// The route stack inside the main window: pages, and modal routes (dialogs, sheets, menus)
// drawn over a barrier inside the same window, so a window grab shows them.
#include "plataforma/conclusao.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Navegador;

class Rota : public QObject {
    Q_OBJECT
public:
    enum class Tipo { Pagina,
        Modal };

    // Takes ownership of `conteudo`.
    Rota(QString nome, QWidget* conteudo, Tipo tipo = Tipo::Pagina);
    ~Rota() override;

    const QString& nome() const { return nome_; }
    QWidget* conteudo() const { return conteudo_; }
    Tipo tipo() const { return tipo_; }
    bool modal() const { return tipo_ == Tipo::Modal; }

    // Modal routes: the barrier's colour, whether tapping it (or Escape) dismisses the route,
    // and where the content goes inside the navigator's area (default: centred at its size hint).
    QColor corBarreira { 0, 0, 0, 138 };
    bool dispensavel = true;
    std::function<QRect(const QRect& area, QWidget* conteudo)> posicionar;

    bool concluida() const;
    QVariant resultado() const;
    // Resumes with the route's result once it leaves the stack (immediately when it already has).
    QCoro::Task<QVariant> aguardar() const;

signals:
    void concluiu(const QVariant& resultado);

private:
    friend class Navegador;
    void concluir(const QVariant& resultado);

    QString nome_;
    QPointer<QWidget> conteudo_;
    QWidget* barreira_ = nullptr;
    QPointer<QWidget> focoAnterior_; // had the keyboard when the route came; gets it back when it goes
    Tipo tipo_;
    Conclusao<QVariant> conclusao_; // awaiters resume on a later turn, never inside the bookkeeping
};

class ObservadorRotas {
public:
    virtual ~ObservadorRotas() = default;
    virtual void aoEmpilhar(Rota* rota, Rota* anterior) { }
    virtual void aoDesempilhar(Rota* rota, Rota* anterior) { }
    virtual void aoSubstituir(Rota* nova, Rota* velha) { }
    virtual void aoRemover(Rota* rota, Rota* anterior) { }
};

class Navegador : public QWidget {
    Q_OBJECT
public:
    explicit Navegador(QWidget* pai = nullptr);
    ~Navegador() override;

    // The nearest navigator that holds `w`.
    static Navegador* de(const QWidget* w);

    // Push: takes ownership of the route.
    Rota* empilhar(Rota* rota);
    // Push and await the route's result ("show a dialog and await its answer").
    QCoro::Task<QVariant> empilharEsperar(Rota* rota);
    // Pop the top route with a result; false (nothing done) when only one route remains.
    bool desempilhar(const QVariant& resultado = {});
    // Pop a given route wherever it is in the stack (a dialog closing itself).
    bool remover(Rota* rota, const QVariant& resultado = {});
    // Replace the top route (the old one completes with `resultado`).
    Rota* substituir(Rota* nova, const QVariant& resultado = {});
    // Pop until `parar` is true for the top route (the first route always stays).
    void desempilharAte(const std::function<bool(Rota*)>& parar);

    bool podeDesempilhar() const { return rotas_.size() > 1; }
    Rota* topo() const { return rotas_.isEmpty() ? nullptr : rotas_.last(); }
    const QList<Rota*>& rotas() const { return rotas_; }
    int profundidade() const { return int(rotas_.size()); }

    void adicionarObservador(ObservadorRotas* o);
    void removerObservador(ObservadorRotas* o);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montar(Rota* rota);
    void desmontar(Rota* rota, const QVariant& resultado);
    void arrumar();

    QList<Rota*> rotas_;
    QList<ObservadorRotas*> observadores_;
};
