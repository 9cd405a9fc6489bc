#!/bin/sh
# A guest opens the settings from the lobby's top bar, switches the language to Japanese (the open
# screen's texts change in place), then signs out from the settings and lands on the sign-in
# screen.
set -u
TARVIX=$1
SERVICO=$2
SAIDA=$3
mkdir -p "$SAIDA"
TMP=$(mktemp -d)
. "$(dirname "$0")/dirigir.sh"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;tarvix.configuracoes.info=true"
# Closes the lobby's entry prompts still open (they may come late on a busy machine).
fechar_avisos() {
  for i in 1 2 3; do
    fechados=$(contar "$L" "tarvix.nav: sai painel")
    [ "$(contar "$L" "tarvix.nav: entra painel")" -gt "$fechados" ] || return 0
    tecla Escape
    esperar_n "$L" "tarvix.nav: sai painel" $((fechados + 1)) 5 || falhar "Escape did not close the lobby's notice"
  done
}
tela_propria

iniciar_servico "$TMP/servico.log"
L="$TMP/cliente.log"
"$TARVIX" >"$L" 2>&1 &
CLIENTE=$!
esperar "$L" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
passar_aviso_entrada "$L"
tecla Return
esperar "$L" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
passar_avisos "$L"
pular_guia "$L"

# 1. The settings from the gear of the lobby's top bar, on the basic section.
fechar_avisos
foto 01_lobby
for tentativa in 1 2; do
  # A notice that comes late covers the gear: it is closed and the gear tried again.
  esperar_widget lobby-configuracoes 1 8 && clicar_em lobby-configuracoes &&
    esperar "$L" "tarvix.nav: entra TelaConfiguracoes" 8 && break
  fechar_avisos
done
esperar "$L" "tarvix.nav: entra TelaConfiguracoes" 1 || falhar "the gear did not open the settings"
foto 02_configuracoes

# 2. Japanese from the language selector: the texts switch where they are. The window's title
# changes with the language, so the window is kept by its id from here on.
JANELA=$(janela)
janela() { echo "$JANELA"; }
clicar_em seletor-idioma
foto 03_idiomas
clicar_em opcao-3
esperar "$L" "tarvix.configuracoes: lingua ja" 15 || falhar "the open settings did not switch to Japanese"
[ "$(contar "$L" "tarvix.nav: sai TelaConfiguracoes")" -eq 0 ] || falhar "the language switch left the settings"
foto 04_japones

# 3. Sign-out from the settings: the guest's own question, then the sign-in screen.
clicar_em cfg-sair
esperar "$L" "tarvix.nav: entra painel" 10 || falhar "sign-out asked nothing of the guest"
foto 05_sair
clicar_em conta-sair-mesmo # sign out anyway
esperar_n "$L" "tarvix.raiz: base TelaEntrada" 2 20 || falhar "sign-out did not lead to the sign-in screen"
esperar "$TMP/servico.log" "POST /tarvix/api/v1/session/logout -> 200" 10 || falhar "the session was not closed"
foto 06_entrada

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
