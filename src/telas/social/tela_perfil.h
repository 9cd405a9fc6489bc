#pragma once
// The profile screen: the signed-in player's own profile (following every change of the central
// state) or another player's public profile (loaded once), a header on the left and the tabs on
// the right: overview, match history, most played, statistics and, for the own profile,
// achievements.
#include "src/estado/documentos_perfil.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Abas;
class CabecalhoPerfilProprio;
class Jogo;
class QVBoxLayout;
class ServicoPerfil;

class TelaPerfil : public QWidget {
    Q_OBJECT
public:
    // Makes the own header's account block; the account screens are above this one.
    using FabricaBlocoConta = std::function<QWidget*(Jogo&)>;
    // `jogador`: none, or the own id, for the own profile.
    TelaPerfil(Jogo& jogo, int abaInicial = 0, std::optional<QString> jogador = std::nullopt, FabricaBlocoConta blocoConta = {},
        QWidget* pai = nullptr);

    bool publico() const { return publico_; }
    int aba() const { return aba_; }
    // The tab the strip marks: `aba` itself, clamped to 0..3 on a public profile.
    int abaMarcada() const;
    // The view shown under the strip (null while a public summary loads).
    QWidget* vista() const { return vista_; }
    Abas* abas() const { return abas_; }
    // Picks a tab as a tap on the strip does.
    void escolherAba(int i);
    // Asks the new name (and, when it costs, the prismas) and sends it.
    QCoro::Task<> trocarNome();

    // Own profile: 0 overview, 1 history, 2 most played, 3 statistics, any other achievements.
    // Public: 0, 1, 2 as above, any other statistics.
    enum class Vista { visao,
        historico,
        maisJogados,
        estatisticas,
        conquistas };
    static Vista vistaDe(int aba, bool publico);

private:
    QWidget* corpoProprio();
    QWidget* corpoPublico(const ResumoPerfil& resumo);
    QWidget* lado(QWidget* cabecalho, std::optional<ResumoPerfil> resumo);
    void mostrarVista();

    Jogo& jogo_;
    FabricaBlocoConta blocoConta_;
    std::optional<QString> jogador_;
    bool publico_;
    int aba_;
    ServicoPerfil* servico_;
    std::optional<ResumoPerfil> resumo_; // the public summary, once loaded
    Abas* abas_ = nullptr;
    QVBoxLayout* vistaLayout_ = nullptr;
    QPointer<QWidget> vista_;
};

// Registers the profile screen ("jogador": the player's id; "aba": the first tab).
void registrarTelaPerfil(TelaPerfil::FabricaBlocoConta blocoConta);
