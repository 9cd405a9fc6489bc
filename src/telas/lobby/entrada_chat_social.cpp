/*
 * Takes the label from the language current at construction and passes no action, which makes the
 * control disabled.
 */
#include "src/telas/lobby/entrada_chat_social.h"

#include "src/estado/estado.h"
#include "src/l10n/textos.h"

EntradaChatSocial::EntradaChatSocial(Jogo& jogo, QWidget* pai)
    : ComandoHome({ Textos(jogo.lingua()).t(QStringLiteral("chat_social")), Gx::chat, {}, true }, pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("entrada-chat-social"));
    setFixedSize(44, 44);
}
