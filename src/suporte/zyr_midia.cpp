/*
 * Leads from a tap to a finished attachment, with the session as the guard on the way. The picker
 * chains the sheet, the open panel and the path step, and the path step can also be called by
 * itself. Backing out or a session that ended gives an empty result, while a file that is refused
 * throws, so callers must handle both. The session is tested again after the waits, since it can
 * end while a panel is open or a picture is being cleaned.
 */
#include "src/suporte/zyr_midia.h"

#include "src/l10n/zyr_textos.h"
#include "src/servicos/limpeza_imagem.h"
#include "src/widgets/zyr_pecas.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include "plataforma/navegador.h"

#include <QFileDialog>
#include <QVBoxLayout>

namespace {

const LimitesImagem limitesAnexo {};

// A destroyed session counts as invalid too, since its QPointer is null.
bool valida(const QPointer<ZyrSessao>& s) { return s && s->valida(); }

// The bottom sheet of ways to pick; this build offers only a file.
QWidget* folhaEscolha(const ZyrTextos& textos)
{
    auto* corpo = new QWidget;
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(0, 0, 0, 0);
    // The key serves as text key, object name and route result at once. A new way to pick needs a
    // branch in escolher() as well, which treats other results as backing out.
    for (const QString& chave : { QStringLiteral("arquivo") }) {
        auto* titulo = new RotuloTarvix(textos.t(chave), corpoEstilo(15, { .cor = zyrPecas::glifo, .peso = 600 }));
        // The row is a child of `corpo`, so the captured pointer lives as long as the row does.
        auto* linha = new LinhaZyr(titulo, std::nullopt, [corpo, chave] { fecharRota(corpo, chave); });
        linha->setObjectName(QStringLiteral("zyr-escolha-") + chave);
        v->addWidget(linha);
    }
    auto* painel = new PainelZyr(nullptr, corpo, {});
    painel->setObjectName(QStringLiteral("zyr-folha-escolha"));
    return painel;
}

} // namespace

QCoro::Task<std::optional<QString>> ZyrMidia::painelDoSistema(QWidget* contexto, QString rotulo)
{
    const QString filtro = rotulo + QStringLiteral(" (*.jpg *.jpeg *.png *.webp *.mp4 *.mov)");
    // getOpenFileName() blocks in its own event loop, so this coroutine does not suspend; an empty
    // path means the player cancelled.
    co_return [&]() -> std::optional<QString> {
        const QString c = QFileDialog::getOpenFileName(contexto ? contexto->window() : nullptr, rotulo, QString(), filtro);
        return c.isEmpty() ? std::nullopt : std::optional<QString>(c);
    }();
}

QCoro::Task<std::optional<ZyrAnexo>> ZyrMidia::escolher(QWidget* contexto, QString lingua, QPointer<ZyrSessao> sessao, AbrirArquivo abrir)
{
    const ZyrTextos textos(lingua);
    Navegador* nav = contexto ? navegadorRaiz(contexto) : nullptr;
    if (!nav)
        co_return std::nullopt;
    auto* r = new Rota(QStringLiteral("zyr-escolha"), folhaEscolha(textos), Rota::Tipo::Modal);
    r->posicionar = [](const QRect& area, QWidget* c) {
        // Centred, at most 600 wide and flush with the lower edge. QRect::bottom() is the last row
        // inside, hence the + 1: with an area 800 high from 0 and a sheet of 200, y is 799 - 200 +
        // 1 = 600.
        const int w = std::min(area.width(), 600);
        const int h = c->sizeHint().height();
        return QRect(area.center().x() - w / 2, area.bottom() - h + 1, w, h);
    };
    auto espera = nav->empilharEsperar(r);
    const QVariant escolha = co_await std::move(espera);
    if (escolha.toString() != QLatin1String("arquivo") || !valida(sessao))
        co_return std::nullopt;
    auto painel = abrir(contexto, textos.t(QStringLiteral("arquivo")));
    const std::optional<QString> caminho = co_await std::move(painel);
    if (!caminho || !valida(sessao))
        co_return std::nullopt;
    auto t = deArquivo(*caminho, sessao);
    co_return co_await std::move(t);
}

QCoro::Task<std::optional<ZyrAnexo>> ZyrMidia::deArquivo(QString caminho, QPointer<ZyrSessao> sessao)
{
    const QString ext = caminho.section(QLatin1Char('.'), -1).toLower();
    // section() returns the whole text when there is no dot, so the dot is tested too: a path that
    // is just "mp4" is no video.
    const bool video = caminho.contains(QLatin1Char('.')) && (ext == QLatin1String("mp4") || ext == QLatin1String("mov") || ext == QLatin1String("webm"));
    // One capped read for both: never more than the limit and one byte, whatever the file says.
    const LeituraLimitada l = limpezaImagem::lerArquivo(caminho, ZyrAnexo::maximo);
    if (l.estado == LeituraLimitada::Estado::falhou)
        throw ZyrFalha(QStringLiteral("anexo_invalido"));
    if (video) {
        if (l.estado == LeituraLimitada::Estado::grande)
            throw ErroFormatoZyr("anexo_invalido");
        const auto* b = reinterpret_cast<const std::uint8_t*>(l.bytes.constData());
        // The bytes are checked against the extension, and the returned type then picks the
        // attachment's name. The player's own file name is not passed on.
        const std::string mime = zyr::ZyrVideo::validar({ b, size_t(l.bytes.size()) }, ext.toStdString());
        if (!valida(sessao))
            co_return std::nullopt;
        const QString m = QString::fromStdString(mime);
        co_return ZyrAnexo::criar(l.bytes, m, m == QLatin1String("video/mp4") ? QStringLiteral("video.mp4") : QStringLiteral("video.mov"));
    }
    // Same code as for an oversized video but another exception type, which matters to a caller
    // that catches by type.
    if (l.estado == LeituraLimitada::Estado::grande)
        throw ZyrFalha(QStringLiteral("anexo_invalido"));
    // Not a picture this client decodes: the decoder's refusal, not a size matter.
    if (limpezaImagem::formato(l.bytes).isEmpty())
        throw ErroFormatoZyr("imagem_invalida");
    auto limpeza = limpezaImagem::limparAoFundo(l.bytes, limitesAnexo);
    const std::optional<QByteArray> png = co_await std::move(limpeza);
    // Tested before the result: once the session has ended, a failed cleaning gives none instead
    // of an error.
    if (!valida(sessao))
        co_return std::nullopt;
    if (!png)
        throw ZyrFalha(QStringLiteral("anexo_invalido"));
    co_return ZyrAnexo::criar(*png, QStringLiteral("image/png"), QStringLiteral("foto.png"));
}
