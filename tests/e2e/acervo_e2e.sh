#!/bin/sh
# A player whose account is linked to the profile collection opens the own profile with the
# mouse: the header draws the equipped avatar and frame over the profile theme, all read from the
# local service's collection and catalogue. Every wait is bounded and ends on a log line.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;tarvix.acervo.info=true"

iniciar_servico "$TMP/servico.log"
export TARVIX_COLECAO_BASE="${TARVIX_API_BASE%/tarvix/api/v1}/colecao"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
curl -sf -X POST -H 'content-type: application/json' -d '{"conta":"convidado-1"}' \
  "$TARVIX_API_BASE/_local/acervo" >/dev/null || falhar "the service did not link the collection"
L="$TMP/cliente2.log"
reiniciar_cliente "$L"
abrir_perfil "$L"
for item in av_raposa_astral aro_aurora tema_nebulosa; do
  esperar "$L" "tarvix.acervo: item $item drawn" 30 || falhar "the profile did not draw $item"
done
grep -q "tarvix.acervo: item .* fallback" "$L" && falhar "a collection item fell back to its plain view"
foto 01_perfil_com_acervo

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
