#!/usr/bin/env python3
"""Probes of the include and layer check: on a small tree that passes it, each probe breaks one
rule and the check must fail naming that rule; a check that cannot read its target map fails too.

    sondas_includes.py <verificar_includes.py>
"""
import os
import shutil
import subprocess
import sys
import tempfile

ARQUIVOS = {
    "src/rede/api.h": "#pragma once\n",
    "src/rede/api.cpp": '#include "src/rede/api.h"\n',
    "src/estado/estado.h": "#pragma once\n",
    "src/estado/estado.cpp": '#include "src/estado/estado.h"\n#include "src/rede/api.h"\n',
    "src/navegacao/navegacao.h": "#pragma once\n",
    "src/navegacao/navegacao.cpp": '#include "src/navegacao/navegacao.h"\n#include "src/estado/estado.h"\n',
    "src/telas/lobby/lobby.h": "#pragma once\n",
    "src/telas/lobby/lobby.cpp": '#include "src/telas/lobby/lobby.h"\n#include "src/navegacao/navegacao.h"\n',
    "src/telas/loja/loja.h": "#pragma once\n",
    "src/telas/loja/loja.cpp": '#include "src/telas/loja/loja.h"\n#include "src/navegacao/navegacao.h"\n',
}

# name -> (sources, linked, passed on)
ALVOS = {
    "tarvix_rede": (["src/rede/api.cpp", "src/rede/api.h"], [], []),
    "tarvix_estado": (["src/estado/estado.cpp", "src/estado/estado.h"], ["tarvix_rede"], ["tarvix_rede"]),
    "tarvix_navegacao": (["src/navegacao/navegacao.cpp", "src/navegacao/navegacao.h"], ["tarvix_estado"], ["tarvix_estado"]),
    "tarvix_lobby": (["src/telas/lobby/lobby.cpp", "src/telas/lobby/lobby.h"], ["tarvix_navegacao"], ["tarvix_navegacao"]),
    "tarvix_loja": (["src/telas/loja/loja.cpp", "src/telas/loja/loja.h"], ["tarvix_navegacao"], ["tarvix_navegacao"]),
}


def incluir(arquivo, linha):
    return lambda arquivos, alvos: arquivos.__setitem__(arquivo, arquivos[arquivo] + linha + "\n")


def ligar(alvo, outro):
    def f(arquivos, alvos):
        fontes, ligadas, passadas = alvos[alvo]
        alvos[alvo] = (fontes, ligadas + [outro], passadas + [outro])
    return f


def juntos(*mudancas):
    def f(arquivos, alvos):
        for m in mudancas:
            m(arquivos, alvos)
    return f


# (what is probed, change, text the check must print)
SONDAS = [
    ("one screen area includes another (linked, so only the area rule is broken)",
     juntos(incluir("src/telas/lobby/lobby.cpp", '#include "src/telas/loja/loja.h"'), ligar("tarvix_lobby", "tarvix_loja")),
     "screen area src/telas/lobby reaches into src/telas/loja"),
    ("a project header in angle brackets",
     incluir("src/telas/lobby/lobby.cpp", "#include <src/navegacao/navegacao.h>"),
     "with angle brackets"),
    ("a core module includes a widgets-group header",
     juntos(incluir("src/estado/estado.cpp", '#include "src/navegacao/navegacao.h"')),
     "of the higher group widgets"),
    ("a screen includes the raw API client",
     incluir("src/telas/loja/loja.cpp", '#include "src/rede/api.h"'),
     "screens and widgets call the services"),
    ("a header of a target that is not linked",
     incluir("src/rede/api.cpp", '#include "src/estado/estado.h"'),
     "which tarvix_rede does not link"),
]


def montar(pasta, arquivos, alvos):
    for rel, texto in arquivos.items():
        caminho = os.path.join(pasta, rel)
        os.makedirs(os.path.dirname(caminho), exist_ok=True)
        with open(caminho, "w", encoding="utf-8") as f:
            f.write(texto)
    mapa = os.path.join(pasta, "alvos.tsv")
    with open(mapa, "w", encoding="utf-8") as f:
        for nome, (fontes, ligadas, passadas) in alvos.items():
            f.write("\t".join([nome, "STATIC_LIBRARY", pasta, ";".join(os.path.join(pasta, x) for x in fontes),
                               ";".join(ligadas), ";".join(passadas)]) + "\n")
    return mapa


def rodar(verificador, mapa, raiz):
    r = subprocess.run([sys.executable, verificador, mapa, raiz, "--sem-excecoes"], capture_output=True, text=True, timeout=60)
    return r.returncode, r.stdout + r.stderr


def main():
    if len(sys.argv) != 2:
        print("usage: sondas_includes.py <verificar_includes.py>", file=sys.stderr)
        return 2
    verificador = os.path.realpath(sys.argv[1])
    passou = falhou = 0

    def relatar(ok, nome, saida):
        nonlocal passou, falhou
        if ok:
            passou += 1
            print("ok    " + nome)
        else:
            falhou += 1
            print("FAULT " + nome + "\n" + "".join("      " + l + "\n" for l in saida.splitlines()))

    base = tempfile.mkdtemp(prefix="sondas_includes_")
    try:
        pasta = os.path.join(base, "limpa")
        rc, saida = rodar(verificador, montar(pasta, dict(ARQUIVOS), dict(ALVOS)), pasta)
        relatar(rc == 0, "the untouched tree passes", saida)
        for i, (nome, mudanca, esperado) in enumerate(SONDAS):
            arquivos, alvos = dict(ARQUIVOS), dict(ALVOS)
            mudanca(arquivos, alvos)
            pasta = os.path.join(base, "sonda%d" % i)
            rc, saida = rodar(verificador, montar(pasta, arquivos, alvos), pasta)
            relatar(rc == 1 and esperado in saida, "fails on " + nome, saida)

        # A check that cannot run fails: no map, an empty map, a map of another tree.
        pasta = os.path.join(base, "semmapa")
        montar(pasta, dict(ARQUIVOS), dict(ALVOS))
        rc, saida = rodar(verificador, os.path.join(pasta, "nenhum.tsv"), pasta)
        relatar(rc != 0, "fails without its target map", saida)
        vazio = os.path.join(pasta, "vazio.tsv")
        open(vazio, "w").close()
        rc, saida = rodar(verificador, vazio, pasta)
        relatar(rc != 0, "fails on an empty target map", saida)
        outra = os.path.join(base, "outra")
        os.makedirs(outra)
        rc, saida = rodar(verificador, os.path.join(pasta, "alvos.tsv"), outra)
        relatar(rc != 0, "fails on a map of another tree", saida)
    finally:
        shutil.rmtree(base, ignore_errors=True)

    print("%d passed, %d failed" % (passou, falhou))
    return 0 if falhou == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
