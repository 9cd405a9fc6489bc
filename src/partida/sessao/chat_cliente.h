#pragma once
// The match chat as the client keeps it: the last messages with their translations, who is
// muted, the refusal of the chat and the emotes over the heroes.
#include "src/partida/sessao/textos_partida.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

struct MensagemChat {
    QString id;
    QString nome;
    QString canal;
    int slot = 0;
    int time = 0;
    double em = 0;
    std::optional<QString> txt;
    std::optional<QString> frase;
    std::optional<QString> idioma;
    std::optional<std::map<QString, QString>> traducoes;
    bool mostrarOriginal = false;

    // A quick phrase in that language from the phrase table; empty for an id the
    // table does not hold.
    QString textoPara(const QString& lingua, bool traduzir) const;
    bool traduzidaPara(const QString& lingua, bool traduzir) const;
};

class ChatCliente {
public:
    // The messages shown to `slot`: its own and those of players not muted.
    std::vector<MensagemChat> visivel(int slot) const;

    std::vector<MensagemChat> mensagens; // at most 60
    bool chatLivre = false;
    bool traduzirChat = true;
    bool silenciarTodos = false;
    std::set<int> silenciados;
    std::optional<QString> motivoBarrado;
    double barradoAte = -1;
    std::map<int, std::pair<QString, double>> emotes; // by slot: the emote and when it started
};
