# Shared by the end-to-end tests and the road benchmarks: a display of their own, the local
# service, the client, real input and what the client logs. Source it; set SAIDA and TMP first.
# Steps are read from the client's log lines ("tarvix.raiz: base X", "tarvix.nav: entra X",
# "tarvix.treino: fase X").
DIR_DIRIGIR=$(CDPATH= cd "$(dirname "${DIRIGIR_FONTE:-$0}")" && pwd)
CLIENTE=""
SERV=""
XPID=""
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
export QT_LOGGING_RULES="tarvix.raiz.info=true;tarvix.nav.info=true;tarvix.treino.info=true;tarvix.chaveiro.info=true"

terminar() {
  [ -n "$CLIENTE" ] && kill "$CLIENTE" 2>/dev/null
  [ -n "$SERV" ] && kill "$SERV" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  wait 2>/dev/null
  CLIENTE=""; SERV=""; XPID=""
}
falhar() {
  echo "FAILED: $1"
  echo "--- client"; cat "$TMP"/cliente*.log 2>/dev/null | tail -40
  echo "--- service"; cat "$TMP"/servico*.log 2>/dev/null | tail -20
  import -window root "$SAIDA/falha.png" 2>/dev/null
  terminar
  rm -rf "$TMP"
  exit 1
}
# esperar <file> <text> [seconds]: waits until the file holds the text.
esperar() {
  n=0
  limite=$(( ${3:-60} * 10 ))
  while ! grep -q "$2" "$1" 2>/dev/null; do
    n=$((n + 1))
    [ $n -gt $limite ] && return 1
    sleep 0.1
  done
  return 0
}
# contar <file> <text>: how many lines hold the text.
contar() { grep -c "$2" "$1" 2>/dev/null || true; }
# esperar_n <file> <text> <n> [seconds]: until the text shows on n lines.
esperar_n() {
  n=0
  limite=$(( ${4:-60} * 10 ))
  while [ "$(contar "$1" "$2")" -lt "$3" ]; do
    n=$((n + 1))
    [ $n -gt $limite ] && return 1
    sleep 0.1
  done
  return 0
}
tela_propria() {
  for d in $(seq 90 160); do
    if [ ! -e /tmp/.X11-unix/X$d ] && [ ! -e /tmp/.X$d-lock ]; then TELA=":$d"; break; fi
  done
  Xvfb "$TELA" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  XPID=$!
  export DISPLAY="$TELA"
  sleep 1
}
# preparar_e2e <client> <service> <pictures folder>: what every e2e script starts with; the
# arguments, a temporary folder and a display of its own.
preparar_e2e() {
  TARVIX=$1
  SERVICO=$2
  SAIDA=$3
  mkdir -p "$SAIDA"
  TMP=$(mktemp -d)
  tela_propria
}
# iniciar_servico <log> [port]; SERVICO_OPCOES adds options of the service's own.
iniciar_servico() {
  rm -f "$TMP/env"
  if [ -n "${2:-}" ]; then
    "$SERVICO" --base-em "$TMP/env" --porta "$2" --espera-max-ms 300 --rotas-teste --estado-vazio ${SERVICO_OPCOES:-} 2>"$1" &
  else
    "$SERVICO" --base-em "$TMP/env" --espera-max-ms 300 --rotas-teste --estado-vazio ${SERVICO_OPCOES:-} 2>"$1" &
  fi
  SERV=$!
  esperar "$TMP/env" TARVIX_API_BASE 20 || falhar "the local service did not start"
  export "$(cat "$TMP/env")"
  export TARVIX_SITE_BASE="${TARVIX_API_BASE%/tarvix/api/v1}"
  export TARVIX_BROKER_BASE="$TARVIX_API_BASE/_broker"
}
janela() { xdotool search --sync --onlyvisible --name Tarvix 2>/dev/null | head -1; }
# No window manager runs here: the keyboard focus is given to the window directly.
focar() {
  w=$(janela)
  [ -n "$w" ] && xdotool windowfocus --sync "$w" 2>/dev/null
}
tecla() {
  focar
  sleep 0.3
  xdotool key --clearmodifiers "$1"
}
# passar_avisos <log>: the lobby's entry prompts (the fair-play notice once per version, unless
# the sign-in screen showed it, the guest's link invitation once) are closed with Escape, as a
# player may do. Panels opened before the lobby came are not counted.
passar_avisos() {
  antes=$(awk '/tarvix.raiz: base Lobby/ { a = n } /tarvix.nav: entra painel/ { n++ } END { print a + 0 }' "$1")
  for i in 1 2; do
    esperar_n "$1" "tarvix.nav: entra painel" $((antes + i)) 6 || return 0
    sleep 0.5
    tecla Escape
    esperar_n "$1" "tarvix.nav: sai painel" $((antes + i)) 5 || return 0
  done
}
# passar_aviso_entrada <log>: the sign-in screen opens the fair-play notice once per version;
# Escape closes it. Nothing happens when none opens within 4 s.
passar_aviso_entrada() {
  antes=$(contar "$1" "tarvix.nav: sai painel")
  esperar_n "$1" "tarvix.nav: entra painel" $((antes + 1)) 4 || return 0
  sleep 0.5
  tecla Escape
  esperar_n "$1" "tarvix.nav: sai painel" $((antes + 1)) 5 || falhar "the sign-in screen's notice did not close"
  sleep 0.3
}
# clicar <x> <y>: a left click at a point of the window's 1280 x 720 content.
clicar() {
  w=$(janela)
  focar
  xdotool mousemove --window "$w" "$1" "$2" sleep 0.2 click 1
}
# pular_guia <client log>: a new player's first-steps guide opens over the lobby; its skip control
# (top right on the first step) ends it. Nothing happens when no guide shows within 15 s (the
# lobby's entry notices come first, slow on a busy machine).
pular_guia() {
  esperar "$1" "tarvix.nav: entra guia" 15 || return 0
  sleep 1
  clicar 1210 26
  esperar "$1" "tarvix.nav: sai guia" 10 || falhar "the guide's skip control did not close it"
  sleep 0.5
}
# iniciar_cliente <log>: the client, its output into the log.
iniciar_cliente() {
  "$TARVIX" >"$1" 2>&1 &
  CLIENTE=$!
}
# de_volta_ao_lobby <client log>: a client whose session was kept reaches the lobby; its entry
# prompts and the guide are passed.
de_volta_ao_lobby() {
  esperar "$1" "tarvix.raiz: base Lobby" 60 || falhar "the client did not reach the lobby"
  passar_avisos "$1"
  pular_guia "$1"
  sleep 1.5
}
# ate_o_lobby <client log>: guest sign-in from the sign-in screen up to the lobby.
ate_o_lobby() {
  esperar "$1" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
  sleep 1
  passar_aviso_entrada "$1"
  tecla Return
  esperar "$1" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
  passar_avisos "$1"
  pular_guia "$1"
  sleep 1.5
}
# reiniciar_cliente <client log>: a restart, which reads what the service changed meanwhile (the
# session survives in the keychain), back to the lobby.
reiniciar_cliente() {
  kill "$CLIENTE"; wait "$CLIENTE" 2>/dev/null; CLIENTE=""
  iniciar_cliente "$1"
  de_volta_ao_lobby "$1"
}
# vincular_e_reiniciar <client log>: the guest convidado-1 is linked at the service (guests lack
# what linked accounts have), then the client restarts into the same session, back to the lobby.
vincular_e_reiniciar() {
  curl -sf -X POST -H 'content-type: application/json' -d '{"conta":"convidado-1","vinculada":true}' \
    "$TARVIX_API_BASE/_local/social" >/dev/null || falhar "the service did not link the guest"
  reiniciar_cliente "$1"
}
# abrir_perfil <client log>: the lobby's profile tab, clicked, opens the own profile.
abrir_perfil() {
  clicar 451 34
  esperar "$1" "tarvix.nav: entra TelaPerfil" 20 || falhar "the profile tab did not open the profile"
}
foto() {
  w=$(janela)
  import -window "${w:-root}" "$SAIDA/$1.png" 2>/dev/null
}
# Closes the window as a window manager does and waits for the client; its exit status.
fechar() {
  w=$(janela)
  python3 "$DIR_DIRIGIR/fechar_janela.py" "$w" || return 99
  wait "$CLIENTE"
  s=$?
  CLIENTE=""
  return $s
}
# CPU time of the whole process (all its threads) over <seconds>, in percent of one core.
cpu_de() {
  a=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep "$2"
  b=$(awk '{print $14 + $15}' "/proc/$1/stat")
  awk -v a="$a" -v b="$b" -v s="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", (b - a) * 100 / (hz * s) }'
}
# Resident memory of the process, in MB.
rss_de() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
# Points of the 1280 x 720 window the road clicks.
ATALHO_TREINO="78 518"
COMECAR_TREINO="640 672"
TRAVAR="1172 686"
PRONTO="1216 26"
ABANDONAR="848 548"
TENTAR_DE_NOVO="547 485" # the offline lobby's
SAIR_DA_FILA="640 451"   # the server's line
# entrar_no_treino <client log> <n>: from the lobby, the n-th training match of this run until
# it plays.
entrar_no_treino() {
  clicar $ATALHO_TREINO
  esperar_n "$1" "tarvix.nav: entra TelaTreino" "$2" 20 || falhar "the training shortcut did not open the training lobby"
  sleep 1.5
  clicar $COMECAR_TREINO
  esperar_n "$1" "tarvix.nav: entra treino-tela" "$2" 20 || falhar "start did not open hero select"
  sleep 2
  clicar $TRAVAR
  sleep 1.5
  clicar $PRONTO
  esperar_n "$1" "tarvix.treino: fase jogo" "$2" 90 || falhar "the training match did not start"
  sleep 2
}
# From a running match: Escape, then the menu's leave; back in the training lobby.
sair_pelo_menu() { # sair_pelo_menu <client log> <n>
  tecla Escape
  esperar_n "$1" "tarvix.nav: entra config-partida" "$2" 10 || falhar "Escape did not open the in-match menu"
  sleep 1
  [ -n "${FOTO_MENU:-}" ] && foto "$FOTO_MENU"
  clicar $ABANDONAR
  esperar_n "$1" "tarvix.nav: sai treino-tela" "$2" 10 || falhar "leave did not end the match"
  sleep 1
}
