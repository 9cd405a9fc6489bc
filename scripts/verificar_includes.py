#!/usr/bin/env python3
"""Fails when a source includes a project header whose target its own target does not link, or
when the project's targets link in a cycle.

    verificar_includes.py <alvos.tsv> <source folder>

alvos.tsv is written by CMake at configure time (tarvix_mapa_alvos in cmake/Tarvix.cmake): one
target a line with its type, source folder, sources, linked libraries and the libraries it passes
on.
A target may include the headers of itself, of what it links, and of what those pass on (their
PUBLIC links), not of what they link privately. Files that belong to no library, and the test
helpers under tests/, count as part of the target that includes them, so their own includes are
checked there.
"""
import os
import re
import sys

EXTENSOES = (".cpp", ".h", ".cc", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def nomes(lista):
    """Target names of a CMake link list: no generator expressions, no directory markers."""
    return [x for x in lista.split(";") if x and not x.startswith("$<") and not x.startswith("::@")]


def ler_alvos(caminho, raiz):
    alvos = {}
    with open(caminho, encoding="utf-8") as f:
        for linha in f:
            partes = linha.rstrip("\n").split("\t")
            if len(partes) != 6:
                continue
            nome, tipo, pasta, fontes, ligadas, passadas = partes
            arquivos = []
            for fonte in fontes.split(";"):
                if not fonte or fonte.startswith("$<") or not fonte.endswith(EXTENSOES):
                    continue
                p = os.path.realpath(fonte if os.path.isabs(fonte) else os.path.join(pasta, fonte))
                if p.startswith(raiz + os.sep) and os.path.isfile(p):
                    arquivos.append(p)
            alvos[nome] = (arquivos, nomes(ligadas), nomes(passadas), tipo.endswith("_LIBRARY"))
    return alvos


def main():
    if len(sys.argv) != 3:
        print("usage: verificar_includes.py <alvos.tsv> <source folder>", file=sys.stderr)
        return 2
    raiz = os.path.realpath(sys.argv[2])
    alvos = ler_alvos(sys.argv[1], raiz)

    testes = os.path.join(raiz, "tests") + os.sep
    donos = {}
    for nome, (arquivos, _, _, biblioteca) in alvos.items():
        for a in arquivos:
            if biblioteca and not a.startswith(testes):
                donos.setdefault(a, set()).add(nome)

    passa = {}

    def repassados(nome):
        if nome not in passa:
            passa[nome] = {nome}
            for m in alvos.get(nome, ((), (), (), False))[2]:
                if m in alvos:
                    passa[nome] |= repassados(m)
        return passa[nome]

    includes = {}

    def incluidos(arquivo):
        if arquivo not in includes:
            try:
                with open(arquivo, encoding="utf-8", errors="replace") as f:
                    texto = f.read()
            except OSError:
                texto = ""
            achados = []
            for m in INCLUDE.finditer(texto):
                nome = m.group(1)
                for base in (raiz, os.path.dirname(arquivo)):
                    p = os.path.realpath(os.path.join(base, nome))
                    if p.startswith(raiz + os.sep) and os.path.isfile(p):
                        achados.append((nome, p))
                        break
            includes[arquivo] = achados
        return includes[arquivo]

    erros = []
    for nome, (arquivos, ligadas, _, _) in sorted(alvos.items()):
        if not arquivos:
            continue
        permitidos = {nome}
        for l in ligadas:
            if l in alvos:
                permitidos |= repassados(l)
        vistos = set()
        # A test helper header is checked where it is included, not in the target that lists it.
        pilha = [a for a in arquivos if not (a.startswith(testes) and a.endswith((".h", ".hpp")))]
        while pilha:
            arquivo = pilha.pop()
            if arquivo in vistos:
                continue
            vistos.add(arquivo)
            for texto, incluido in incluidos(arquivo):
                dono = donos.get(incluido)
                if dono is None:
                    pilha.append(incluido)
                elif not dono & permitidos:
                    erros.append("%s (%s) includes \"%s\" of %s, which %s does not link" % (
                        os.path.relpath(arquivo, raiz), nome, texto, ", ".join(sorted(dono)), nome))
    # A cycle of links: a target reached again from itself.
    estado = {}

    def visitar(nome, caminho):
        estado[nome] = 1
        for l in alvos[nome][1] + alvos[nome][2]:
            if l not in alvos:
                continue
            if estado.get(l) == 1:
                ciclo = caminho[caminho.index(l):] + [l]
                erros.append("targets link in a cycle: " + " -> ".join(ciclo))
            elif l not in estado:
                visitar(l, caminho + [l])
        estado[nome] = 2

    for nome in sorted(alvos):
        if nome not in estado:
            visitar(nome, [nome])

    for e in sorted(set(erros)):
        print(e)
    if erros:
        print("%d fault(s)" % len(set(erros)))
        return 1
    print("%d targets, no cycle: every include of a project header follows a link" % sum(1 for a in alvos.values() if a[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
