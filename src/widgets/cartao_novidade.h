#pragma once
// A release-notes entry as the player reads it: its card, and the notice shown after an update
// (or when the lobby's news tile is tapped).
#include "src/estado/documentos_lobby.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class ImagemArte;

// Where an entry's picture may be fetched from: only an address that begins with the game
// site's origin `base` followed by "/" (and names that very origin). None for anything else.
std::optional<QUrl> enderecoImagemNovidade(const QString& imagem, const QString& base);

// The picture of an entry on its dark fill: the built-in key art (cover), or the entry's own
// picture from the game site (fit inside) once it has arrived.
class ImagemNovidade : public QWidget {
    Q_OBJECT
public:
    ImagemNovidade(const QString& imagem, QWidget* pai = nullptr);
    // The entry's own picture is shown (it was allowed and has arrived).
    bool daRede() const { return !rede_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static QCoro::Task<> baixar(QPointer<ImagemNovidade> eu, QUrl url);
    ImagemArte* arteChave_;
    QPixmap rede_;
};

class CartaoNovidade : public QWidget {
    Q_OBJECT
public:
    CartaoNovidade(const EntradaNovidade& entrada, const QString& lingua, bool compacto, QWidget* pai = nullptr);
    ImagemNovidade* imagem() const { return imagem_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void ajustar();
    ImagemNovidade* imagem_;
    bool compacto_;
};

// Opens the notice with the given entries; completes when it closes.
QCoro::Task<> mostrarAvisoNovidades(QWidget* contexto, std::vector<EntradaNovidade> entradas);
