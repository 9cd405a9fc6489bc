/*
 * Picks the text a chat message shows, as quick phrase, translation or original, and filters the
 * message list by who is muted.
 */
#include "src/partida/sessao/chat_cliente.h"

#include "sim/src/dados/frases.h"

QString MensagemChat::textoPara(const QString& lingua, bool traduzir) const
{
    if (frase) {
        const sim::FraseRapida* f = sim::fraseRapida(frase->toStdString());
        return f ? QString::fromStdString(f->texto.em(lingua.toStdString())) : QString();
    }
    if (traduzidaPara(lingua, traduzir))
        return traducoes->at(lingua);
    return txt.value_or(QString());
}

bool MensagemChat::traduzidaPara(const QString& lingua, bool traduzir) const
{
    // An unset `idioma` compares unequal to `lingua`, so it does not hold back a stored
    // translation.
    return !frase && traduzir && !mostrarOriginal && traducoes && traducoes->count(lingua) && idioma != lingua;
}

std::vector<MensagemChat> ChatCliente::visivel(int slot) const
{
    std::vector<MensagemChat> r;
    for (const MensagemChat& c : mensagens)
        if (c.slot == slot || (!silenciarTodos && !silenciados.count(c.slot)))
            r.push_back(c);
    return r;
}
