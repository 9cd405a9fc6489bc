#pragma once
// The loadout phase of hero select: once the own hero is settled the player sets the spell (or
// the fourth action), the resonance and its talent, the active build set, rerolls or swaps the
// hero when the server allows, and declares ready. Every choice is a small message to the
// server; spell, fourth action and resonance are also written into the hero's active set.
#include "plataforma/json.h"
#include "src/estado/documentos_escolha.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class AlvoToque;
class Loadouts;
class BotaoTarvix;
class CartaoDica;
class FiguraEmPe;
class IconeToque;
class IconeTrocavel;
class ToqueTarvix;
class LinhaHabilidades;
class RotuloTarvix;
struct ConjuntoLoadout;
namespace sim {
struct HeroiDef;
}

class FaseLoadout : public QWidget {
    Q_OBJECT
public:
    struct Dados {
        std::vector<EntradaRoster> meuTime; // own-team entries, own included
        int slot = -1;
        int segundos = 0;
        QStringList ressonancias;
        bool aleatoria = false;
        bool taticas = false;
        std::optional<int> trocasRestantes;
        std::vector<int> trocaDe;
        std::vector<FalaEscolha> chat;
        std::int64_t agoraMs = 0;
    };
    FaseLoadout(Loadouts& loadouts, std::function<void(const Json&)> enviar, std::function<void(const QString&)> falar,
        std::function<void()> sair, QWidget* pai = nullptr);

    void atualizar(const Dados& d);
    const Dados& dados() const { return d_; }
    // The own entry, or null.
    const EntradaRoster* eu() const;
    const sim::HeroiDef& heroi() const;
    QString meuHeroi() const;
    std::vector<EntradaRoster> aliados() const;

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

    // The standing figures, left to right; the skill row; the hint card (hidden while no skill
    // is selected).
    const std::vector<FiguraEmPe*>& figuras() const { return figuras_; }
    QWidget* caixaFormacao() const { return caixaFormacao_; }
    LinhaHabilidades* habilidades() const { return habilidades_; }
    CartaoDica* dica() const { return dica_; }
    const std::optional<QString>& habilidadeSelecionada() const { return habilidade_; }
    // A tap on a skill tile: selects it, or clears the selection when it is the selected one.
    void tocarHabilidade(const QString& chave);
    // The texts of the speech bubbles shown, left to right.
    QStringList baloesMostrados() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void reconstruir();
    void posicionar();
    void gravar(std::optional<QString> centelha, std::optional<QString> quarta, std::optional<QString> ress, std::optional<QString> talento);
    static QCoro::Task<> abrirCentelhas(QPointer<FaseLoadout> eu);
    static QCoro::Task<> abrirRessonancias(QPointer<FaseLoadout> eu);
    static QCoro::Task<> abrirConjuntos(QPointer<FaseLoadout> eu);
    static QCoro::Task<> abrirTrocas(QPointer<FaseLoadout> eu);

    Loadouts& loadouts_;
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
    QWidget* pilulaRelogio_ = nullptr;
    BotaoTarvix* botaoPronto_ = nullptr;
    BotaoTarvix* rerrolar_ = nullptr;
    IconeToque* troca_ = nullptr;
    std::optional<QString> habilidade_;
    QWidget* caixaFormacao_ = nullptr;
    std::vector<FiguraEmPe*> figuras_;
    QWidget* faixa_ = nullptr;
    LinhaHabilidades* habilidades_ = nullptr;
    CartaoDica* dica_ = nullptr;
    RotuloTarvix* conjunto_ = nullptr;
    RotuloTarvix* centelha_ = nullptr;
    RotuloTarvix* legendaCentelha_ = nullptr;
    RotuloTarvix* ressonancia_ = nullptr;
    std::array<IconeTrocavel*, 6> itens_ {};
    IconeTrocavel* iconeCentelha_ = nullptr;
    IconeTrocavel* iconeRessonancia_ = nullptr;
    ToqueTarvix* seletorConjunto_ = nullptr;
    ToqueTarvix* seletorCentelha_ = nullptr;
    ToqueTarvix* seletorRessonancia_ = nullptr;
};
