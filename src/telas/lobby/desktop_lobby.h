#pragma once
// The lobby's desktop layout: a top bar (play, page tabs, wallet, settings, "More"), a page
// area with a route stack of its own whose first page is the home page, and the social column.
#include "plataforma/json.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Animacao;
class CenarioMenu;
class EntradaChatSocial;
class Jogo;
class Lobby;
class Navegador;
class ObservadorRotas;
class QHBoxLayout;
class QVBoxLayout;
class RotuloTarvix;
struct PremiosNivel;

// The next level's reward: lumens, and prismas on every tenth level only.
struct RecompensaNivel {
    qint64 proximo = 2;
    qint64 lumens = 0;
    qint64 prismas = 0;
    bool vazia() const { return lumens < 1 && prismas < 1; }
};
RecompensaNivel recompensaNivel(qint64 nivel, const PremiosNivel& premios);

// The social column's presence rank: online and searching 0, in a match 1, away 2, else 3.
int ordemPresencaSocial(const QString& presenca);

// A news card's width on a home page w wide: three cards from 680 up, else two, within 142..460.
int larguraNoticia(int largura);

// The portrait's breathing at eased phase t (0..1) in an area of `area`: scaled by 1 + 0.012·t
// about its bottom centre and raised 4·t px.
QRect geometriaRespira(QSize area, double t);

// Moves its child with the breathing (3.6 s each way, for ever) while `permitido` allows it and
// the scenery above moves (it follows that scenery's changes); otherwise it stands at rest.
class Respira : public QWidget {
public:
    Respira(QWidget* filho, std::function<bool()> permitido, QWidget* pai = nullptr);
    QWidget* filho() const { return filho_; }
    bool movendo() const;
    // Re-reads whether it may move.
    void reavaliar();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void dispor(double t);
    void ligarCenario();

    QWidget* filho_;
    std::function<bool()> permitido_;
    Animacao* anim_;
    QPointer<CenarioMenu> cenario_;
    QMetaObject::Connection escutaCenario_;
};

// "Home"/"More" of this layout: pt, en, ja; Portuguese for any other language.
QString textoHome(const QString& qual, const QString& lingua);

// One entry of the "More" menu.
struct EntradaMenuMais {
    QString id; // what it opens
    Gx icone;
    QString rotulo;
};
std::vector<EntradaMenuMais> entradasMenuMais(const Jogo& jogo);

// The command control of the desktop lobby.
class ComandoHome : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString rotulo;
        Gx icone = Gx::mais;
        std::function<void()> acao; // none: disabled
        bool compacto = false;
        bool selecionado = false;
        bool destaque = false;
        int contagem = 0;
    };
    explicit ComandoHome(Campos c, QWidget* pai = nullptr);
    const Campos& campos() const { return c_; }
    // Changes the control in place: its look, label, badge and action.
    void definir(Campos c);
    void definirContagem(int n);
    void definirRotulo(const QString& rotulo);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Campos c_;
};

// The training shortcut of the home page and of the offline lobby.
ComandoHome* novoAtalhoTreinamento(const QString& lingua, std::function<void()> acao);

class LobbyDesktop : public QWidget {
    Q_OBJECT
public:
    enum class Pagina { inicio,
        perfil,
        colecao,
        loja,
        temporada };

    explicit LobbyDesktop(Lobby& lobby, QWidget* pai = nullptr);
    ~LobbyDesktop() override;
    Pagina pagina() const { return pagina_; }
    Navegador* paginas() const { return paginas_; }
    // Shows a page in the page area (the home page pops back to itself).
    void mostrar(Pagina p, const QString& abaLoja = QStringLiteral("prismas"));
    // Redraws what follows the central state, the queue and the friends.
    void atualizar();
    // After a language change: every text of the layout again, in place.
    void refazerTextos();
    // The "More" menu: opens the chosen entry.
    void abrirMenuMais();
    void abrirEntrada(const QString& id);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void montarTopo();
    // The social column: built once, then updated in place.
    void montarSocial();
    void atualizarSocial();
    void montarAmigos();
    // The scenery behind the lobby moves on the home page, or on any page while the queue runs.
    void atualizarCenario();

    Lobby& lobby_;
    Jogo& jogo_;
    Pagina pagina_ = Pagina::inicio;
    Navegador* paginas_ = nullptr;
    std::unique_ptr<ObservadorRotas> observador_;
    QHBoxLayout* topo_ = nullptr;
    QWidget* social_ = nullptr;
    QVBoxLayout* socialLista_ = nullptr;
    QHBoxLayout* socialEu_ = nullptr;
    QPointer<QWidget> socialAvatar_;
    QString chaveAvatar_;
    RotuloTarvix* socialNome_ = nullptr;
    RotuloTarvix* socialNivel_ = nullptr;
    ComandoHome* correio_ = nullptr;
    ComandoHome* missoes_ = nullptr;
    EntradaChatSocial* chat_ = nullptr;
    QVBoxLayout* socialAmigos_ = nullptr;
    std::string chaveAmigos_;
    QString lingua_;
    QWidget* painelBusca_ = nullptr;
    RotuloTarvix* buscaTitulo_ = nullptr;
    RotuloTarvix* buscaTempo_ = nullptr;
    int largura_ = 0;
    bool menuAberto_ = false;
    QPointer<QWidget> menuMais_;
};
