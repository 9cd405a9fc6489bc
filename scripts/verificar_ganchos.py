#!/usr/bin/env python3
"""Fails when the list of process-wide hooks in docs/DECISIONS.md differs from the code.

    verificar_ganchos.py <source folder>

A hook, for this check, is what one piece sets for the whole process and another calls:
- a static data member (of a class or a namespace, in a header) whose type is a std::function or
  an alias of one: listed as `Classe::membro`;
- a header function without parameters returning a mutable reference to a std::function, an alias
  of one, or a struct holding std::functions: listed as `funcao()`, or `Classe::funcao()` for a
  static member function.
The list is the bullet items of the section "Process-wide hooks" of docs/DECISIONS.md, each
starting with the names in backquotes, separated by commas.
"""
import os
import re
import sys

PASTAS = ("src", "ui", "plataforma", "sim", "host")
SECAO = "## Process-wide hooks"


def sem_comentarios(texto):
    texto = re.sub(r"/\*.*?\*/", " ", texto, flags=re.S)
    texto = re.sub(r"//[^\n]*", "", texto)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', texto)


def escopos(texto):
    """(start, end, kind, name) of every brace block; kind is class, namespace or other."""
    blocos, pilha, inicio_decl = [], [], 0
    for i, c in enumerate(texto):
        if c == "{":
            decl = texto[inicio_decl:i]
            m = re.search(r"\b(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)[^()=]*$", decl)
            if m and not re.search(r"\benum\b", decl):
                pilha.append((i, "class", m.group(2)))
            elif re.search(r"\bnamespace\b[\w\s:]*$", decl):
                pilha.append((i, "namespace", ""))
            else:
                pilha.append((i, "other", ""))
            inicio_decl = i + 1
        elif c == "}":
            if pilha:
                a, tipo, nome = pilha.pop()
                blocos.append((a, i, tipo, nome))
            inicio_decl = i + 1
        elif c == ";":
            inicio_decl = i + 1
    return blocos


def dentro(blocos, pos):
    """Innermost block around pos, or None at file scope."""
    melhor = None
    for a, b, tipo, nome in blocos:
        if a < pos < b and (melhor is None or a > melhor[0]):
            melhor = (a, b, tipo, nome)
    return melhor


def ganchos_no_codigo(raiz):
    textos = {}
    for topo in PASTAS:
        for pasta, _, arquivos in os.walk(os.path.join(raiz, topo)):
            for a in arquivos:
                if a.endswith((".h", ".hpp")):
                    with open(os.path.join(pasta, a), encoding="utf-8", errors="replace") as f:
                        textos[os.path.join(pasta, a)] = sem_comentarios(f.read())
    tudo = "\n".join(textos.values())
    apelidos = set(re.findall(r"\busing\s+(\w+)\s*=\s*std::function<", tudo))
    # Structs whose members include a std::function (or an alias of one).
    estruturas = set()
    for m in re.finditer(r"\bstruct\s+(\w+)\s*\{", tudo):
        nivel, i = 1, m.end()
        while i < len(tudo) and nivel:
            nivel += {"{": 1, "}": -1}.get(tudo[i], 0)
            i += 1
        corpo = tudo[m.end():i]
        if "std::function<" in corpo or any(re.search(r"\b%s\s+\w" % a, corpo) for a in apelidos):
            estruturas.add(m.group(1))
    funcao = r"(?:std::function<[^;{}]*?>|%s)" % "|".join(sorted(apelidos) or ["std::function<>"])
    membro = re.compile(r"^\s*(?:inline\s+)?static\s+(?:inline\s+)?%s\s+(\w+)\s*(?:;|=|\{)" % funcao, re.M)
    referencia = re.compile(r"^\s*(static\s+)?(?:inline\s+)?(%s|%s)\s*&\s*(\w+)\s*\(\s*\)" % (
        funcao, "|".join(sorted(estruturas) or ["$^"])), re.M)
    achados = {}
    for caminho, texto in sorted(textos.items()):
        blocos = escopos(texto)
        rel = os.path.relpath(caminho, raiz)
        for m in membro.finditer(texto):
            bloco = dentro(blocos, m.start())
            if bloco is None or bloco[2] == "namespace":
                achados[m.group(1)] = rel
            elif bloco[2] == "class":
                achados["%s::%s" % (bloco[3], m.group(1))] = rel
        for m in referencia.finditer(texto):
            bloco = dentro(blocos, m.start())
            if bloco is None or bloco[2] == "namespace":
                achados[m.group(3) + "()"] = rel
            elif bloco[2] == "class" and m.group(1):
                achados["%s::%s()" % (bloco[3], m.group(3))] = rel
    return achados


def ganchos_na_documentacao(raiz):
    with open(os.path.join(raiz, "docs", "DECISIONS.md"), encoding="utf-8") as f:
        texto = f.read()
    if SECAO not in texto:
        return None
    secao = texto.split(SECAO, 1)[1].split("\n## ", 1)[0]
    nomes = set()
    for m in re.finditer(r"^- ((?:`[^`]+`(?:, )?)+)", secao, re.M):
        nomes |= set(re.findall(r"`([^`]+)`", m.group(1)))
    return nomes


def main():
    if len(sys.argv) != 2:
        print("usage: verificar_ganchos.py <source folder>", file=sys.stderr)
        return 2
    raiz = os.path.realpath(sys.argv[1])
    codigo = ganchos_no_codigo(raiz)
    doc = ganchos_na_documentacao(raiz)
    if doc is None:
        print("docs/DECISIONS.md has no section \"%s\"" % SECAO[3:])
        return 1
    erros = ["hook %s (%s) is missing from \"%s\" in docs/DECISIONS.md" % (n, codigo[n], SECAO[3:])
             for n in sorted(set(codigo) - doc)]
    erros += ["docs/DECISIONS.md lists hook %s, which the code no longer has" % n for n in sorted(doc - set(codigo))]
    for e in erros:
        print(e)
    if erros:
        return 1
    print("%d process-wide hooks, each listed in docs/DECISIONS.md" % len(codigo))
    return 0


if __name__ == "__main__":
    sys.exit(main())
