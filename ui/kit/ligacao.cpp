/*
 * Keeps one set of functions for the whole process, starting from silent or blank defaults.
 * `ligarKit` fills each function left unset from those defaults, so the calls here need no check
 * for an empty one. The sounds in use are a separate copy, which can be swapped without losing the
 * plugged ones.
 */
#include "ui/kit/ligacao.h"

#include <QFile>
#include <QWidget>

#include <stdexcept>

namespace {

// The key is taken by value so that it lives in the coroutine's own frame; a failed read throws to
// whoever awaits it.
QCoro::Task<QByteArray> lerRecurso(QString chave)
{
    // Alone, the kit reads its own icons from its resources.
    QFile f(QStringLiteral(":/") + chave);
    if (chave.contains(QLatin1String("..")) || !f.open(QIODevice::ReadOnly))
        throw std::runtime_error("asset not found: " + chave.toStdString());
    co_return f.readAll();
}

LigacaoKit padrao()
{
    LigacaoKit l;
    l.sons = { [] {}, [] {} };
    l.verErro = [](const std::exception_ptr&) { return ErroVisto {}; };
    l.iconeMoeda = [](const QString&, double tamanho) {
        auto* w = new QWidget;
        w->setFixedSize(int(tamanho), int(tamanho));
        return w;
    };
    l.fundo = [](const std::optional<QString>&, QWidget*) -> ImagemKit* { return nullptr; };
    l.graficosBaixos = [] { return false; };
    l.lerAtivo = lerRecurso;
    l.decodificarIcone = [](const QByteArray& bytes) { return QImage::fromData(bytes); };
    return l;
}

LigacaoKit& atual()
{
    static LigacaoKit l = padrao();
    return l;
}

} // namespace

const LigacaoKit& ligacaoKit() { return atual(); }

void ligarKit(LigacaoKit l)
{
    const LigacaoKit p = padrao();
    if (!l.sons.toque)
        l.sons.toque = p.sons.toque;
    if (!l.sons.erro)
        l.sons.erro = p.sons.erro;
    if (!l.verErro)
        l.verErro = p.verErro;
    if (!l.iconeMoeda)
        l.iconeMoeda = p.iconeMoeda;
    if (!l.fundo)
        l.fundo = p.fundo;
    if (!l.graficosBaixos)
        l.graficosBaixos = p.graficosBaixos;
    if (!l.lerAtivo)
        l.lerAtivo = p.lerAtivo;
    if (!l.decodificarIcone)
        l.decodificarIcone = p.decodificarIcone;
    atual() = std::move(l);
    // Comes after the new set is stored, since it copies from there; sounds swapped in earlier are
    // dropped.
    restaurarSonsKit();
}

SonsKit& sonsKit()
{
    static SonsKit s = atual().sons;
    return s;
}

void restaurarSonsKit() { sonsKit() = atual().sons; }

ErroVisto verErro(const std::exception_ptr& erro)
{
    // A null error gives the empty answer without reaching the plugged function.
    if (!erro)
        return {};
    return atual().verErro(erro);
}

QWidget* novoIconeMoeda(const QString& moeda, double tamanho) { return atual().iconeMoeda(moeda, tamanho); }
