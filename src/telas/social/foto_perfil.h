#pragma once
// The own profile header's photo block: change, progress, removal and the review note.
#include "src/servicos/limpeza_imagem.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;
class LinkTarvix;
class RotuloTarvix;
class QVBoxLayout;

class FotoPerfil : public QWidget {
    Q_OBJECT
public:
    // `aoMudar` runs after a stored upload or a removal, so the owner redraws the picture.
    FotoPerfil(Jogo& jogo, std::function<void()> aoMudar, QWidget* pai = nullptr);

    // How a picture is picked: the file panel, then the cleaner. Tests put their own.
    struct Seletor {
        std::function<QCoro::Task<std::optional<QString>>(QWidget* contexto)> arquivo;
        std::function<QCoro::Task<ImagemLimpa>(QByteArray)> limpar;
    };
    void definirSeletor(Seletor s) { seletor_ = std::move(s); }

    bool ocupado() const { return ocupado_; }
    double progresso() const { return progresso_; }
    // The progress line's text, empty while idle.
    QString textoProgresso() const;
    // "foto_progresso" with the rounded percentage, or "foto_analisando" from 1 (or no number).
    static QString textoProgresso(const QString& lingua, double progresso);

    QCoro::Task<> trocar();
    QCoro::Task<> remover();

private:
    void reconstruir();
    void definirOcupado(bool o);

    Jogo& jogo_;
    std::function<void()> aoMudar_;
    Seletor seletor_;
    QVBoxLayout* coluna_;
    RotuloTarvix* linhaProgresso_ = nullptr;
    bool ocupado_ = false;
    double progresso_ = 0;
};
