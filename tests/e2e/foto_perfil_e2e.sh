#!/bin/sh
# A linked player opens the own profile from the lobby's tab with the mouse and changes the
# profile photo through the file panel; the service stores the cleaned JPEG and the header shows it.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

# An orange square, so the new photo is plain to see in the header's picture.
convert -size 200x200 xc:orange "$TMP/foto.png" || falhar "no picture to upload"
iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
# Guests cannot set a photo.
L="$TMP/cliente2.log"
vincular_e_reiniciar "$L"
abrir_perfil "$L"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/perfil/resumo -> 200" 20 || falhar "the overview did not load the summary"
foto 01_antes
xdotool search --onlyvisible --name . 2>/dev/null | sort >"$TMP/janelas"
clicar_em foto-trocar
# The file panel is a window of its own (the visible one that was not there before the click);
# with no window manager it gets the keyboard directly.
painel=""
n=0
while [ -z "$painel" ] && [ $n -lt 200 ]; do
  painel=$(xdotool search --onlyvisible --name . 2>/dev/null | sort | comm -13 "$TMP/janelas" - | head -1)
  n=$((n + 1))
  [ -z "$painel" ] && sleep 0.1
done
[ -n "$painel" ] || falhar "the change link did not open the file panel"
esperar_widget fileNameEdit 1 20 || falhar "the file panel's name field did not show: $(cat "$TMP/sonda.err")"
import -window "$painel" "$SAIDA/02_painel.png" 2>/dev/null
xdotool windowfocus --sync "$painel" 2>/dev/null
xdotool type --delay 20 "$TMP/foto.png"
xdotool key --clearmodifiers Return
esperar "$TMP/servico.log" "POST /tarvix/api/v1/perfil/foto -> 200" 30 || falhar "the picked picture was not uploaded"
esperar "$TMP/servico.log" "GET /fotos/" 20 || falhar "the header did not load the new photo"
# The header's picture is now the uploaded square: orange at its centre (a JPEG, so near); it is
# drawn once fetched and decoded (looked for up to 10 s).
px="p{${FOTO_X:-124},${FOTO_Y:-430}}"
n=0
while :; do
  foto 03_depois
  cor=$(convert "$SAIDA/03_depois.png" -format "%[fx:int(255*$px.r)] %[fx:int(255*$px.g)] %[fx:int(255*$px.b)]" info: 2>/dev/null)
  echo "$cor" | awk '{ exit !(NF == 3 && $1 >= 240 && $2 >= 150 && $2 <= 180 && $3 <= 20) }' && break
  n=$((n + 1))
  [ $n -lt 10 ] || falhar "the header does not show the new photo (its centre is $cor)"
done

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
