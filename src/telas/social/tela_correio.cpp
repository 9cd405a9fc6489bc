#include "src/telas/social/tela_correio.h"

#include "src/estado/correio.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"
#include "src/servicos/som.h"
#include "src/widgets/festa.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"

#include <QPointer>
#include <QVBoxLayout>

TelaCorreio::TelaCorreio(Jogo& jogo, std::optional<QString> abrir, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , correio_(new Correio(jogo.api(), this))
    , abrir_(std::move(abrir))
{
    setObjectName(QStringLiteral("TelaCorreio"));
    const Textos tx(jogo.lingua());
    Correio* c = correio_;
    carga_ = new CarregaApi<Json>([c]() -> QCoro::Task<Json> { return c->cartas(); }, [this](CarregaApi<Json>*, const Json& r) { return lista(r); });
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("correio")), .corpo = carga_, .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
    jogo.observar(this, [this] { jogoMudou(); });
}

void TelaCorreio::jogoMudou()
{
    const qint64 n = jogo_.badge(QStringLiteral("correio"));
    if (ultimoSelo_ != -1 && ultimoSelo_ != n) {
        [[maybe_unused]] auto t = recarregar();
    }
    ultimoSelo_ = n;
}

QCoro::Task<> TelaCorreio::recarregar()
{
    try {
        auto t = carga_->recarregar();
        co_await std::move(t);
    } catch (...) {
    }
}

QWidget* TelaCorreio::lista(const Json& r)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaCorreio> eu(this);
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(12, 8, 12, 8);
    const Json cartas = json::lista(r, "cartas");
    if (cartas.empty())
        l->addWidget(new EstadoVazio(tx.t(QStringLiteral("correio_vazio")), Gx::correio));
    for (const Json& carta : cartas) {
        if (!carta.is_object())
            continue;
        const QString id = json::qtexto(carta, "id");
        auto* resgatar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("resgatar")), .aoTocar = ocupado_ ? std::function<void()>() : [eu, carta] {
                                              if (eu) {
                                                  [[maybe_unused]] auto t = eu->resgatar(carta);
                                              }
                                          } });
        resgatar->setObjectName(QStringLiteral("correio-resgatar-") + id);
        auto* linha = new LinhaTarvix({ .titulo = json::qtexto(carta, "titulo"), .subtitulo = json::qtexto(carta, "texto"), .icone = Gx::correio,
            .final = json::lista(carta, "presente").empty() ? nullptr : resgatar });
        linha->setObjectName(QStringLiteral("correio-carta-") + id);
        l->addWidget(linha);
    }
    l->addStretch();
    return new AreaRolavel(w);
}

QCoro::Task<> TelaCorreio::resgatar(Json carta)
{
    if (ocupado_)
        co_return;
    QPointer<TelaCorreio> eu(this);
    ocupado_ = true;
    const Textos tx(jogo_.lingua());
    try {
        auto t = correio_->resgatar(json::qtexto(carta, "id"));
        Json r = co_await std::move(t);
        if (!eu)
            co_return;
        const std::string status = json::texto(r, "status");
        if (status == "expired")
            toast(this, tx.erro(QStringLiteral("carta_expirada")), true);
        else if (status == "already_claimed")
            toast(this, tx.t(QStringLiteral("ja_resgatada")));
        else {
            Som::moeda();
            jogo_.aplicarMoedas(json::mapa(r, "depois"));
            Json entrou = json::em(r, "entrou").is_array() ? json::em(r, "entrou") : json::lista(carta, "presente");
            auto f = mostrarFesta(this, entrou, tx.t(QStringLiteral("voce_recebeu")), json::mapa(r, "antes"), json::mapa(r, "depois"));
            co_await std::move(f);
        }
        if (eu) {
            auto l = recarregar();
            co_await std::move(l);
        }
        if (eu) {
            auto a = jogo_.atualizar();
            co_await std::move(a);
        }
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
    if (eu)
        ocupado_ = false;
}
