#!/usr/bin/env python3
"""Fails when the project's sources break its layering:
- a source includes a project header whose target its own target does not link;
- the project's targets link in a cycle;
- a target links a project library none of its sources includes (outside LIGACOES_SEM_INCLUDE);
- a project header is included with angle brackets (they are for system and third-party headers);
- a module group includes one ranked above it (GRUPOS: platform < kit < core < widgets < screens
  < app);
- one screen area (a folder under src/telas/) includes another: areas reach each other through the
  navigation module, and what several share lives in a lower module;
- a screen or shared widget includes the raw API client (src/rede/api.h) outside API_DIRETA.

API_DIRETA and LIGACOES_SEM_INCLUDE hold today's exceptions and may only shrink: an entry that no
longer happens is a fault too, so whoever removes the include removes the entry.

    verificar_includes.py <alvos.tsv> <source folder> [--sem-excecoes]

--sem-excecoes checks with every exception list empty: the probes of this check
(tests/estrutura/sondas_includes.py) run it on a small tree of their own.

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
ANGULAR = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)
# Top folders of the tree: an angle-bracket include starting with one of these is a project header.
PASTAS_PROJETO = {"src", "ui", "plataforma", "sim", "host", "tests", "fuzz", "bench", "ferramentas"}

# Module groups by path prefix (longest wins), ranked low to high: a group never includes a
# higher one. Files outside every group (tests, fuzzers, tools) are not ranked.
GRUPOS = [
    ("platform", 0, ["plataforma/", "sim/", "src/l10n/", "src/pacotes/cripto/"]),
    ("kit", 1, ["ui/"]),
    ("core", 2, ["src/rede/", "src/estado/", "src/servicos/", "src/ligacao/", "src/pacotes/",
                 "src/partida/", "src/cosmeticos/", "src/casa/", "src/historia/"]),
    ("widgets", 3, ["src/widgets/", "src/cenario/", "src/conta_jogo/", "src/chat_slim/",
                    "src/suporte/", "src/navegacao/"]),
    ("screens", 4, ["src/telas/", "src/conta_jogo/tarvix/", "src/chat_slim/tarvix/"]),
    ("app", 5, ["src/app/", "host/"]),
]
# Group includes that go upwards today (none).
GRUPOS_EXCECOES = set()

# Screens and shared widgets reach the server through the services only: none includes the raw
# client.
API_DIRETA = set()
API = "src/rede/api.h"

# Objects that bring entry points and no header: the fuzz targets' go into the one replay
# program, which calls them through a table; linking them is their whole use.
def so_entrada(alvo, ligada):
    return alvo == "tarvix_fuzz_replay" and ligada.startswith("fuzz_")


# Links whose target includes none of the library's headers today: the shared library that
# gathers the modules, and test suites that take a module for what it brings along. Shrink only.

LIGACOES_SEM_INCLUDE = {
    ("TarvixApp", "tarvix_hud"),
    ("TarvixApp", "tarvix_kit"),
    ("TarvixApp", "tarvix_l10n"),
    ("TarvixApp", "tarvix_lobby"),
    ("TarvixApp", "tarvix_mundo"),
    ("TarvixApp", "tarvix_navegacao"),
    ("TarvixApp", "tarvix_sessao"),
    ("fuzz_erro_api", "tarvix_estado"),
    ("tarvix_raiz", "tarvix_chat_social"),
    ("tarvix_social", "tarvix_chat_slim"),
    ("testes_configuracoes", "tarvix_navegacao"),
    ("testes_conta", "tarvix_navegacao"),
    ("testes_pacotes", "tarvix_servicos"),
    ("testes_progresso", "tarvix_lobby"),
    ("testes_social", "tarvix_ligacao"),
    ("testes_tatica", "tarvix_lobby"),
    ("testes_tatica_lento", "tarvix_lobby"),
    ("testes_telas_lento", "tarvix_ligacao"),
}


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


def grupo(rel):
    melhor = None
    for nome, nivel, prefixos in GRUPOS:
        for p in prefixos:
            if rel.startswith(p) and (melhor is None or len(p) > len(melhor[2])):
                melhor = (nome, nivel, p)
    return melhor


def area_tela(rel):
    partes = rel.split("/")
    return "/".join(partes[:3]) if len(partes) > 3 and partes[:2] == ["src", "telas"] else None


def regras_de_arquivo(raiz):
    """The rules read from each file alone: angle brackets, group ranks, screen areas, raw API."""
    erros = []
    api_vistos = set()
    for topo in sorted(PASTAS_PROJETO):
        for pasta, subpastas, arquivos in os.walk(os.path.join(raiz, topo)):
            subpastas.sort()
            for a in sorted(arquivos):
                if not a.endswith(EXTENSOES):
                    continue
                caminho = os.path.join(pasta, a)
                rel = os.path.relpath(caminho, raiz).replace(os.sep, "/")
                with open(caminho, encoding="utf-8", errors="replace") as f:
                    texto = f.read()
                for m in ANGULAR.finditer(texto):
                    nome = m.group(1)
                    if nome.split("/")[0] in PASTAS_PROJETO or os.path.isfile(os.path.join(raiz, nome)):
                        erros.append("%s includes project header <%s> with angle brackets: use quotes" % (rel, nome))
                meu = grupo(rel)
                minha_area = area_tela(rel)
                for m in INCLUDE.finditer(texto):
                    nome = m.group(1)
                    if not os.path.isfile(os.path.join(raiz, nome)):
                        continue
                    dele = grupo(nome)
                    if meu and dele and dele[1] > meu[1] and (rel, nome) not in GRUPOS_EXCECOES:
                        erros.append("%s (%s) includes \"%s\" of the higher group %s" % (rel, meu[0], nome, dele[0]))
                    outra = area_tela(nome)
                    if minha_area and outra and outra != minha_area:
                        erros.append("%s includes \"%s\": screen area %s reaches into %s (open it through Nav, or move "
                                     "what both use to a lower module)" % (rel, nome, minha_area, outra))
                    if nome == API and rel.startswith(("src/telas/", "src/widgets/")):
                        api_vistos.add(rel)
                        if rel not in API_DIRETA:
                            erros.append("%s includes \"%s\": screens and widgets call the services" % (rel, API))
    for rel in sorted(API_DIRETA - api_vistos):
        erros.append("API_DIRETA lists %s, which no longer includes %s: remove it" % (rel, API))
    return erros


def main():
    global LIGACOES_SEM_INCLUDE, API_DIRETA, GRUPOS_EXCECOES
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] != "--sem-excecoes"):
        print("usage: verificar_includes.py <alvos.tsv> <source folder> [--sem-excecoes]", file=sys.stderr)
        return 2
    if len(sys.argv) == 4:
        LIGACOES_SEM_INCLUDE, API_DIRETA, GRUPOS_EXCECOES = set(), set(), set()
    raiz = os.path.realpath(sys.argv[2])
    try:
        alvos = ler_alvos(sys.argv[1], raiz)
    except OSError as e:
        print("cannot read the target map %s: %s" % (sys.argv[1], e))
        return 1
    # A map with no target of this tree would check nothing and pass.
    if not any(a[0] for a in alvos.values()):
        print("the target map %s names no target with sources under %s: nothing to check" % (sys.argv[1], raiz))
        return 1

    testes = os.path.join(raiz, "tests") + os.sep
    donos = {}
    for nome, (arquivos, _, _, biblioteca) in alvos.items():
        for a in arquivos:
            if biblioteca and not a.startswith(testes):
                donos.setdefault(a, set()).add(nome)

    possuidas = {n for dono in donos.values() for n in dono}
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
    sem_include = set()
    for nome, (arquivos, ligadas, _, _) in sorted(alvos.items()):
        if not arquivos:
            continue
        permitidos = {nome}
        for l in ligadas:
            if l in alvos:
                permitidos |= repassados(l)
        vistos = set()
        usados = set()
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
                    continue
                usados |= dono
                if not dono & permitidos:
                    erros.append("%s (%s) includes \"%s\" of %s, which %s does not link" % (
                        os.path.relpath(arquivo, raiz), nome, texto, ", ".join(sorted(dono)), nome))
        # A link no source needs: the target's files never include the library's headers.
        for l in ligadas:
            if l != nome and l in possuidas and l not in usados and not so_entrada(nome, l):
                sem_include.add((nome, l))
                if (nome, l) not in LIGACOES_SEM_INCLUDE:
                    erros.append("%s links %s but none of its sources includes a header of it" % (nome, l))
    for par in sorted(LIGACOES_SEM_INCLUDE - sem_include):
        erros.append("LIGACOES_SEM_INCLUDE lists %s -> %s, which is gone or now used: remove it" % par)

    erros += regras_de_arquivo(raiz)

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
    print("%d targets, no cycle, no unused link; every include follows a link and the layers, "
          "no screen area includes another (%d raw API users left as exceptions)"
          % (sum(1 for a in alvos.values() if a[0]), len(API_DIRETA)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
