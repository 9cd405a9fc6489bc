// What the check must let through: a binding used outside any lambda, a getter handed a named value.
#include "plataforma/json.h"

#include <map>

int somar(const std::map<int, int>& m)
{
    int total = 0;
    for (const auto& [chave, n] : m)
        total += chave + n;
    return total;
}

std::string nome(const Json& resposta)
{
    const Json& dados = json::em(resposta, "dados");
    return json::texto(dados, "nome");
}
