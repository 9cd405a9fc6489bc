#pragma once
// Lanes: the shared vocabulary (ids, names, colours, icons), the chooser of the preferred pair
// and a profile's lane row with the editor of the lanes it displays.
#include "plataforma/json.h"
#include "src/estado/documentos_widgets.h"
#include "src/widgets/grupo_social.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class Jogo;
class QHBoxLayout;
class QPainter;

// The lane's colour; every other id, "qualquer" included, is cyan.
QColor corRota(const QString& id);

// The drawn lane icon (diamond and glyph) into a w x h box at the origin.
void pintarRotaReserva(QPainter& p, const QString& id, double w, double h);

// The lane's art ("assets/art/ui/rotas/rota_<id>.webp"), or its drawn icon; dimmed in grey at
// 45 % opacity.
class IconeRota : public QWidget {
    Q_OBJECT
public:
    IconeRota(QString id, double tamanho, bool apagado = false, QWidget* pai = nullptr);
    const QString& id() const { return id_; }
    bool apagado() const { return apagado_; }
    QSize sizeHint() const override;

private:
    QString id_;
    double tamanho_;
    bool apagado_;
};

// The lane records of a reply (maps only, in reply order).
std::vector<RegistroRota> rotasDaResposta(const Json& resposta);
// The displayed ids of a reply.
QStringList exibidasDaResposta(const Json& resposta);
// The lanes the row shows: the displayed ones in reply order, else the two played lanes with
// the most points.
std::vector<RegistroRota> rotasMostradas(const Json& resposta);
// The editor's tap: removes a chosen id, else keeps at most two (the older one drops).
QStringList alternarExibida(QStringList lista, const QString& id);

// The profile's lane row; loads when first shown. `jogador` absent: the own profile, which
// may edit the displayed lanes.
class PainelRotasPerfil : public QWidget {
    Q_OBJECT
public:
    PainelRotasPerfil(Jogo& jogo, std::optional<QString> jogador = std::nullopt, QWidget* pai = nullptr);

    Jogo& jogo;
    const std::optional<QString> jogador;

    const std::optional<DocumentoRotas>& resposta() const { return resposta_; }
    bool falhou() const { return falhou_; }
    // Opens the editor of the displayed lanes (own profile only).
    QCoro::Task<> editar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    static QCoro::Task<> carregarEm(QPointer<PainelRotasPerfil> eu);
    void reconstruir();

    std::optional<DocumentoRotas> resposta_;
    bool falhou_ = false;
    bool pedido_ = false;
    QHBoxLayout* linha_;
};

// One lane record as a selectable card, 104 wide.
class CartaoRota : public QWidget {
    Q_OBJECT
public:
    CartaoRota(const RegistroRota& r, bool selecionado, std::function<void()> aoTocar, const QString& lingua, QWidget* pai = nullptr);
};
