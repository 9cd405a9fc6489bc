#!/usr/bin/env python3
"""Fails when app code outside ui/tema writes a colour as a literal.

    verificar_cores.py <source folder>

Colours come from the theme (ui/tema: the palette, the style structs). A colour literal, for this
check, is an 8-digit hex number (0xAARRGGBB, with or without a u suffix) or a "#RRGGBB" /
"#AARRGGBB" inside a string. The files that still hold some are listed in
scripts/cores_permitidas.txt with their count; the list only shrinks: a listed file that holds
more fails, and so does one that holds fewer until its line is lowered (or removed at zero).
"""
import os
import re
import sys

PASTAS = ("src", "ui", "host", "plataforma")
FORA = ("ui/tema/",)
LISTA = os.path.join("scripts", "cores_permitidas.txt")
# Hash and mask constants of the right width that are not colours.
NAO_CORES = {"0x7FFFFFFF", "0x9E3779B9", "0x85EBCA6B", "0xC2B2AE35", "0x6D2B79F5"}

HEX = re.compile(r"(?<![0-9A-Za-z_])0[xX]([0-9A-Fa-f]{8})(?![0-9A-Fa-f])")
CORDA = re.compile(r'"(?:\\.|[^"\\\n])*"')
CARACTERE = re.compile(r"'(?:\\.|[^'\\\n])*'")
CERQUILHA = re.compile(r"#[0-9A-Fa-f]{6}(?:[0-9A-Fa-f]{2})?(?![0-9A-Za-z_])")


def sem_comentarios(texto):
    """The text with comments blanked out, strings kept."""
    saida, i, n = [], 0, len(texto)
    while i < n:
        if texto.startswith("//", i):
            j = texto.find("\n", i)
            i = n if j < 0 else j
        elif texto.startswith("/*", i):
            j = texto.find("*/", i + 2)
            i = n if j < 0 else j + 2
            saida.append(" ")
        elif texto[i] == '"':
            m = CORDA.match(texto, i)
            if not m:
                saida.append(texto[i])
                i += 1
            else:
                saida.append(m.group(0))
                i = m.end()
        elif texto[i] == "'":
            m = CARACTERE.match(texto, i)
            fim = m.end() if m else i + 1
            saida.append(texto[i:fim])
            i = fim
        else:
            saida.append(texto[i])
            i += 1
    return "".join(saida)


def contar(texto):
    texto = sem_comentarios(texto)
    n = sum(1 for m in HEX.finditer(texto) if "0x" + m.group(1).upper() not in NAO_CORES)
    for corda in CORDA.finditer(texto):
        n += len(CERQUILHA.findall(corda.group(0)))
    return n


def cores_no_codigo(raiz):
    achados = {}
    for topo in PASTAS:
        for pasta, _, arquivos in os.walk(os.path.join(raiz, topo)):
            for a in arquivos:
                if not a.endswith((".h", ".hpp", ".cpp")):
                    continue
                caminho = os.path.join(pasta, a)
                rel = os.path.relpath(caminho, raiz).replace(os.sep, "/")
                if rel.startswith(FORA):
                    continue
                with open(caminho, encoding="utf-8", errors="replace") as f:
                    n = contar(f.read())
                if n:
                    achados[rel] = n
    return achados


def lista_permitida(raiz):
    permitidos = {}
    with open(os.path.join(raiz, LISTA), encoding="utf-8") as f:
        for linha in f:
            linha = linha.split("#", 1)[0].strip()
            if not linha:
                continue
            caminho, n = linha.rsplit(None, 1)
            permitidos[caminho] = int(n)
    return permitidos


def main():
    if len(sys.argv) != 2:
        print("usage: verificar_cores.py <source folder>", file=sys.stderr)
        return 2
    raiz = os.path.realpath(sys.argv[1])
    codigo = cores_no_codigo(raiz)
    permitidos = lista_permitida(raiz)
    erros = []
    for caminho, n in sorted(codigo.items()):
        limite = permitidos.get(caminho, 0)
        if n > limite:
            erros.append("%s: %d colour literal(s), %d allowed: take the colour from ui/tema" % (caminho, n, limite))
    for caminho, limite in sorted(permitidos.items()):
        n = codigo.get(caminho, 0)
        if n < limite:
            erros.append("%s: %d colour literal(s) left, %s lists %d: lower it to %d%s" % (
                caminho, n, LISTA, limite, n, " (remove the line)" if n == 0 else ""))
    for e in erros:
        print(e)
    if erros:
        return 1
    print("%d colour literals outside ui/tema, in %d listed files" % (sum(codigo.values()), len(codigo)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
