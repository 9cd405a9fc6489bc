#pragma once
// The account module's card until the module lands: who is signed in, how the account is
// linked, and the actions to link, sign in elsewhere, switch, sign out or go back to the guest
// saved on this device. It only shows and calls back; its owner runs the actions.
#include "src/conta_jogo/login_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/icones.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

enum class TipoBotaoConta { primario,
    secundario,
    texto };

// The account module's button: no action draws it disabled.
class BotaoConta : public BotaoTarvix {
    Q_OBJECT
public:
    BotaoConta(QString rotulo, std::function<void()> acao, TipoBotaoConta tipo = TipoBotaoConta::primario,
        std::optional<Gx> icone = std::nullopt, QWidget* pai = nullptr);
    TipoBotaoConta tipo() const { return tipo_; }

private:
    TipoBotaoConta tipo_;
};

struct EstadoConta {
    bool convidado = false;
    ResumoConta resumo;
    bool progressoRelevante = false;
};

struct AcoesConta {
    std::function<void(QString provedor)> vincular;
    std::function<void()> entrar, trocar, sair, voltar;
};

class CartaoConta : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        EstadoConta estado;
        QStringList provedores;
        AcoesConta acoes;
        std::optional<ResumoConta> convidadoGuardado;
        std::optional<QString> acaoEmCurso; // buttons disabled while set
        QWidget* avatar = nullptr; // taken over
        QString lingua = QStringLiteral("pt");
    };
    explicit CartaoConta(Campos c, QWidget* pai = nullptr);
    const Campos& campos() const { return c_; }

private:
    BotaoConta* botao(const QString& nome, const QString& rotulo, std::function<void()> acao, TipoBotaoConta tipo);
    Campos c_;
};
