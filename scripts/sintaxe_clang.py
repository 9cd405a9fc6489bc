#!/usr/bin/env python3
"""Checks that clang accepts one source of the build: its command from compile_commands.json, run
with clang++ and -fsyntax-only (no code, no object file), dangling references as errors.

The Qt, QCoro, nlohmann and standard headers every source starts with are read from a
precompiled header made once per set of flags (the project's include folders aside) (under <build>/sintaxe-clang, a lock around its
making, so the checks of one run share it); parsing them was most of each check's cost. A
header that clang finds out of date is made again; if none can be made the check runs without.

    sintaxe_clang.py <clang++> <build folder> <absolute source> [source whose flags to take]
"""
import fcntl
import hashlib
import json
import os
import re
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


def comando(build, fonte):
    """The source's compile arguments (after the compiler, without -c and the output), and folder."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entradas = json.load(f)
    achada = next((e for e in entradas if e["file"] == fonte), None)
    unidade = None
    if achada is None:
        # A source built inside a unity unit has no entry of its own: it takes its unit's command.
        linhas = {'#include "%s"' % fonte, '#include "%s"' % os.path.relpath(fonte, RAIZ)}
        for e in entradas:
            if UNIDADE.search(e["file"]) and os.path.exists(e["file"]):
                with open(e["file"], encoding="utf-8") as u:
                    if any(l.rstrip("\n") in linhas for l in u):
                        achada, unidade = e, e["file"]
                        break
    if achada is None:
        sys.exit("%s is not in %s/compile_commands.json" % (fonte, build))
    partes = shlex.split(achada["command"])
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
        elif p in (fonte, unidade):
            pass
        else:
            args.append(p)
    return args, achada["directory"]


def sem_projeto(args):
    """The flags without the project's own include folders (each target has its own generated one)
    and the fuzz targets' entry-point names: the prefix reads only system headers, so targets
    that differ only there share it."""
    r = []
    pular = False
    for a in args:
        if pular:
            pular = False
        elif a == "-I":
            pular = True
        elif not a.startswith("-I") and not a.startswith("-DLLVMFuzzer"):
            r.append(a)
    return r


def fazer_prefixo(clang, args, pasta, destino):
    """Writes the prefix header and its precompiled form; False when clang cannot make it."""
    caminhos = " ".join(a for a in args)
    linhas = []
    for pista, cabecalhos in PREFIXO:
        if pista is None or pista in caminhos:
            linhas += ["#include <%s>" % c for c in cabecalhos]
    cabecalho = destino[:-len(".pch")] + ".h"
    with open(cabecalho, "w", encoding="utf-8") as f:
        f.write("\n".join(linhas) + "\n")
    temporario = destino + ".novo"
    r = subprocess.run([clang, "-Wno-unknown-warning-option"] + args + ["-x", "c++-header", cabecalho,
                       "-o", temporario], cwd=pasta, capture_output=True, text=True)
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


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    clang, build, fonte = sys.argv[1:4]
    args, pasta = comando(build, sys.argv[4] if len(sys.argv) == 5 else fonte)
    # A source that reads JSON gets the getters' lifetime marks first.
    vida = []
    with open(fonte, encoding="utf-8", errors="replace") as f:
        if re.search(r"json::(em|campo)\(", f.read()):
            vida = ["-include", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                             "plataforma", "json_vida.h")]

    cache = os.path.join(build, "sintaxe-clang")
    os.makedirs(cache, exist_ok=True)
    base = sem_projeto(args)
    chave = hashlib.sha1(("\0".join([clang] + base)).encode()).hexdigest()[:16]
    pch = os.path.join(cache, chave + ".pch")
    with open(pch + ".trava", "w") as trava:
        fcntl.flock(trava, fcntl.LOCK_EX)
        usar = os.path.exists(pch) or fazer_prefixo(clang, base, pasta, pch)
    r = verificar(clang, args, pasta, pch if usar else None, vida, fonte)
    if r.returncode != 0 and usar and pch_velho(r):
        with open(pch + ".trava", "w") as trava:
            fcntl.flock(trava, fcntl.LOCK_EX)
            usar = fazer_prefixo(clang, base, pasta, pch)
        r = verificar(clang, args, pasta, pch if usar else None, vida, fonte)
    if r.returncode != 0 and usar and pch_velho(r):
        r = verificar(clang, args, pasta, None, vida, fonte)
    sys.stdout.write(r.stdout)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        sys.exit("clang does not accept %s" % fonte)


if __name__ == "__main__":
    main()
