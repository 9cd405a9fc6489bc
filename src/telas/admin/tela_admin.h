#pragma once
// The staff panel: the staff identity, the side list of the tabs its rights allow and the
// chosen tab; the summary tab, and the pieces every staff tab shares.
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"

#include <QHash>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>
#include <optional>

class AcessoAdmin;
class QScrollArea;
class Jogo;
class RotuloTarvix;
class Textos;
template <class T>
class CarregaApi;

// One side-list button: icon, label, and the gold bar and fill while selected.
class AbaBotaoAdmin : public AlvoToque {
    Q_OBJECT
public:
    AbaBotaoAdmin(const QString& rotulo, Gx icone, bool selecionada, QWidget* pai = nullptr);
    bool selecionada() const { return selecionada_; }
    void definirSelecionada(bool s);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool selecionada_ = false;
    class IconeTarvix* icone_;
    RotuloTarvix* rotulo_;
};

// The staff web panel the title bar links to: the build's setting, else the game API's origin;
// empty unless it is https, or http on this machine.
QString enderecoPainelWebAdmin();

// A figure tile: the value large in cyan, the label under it.
QWidget* numeroAdmin(const QString& rotulo, const QString& valor);
// The same tile for the summary's grid: no width of its own (the grid shares the row), a larger
// value.
QWidget* numeroResumoAdmin(const QString& rotulo, const QString& valor);
// The empty text when the reason is acceptable (4 code units after trimming), else the
// "write a reason" message.
QString motivoVazioAdmin(const Textos& tx, const QString& motivo);
// Asks for the written reason of a staff change over `contexto`: only the confirm button
// closes it with the trimmed reason; closed any other way it gives none and nothing is sent.
QCoro::Task<std::optional<QString>> pedirMotivoAdmin(QWidget* contexto);

// The summary figures (tiles for the keys the reply has, the revenue, the average length).
class ResumoAdmin : public QWidget {
    Q_OBJECT
public:
    ResumoAdmin(Jogo& jogo, AcessoAdmin& acesso, QWidget* pai = nullptr);
    CarregaApi<NumerosResumoAdmin>* carga() const { return carga_; }

private:
    CarregaApi<NumerosResumoAdmin>* carga_;
};

class TelaAdmin : public QWidget {
    Q_OBJECT
public:
    TelaAdmin(Jogo& jogo, QString aba = QStringLiteral("resumo"), QWidget* pai = nullptr);
    ~TelaAdmin() override;

    AcessoAdmin& acesso() const { return *acesso_; }
    CarregaApi<IdentidadeAdmin>* carga() const { return carga_; }
    // The view of the chosen tab (its object name is "adm-tab-" and the tab id), or null.
    QWidget* abaAtual() const { return abaAtual_; }

private:
    QWidget* montarCorpo();
    void preencherCorpo();
    void mostrarAba();
    QWidget* montarAba(const QString& id);
    void trocarAba(const QString& id);

    Jogo& jogo_;
    AcessoAdmin* acesso_;
    CarregaApi<IdentidadeAdmin>* carga_ = nullptr;
    QPointer<QWidget> corpo_;
    QPointer<QWidget> abaAtual_;
    QPointer<QScrollArea> lista_;
    QPointer<QWidget> painelAba_;
    QHash<QString, QPointer<AbaBotaoAdmin>> abasLista_;
};

void registrarTelaAdmin();
