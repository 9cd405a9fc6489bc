#!/bin/sh
# A newcomer: the intro plays over the splash, the first-steps guide greets them in the lobby and
# spotlights the heroes; then, with the mouse from the lobby, the news (screen, picture from the
# site, notice), the chronicles (a chapter opened), the wiki (another section) and the tutorial
# (next page) open and close again.
set -u
TARVIX=$1
SERVICO=$2
SAIDA=$3
mkdir -p "$SAIDA"
TMP=$(mktemp -d)
. "$(dirname "$0")/dirigir.sh"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;tarvix.intro.info=true"
# pelo_menu <entry> <screen>: the more menu, then its entry (by name); waits for the screen.
pelo_menu() {
  clicar_em lobby-menu-mais
  clicar_em "menu-mais-$1"
  esperar "$L" "tarvix.nav: entra $2" 10 || falhar "the menu did not open $2"
}
# voltar_de <screen>: its back arrow, top left.
voltar_de() {
  clicar_em tela-voltar
  esperar "$L" "tarvix.nav: sai $1" 10 || falhar "back did not close $1"
}
tela_propria
iniciar_servico "$TMP/servico.log"
L="$TMP/cliente.log"
"$TARVIX" >"$L" 2>&1 &
CLIENTE=$!

# 1. The intro over the splash, once the maker's vignette is over.
esperar "$L" "tarvix.raiz: base Abertura" 30 || falhar "no splash"
esperar "$L" "tarvix.intro: roda" 30 || falhar "the intro did not start after the vignette"
foto 01_intro
esperar "$L" "tarvix.intro: fim" 20 || falhar "the intro did not end"
[ "$(contar "$L" "tarvix.intro: fim")" -eq 1 ] || falhar "the intro ended more than once"

# 2. A new guest's first steps: Mirel greets, then spotlights the heroes.
esperar "$L" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
passar_aviso_entrada "$L"
tecla Return
esperar "$L" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
passar_avisos "$L"
esperar "$L" "tarvix.nav: entra guia" 15 || falhar "the guide did not greet a new guest"
foto 02_guia
for i in 1 2 3 4 5 6; do
  [ "$(contar "$L" "tarvix.nav: entra guia")" -ge 2 ] && break
  clicar_em guia-painel # the greeting's speech panel
  esperar_n "$L" "tarvix.nav: entra guia" 2 1
done
esperar_n "$L" "tarvix.nav: entra guia" 2 10 || falhar "taps on the greeting did not lead to the next step"
foto 03_holofote_herois
clicar_em guia-pular # bottom left, under a panel at the top
esperar_n "$L" "tarvix.nav: sai guia" 2 10 || falhar "skip did not end the guide"

# 3. The news: the screen (with the site's picture), then the notice from the home tile.
clicar_em novidades-mais
esperar "$L" "tarvix.nav: entra TelaNovidades" 10 || falhar "MORE did not open the news"
esperar "$TMP/servico.log" "GET /novidades/tarvix/nota.png -> 200" 15 || falhar "the news picture was not fetched from the site"
foto 04_novidades
clicar_em tela-voltar
esperar "$L" "tarvix.nav: sai TelaNovidades" 10 || falhar "back did not close the news"
clicar_em noticia
esperar "$L" "tarvix.nav: entra painel" 10 || falhar "the news tile did not open the notice"
foto 05_aviso_novidades
tecla Escape
esperar "$L" "tarvix.nav: sai painel" 10 || falhar "the notice did not close"

# 4. The chronicles from the more menu; the first chapter plays, skipped at once.
pelo_menu cronicas TelaCronicas
esperar "$TMP/servico.log" "GET /tarvix/api/v1/historia -> 200" 10 || falhar "the chronicles did not load"
foto 06_cronicas
clicar_em cartao-cap1
esperar "$L" "tarvix.nav: entra cena-dialogo" 10 || falhar "the first chapter did not open"
foto 07_capitulo
clicar_em dlg-pular
esperar "$TMP/servico.log" "POST /tarvix/api/v1/historia/cap1/concluir -> 200" 10 || falhar "the skipped chapter was not completed"
foto 08_capitulo_concluido
clicar_em festa-oba # the celebration's button
voltar_de TelaCronicas

# 5. The wiki, and another of its sections.
pelo_menu conheca TelaWiki
foto 09_wiki
clicar_em wiki-secao-itens
foto 10_wiki_itens
voltar_de TelaWiki

# 6. The tutorial, one page on.
pelo_menu tutorial TelaTutorial
clicar_em tutorial-proxima # next
foto 11_tutorial
voltar_de TelaTutorial

fechar
s=$?
[ "$s" -eq 0 ] || falhar "closing the window ended with status $s"
terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
