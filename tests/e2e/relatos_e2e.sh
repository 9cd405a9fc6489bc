#!/bin/sh
# A guest opens the support assistant from the lobby's reports banner (the list of reports
# first), goes back to the conversation, consents, talks until the assistant proposes a report,
# and registers it with the local service acting as the assistant's host.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
export TARVIX_ZYR_BASE="${TARVIX_API_BASE%/tarvix/api/v1}"
iniciar_cliente "$TMP/cliente.log"
ate_o_lobby "$TMP/cliente.log"
# A report's answer: its banner opens the assistant.
tocar_faixa "$TMP/cliente.log" "tarvix.nav: entra zyr" 01_faixa || falhar "the banner did not open the assistant"
esperar "$TMP/servico.log" "POST /relato-criar -> 200" 20 || falhar "the assistant did not list the guest's reports"
foto 02_lista
clicar_em zyr-voltar # back to the conversation
foto 03_consentimento
clicar_em zyr-consentir
foto 04_consentido
for frase in "The shop closes when I open it" "Right after the match, twice"; do
  n=$(contar "$TMP/servico.log" "POST /relato-intake -> 200")
  clicar_em zyr-campo
  xdotool type --delay 20 "$frase"
  tecla Return
  esperar_n "$TMP/servico.log" "POST /relato-intake -> 200" $((n + 1)) 20 || falhar "the turn did not reach the intake"
done
foto 05_ticket
n=$(contar "$TMP/servico.log" "POST /relato-criar -> 200")
clicar_em zyr-registrar
esperar_n "$TMP/servico.log" "POST /relato-criar -> 200" $((n + 1)) 20 || falhar "no report was registered"
foto 06_recibo

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
