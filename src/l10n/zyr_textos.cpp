/*
 * Holds the texts of the Zyr report panel in three languages and looks them up by key. The rows
 * are written as plain literals and turned, on the first look-up, into one hash per language that
 * later look-ups share. A look-up asks the caller's override first, then the hashes along the
 * common fallback order, and returns the key when nothing matches. The instance keeps only its
 * language and the override, so several can exist side by side over the same tables.
 */
#include "src/l10n/zyr_textos.h"

#include "src/l10n/linguas.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The members are filled by position in the rows below, so their order must stay key, Portuguese,
// English, Japanese. They point at string literals, which live as long as the program and need no
// freeing.
struct TextoZyr {
    const char* chave;
    const char* pt;
    const char* en;
    const char* ja;
};

// The consent names the outside providers a turn may reach; it must stay true to the service.
const TextoZyr textosZyr[] = {
    { "consentimento_titulo", "Antes de enviar ao Zyr", "Before sending to Zyr", "Zyrに送信する前に" },
    { "consentimento_texto",
        "Seu texto será processado pela Zembra/Morlen e poderá ser enviado a GLM, Qwen da Alibaba Cloud ou Claude da Anthropic se o motor principal falhar. Fotos e quadros de vídeo são analisados pelo motor da Zembra; os anexos ficam disponíveis à equipe. Você autoriza esse envio? A permissão vale só enquanto este painel estiver aberto.",
        "Your text will be processed by Zembra/Morlen and may be sent to GLM, Qwen of Alibaba Cloud or Claude of Anthropic if the primary engine fails. Images and video frames are analyzed by the Zembra engine; attachments remain available to the team. Do you authorize this transfer? Permission lasts only while this panel is open.",
        "本文はZembra/Morlenが処理します。主な処理エンジンで問題が起きた場合、本文がGLM、Alibaba CloudのQwen、AnthropicのClaudeに送られることがあります。写真と動画のフレームはZembraのエンジンが確認し、添付ファイルは担当チームが利用できます。この送信を許可しますか。許可は、このパネルを開いている間だけ有効です。" },
    { "consentimento_aceitar", "Autorizar envio", "Authorize transfer", "送信を許可する" },
    { "consentimento_recusar", "Não autorizar", "Do not authorize", "許可しない" },
    { "consentimento_recusado",
        "Envio não autorizado. Nenhum texto ou anexo deste relato foi enviado. Meus relatos continua disponível.",
        "Transfer not authorized. No text or attachment from this report has been sent. My reports is still available.",
        "送信は許可されていません。この報告の本文や添付ファイルは送信されていません。「自分の報告」は引き続き利用できます。" },
    { "titulo", "Zyr · Central de Relatos", "Zyr · Reports desk", "Zyr · 報告窓口" },
    { "ola", "Oi! Eu sou o Zyr. Me conta o que aconteceu. Pode anexar uma foto ou vídeo.",
        "Hi! I am Zyr. Tell me what happened. You can attach a photo or video.",
        "こんにちは、Zyrです。何が起きたか教えてください。写真や動画も添付できます。" },
    { "digitando", "Zyr está digitando…", "Zyr is typing…", "Zyrが入力中…" },
    { "registrando", "Registrando seu relato…", "Submitting your report…", "報告を送信中…" },
    { "campo", "Conte o que aconteceu…", "Tell me what happened…", "何が起きましたか？" },
    { "enviar", "Enviar", "Send", "送信" },
    { "registrar", "Registrar este relato", "Submit this report", "この報告を登録" },
    { "criado", "Seu relato foi criado ✅", "Your report was created ✅", "報告を受け付けました ✅" },
    { "meus", "Meus relatos", "My reports", "自分の報告" },
    { "voltar", "Voltar ao chat", "Back to chat", "チャットに戻る" },
    { "fechar", "Fechar", "Close", "閉じる" },
    { "anexar", "Anexar foto ou vídeo", "Attach photo or video", "写真・動画を添付" },
    { "print", "Revisar captura da tela", "Review screenshot", "画面のキャプチャを確認" },
    { "remover", "Remover anexo", "Remove attachment", "添付を削除" },
    { "erro", "Não foi possível concluir. Tente novamente.", "Unable to complete. Please try again.",
        "完了できませんでした。もう一度お試しください。" },
    { "conta_alterada", "A conta mudou. Feche este painel e abra novamente.",
        "The account changed. Close this panel and open it again.", "アカウントが変わりました。閉じてから開き直してください。" },
    { "entrar", "Entre na sua conta para consultar seus relatos.", "Sign in to view your reports.",
        "報告を見るにはログインしてください。" },
    { "vazio", "Você ainda não tem relatos.", "You have no reports yet.", "報告はまだありません。" },
    { "recebido", "Recebido", "Received", "受付済み" },
    { "concluido", "Concluído", "Completed", "完了" },
    { "corrigindo", "Corrigindo", "Being fixed", "修正中" },
    { "publicado", "Publicado na versão", "Published in version", "公開バージョン" },
    { "rejeitado", "Não será feito", "Will not be implemented", "対応しない理由" },
    { "anexo_invalido", "Até 4 anexos, 8 MB por arquivo e 12 MB no total.",
        "Up to 4 attachments, 8 MB each and 12 MB in total.", "添付は4件まで。各8 MB、合計12 MB以内です。" },
    { "revisar", "Revise antes de anexar. Arraste sobre os dados que deseja cobrir.",
        "Review before attaching. Drag over any data you want to cover.",
        "添付する前に確認してください。隠したい情報をドラッグして覆えます。" },
    { "anexar_print", "Anexar esta captura", "Attach this screenshot", "この画像を添付" },
    { "cancelar", "Cancelar", "Cancel", "キャンセル" },
    { "limpar", "Desfazer coberturas", "Undo covers", "覆いを取り消す" },
    { "tela", "Captura de tela", "Screenshot", "画面キャプチャ" },
    { "foto", "Foto da galeria", "Photo library", "写真ライブラリ" },
    { "camera", "Câmera", "Camera", "カメラ" },
    { "camera_video", "Gravar vídeo", "Record video", "動画を撮影" },
    { "video_invalido", "Não foi possível preparar este vídeo. Escolha outro clipe MP4/MOV de até 60 segundos.",
        "Could not prepare this video. Choose another MP4/MOV clip up to 60 seconds.",
        "この動画を準備できませんでした。60秒以内の別のMP4/MOV動画を選択してください。" },
    { "video", "Vídeo", "Video", "動画" },
    { "arquivo", "Escolher arquivo", "Choose file", "ファイルを選択" },
};

using TabelaZyr = QHash<QString, QString>;

// Turns the rows into language, then key, then text, the shape that lets t() try one language
// after another. The static is initialised once, even with several threads calling, and is only
// read afterwards.
const QHash<QString, TabelaZyr>& tabelasZyr()
{
    static const QHash<QString, TabelaZyr> t = [] {
        QHash<QString, TabelaZyr> r;
        // Keys must be unique among the rows: a second row with the same key would replace the
        // first one's texts here, while chaves() would list the key twice.
        for (const TextoZyr& e : textosZyr) {
            const QString k = QString::fromUtf8(e.chave);
            r[QStringLiteral("pt")].insert(k, QString::fromUtf8(e.pt));
            r[QStringLiteral("en")].insert(k, QString::fromUtf8(e.en));
            r[QStringLiteral("ja")].insert(k, QString::fromUtf8(e.ja));
        }
        return r;
    }();
    return t;
}

} // namespace

// The language is kept as given, region included; t() cuts it down at each look-up.
ZyrTextos::ZyrTextos(QString lingua, Sobrepor sobrepor)
    : lingua_(std::move(lingua))
    , sobrepor_(std::move(sobrepor))
{
}

QString ZyrTextos::t(const QString& chave) const
{
    // Any value the override returns is final, even an empty string, and skips the fallback
    // languages. Only an empty optional lets the look-up go on to the built-in tables.
    if (sobrepor_)
        if (std::optional<QString> s = sobrepor_(chave))
            return *s;
    const auto& tabs = tabelasZyr();
    // The tables are keyed by bare language, so the part before the first "-" or "_" is used:
    // "pt-BR" gives "pt" and "ja_JP" gives "ja". An empty language stays empty and is then
    // searched as English.
    const QString base = lingua_.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
    // Both a language without a table and a key missing from one come back as an empty string,
    // which makes primeiroTexto try the next language. For "es" there is no table, so the English
    // text answers, and Portuguese would follow if that were empty. Capturing by reference is fine
    // because the lambda runs only during this call.
    const QString s = primeiroTexto(base, [&tabs, &chave](const QString& l) {
        const auto tab = tabs.constFind(l);
        return tab == tabs.cend() ? QString() : tab->value(chave);
    });
    // An unknown key is returned as it is, so a caller gets visible text for any key that isn't
    // empty.
    return s.isEmpty() ? chave : s;
}

// Reads the rows rather than the hashes, so the keys come in the order they are written above; a
// hash would give them in no fixed order. Keys known only to an override are not included.
QStringList ZyrTextos::chaves()
{
    QStringList l;
    for (const TextoZyr& e : textosZyr)
        l << QString::fromUtf8(e.chave);
    return l;
}
