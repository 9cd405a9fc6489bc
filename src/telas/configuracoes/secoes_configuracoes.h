#pragma once
// The settings screen's state and its section builders (one file per section).
#include "plataforma/json.h"
#include "src/servicos/graficos.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class DeslizanteTarvix;
class FluxoContaJogo;
class ServicoConfiguracoes;
class Textos;
class TelaConfiguracoes;
class QWidget;
struct ConfigControles;

struct EstadoConfiguracoes {
    EstadoConfiguracoes();
    ~EstadoConfiguracoes();
    int secao = 0;
    std::optional<Json> dadosConta;
    std::exception_ptr erroConta;
    std::optional<Json> dadosServidores;
    std::optional<Json> dadosJogos;
    std::unique_ptr<ConfigControles> configControles;
    QString textoVersao;
    std::shared_ptr<FluxoContaJogo> fluxoConta;
    bool ocupado = false;
    QString resolucao;
    PreferenciasGraficos prefsGraficos = PreferenciasGraficos::local();
    std::optional<EscolhaGraficos> escolhaGraficos;
    int arquivosHd = 0;
    int geracaoGraficos = 0;
    std::optional<GraphicsOptions> customEmEdicao;
    bool traduzirChat = true;
    bool silenciarChat = false;
};

namespace secoesConfig {

// A scrolling column of the given rows.
QWidget* lista(const QList<QWidget*>& linhas, const QString& chave = {});
QWidget* carregando();

// A 0..1 slider labelled with its value in percent; the label follows the thumb.
struct CamposPorcento {
    double valor = 0;
    double minimo = 0;
    std::optional<int> divisoes;
    int largura = 180;
    std::function<void(double)> aoMudar; // while dragging
    std::function<void(double)> aoTerminar; // released
    QString chave;
};
DeslizanteTarvix* deslizantePorcento(CamposPorcento c);

QWidget* basico(TelaConfiguracoes& t, const Textos& tx);
QWidget* controles(TelaConfiguracoes& t, const Textos& tx);
QWidget* graficos(TelaConfiguracoes& t, const Textos& tx);
QWidget* som(TelaConfiguracoes& t, const Textos& tx);
QWidget* ajuda(TelaConfiguracoes& t, const Textos& tx);
QWidget* conta(TelaConfiguracoes& t, const Textos& tx, const Json& dadosConta);
QWidget* protecoes(TelaConfiguracoes& t, const Textos& tx, const Json& dadosConta);
QWidget* notificacoes(TelaConfiguracoes& t, const Textos& tx);

// The fixed control-help rows in the screen's language ("ja", "en", else Portuguese): title
// and subtitle of each.
QList<std::pair<QString, QString>> textosControles(const QString& lingua);
// "R$ 100"; 0 is the "sem_compras" text.
QString textoLimite(qint64 centavos, const Textos& tx);

// One account change through the service, then the account data again; a failure shows over
// the screen while it is there.
QCoro::Task<> mudarConta(QPointer<TelaConfiguracoes> t, std::function<QCoro::Task<>(ServicoConfiguracoes&)> pedido);
QCoro::Task<> salvarGraficos(QPointer<TelaConfiguracoes> t, EscolhaGraficos nova);
QCoro::Task<> sair(QPointer<TelaConfiguracoes> t);

} // namespace secoesConfig
