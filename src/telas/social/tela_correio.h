#pragma once
// The mail screen: the inbox and history tabs over the letter list, the selected letter, opening
// (and marking read), claiming one or all with the celebration, and the reload when the mail
// badge changes.
#include "src/estado/documentos_correio.h"
#include "ui/kit/ocupado.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <set>

class Jogo;
class Correio;
class QHBoxLayout;
template <class T>
class CarregaApi;

class TelaCorreio : public QWidget {
    Q_OBJECT
public:
    TelaCorreio(Jogo& jogo, std::optional<QString> mailId = std::nullopt, QWidget* pai = nullptr);
    bool ocupado() const { return ocupado_.ocupado(); }
    int aba() const { return aba_; }
    const std::optional<QString>& selecionada() const { return selecionada_; }
    // The count on the inbox tab: the reply's "naoLidas" (0: none shown).
    int seloCaixa() const { return seloCaixa_; }
    // The left column's width for a window width.
    static int larguraColuna(int janela);

    // Selects the letter; a new one is marked read on the server, then the list and the central
    // state are refreshed.
    QCoro::Task<> ler(Carta carta);
    QCoro::Task<> resgatar(Carta carta);
    QCoro::Task<> resgatarTudo();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* conteudo(const DocumentoCorreio& r);
    void preencher();
    void reconstruir();
    void trocarAba(int aba);
    void jogoMudou();
    QCoro::Task<> recarregar();
    // After a change: the list, then the central state.
    static QCoro::Task<> recarregarEAtualizar(QPointer<TelaCorreio> eu, Jogo* jogo);

    Jogo& jogo_;
    Correio* correio_;
    CarregaApi<DocumentoCorreio>* carga_ = nullptr;
    DocumentoCorreio resposta_;
    QPointer<QWidget> conteudo_;
    QPointer<QWidget> coluna_;
    int aba_ = 0;
    int seloCaixa_ = 0;
    std::optional<QString> selecionada_;
    std::set<QString> lendo_; // letters whose read mark is on its way
    Ocupado ocupado_; // a claim running; the screen redraws on its start and end
    qint64 ultimoSelo_ = -1;
};
