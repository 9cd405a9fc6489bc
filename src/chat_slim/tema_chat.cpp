/*
 * Supplies the chat panel's texts, its default theme and its ready-styled labels.
 * TextosChatSlim::de builds a language's table on first request and then returns that same object,
 * so callers may hold the reference for the whole run. TemaChatSlim::estilo fills in what a caller
 * left out, EstiloChat::fonte turns the result into a QFont, and rotuloChatSlim applies font and
 * colour to a new label.
 */
#include "src/chat_slim/tema_chat.h"

#include <QHash>
#include <QLabel>

namespace {

TextosChatSlim textosPt()
{
    // The values fill the struct by position, so their order must match the member declarations in
    // TextosChatSlim. Swapping two neighbouring strings still compiles and only shows as wrong
    // text on screen.
    return { QStringLiteral("pt"), QStringLiteral("Chat"), QStringLiteral("Recolher"), QStringLiteral("Escreva uma mensagem…"), QStringLiteral("Enviar"),
        QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Novas mensagens"),
        [](int n) { return n == 1 ? QStringLiteral("1 nova") : QString::number(n) + QStringLiteral(" novas"); },
        QStringLiteral("Ninguém falou ainda. Diga oi!"), QStringLiteral("Sem conexão. O chat volta quando a internet voltar."),
        QStringLiteral("Tentar de novo"), QStringLiteral("Ver original"), QStringLiteral("Ver tradução"), QStringLiteral("Traduzido"),
        QStringLiteral("Só leitura"), QStringLiteral("Ver perfil"), QStringLiteral("Adicionar amigo"), QStringLiteral("Denunciar mensagem"),
        QStringLiteral("Denunciar jogador"), QStringLiteral("Bloquear"), QStringLiteral("Nv") };
}

TextosChatSlim textosEn()
{
    return { QStringLiteral("en"), QStringLiteral("Chat"), QStringLiteral("Collapse"), QStringLiteral("Write a message…"), QStringLiteral("Send"),
        QStringLiteral("Today"), QStringLiteral("Yesterday"), QStringLiteral("New messages"),
        [](int n) { return n == 1 ? QStringLiteral("1 new") : QString::number(n) + QStringLiteral(" new"); },
        QStringLiteral("Nobody has spoken yet. Say hi!"), QStringLiteral("No connection. Chat comes back with the internet."),
        QStringLiteral("Try again"), QStringLiteral("See original"), QStringLiteral("See translation"), QStringLiteral("Translated"),
        QStringLiteral("Read only"), QStringLiteral("View profile"), QStringLiteral("Add friend"), QStringLiteral("Report message"),
        QStringLiteral("Report player"), QStringLiteral("Block"), QStringLiteral("Lv") };
}

TextosChatSlim textosJa()
{
    // Japanese needs no singular form, so the counter has one pattern: 1 gives "新着 1" and 3 gives
    // "新着 3".
    return { QStringLiteral("ja"), QStringLiteral("チャット"), QStringLiteral("閉じる"), QStringLiteral("メッセージを入力…"), QStringLiteral("送信"),
        QStringLiteral("今日"), QStringLiteral("昨日"), QStringLiteral("新着メッセージ"),
        [](int n) { return QStringLiteral("新着 ") + QString::number(n); },
        QStringLiteral("まだ誰も話していません。あいさつしよう！"), QStringLiteral("接続がありません。回復するとチャットが戻ります。"),
        QStringLiteral("再試行"), QStringLiteral("原文を見る"), QStringLiteral("翻訳を見る"), QStringLiteral("翻訳"),
        QStringLiteral("閲覧のみ"), QStringLiteral("プロフィール"), QStringLiteral("フレンド申請"), QStringLiteral("メッセージを通報"),
        QStringLiteral("プレイヤーを通報"), QStringLiteral("ブロック"), QStringLiteral("Lv") };
}

} // namespace

const TextosChatSlim& TextosChatSlim::de(const QString& lingua)
{
    if (lingua == QLatin1String("pt")) {
        static const TextosChatSlim pt = textosPt();
        return pt;
    }
    if (lingua == QLatin1String("ja")) {
        static const TextosChatSlim ja = textosJa();
        return ja;
    }
    static const TextosChatSlim en = textosEn();
    return en;
}

QFont EstiloChat::fonte() const
{
    QFont f(QStringLiteral("Inter"));
    // QFont accepts only pixel sizes above zero: 13.6 becomes 14, while 0.3 would round to 0 and
    // is raised to 1.
    f.setPixelSize(qMax(1, qRound(tamanho)));
    f.setWeight(QFont::Weight(qBound(100, peso, 900)));
    return f;
}

EstiloChat TemaChatSlim::estilo(Valores v) const
{
    EstiloChat e;
    e.tamanho = v.tamanho.value_or(14);
    e.peso = v.peso.value_or(600);
    e.cor = v.cor.value_or(texto);
    // Stays unset when the caller gave no height; unlike the other three values it has no default
    // here.
    e.altura = v.altura;
    return e;
}

const TemaChatSlim& temaChatTarvix()
{
    // The colours are copied out of paleta() and coresTelas() at the first call and stay as they
    // were then.
    static const TemaChatSlim t;
    return t;
}

QLabel* rotuloChatSlim(const QString& texto, const EstiloChat& e)
{
    // Made without a parent, so the caller owns the label until a layout or parent widget takes
    // it.
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(texto);
    l->setFont(e.fonte());
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, e.cor);
    l->setPalette(p);
    return l;
}
