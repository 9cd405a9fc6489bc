#!/usr/bin/env python3
"""Checks that clang accepts sources of the build: each one's command from compile_commands.json,
run with clang++ and -fsyntax-only (no code, no object file), dangling references as errors.

A source built inside a unit of several (CMake's unity units, the fuzz replay's units) is checked
in that unit: one clang run reads the headers once for all its sources, which is most of a run's
cost. A batch writes each checked source's errors to <build>/sintaxe-clang/resultados/; the test of
a source reads its verdict from there.

The Qt, QCoro, nlohmann and standard headers every source starts with are read from a
precompiled header made once per set of flags (the project's include folders aside), with the
templates those headers use already instantiated (under <build>/sintaxe-clang, a lock around its
making, so the checks of one run share it). A header that clang finds out of date is made again;
if none can be made the check runs without.

    sintaxe_clang.py <clang++> <build folder> <absolute source> [source whose flags to take]
    sintaxe_clang.py --lote <k> <n> <clang++> <build folder> <list of sources>
    sintaxe_clang.py --unidade <clang++> <build folder> <flags source> <unit> <member>...
"""
import fcntl
import hashlib
import json
import os
import re
import resource
import shlex
import subprocess
import sys

COMPILADOR = re.compile(r"(^|/)(c\+\+|g\+\+|clang\+\+)(-[0-9.]+)?$")
# Units that include several sources: CMake's unity units, and the fuzz targets' (by project path).
UNIDADE = re.compile(r"(/Unity/unity_[0-9]+_cxx\.cxx|/fuzz/lote_[0-9]+\.cpp)$")
RAIZ = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ERROS = ["-Werror=dangling", "-Werror=dangling-gsl", "-Werror=return-stack-address"]
# Headers of the prefix, by the include folder that makes them reachable.
PREFIXO = [
    (None, ["algorithm", "chrono", "cstdint", "functional", "map", "memory", "optional", "string",
            "string_view", "unordered_map", "utility", "variant", "vector", "nlohmann/json.hpp"]),
    ("/QtCore", ["QtCore/QObject", "QtCore/QString", "QtCore/QByteArray", "QtCore/QList",
                 "QtCore/QHash", "QtCore/QPointer", "QtCore/QTimer", "QtCore/QVariant",
                 "QtCore/QDateTime", "QtCore/QUrl"]),
    ("/QtGui", ["QtGui/QColor", "QtGui/QFont", "QtGui/QImage", "QtGui/QPainter", "QtGui/QPixmap"]),
    ("/QtWidgets", ["QtWidgets/QWidget", "QtWidgets/QLabel", "QtWidgets/QBoxLayout"]),
    ("/QtNetwork", ["QtNetwork/QNetworkReply", "QtNetwork/QNetworkRequest"]),
    ("/qcoro6", ["qcoro/qcorotask.h"]),
]


def indice(build):
    """compile_commands.json's entries by file, and each unit's members by absolute path."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entradas = json.load(f)
    por_arquivo = {}
    membros = {}
    for e in entradas:
        por_arquivo.setdefault(e["file"], e)
        if UNIDADE.search(e["file"]) and os.path.exists(e["file"]):
            with open(e["file"], encoding="utf-8") as u:
                for linha in u:
                    m = re.match(r'#include "(.*)"$', linha.rstrip("\n"))
                    if m:
                        membros.setdefault(e["file"], []).append(os.path.join(RAIZ, m.group(1)))
    return por_arquivo, membros


def unidade_de(ind, fonte):
    """The file clang is run on for a source (its unit, or itself) and that file's entry."""
    por_arquivo, membros = ind
    if fonte in por_arquivo:
        return fonte, por_arquivo[fonte]
    # A source built inside a unity unit has no entry of its own: it takes its unit's command.
    for unidade, lista in sorted(membros.items()):
        if fonte in lista:
            return unidade, por_arquivo[unidade]
    sys.exit("%s is not in compile_commands.json" % fonte)


def argumentos(entrada, fora):
    """The entry's compile arguments (after the compiler, without -c, the output and `fora`)."""
    partes = shlex.split(entrada["command"])
    i = next(n for n, p in enumerate(partes) if COMPILADOR.search(p))
    args = []
    pular = False
    for p in partes[i + 1:]:
        if pular:
            pular = False
        elif p == "-o":
            pular = True
        elif p == "-c" or p == "-mno-direct-extern-access":
            pass  # -c goes; the GCC-only flag Qt adds is not known to clang 14.
        elif p in fora:
            pass
        else:
            args.append(p)
    return args


# Macros that change what the prefix's headers declare; the rest are the targets' own.
MACROS_PREFIXO = ("-DNDEBUG", "-DQT_NO_DEBUG")


def para_prefixo(args):
    """The flags the prefix is made with: no include folders of the project, no macros but those
    that change the system headers, no warnings or debug info. Targets that differ only there
    share the prefix (clang takes a macro that the command line adds to a precompiled header)."""
    r = []
    pular = False
    for a in args:
        if pular:
            pular = False
        elif a == "-I":
            pular = True
        elif a.startswith("-I") or a.startswith("-W") or a.startswith("-g"):
            pass
        elif a.startswith("-D") and a not in MACROS_PREFIXO:
            pass
        elif a in ("-O1", "-O2", "-O3"):
            # They predefine the same macros: targets built at -O1 share the -O2 prefix.
            if "-O2" not in r:
                r.append("-O2")
        else:
            r.append(a)
    return r


def prefixo(args):
    """The prefix header's lines: the headers whose include folder the flags name."""
    caminhos = " ".join(args)
    linhas = []
    for pista, cabecalhos in PREFIXO:
        if pista is None or pista in caminhos:
            linhas += ["#include <%s>" % c for c in cabecalhos]
    return linhas


def fazer_prefixo(clang, args, linhas, pasta, destino):
    """Writes the prefix header and its precompiled form; False when clang cannot make it."""
    cabecalho = destino[:-len(".pch")] + ".h"
    with open(cabecalho, "w", encoding="utf-8") as f:
        f.write("\n".join(linhas) + "\n")
    temporario = destino + ".novo"
    # The templates the headers use are instantiated once here rather than at the end of each check.
    r = subprocess.run([clang, "-Wno-unknown-warning-option", "-fpch-instantiate-templates"] + args
                       + ["-x", "c++-header", cabecalho, "-o", temporario], cwd=pasta, capture_output=True,
                       text=True)
    if r.returncode != 0:
        sys.stderr.write("note: no precompiled header (%s)\n" % r.stderr.strip()[:400])
        return False
    os.replace(temporario, destino)
    return True


def verificar(clang, args, pasta, pch, vida, fonte):
    extra = ["-include-pch", pch] if pch else []
    return subprocess.run([clang, "-fsyntax-only", "-Wno-unknown-warning-option"] + args + extra + vida
                          + ERROS + [fonte], cwd=pasta, capture_output=True, text=True)


def pch_velho(r):
    return "precompiled header" in r.stderr or "PCH file" in r.stderr


def le_json(fontes):
    """Whether any of the sources hands a call's result to a lifetime-bound getter."""
    for f in fontes:
        with open(f, encoding="utf-8", errors="replace") as t:
            if re.search(r"json::(em|campo)\(", t.read()):
                return True
    return False


def checar(clang, build, args, pasta, arquivo, fontes):
    """clang -fsyntax-only on one file, the prefix header shared through the build's cache."""
    # A source that reads JSON gets the getters' lifetime marks first.
    vida = ["-include", os.path.join(RAIZ, "plataforma", "json_vida.h")] if le_json(fontes) else []
    cache = os.path.join(build, "sintaxe-clang")
    os.makedirs(cache, exist_ok=True)
    base = para_prefixo(args)
    linhas = prefixo(base)
    # The system include folders are left out of the key: the prefix's headers are found in the
    # same place whatever other folders a target adds.
    sem_pastas = [a for n, a in enumerate(base) if a != "-isystem" and (n == 0 or base[n - 1] != "-isystem")]
    chave = hashlib.sha1(("\0".join([clang] + sem_pastas + linhas)).encode()).hexdigest()[:16]
    pch = os.path.join(cache, chave + ".pch")
    with open(pch + ".trava", "w") as trava:
        fcntl.flock(trava, fcntl.LOCK_EX)
        usar = os.path.exists(pch) or fazer_prefixo(clang, base, linhas, pasta, pch)
    r = verificar(clang, args, pasta, pch if usar else None, vida, arquivo)
    if r.returncode != 0 and usar and pch_velho(r):
        with open(pch + ".trava", "w") as trava:
            fcntl.flock(trava, fcntl.LOCK_EX)
            usar = fazer_prefixo(clang, base, linhas, pasta, pch)
        r = verificar(clang, args, pasta, pch if usar else None, vida, arquivo)
    if r.returncode != 0 and usar and pch_velho(r):
        r = verificar(clang, args, pasta, None, vida, arquivo)
    return r


LOCAL = re.compile(r"^(In file included from |\s+from )?(?P<arq>[^:\s][^:]*):\d+(:\d+)?[:,]")
ERRO = re.compile(r"^[^:\s][^:]*:\d+:\d+: (fatal )?error: ")


def erros(saida, pasta):
    """clang's errors, each with the files it names (its place, its include chain, its notes)."""
    blocos = []
    cadeia = []
    for linha in saida.splitlines():
        m = LOCAL.match(linha)
        arq = os.path.normpath(os.path.join(pasta, m.group("arq"))) if m else None
        if linha.startswith("In file included from ") or (cadeia and linha.startswith(" ") and m):
            cadeia.append(arq)
        elif ERRO.match(linha):
            blocos.append({"arquivos": set(cadeia + [arq]), "texto": [linha]})
            cadeia = []
        elif m and ": warning: " in linha:
            cadeia = []
            blocos.append(None)  # a warning's notes are not the last error's
        elif blocos and blocos[-1] is not None:
            if m:
                blocos[-1]["arquivos"].add(arq)
            blocos[-1]["texto"].append(linha)
            cadeia = []
    return [b for b in blocos if b is not None]


def atribuir(r, pasta, membros):
    """Each member's errors, and the errors that name no member (in a unit's own lines)."""
    por_membro = {m: [] for m in membros}
    sem_dono = []
    for b in erros(r.stdout + r.stderr, pasta):
        donos = [m for m in membros if m in b["arquivos"]]
        for m in donos:
            por_membro[m].append("\n".join(b["texto"]))
        if not donos:
            sem_dono.append("\n".join(b["texto"]))
    if r.returncode != 0 and not any(por_membro.values()) and not sem_dono:
        sem_dono.append("clang failed without an error line:\n" + r.stderr[-2000:])
    return por_membro, sem_dono


def resultado(build, fonte):
    """Where a batch leaves a source's verdict: the first line says it, the errors follow. The
    test of a source reads it with the shell (tests/sintaxe_clang/veredito.sh)."""
    nome = hashlib.sha1(fonte.encode()).hexdigest() + ".txt"
    return os.path.join(build, "sintaxe-clang", "resultados", nome)


def lotes(ind, fontes, n):
    """The files to run clang on, split into n shares of about the same cost: a run costs about
    its headers, plus a little per source."""
    arquivos = {}
    for f in fontes:
        arquivos.setdefault(unidade_de(ind, f)[0], []).append(f)
    custo = lambda a: 4 + len(ind[1].get(a, [a]))
    partes = [[0, []] for _ in range(n)]
    for a in sorted(arquivos, key=lambda a: (-custo(a), a)):
        menor = min(partes, key=lambda p: p[0])
        menor[0] += custo(a)
        menor[1].append(a)
    return [p[1] for p in partes], arquivos


def lote(k, n, clang, build, lista):
    """Checks share k of n of the listed sources' units; each source's errors go to its result."""
    with open(lista, encoding="utf-8") as f:
        fontes = sorted({l.strip() for l in f if l.strip()})
    ind = indice(build)
    partes, checadas = lotes(ind, fontes, n)
    # No verdict of an earlier run outlives a batch that stops half-way.
    for arquivo in partes[k]:
        for m in checadas[arquivo]:
            if os.path.exists(resultado(build, m)):
                os.remove(resultado(build, m))
    falhou = False
    for arquivo in partes[k]:
        entrada = ind[0][arquivo]
        membros = ind[1].get(arquivo, [arquivo])
        antes = resource.getrusage(resource.RUSAGE_CHILDREN)
        r = checar(clang, build, argumentos(entrada, {arquivo}), entrada["directory"], arquivo, membros)
        depois = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = sum(getattr(depois, c) - getattr(antes, c) for c in ("ru_utime", "ru_stime"))
        por_membro, sem_dono = atribuir(r, entrada["directory"], membros)
        proprios = [m for m in membros if m not in checadas[arquivo]]
        print("%s: %s (%d source(s), %.1f CPU-s)" % (os.path.relpath(arquivo, build),
                                                   "refused" if r.returncode else "accepted", len(membros), cpu))
        for m in checadas[arquivo]:
            os.makedirs(os.path.dirname(resultado(build, m)), exist_ok=True)
            with open(resultado(build, m), "w", encoding="utf-8") as f:
                f.write("%s\nchecked in %s\n" % ("refused" if por_membro[m] else "accepted", arquivo))
                f.write("".join(e + "\n" for e in por_membro[m]))
        # Errors of a source outside the checked set, or of the unit itself, fail the batch.
        for m in proprios:
            sem_dono += por_membro[m]
        for e in sem_dono:
            sys.stdout.write(e + "\n")
            falhou = True
        for m in checadas[arquivo]:
            for e in por_membro[m]:
                sys.stdout.write("%s:\n%s\n" % (os.path.relpath(m, RAIZ), e))
    sys.exit(1 if falhou else 0)


def unidade(clang, build, modelo, arquivo, membros):
    """Writes a unit of the members, checks it with the model source's flags, prints each
    member's verdict: the batch path on fixtures."""
    ind = indice(build)
    _, entrada = unidade_de(ind, modelo)
    with open(arquivo, "w", encoding="utf-8") as f:
        f.write("".join('#include "%s"\n' % m for m in membros))
    r = checar(clang, build, argumentos(entrada, {modelo, unidade_de(ind, modelo)[0]}),
               entrada["directory"], arquivo, membros)
    por_membro, sem_dono = atribuir(r, entrada["directory"], membros)
    for m in membros:
        linha = por_membro[m][0].splitlines()[0] if por_membro[m] else ""
        print("%s %s %s" % ("refused" if por_membro[m] else "accepted", os.path.relpath(m, RAIZ), linha))
    for e in sem_dono:
        print("outside the members: " + e)


def main():
    a = sys.argv[1:]
    if a[:1] == ["--lote"] and len(a) == 6:
        return lote(int(a[1]), int(a[2]), a[3], a[4], a[5])
    if a[:1] == ["--unidade"] and len(a) >= 6:
        return unidade(a[1], a[2], a[3], a[4], a[5:])
    if len(a) not in (3, 4):
        sys.exit(__doc__)
    clang, build, fonte = a[:3]
    ind = indice(build)
    arquivo, entrada = unidade_de(ind, a[3] if len(a) == 4 else fonte)
    args = argumentos(entrada, {arquivo, fonte})
    r = checar(clang, build, args, entrada["directory"], fonte, [fonte])
    sys.stdout.write(r.stdout)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        sys.exit("clang does not accept %s" % fonte)


if __name__ == "__main__":
    main()
