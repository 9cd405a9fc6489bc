#pragma once
// The party screen: a plain list of the player's party and the invitations received, with the
// party controls (create, invite, mode, ready, play, leave). It polls the party every 5 s in
// the foreground, follows the party's search through the shared queue and opens the match
// when the queue has one ready.
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"
#include "src/partida/sessao/abrir_partida.h"
#include "src/partida/sessao/partida_pronta.h"
#include "ui/kit/ocupado.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Fila;
class Grupo;
class Jogo;
class QVBoxLayout;
class RotuloTarvix;
class Temporizador;

class TelaGrupo : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds intervalo { 5'000 };

    TelaGrupo(Jogo& jogo, AbrirPartidaOnline abrir, QWidget* pai = nullptr);
    ~TelaGrupo() override;

    // The party service's last reply and read error.
    const std::optional<DocumentoGrupo>& resposta() const;
    const std::optional<QString>& erro() const;
    bool ocupado() const { return ocupado_.ocupado(); }
    bool lendo() const;
    bool abrindo() const { return abrindo_; }
    bool emGrupo() const;
    bool lider() const;
    // The search strip stands in place of the buttons.
    bool faixaBusca() const;
    // The object names of the bottom controls shown now, in order.
    QStringList controles() const;

    void definirAtivo(bool ativo);
    QCoro::Task<> carregar();
    // One party action at a time; the party is read again after it.
    QCoro::Task<> acao(std::function<QCoro::Task<>(Grupo&)> pedido);
    QCoro::Task<> convidar();
    QCoro::Task<> trocarModo();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Shown again (a screen above it closed): a ready match opens now.
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static QCoro::Task<> carregarEm(QPointer<TelaGrupo> eu);
    static QCoro::Task<> partida(QPointer<TelaGrupo> eu, PartidaPronta pronta);
    void mudouFila();
    void agendarPronta();
    // Lays anew only what changed; the search strip's texts are updated in place.
    void reconstruir();
    void montarCorpo();
    void montarBaixo();
    void voltar();
    bool rotaAtual() const;
    QString meuId() const;
    // The own member of the party, or null.
    const MembroGrupo* meuMembro() const;

    Jogo& jogo_;
    AbrirPartidaOnline abrir_;
    Fila* fila_ = nullptr;
    std::unique_ptr<Temporizador> timer_;
    Ocupado ocupado_; // an action running; the screen redraws on its start and end
    bool abrindo_ = false;
    bool ativo_ = true;
    bool agendada_ = false;

    QVBoxLayout* corpo_ = nullptr;
    QVBoxLayout* baixo_ = nullptr;
    QWidget* voltar_ = nullptr;
    std::string chaveCorpo_;
    std::optional<DocumentoGrupo> docCorpo_; // the party the body shows
    std::string chaveBaixo_;
    RotuloTarvix* buscaTexto_ = nullptr;
    RotuloTarvix* buscaTempo_ = nullptr;
};
