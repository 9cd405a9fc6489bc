// A reference kept into a temporary that the lenient getter was handed.
#include "plataforma/json.h"

Json resposta();

std::string ler()
{
    const Json& dados = json::em(resposta(), "dados");
    return json::texto(dados, "nome");
}
