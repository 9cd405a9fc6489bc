/*
 * Turns the chat service's JSON into message records, merges a channel's list and keeps the read
 * markers. The readers look keys up through primeiroDe, so a null value counts as absent and the
 * record's default stays. For the markers, carregar brings the stored value in and marcar raises
 * the one in memory, tells listeners and then writes it to the store. Both only raise a marker, so
 * a late read cannot undo a newer mark.
 */
#include "src/chat_slim/modelos_chat.h"

#include "plataforma/data_hora.h"
#include "plataforma/relogio.h"
#include "plataforma/tarefa_solta.h"

#include <QPointer>

#include <algorithm>

namespace {

// 2^53, the magnitude up to which a double holds every integer exactly; it bounds ids on both
// sides.
constexpr qint64 maxIdFala = qint64(1) << 53;

// The first of `chaves` that is present and not null.
const Json* primeiroDe(const Json& j, std::initializer_list<std::string_view> chaves)
{
    // The order of the keys is their priority: with nome null and name "Ana", the pair { "nome",
    // "name" } gives "Ana".
    for (auto k : chaves)
        if (const Json* v = json::campo(j, k); v && !v->is_null())
            return v;
    return nullptr;
}

// A string comes without its quotes and a number as its digits, so an id sent as 7 or as "7" reads
// the same.
QString formaTexto(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_null())
        return {};
    return qs(v.dump());
}

// None stays none; anything else as text, trimmed; empty is none.
std::optional<QString> textoOuNulo(const Json* v)
{
    if (!v)
        return std::nullopt;
    QString t = formaTexto(*v).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// A missing date takes the same fallback as one that does not parse.
QDateTime dataDe(const Json* v)
{
    if (v)
        if (const auto d = lerDataHoraIso(formaTexto(*v)))
            return d->toLocalTime();
    return Relogio::atual().agora().toLocalTime();
}

} // namespace

AutorChat AutorChat::doJson(const Json& j)
{
    AutorChat a;
    if (const Json* v = primeiroDe(j, { "id" }))
        a.id = formaTexto(*v);
    if (const Json* v = primeiroDe(j, { "nome", "name" }))
        a.nome = formaTexto(*v);
    a.fotoUrl = textoOuNulo(primeiroDe(j, { "fotoUrl", "foto_url", "foto" }));
    if (const Json* v = primeiroDe(j, { "nivel", "level" }))
        a.nivel = json::truncadoDe(*v, 0, 1'000'000).value_or(0);
    return a;
}

std::optional<FalaChat> FalaChat::doJson(const Json& j, const QString& canal)
{
    FalaChat f;
    f.canal = canal;
    // An absent or null id leaves 0 and keeps the message; one that is present but unreadable
    // rejects it.
    if (const Json* v = primeiroDe(j, { "id" })) {
        auto id = json::truncadoDe(*v, -maxIdFala, maxIdFala);
        if (!id)
            return std::nullopt;
        f.id = *id;
    }
    const Json* autor = primeiroDe(j, { "autor", "author" });
    // Without an author object, a flat "nome" fills the name alone and the author's id stays
    // empty.
    if (autor && autor->is_object())
        f.autor = AutorChat::doJson(*autor);
    else if (const Json* nome = primeiroDe(j, { "nome" }))
        f.autor.nome = formaTexto(*nome);
    if (const Json* v = primeiroDe(j, { "texto", "text" }))
        f.texto = formaTexto(*v);
    f.criadoEm = dataDe(primeiroDe(j, { "criadoEm", "criado_em", "createdAt" }));
    f.idioma = textoOuNulo(primeiroDe(j, { "idioma", "lang" }));
    if (const Json* t = primeiroDe(j, { "traducoes", "translations" }); t && t->is_object())
        for (auto it = t->begin(); it != t->end(); ++it)
            f.traducoes[qs(it.key())] = formaTexto(it.value());
    const Json* s = primeiroDe(j, { "sistema", "system" });
    // Only a JSON true counts; 1 or "true" reads as false.
    f.sistema = s && s->is_boolean() && s->get<bool>();
    f.removida = json::verdade(j, "removida");
    return f;
}

std::pair<QString, bool> FalaChat::textoPara(const QString& lingua, bool traduzir) const
{
    // Text of unknown language, or already in the reader's, stays as written. A translation equal
    // to the original is not reported as one either.
    if (!traduzir || !idioma || *idioma == QLatin1String("und") || *idioma == lingua)
        return { texto, false };
    auto it = traducoes.find(lingua);
    if (it == traducoes.end() || it->second.trimmed().isEmpty() || it->second == texto)
        return { texto, false };
    return { it->second, true };
}

ErroChatSlim::ErroChatSlim(QString c, QString t)
    : codigo(std::move(c))
    , texto(std::move(t))
    , bruto_("ErroChatSlim(" + codigo.toStdString() + "): " + texto.toStdString())
{
}

std::vector<FalaChat> juntarFalas(std::vector<FalaChat> atuais, const std::vector<FalaChat>& novas)
{
    // The map sorts by id and drops duplicates; `novas` goes in second, so its copy replaces the
    // held one.
    std::map<qint64, FalaChat> porId;
    for (auto& f : atuais)
        porId[f.id] = std::move(f);
    for (const auto& f : novas)
        porId[f.id] = f;
    std::vector<FalaChat> r;
    r.reserve(std::min(porId.size(), maxFalasPorCanal));
    auto it = porId.begin();
    // With 230 ids the iterator skips the 30 lowest.
    if (porId.size() > maxFalasPorCanal)
        std::advance(it, porId.size() - maxFalasPorCanal);
    for (; it != porId.end(); ++it)
        r.push_back(std::move(it->second));
    return r;
}

QCoro::Task<std::optional<qint64>> ArmazemLidoEmMemoria::ler(QString chave)
{
    ++leituras;
    auto it = valores_.find(chave);
    co_return it == valores_.end() ? std::nullopt : std::optional<qint64>(it->second);
}

QCoro::Task<> ArmazemLidoEmMemoria::gravar(QString chave, qint64 valor)
{
    valores_[chave] = valor;
    co_return;
}

// Without a store the markers live in memory, so armazem_ is never null.
LidoDoChat::LidoDoChat(std::unique_ptr<ArmazemLido> armazem, QString prefixo, QObject* pai)
    : Notificador(pai)
    , armazem_(armazem ? std::move(armazem) : std::make_unique<ArmazemLidoEmMemoria>())
    , prefixo_(std::move(prefixo))
{
}

LidoDoChat::~LidoDoChat() = default;

qint64 LidoDoChat::vistoAte(const QString& canal) const
{
    auto it = vistos_.find(canal);
    return it == vistos_.end() ? 0 : it->second;
}

void LidoDoChat::marcar(const QString& canal, qint64 id)
{
    if (vistoAte(canal) >= id)
        return;
    vistos_[canal] = id;
    notificar();
    soltarTarefa(armazem_->gravar(chave(canal), id));
}

QCoro::Task<> LidoDoChat::carregar(QString canal)
{
    if (carregados_.contains(canal))
        co_return;
    // Noted before the wait, so a second call during the read returns at once; a failed read is
    // not tried again.
    carregados_.insert(canal);
    QPointer<LidoDoChat> eu(this);
    std::optional<qint64> guardado;
    try {
        auto t = armazem_->ler(chave(canal));
        guardado = co_await std::move(t);
    } catch (...) {
        co_return;
    }
    if (!eu)
        co_return;
    const qint64 v = guardado.value_or(0);
    // A message may have been marked during the read: stored 40 against 55 in memory keeps 55.
    if (v > vistoAte(canal)) {
        vistos_[canal] = v;
        notificar();
    }
}

#include "moc_modelos_chat.cpp"
