#pragma once
// Empty and error states: an icon, a centred muted text and an optional action.
#include "ui/kit/icones.h"
#include "ui/kit/ligacao.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class BotaoTarvix;
class RotuloTarvix;

class EstadoVazio : public QWidget {
    Q_OBJECT
public:
    EstadoVazio(QString texto, IconeQualquer icone, BotaoTarvix* acao = nullptr, QWidget* pai = nullptr);
    RotuloTarvix* rotulo() const { return rotulo_; }
    QWidget* icone() const { return icone_; }
    BotaoTarvix* acao() const { return acao_; }

private:
    RotuloTarvix* rotulo_;
    QWidget* icone_;
    BotaoTarvix* acao_;
};

// The error state: no network (status 0) shows "sem_rede_texto" with the server icon; any
// other error its error text with the info icon; a "tentar_de_novo" button runs `aoTentar`.
class EstadoErro : public EstadoVazio {
    Q_OBJECT
public:
    EstadoErro(const std::exception_ptr& erro, std::function<void()> aoTentar, QWidget* pai = nullptr);
    static QString textoErro(const ErroVisto& e, const QWidget* contexto);
    static Gx iconeErro(const ErroVisto& e);
};
