#include "src/app/registro_telas.h"

#include "src/telas/admin/tela_admin.h"
#include "src/app/registro_conta.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "src/telas/conhecimento/registro_conhecimento.h"
#include "src/telas/entrada/registro_entrada.h"
#include "src/telas/herois/registro_herois.h"
#include "src/telas/lobby/registro.h"
#include "src/telas/loja/registro_loja.h"
#include "src/telas/loja/registro_progresso.h"
#include "src/telas/pacotes/registro_pacotes.h"
#include "src/telas/resultado/tela_resultado.h"
#include "src/telas/sala/registro_salas.h"
#include "src/telas/social/registro_social.h"
#include "src/telas/tatica/loja_tatica.h"

void registrarTelas()
{
    registrarTelasEntrada();
    registrarTelasPacotes();
    registrarTelasLobby();
    registrarTelasConhecimento();
    registrarTelasSalas();
    registrarTelaResultado();
    registrarTelaAdmin();
    registrarTelasConta();
    registrarTelasHerois();
    registrarTelasLoja();
    registrarTelasProgresso();
    registrarTelasConfiguracoes();
    registrarTelasSocial();
    registrarTelasTatica();
}
