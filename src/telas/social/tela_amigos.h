#pragma once
// The friends screen: the own code, adding by code or finding by name, the friends with party
// invitations, gifts and removal, the requests received and sent, and suggestions.
#include "plataforma/json.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Amigos;
class Jogo;
class QLineEdit;
template <class T>
class CarregaApi;

// A friend code: 6 to 10 letters or digits, upper case.
bool ehCodigoAmigo(const QString& texto);

class TelaAmigos : public QWidget {
    Q_OBJECT
public:
    explicit TelaAmigos(Jogo& jogo, QWidget* pai = nullptr);

    int aba() const { return aba_; }
    const std::vector<JogadorSocial>& resultados() const { return resultados_; }
    // The search field's action: a code adds, a name searches (fewer than 2 characters: nothing).
    // Searches may overlap: only the last one started sets the results.
    QCoro::Task<> buscar();
    // A change, then the reload; `ok` is the toast's text key.
    // One friend action, then the lists again; `ok` is the toast of a success.
    QCoro::Task<> acao(std::function<QCoro::Task<bool>(Amigos&)> pedido, std::optional<QString> ok = std::nullopt);

private:
    QWidget* conteudo(const DocumentoAmigos& r);
    QWidget* colunaEsquerda(const DocumentoAmigos& r);
    QWidget* abas(const DocumentoAmigos& r);
    QWidget* listaDaAba(const DocumentoAmigos& r);
    void mostrarResultados();
    QCoro::Task<> recarregar();
    QCoro::Task<> convidar(QString id, QString nome);
    QCoro::Task<> remover(QString id, QString nome);

    Jogo& jogo_;
    CarregaApi<DocumentoAmigos>* carga_ = nullptr;
    QLineEdit* busca_ = nullptr;
    QString textoBusca_;
    int aba_ = 0;
    std::vector<JogadorSocial> resultados_;
    QPointer<QWidget> areaResultados_;
    int ultimaBusca_ = 0;
};
