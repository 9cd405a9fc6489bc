#pragma once
// The two views of the desktop updater: the slim banner of the lobby's banner row (a download
// under way, a version ready to install) and the updates panel with every stage.
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Atualizador;

// Keys ("<stage>:<version>") of banners closed in this run.
QSet<QString>& tarjasFechadas();

class TarjaAtualizacao : public QWidget {
public:
    explicit TarjaAtualizacao(Atualizador& atualizador, QWidget* pai = nullptr);
    // The key of the banner on show; empty when none.
    const QString& chave() const { return chave_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void reconstruir();
    static QCoro::Task<> instalar(QPointer<TarjaAtualizacao> eu);

    Atualizador& at_;
    QString chave_;
    QWidget* conteudo_ = nullptr;
};

// Starts a check unless one runs or a version is ready, then shows the panel; completes when it
// is closed.
QCoro::Task<> abrirAtualizacoes(QWidget* contexto, Atualizador& atualizador);

// The move-to-store banner that shares the banner row: its condition never holds on the desktop,
// so it is always an empty box.
class FaixaMigrarParaPlay : public QWidget {
public:
    explicit FaixaMigrarParaPlay(QWidget* pai = nullptr)
        : QWidget(pai)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(0, 0); }
};
