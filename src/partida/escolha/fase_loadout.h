#pragma once
// The loadout phase of hero select: once the own hero is settled the player sets the spell (or
// the fourth action), the resonance and its talent, the active build set, rerolls or swaps the
// hero when the server allows, and declares ready. Every choice is a small message to the
// server; spell, fourth action and resonance are also written into the hero's active set.
#include "plataforma/json.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class AlvoToque;
class BotaoTarvix;
class ColunaTime;
class IconeToque;
class RotuloTarvix;
struct ConjuntoLoadout;
namespace sim {
struct HeroiDef;
}

class FaseLoadout : public QWidget {
    Q_OBJECT
public:
    struct Dados {
        std::vector<Json> meuTime; // own-team entries, own included
        int slot = -1;
        int segundos = 0;
        QStringList ressonancias;
        bool aleatoria = false;
        bool taticas = false;
        std::optional<int> trocasRestantes;
        std::vector<int> trocaDe;
        std::vector<Json> chat;
        std::int64_t agoraMs = 0;
    };
    FaseLoadout(std::function<void(const Json&)> enviar, std::function<void(const QString&)> falar, std::function<void()> sair,
        QWidget* pai = nullptr);

    void atualizar(const Dados& d);
    const Dados& dados() const { return d_; }
    // The own entry, or null.
    const Json* eu() const;
    const sim::HeroiDef& heroi() const;
    QString meuHeroi() const;
    std::vector<Json> aliados() const;

    bool pronto() const { return pronto_; }
    bool rerrolou() const { return rerrolou_; }
    // What the strip shows.
    QString nomeConjunto() const;
    QString centelhaMostrada() const;
    bool mostraTerceiraSkill() const;
    QString ressonanciaMostrada() const;
    QString talentoMostrado() const;
    QString textoRelogio() const;

    // The buttons' actions (a tap runs them).
    void declararPronto();
    void rerrolar();
    void trocarCom(int slot);
    // A spell-chooser pick ("s3" for the third skill) for the hero the chooser opened for.
    void escolherCentelha(const QString& heroiAberto, const QString& escolha);
    // A resonance-chooser pick, for the hero it opened for.
    void escolherRessonancia(const QString& heroiAberto, const QString& ress, const QString& talento);
    // A build-set pick: none for the recommended set.
    QCoro::Task<> escolherConjunto(QString heroiAberto, std::optional<QString> conjunto);

    BotaoTarvix* botaoPronto() const { return botaoPronto_; }
    BotaoTarvix* botaoRerrolar() const { return rerrolar_; }
    IconeToque* botaoTroca() const { return troca_; }
    RotuloTarvix* relogio() const { return relogio_; }

private:
    void reconstruir();
    void gravar(std::optional<QString> centelha, std::optional<QString> quarta, std::optional<QString> ress, std::optional<QString> talento);
    static QCoro::Task<> abrirCentelhas(QPointer<FaseLoadout> eu);
    static QCoro::Task<> abrirRessonancias(QPointer<FaseLoadout> eu);
    static QCoro::Task<> abrirConjuntos(QPointer<FaseLoadout> eu);
    static QCoro::Task<> abrirTrocas(QPointer<FaseLoadout> eu);

    std::function<void(const Json&)> enviar_;
    std::function<void(const QString&)> falar_;
    std::function<void()> sair_;
    Dados d_;
    bool pronto_ = false;
    bool rerrolou_ = false;
    std::optional<QString> ressLocal_;
    std::optional<QString> talentoLocal_;
    RotuloTarvix* titulo_ = nullptr;
    RotuloTarvix* heroiNome_ = nullptr;
    RotuloTarvix* relogio_ = nullptr;
    BotaoTarvix* botaoPronto_ = nullptr;
    BotaoTarvix* rerrolar_ = nullptr;
    IconeToque* troca_ = nullptr;
    ColunaTime* time_ = nullptr;
    RotuloTarvix* conjunto_ = nullptr;
    RotuloTarvix* centelha_ = nullptr;
    RotuloTarvix* legendaCentelha_ = nullptr;
    RotuloTarvix* ressonancia_ = nullptr;
};
