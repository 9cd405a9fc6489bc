#include "src/telas/partida/escolha/sala_escolha.h"

#include "sim/src/dados/herois.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "ui/tema/tema.h"

#include <algorithm>
#include <cmath>

namespace {

const std::uint32_t ouro = paleta().ouro.rgba();
const std::uint32_t ciano = paleta().ciano.rgba();
const std::uint32_t rosa = paleta().rosa.rgba();
const std::uint32_t cinza = paleta().apagado.rgba();
const std::uint32_t branco = paleta().texto.rgba();

QString textoDe(const Json& j, const char* k) { return json::qtexto(j, k); }

} // namespace

int slotDe(const Json& e) { return protocolo::inteiro(e, "slot", -1); }
int timeDe(const Json& e) { return protocolo::inteiro(e, "time", 0); }

QStringList textosDe(const Json& lista)
{
    QStringList r;
    if (!lista.is_array())
        return r;
    for (const Json& v : lista)
        r << (v.is_string() ? qs(v.get<std::string>()) : qs(v.dump()));
    return r;
}

SalaEscolha::SalaEscolha(const Json& mapa, int slot)
    : mapa_(mapa.is_object() ? mapa : Json::object())
    , slot_(slot)
{
    for (const Json& e : json::lista(mapa_, "roster"))
        if (e.is_object())
            roster_.push_back(e);
    for (std::size_t i = 0; i < roster_.size() && eu_ < 0; ++i)
        if (slotDe(roster_[i]) == slot_)
            eu_ = int(i);
    const Json& modo = json::em(mapa_, "escolha");
    modo_ = modo.is_string() ? qs(modo.get<std::string>()) : QStringLiteral("livre");
    draft_ = json::em(mapa_, "draft").is_object() ? json::em(mapa_, "draft") : Json();
    if (draft_.is_object())
        for (const Json& s : json::lista(draft_, "slots"))
            if (s.is_number())
                slotsDaVez_.push_back(protocolo::inteiro(Json { { "s", s } }, "s", -1));
    meuTime_ = eu_ >= 0 ? timeDe(roster_[std::size_t(eu_)]) : 0;
    bans_ = textosDe(json::em(mapa_, "bans"));
    permitidos_ = textosDe(json::em(mapa_, "herois_permitidos"));
    ressonancias_ = mapa_.contains("ressonancias") ? textosDe(json::em(mapa_, "ressonancias"))
                                                   : QStringList { QStringLiteral("assalto"), QStringLiteral("arcana") };
}

bool SalaEscolha::minhaVez() const { return std::find(slotsDaVez_.begin(), slotsDaVez_.end(), slot_) != slotsDaVez_.end(); }

bool SalaEscolha::taticas() const { return json::verdade(mapa_, "taticas"); }

bool SalaEscolha::acaoBan() const { return draft_.is_object() && json::texto(draft_, "acao") == "ban"; }

bool SalaEscolha::travado() const { return eu() && json::verdade(*eu(), "travado"); }

QString SalaEscolha::meuHeroi() const { return eu() ? textoDe(*eu(), "heroi") : QString(); }

bool SalaEscolha::preparo() const
{
    if (!eu())
        return false;
    if (modo_ == QLatin1String("aleatoria"))
        return !meuHeroi().isEmpty();
    if (modo_ == QLatin1String("draft"))
        return travado() && (!temDraft() || !minhaVez());
    return travado();
}

bool SalaEscolha::indisponivel(const QString& heroi) const
{
    if (bans_.contains(heroi))
        return true;
    const bool draft = modo_ == QLatin1String("draft");
    for (const Json& e : roster_) {
        if (slotDe(e) == slot_ || textoDe(e, "heroi") != heroi)
            continue;
        if (draft)
            return true;
        // Outside a draft only an ally's locked pick blocks a hero.
        if (timeDe(e) == meuTime_ && json::verdade(e, "travado"))
            return true;
    }
    return false;
}

EstadoTile SalaEscolha::estadoTile(const QString& heroi) const
{
    if (bans_.contains(heroi))
        return EstadoTile::banido;
    if (indisponivel(heroi))
        return EstadoTile::escolhido;
    // A hero the player may not pick may still be banned.
    if (permitidos_.isEmpty() || permitidos_.contains(heroi) || acaoBan())
        return EstadoTile::livre;
    return EstadoTile::bloqueado;
}

QString SalaEscolha::heroiPrevia(const QString& foco) const
{
    if (!foco.isEmpty())
        return foco;
    if (const QString h = meuHeroi(); !h.isEmpty())
        return h;
    for (const QString& h : permitidos_)
        if (!indisponivel(h))
            return h;
    return qs(sim::herois().front().id);
}

Confirmacao SalaEscolha::confirmacao(const QString& foco) const
{
    Confirmacao c;
    if (modo_ == QLatin1String("draft") && acaoBan() && minhaVez()) {
        c.rotulo = Confirmacao::Rotulo::banir;
        c.perigo = true;
        c.habilitado = !foco.isEmpty() && !indisponivel(foco);
        return c;
    }
    const QString previa = heroiPrevia(foco);
    const bool livre = modo_ == QLatin1String("livre");
    c.habilitado = !travado() && (livre || minhaVez()) && !indisponivel(previa)
        && (permitidos_.isEmpty() || permitidos_.contains(previa));
    c.rotulo = travado()        ? Confirmacao::Rotulo::confirmado
        : (minhaVez() || livre) ? Confirmacao::Rotulo::confirmar
                                : Confirmacao::Rotulo::aguardando;
    return c;
}

TituloEscolha SalaEscolha::titulo() const
{
    TituloEscolha t;
    if (modo_ != QLatin1String("draft") || !temDraft()) {
        t.sorteados = modo_ == QLatin1String("aleatoria");
        if (!t.sorteados)
            t.titulo = QStringLiteral("es_selecione");
        return t;
    }
    const bool ban = acaoBan();
    t.titulo = ban ? QStringLiteral("es_banir_titulo") : QStringLiteral("es_selecione");
    if (minhaVez()) {
        t.subtitulo = ban ? QStringLiteral("es_sua_vez_banir") : QStringLiteral("es_sua_vez");
        t.corSubtitulo = ciano;
    } else if (protocolo::inteiro(draft_, "time", -1) == meuTime_) {
        t.subtitulo = QStringLiteral("es_vez_aliados");
        t.corSubtitulo = ouro;
    } else {
        t.subtitulo = QStringLiteral("es_vez_rivais");
        t.corSubtitulo = rosa;
    }
    return t;
}

int SalaEscolha::vagasBans() const
{
    const int n = int(bans_.size());
    if (n >= 2)
        return n % 2 == 0 ? n : n + 1;
    if (draft_.is_object() && draft_.contains("total"))
        return 2;
    return n;
}

std::vector<Json> SalaEscolha::time(bool meu) const
{
    std::vector<Json> r;
    for (const Json& e : roster_)
        if ((timeDe(e) == meuTime_) == meu)
            r.push_back(e);
    return r;
}

int colunasGrade(double largura)
{
    if (!std::isfinite(largura))
        return 1;
    return int(std::clamp(std::floor((largura - 6 + 4) / 64), 1.0, 20.0));
}

bool casaBusca(const sim::HeroiDef& h, const QString& busca)
{
    const QString b = busca.trimmed().toLower();
    if (b.isEmpty())
        return true;
    for (const sim::TextoL* t : { &h.nome, &h.titulo })
        for (const std::string* s : { &t->pt, &t->en, &t->ja })
            if (qs(*s).toLower().contains(b))
                return true;
    return false;
}

std::vector<const sim::HeroiDef*> heroisVisiveis(std::optional<sim::Papel> papel, const QString& busca)
{
    std::vector<const sim::HeroiDef*> r;
    for (const sim::HeroiDef& h : sim::herois())
        if ((!papel || h.papel == *papel) && casaBusca(h, busca))
            r.push_back(&h);
    return r;
}

VagaCartao vagaDoCartao(const Json& e, bool colunaMinha, bool esconder, int meuSlot, const std::vector<int>& slotsDaVez, const QString& modo)
{
    using S = VagaCartao::Status;
    VagaCartao v;
    const int s = slotDe(e);
    v.meu = s >= 0 && s == meuSlot;
    v.escondido = esconder;
    v.travado = json::verdade(e, "travado");
    const bool draft = modo == QLatin1String("draft");
    v.naVez = std::find(slotsDaVez.begin(), slotsDaVez.end(), s) != slotsDaVez.end() || (!draft && v.meu && !v.travado);
    v.destaque = v.meu || (colunaMinha && v.naVez);
    const QString heroi = esconder ? QString() : textoDe(e, "heroi");
    const QString sugestao = esconder ? QString() : textoDe(e, "sugestao");
    const auto definir = [&v](S st, std::uint32_t cor, QString h, bool esmaecido) {
        v.status = st;
        v.cor = cor;
        v.heroiCartao = std::move(h);
        v.esmaecido = esmaecido;
    };
    if (esconder)
        definir(v.travado ? S::pronto : S::selecionando, cinza, {}, false);
    else if (draft && v.naVez)
        definir(colunaMinha ? S::selecionando : S::proximo, colunaMinha ? ouro : rosa, sugestao, true);
    else if (draft && heroi.isEmpty())
        definir(sugestao.isEmpty() ? S::aguardando : S::sugerindo, cinza, sugestao, !sugestao.isEmpty());
    else if (draft || (!heroi.isEmpty() && v.travado))
        definir(S::heroi, branco, heroi, false);
    else if (v.meu || heroi.isEmpty())
        definir(S::selecionando, ouro, heroi, !heroi.isEmpty());
    else
        definir(S::sugerindo, ciano, heroi, true);
    return v;
}

double alturaCartao(int n, double h)
{
    const int k = std::max(n, 1);
    return std::clamp((h - (k - 1) * 6.0) / k, 40.0, 66.0);
}
