# Shared by the end-to-end tests and the road benchmarks: a display of their own, the local
# service, the client, real input and what the client logs. Source it; set SAIDA and TMP first.
# Steps are read from the client's log lines ("tarvix.raiz: base X", "tarvix.nav: entra X",
# "tarvix.treino: fase X") and from the client's e2e probe (host/sonda_e2e.h: where a named widget
# is, whether a screen transition runs). Nothing waits a fixed time: every wait has a bound and
# a failure names what it waited for.
DIR_DIRIGIR=$(CDPATH= cd "$(dirname "${DIRIGIR_FONTE:-$0}")" && pwd)
CLIENTE=""
SERV=""
XPID=""
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
export QT_LOGGING_RULES="tarvix.raiz.info=true;tarvix.nav.info=true;tarvix.treino.info=true;tarvix.chaveiro.info=true;tarvix.lobby.info=true"

PY=$(command -v /usr/bin/python3 || command -v python3)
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
# ausente <file> <text> <seconds>: 0 when the text has not shown by then, by the wall clock (a
# check that something does not happen costs its whole bound, so it is not stretched by load).
ausente() {
  fim=$(( $(date +%s) + $3 ))
  while [ "$(date +%s)" -le "$fim" ]; do
    grep -q "$2" "$1" 2>/dev/null && return 1
    sleep 0.2
  done
  ! grep -q "$2" "$1" 2>/dev/null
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
# tela_propria: a display of its own. Xvfb takes the first free number itself (-displayfd), so
# scripts started together never share one, and writes it once it accepts clients. The client's
# probe listens in the temporary folder.
tela_propria() {
  export TARVIX_E2E_SONDA="$TMP/sonda" TARVIX_E2E_FOTOS="$SAIDA"
  rm -f "$TMP/tela"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$TMP/tela" >/dev/null 2>&1 &
  XPID=$!
  esperar "$TMP/tela" "[0-9]" 30 || falhar "Xvfb did not start"
  TELA=":$(head -1 "$TMP/tela")"
  export DISPLAY="$TELA"
}
# sonda <request...>: asks the client's probe (see sonda.py).
sonda() { "$PY" "$DIR_DIRIGIR/sonda.py" "$TARVIX_E2E_SONDA" "$@"; }
# quieto [seconds]: until no screen or panel transition runs; fails after the bound.
quieto() {
  sonda quieto "${1:-15}" 2>"$TMP/sonda.err" || falhar "waiting for the screen to settle: $(cat "$TMP/sonda.err")"
}
# esperar_widget <name> [n] [seconds]: until the n-th widget of that object name shows, a click
# on it would reach it, and it holds still; 1 after the bound.
esperar_widget() { sonda onde "$1" "${2:-1}" "${3:-20}" >/dev/null 2>"$TMP/sonda.err"; }
# clicar_em <name> [n] [seconds]: a left click at the centre of that widget, once it is there;
# fails with what the window shows instead. There is no click at a point: a target the client
# paints inside one widget is named "<widget>#<area>" (host/sonda_e2e.h), and "<prefix>*" takes
# any name of that beginning.
clicar_em() {
  p=$(sonda alvo "$1" "${2:-1}" "${3:-20}" 2>"$TMP/sonda.err") || falhar "no widget '$1' to click: $(cat "$TMP/sonda.err")"
  focar
  xdotool mousemove $p click 1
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
# The client's window, looked up once per client process (a search costs a second on a busy
# machine): JANELA.
achar_janela() {
  if [ -z "${JANELA:-}" ] || [ "${JANELA_DE:-}" != "${CLIENTE:-}" ]; then
    JANELA=$(janela)
    JANELA_DE=${CLIENTE:-}
  fi
}
# No window manager runs here: the keyboard focus is given to the window directly.
focar() {
  achar_janela
  [ -n "$JANELA" ] && xdotool windowfocus --sync "$JANELA" 2>/dev/null
}
tecla() {
  quieto
  focar
  xdotool key --clearmodifiers "$1"
}
# abertos <log> <route>: 0 when more routes of that name entered than left (one is open).
abertos() { [ "$(contar "$1" "tarvix.nav: entra $2")" -gt "$(contar "$1" "tarvix.nav: sai $2")" ]; }
# fechar_painel <log> <what, for a failure>: Escape on the open panel, as a player may do.
fechar_painel() {
  n=$(contar "$1" "tarvix.nav: sai painel")
  esperar_widget painel-modal 1 10 || falhar "$2 did not show"
  tecla Escape
  esperar_n "$1" "tarvix.nav: sai painel" $((n + 1)) 10 || falhar "$2 did not close"
}
# passar_avisos <log>: the lobby's entry prompts (the fair-play notice once per version, unless
# the sign-in screen showed it, the guest's link invitation once) are closed with Escape until
# the first-steps guide opens or the lobby logs that its entry is over ("tarvix.lobby: entrada
# feita", after its latest "base Lobby"): no wait for a prompt that may never come.
passar_avisos() {
  voltas=0
  while [ "$(awk '/tarvix.raiz: base Lobby/ { n = 0 } /tarvix.lobby: entrada feita/ { n++ } END { print n + 0 }' "$1")" -eq 0 ]; do
    abertos "$1" guia && return 0
    if abertos "$1" painel; then
      fechar_painel "$1" "the lobby's notice"
      continue
    fi
    voltas=$((voltas + 1))
    [ $voltas -gt 600 ] && falhar "the lobby's entry prompts did not end within 60 s"
    sleep 0.1
  done
  return 0
}
# passar_aviso_entrada <log>: the sign-in screen opens the fair-play notice once per version, on
# its first frame; Escape closes it. Once its play button has been reachable for a moment with no
# notice logged, none comes.
passar_aviso_entrada() {
  antes=$(contar "$1" "tarvix.nav: sai painel")
  voltas=0
  until [ "$(contar "$1" "tarvix.nav: entra painel")" -gt "$antes" ]; do
    if esperar_widget entrada-jogar-agora 1 2; then
      [ "$(contar "$1" "tarvix.nav: entra painel")" -gt "$antes" ] || return 0
      break
    fi
    voltas=$((voltas + 1))
    [ $voltas -gt 15 ] && falhar "the sign-in screen did not settle: $(cat "$TMP/sonda.err")"
  done
  fechar_painel "$1" "the sign-in screen's notice"
}
# pular_guia <client log>: the lobby's entry prompts are passed; a new player's first-steps guide,
# when it opens, is ended by its skip control, and the prompts after it passed too.
pular_guia() {
  for vez in 1 2 3; do
    passar_avisos "$1"
    abertos "$1" guia || return 0
    n=$(contar "$1" "tarvix.nav: sai guia")
    clicar_em guia-pular
    esperar_n "$1" "tarvix.nav: sai guia" $((n + 1)) 10 || falhar "the guide's skip control did not close it"
  done
  falhar "the guide kept opening again"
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
  quieto
}
# ate_o_lobby <client log>: guest sign-in from the sign-in screen up to the lobby.
ate_o_lobby() {
  esperar "$1" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
  passar_aviso_entrada "$1"
  tecla Return
  esperar "$1" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
  passar_avisos "$1"
  pular_guia "$1"
  quieto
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
# tocar_faixa <client log> <text> [picture]: a report's answer arrives and the lobby shows its
# banner for a few seconds; a click on it, until the client logs the text. A busy machine may
# click the banner as it leaves: another answer brings it back (three at most). The picture, of
# the first banner, is taken at once.
tocar_faixa() {
  for vez in 1 2 3; do
    curl -sf -X POST -H 'content-type: application/json' -d '{"tipo":"relato_retorno"}' \
      "$TARVIX_API_BASE/_local/aovivo" >/dev/null || falhar "the service did not publish the event"
    esperar_widget faixa-ao-vivo 1 20 || falhar "the live event's banner did not show: $(cat "$TMP/sonda.err")"
    [ $vez -eq 1 ] && [ -n "${3:-}" ] && foto_ja "$3"
    p=$(sonda alvo faixa-ao-vivo 1 5 2>"$TMP/sonda.err") && focar && xdotool mousemove $p click 1
    esperar "$1" "$2" 10 && return 0
  done
  return 1
}
# abrir_perfil <client log>: the lobby's profile tab, clicked, opens the own profile.
abrir_perfil() {
  clicar_em aba-1
  esperar "$1" "tarvix.nav: entra TelaPerfil" 20 || falhar "the profile tab did not open the profile"
}
# foto <name>: the window's picture, once no transition runs and two grabs in a row match (what a
# reply brought is drawn); a screen that keeps moving is taken after four more tries. The client's
# probe takes it (host/sonda_e2e.h); the display's picture when the client does not answer.
foto() {
  sonda quieto 15 2>/dev/null || echo "note: $1 taken while a transition still ran"
  sonda foto "$1" || import -window root -crop 1280x720+0+0 -strip "$SAIDA/$1.png" 2>/dev/null
}
# foto_ja <name>: the window's picture at once (a running match never holds still).
foto_ja() {
  sonda foto "$1" ja || import -window root -crop 1280x720+0+0 -strip "$SAIDA/$1.png" 2>/dev/null
}
# Closes the window as a window manager does and waits for the client; its exit status.
fechar() {
  achar_janela
  "$PY" "$DIR_DIRIGIR/fechar_janela.py" "$JANELA" || return 99
  wait "$CLIENTE"
  s=$?
  CLIENTE=""
  return $s
}
# CPU time of the whole process (all its threads) over <seconds>, in percent of one core (the
# benchmarks' measuring window: ends early when the process does).
cpu_de() {
  a=$(awk '{print $14 + $15}' "/proc/$1/stat")
  fim=$(( $(date +%s%N) + $(awk -v s="$2" 'BEGIN { printf "%d", s * 1e9 }') ))
  while [ "$(date +%s%N)" -lt "$fim" ] && [ -e "/proc/$1" ]; do
    sleep 0.1
  done
  b=$(awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo "$a")
  awk -v a="$a" -v b="$b" -v s="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", (b - a) * 100 / (hz * s) }'
}
# Resident memory of the process, in MB.
rss_de() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
# entrar_no_treino <client log> <n>: from the lobby, the n-th training match of this run until
# it plays.
entrar_no_treino() {
  clicar_em lobby-atalho-treinamento
  esperar_n "$1" "tarvix.nav: entra TelaTreino" "$2" 20 || falhar "the training shortcut did not open the training lobby"
  clicar_em comecar_treino
  esperar_n "$1" "tarvix.nav: entra treino-tela" "$2" 20 || falhar "start did not open hero select"
  clicar_em confirmar-escolha 1 30
  clicar_em pronto_loadout 1 30
  esperar_n "$1" "tarvix.treino: fase jogo" "$2" 90 || falhar "the training match did not start"
  quieto
}
# From a running match: Escape, then the menu's leave; back in the training lobby.
sair_pelo_menu() { # sair_pelo_menu <client log> <n>
  tecla Escape
  esperar_n "$1" "tarvix.nav: entra config-partida" "$2" 10 || falhar "Escape did not open the in-match menu"
  [ -n "${FOTO_MENU:-}" ] && foto "$FOTO_MENU"
  clicar_em cp_abandonar
  esperar_n "$1" "tarvix.nav: sai treino-tela" "$2" 10 || falhar "leave did not end the match"
  quieto
}
