/*
 * Calls the registration function of each screen group in turn, keeping no state and returning
 * nothing. A new group joins by including its header and adding its call to the list.
 */
#include "src/app/registro_telas.h"

#include "src/app/registro_conta.h"
#include "src/telas/admin/tela_admin.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "src/telas/conhecimento/registro_conhecimento.h"
#include "src/telas/entrada/registro_entrada.h"
#include "src/telas/herois/registro_herois.h"
#include "src/telas/lobby/registro.h"
#include "src/telas/loja/registro_loja.h"
#include "src/telas/loja/registro_progresso.h"
#include "src/telas/partida/observador/tela_observador.h"
#include "src/telas/partida/replay/tela_replay.h"
#include "src/telas/preparo/tela_preparo.h"
#include "src/telas/resultado/tela_resultado.h"
#include "src/telas/sala/registro_salas.h"
#include "src/telas/social/registro_social.h"
#include "src/telas/tatica/loja_tatica.h"
#include "src/widgets/pacotes/registro_pacotes.h"

void registrarTelas()
{
    registrarTelasEntrada();
    registrarTelasPacotes();
    registrarTelasLobby();
    registrarTelasConhecimento();
    registrarTelasSalas();
    registrarTelaPreparo();
    registrarTelaEspectador();
    registrarTelaReplay();
    registrarTelaResultado();
    registrarTelaAdmin();
    // Comes from this same folder and not from a screen folder, because it joins account code to
    // both the lobby and the social profile; the call for the social group further down is a
    // separate one.
    registrarTelasConta();
    registrarTelasHerois();
    registrarTelasLoja();
    registrarTelasProgresso();
    registrarTelasConfiguracoes();
    registrarTelasSocial();
    registrarTelasTatica();
}
