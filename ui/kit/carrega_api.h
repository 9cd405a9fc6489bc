#pragma once
// Loads one value (as a rule from the game API) and shows loading, error or content.
//
//   new CarregaApi<Json>(
//       [api] { return api->get("/loja"); },
//       [](CarregaApi<Json>* c, const Json& dados) { return new TelaLoja(dados, c); });
//
// The widget keeps its request: asking for a reload while one runs waits for that one instead
// of sending another. A change of language starts a new load whose answer wins over any older
// one still on its way.
#include "plataforma/conclusao.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

class CarregaApiBase : public QWidget {
    Q_OBJECT
public:
    enum class Fase { carregando,
        falhou,
        mostrando };

    ~CarregaApiBase() override;

    Fase fase() const;
    // The error of the last failed load (kept even while old content is shown).
    const std::exception_ptr& erro() const { return erro_; }
    // What is on screen: the spinner, the error state or the content.
    QWidget* atual() const { return atual_; }
    // Loads again; completes when that load (or the one already running) has ended. Never
    // throws. The old content stays on screen meanwhile.
    QCoro::Task<> recarregar();
    // A new load even when one runs (then after it): for a reload whose inputs changed, such as a
    // search typed while the list was loading.
    QCoro::Task<> carregarDeNovo();
    // For content made over several turns, called while it is built: the loading state stays on
    // screen, the content hidden under it, until `mostrarConteudo()` and the loading state's
    // first paint have both come, so the first frame never pays for the content. Content that
    // replaces other content shows at once.
    void segurarConteudo() { segurar_ = true; }
    void mostrarConteudo();

signals:
    void faseMudou();

protected:
    explicit CarregaApiBase(QWidget* pai);
    // Starts the first load once the widget exists; subclasses call it from their constructor.
    void comecar();
    virtual bool temDados() const = 0;
    virtual QWidget* construirConteudo() = 0;
    // Runs the loader and hands the outcome to `concluir` (when the widget still exists).
    virtual QCoro::Task<> executar(int carga) = 0;
    // A load's outcome; a load that is no longer the newest is dropped.
    bool aceitar(int carga);
    void falhar(int carga, std::exception_ptr erro);
    void mostrar();
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QCoro::Task<> carregar();
    void trocarPara(QWidget* novo);
    void talvezMostrarPendente();

    std::exception_ptr erro_;
    QString localidade_;
    int carga_ = 0; // the newest load
    std::shared_ptr<Conclusao<>> emCurso_; // while a load runs
    QWidget* atual_ = nullptr;
    QStackedLayout* pilha_;
    bool segurar_ = false;
    QPointer<QWidget> pendente_; // held content, hidden under the loading state
    bool pendentePronto_ = false;
    bool giroPintou_ = false;
};

// Anything that says "no value": a null JSON, an empty optional or pointer.
template <class T>
bool valorNulo(const T& v)
{
    if constexpr (requires { v.is_null(); })
        return v.is_null();
    else if constexpr (requires { v == nullptr; })
        return v == nullptr;
    else if constexpr (requires { v.has_value(); })
        return !v.has_value();
    else
        return false;
}

template <class T>
class CarregaApi : public CarregaApiBase {
public:
    using Carregar = std::function<QCoro::Task<T>()>;
    // Builds the content from the data, as a child of `c` (a tree built elsewhere and attached
    // afterwards is styled once more); the content may call `c->recarregar()`.
    using Construir = std::function<QWidget*(CarregaApi<T>* c, const T& dados)>;

    CarregaApi(Carregar carregar, Construir construir, QWidget* pai = nullptr)
        : CarregaApiBase(pai)
        , carregar_(std::move(carregar))
        , construir_(std::move(construir))
    {
        comecar();
    }

    const std::optional<T>& dados() const { return dados_; }

protected:
    bool temDados() const override { return dados_.has_value(); }
    QWidget* construirConteudo() override { return construir_(this, *dados_); }

    QCoro::Task<> executar(int carga) override { return executarEm(QPointer<CarregaApi<T>>(this), carregar_, carga); }

private:
    // Takes what it needs as parameters: the widget may be gone when the loader answers.
    static QCoro::Task<> executarEm(QPointer<CarregaApi<T>> eu, Carregar carregar, int carga)
    {
        std::optional<T> valor;
        std::exception_ptr falha;
        try {
            valor = co_await carregar();
        } catch (...) {
            falha = std::current_exception();
        }
        if (!eu)
            co_return;
        if (falha) {
            eu->falhar(carga, falha);
            co_return;
        }
        if (!eu->aceitar(carga))
            co_return;
        // A loader that gave no value leaves what is shown as it is.
        if (valor && !valorNulo(*valor)) {
            eu->dados_ = std::move(valor);
            eu->mostrar();
        }
    }

    Carregar carregar_;
    Construir construir_;
    std::optional<T> dados_;
};
