#include "src/widgets/grupo_social.h"

#include "src/api.h"
#include "src/estado.h"
#include "src/estado_apoio.h"
#include "src/fila.h"
#include "src/l10n/textos.h"
#include "src/servicos/som.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

QString texto(const Json& m, const char* k)
{
    if (!m.is_object())
        return {};
    const auto it = m.find(k);
    if (it == m.end())
        return {};
    if (it->is_string())
        return qs(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    return {};
}

// Built outside the coroutines: braced JSON inside a co_await trips the compiler.
Json corpoCriar(const QString& modo)
{
    Json j = Json::object();
    j["modo"] = modo.toStdString();
    return j;
}
Json corpoConvidar(const QString& id)
{
    Json j = Json::object();
    j["id"] = id.toStdString();
    return j;
}
Json corpoResponder(const QString& id, bool sairDoAtual)
{
    Json j = Json::object();
    j["id"] = id.toStdString();
    j["aceitar"] = true;
    if (sairDoAtual)
        j["sair_do_atual"] = true;
    return j;
}

QCoro::Task<> abrirSalaSePossivel(QWidget* contexto, Jogo& jogo, QString modo)
{
    if (!contexto || salasAbertas().valor() > 0 || !ganchoAbrirSala())
        co_return;
    const AbrirSalaGrupo abrir = ganchoAbrirSala();
    co_await abrir(contexto, jogo, modo);
}

} // namespace

QString presencaDe(const Json& m)
{
    static const QStringList validas { QStringLiteral("online"), QStringLiteral("procurando"), QStringLiteral("em_partida"),
        QStringLiteral("ausente"), QStringLiteral("offline") };
    const QString p = texto(m, "presenca");
    if (validas.contains(p))
        return p;
    if (json::verdade(m, "em_partida"))
        return QStringLiteral("em_partida");
    if (json::verdade(m, "online"))
        return QStringLiteral("online");
    return QStringLiteral("offline");
}

QColor corPresenca(const Json& m)
{
    const QString p = presencaDe(m);
    if (p == QLatin1String("online"))
        return QColor::fromRgba(0xFF58E08F);
    if (p == QLatin1String("procurando") || p == QLatin1String("em_partida"))
        return QColor::fromRgba(0xFFFFC65C);
    if (p == QLatin1String("ausente"))
        return QColor::fromRgba(0xFFD9A441);
    return QColor::fromRgba(0xFF9DB3C6);
}

Observavel<int>& salasAbertas()
{
    static Observavel<int> n(0);
    return n;
}

AbrirSalaGrupo& ganchoAbrirSala()
{
    static AbrirSalaGrupo g;
    return g;
}

QCoro::Task<std::optional<QString>> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome, bool abrirSala, std::optional<QString> modo)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx(jogo.lingua());
    QString presenca;
    QString modoGrupo;
    try {
        const Json r = co_await jogo.api().get(QStringLiteral("/grupo"));
        const Json& g = json::em(r, "grupo");
        if (g.is_object()) {
            if (texto(g, "lider") != texto(jogo.perfil(), "id")) {
                if (ctx)
                    toast(ctx, tx.erro(QStringLiteral("grupo_so_lider")), true);
                co_return std::nullopt;
            }
            modoGrupo = texto(g, "modo");
        } else {
            modoGrupo = modo.value_or(jogo.modo());
            if (modoGrupo == QLatin1String("treino") || modoGrupo.isEmpty())
                modoGrupo = QStringLiteral("classica");
            const Json criar = corpoCriar(modoGrupo);
            co_await jogo.api().post(QStringLiteral("/grupo/criar"), criar);
        }
        const Json convidar = corpoConvidar(id);
        const Json c = co_await jogo.api().post(QStringLiteral("/grupo/convidar"), convidar);
        presenca = texto(c, "presenca");
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
        co_return std::nullopt;
    }
    if (presenca.isEmpty())
        presenca = QStringLiteral("online");
    Som::toque();
    QString chave = QStringLiteral("convite_enviado_x");
    if (presenca == QLatin1String("em_partida"))
        chave = QStringLiteral("convite_em_partida_x");
    else if (presenca == QLatin1String("ausente") || presenca == QLatin1String("offline"))
        chave = QStringLiteral("convite_pendente_x");
    if (ctx)
        toast(ctx, tx.t(chave, { { QStringLiteral("x"), nome } }));
    if (abrirSala && ctx) {
        if (modoGrupo.isEmpty())
            modoGrupo = QStringLiteral("classica");
        co_await abrirSalaSePossivel(ctx, jogo, modoGrupo);
    }
    co_return presenca;
}

QCoro::Task<bool> aceitarConviteGrupo(QWidget* contexto, Jogo& jogo, Json convite, bool abrirSala)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx(jogo.lingua());
    Fila& fila = jogo.fila();
    if (fila.estado() == EstadoFila::procurando || fila.estado() == EstadoFila::entrando) {
        co_await fila.sair();
        if (ctx)
            toast(ctx, tx.t(QStringLiteral("convite_busca_cancelada")));
    } else if (fila.estado() != EstadoFila::parada) {
        if (ctx)
            toast(ctx, tx.erro(QStringLiteral("grupo_em_partida")), true);
        co_return false;
    }
    const QString id = texto(convite, "id");
    const QString lider = texto(json::em(convite, "lider"), "nome");
    QString modo = texto(convite, "modo");
    if (modo.isEmpty())
        modo = QStringLiteral("classica");

    bool ok = false;
    bool jaMembro = false;
    std::exception_ptr erro;
    try {
        const Json corpo = corpoResponder(id, false);
        co_await jogo.api().post(QStringLiteral("/grupo/responder"), corpo);
        ok = true;
    } catch (const ApiErro& e) {
        if (e.codigo == QLatin1String("grupo_ja_membro"))
            jaMembro = true;
        else
            erro = std::current_exception();
    }
    if (jaMembro && ctx) {
        const QString texto = tx.t(QStringLiteral("convite_trocar_texto_x"), { { QStringLiteral("x"), lider } });
        const QString titulo = tx.t(QStringLiteral("convite_trocar_titulo"));
        OpcoesConfirmar o;
        o.sim = tx.t(QStringLiteral("convite_trocar_sim"));
        const bool sim = co_await confirmar(ctx, texto, titulo, o);
        if (sim) {
            try {
                const Json corpo = corpoResponder(id, true);
                co_await jogo.api().post(QStringLiteral("/grupo/responder"), corpo);
                ok = true;
            } catch (const ApiErro&) {
                erro = std::current_exception();
            }
        }
    }
    if (erro && ctx)
        mostrarErro(ctx, erro);
    estadoApoio::soltar(jogo.lerConvitesGrupo());
    if (!ok)
        co_return false;
    Som::toque();
    if (ctx)
        toast(ctx, tx.t(QStringLiteral("convite_aceito_x"), { { QStringLiteral("x"), lider } }));
    if (abrirSala && ctx)
        co_await abrirSalaSePossivel(ctx, jogo, modo);
    co_return true;
}

const QStringList& rotasDisponiveis()
{
    static const QStringList r { QStringLiteral("topo"), QStringLiteral("meio"), QStringLiteral("base"), QStringLiteral("selva"),
        QStringLiteral("suporte"), QStringLiteral("qualquer") };
    return r;
}

QString nomeRota(const Textos& tx, const QString& rota) { return tx.t(QStringLiteral("rota_") + rota); }
