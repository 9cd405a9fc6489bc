#!/usr/bin/env python3
"""Fails on a mutable function-local static that is neither an accessor's object nor listed below.

    verificar_estaticos.py <source folder>

A static declared inside a function body (not `static const`, not `constexpr`) keeps its state
for the whole process, shared by every caller. Two kinds are expected:
- the object of an accessor: a function whose body is the static and a `return` of it, so the
  process-wide object is reached by a name of its own (`Preferencias::instancia()`, a cache's
  `cache()`), not hidden in a working function;
- the ones in PERMITIDOS, each with the reason it may be shared: scratch filled anew on every call,
  a cache keyed by everything it depends on, or what a run has one of by nature.
Anything else (a painter's frame-to-frame buffer, a counter, a cache missing part of its key)
belongs to the instance it depends on. Entries here that the code no longer has fail too.
"""
import os
import re
import sys

PASTAS = ("src", "ui", "plataforma", "host")

RASCUNHO = "scratch filled anew on every call, so a warm frame allocates nothing"
CHAVEADO = "a cache keyed by everything it depends on"
UNICO = "one per run by nature"

# (file, first name declared): why it may be shared by the whole process.
PERMITIDOS = {
    ("host/pontes/ponte_conectividade.cpp", "tentado"): UNICO + ": the network backend is loaded once",
    ("host/pontes/ponte_controles.cpp", "c"): UNICO + ": the controller reader the application owns",
    ("plataforma/relogio.cpp", "real"): UNICO + ": the real clock, when no other is installed",
    ("plataforma/relogio.cpp", "inicio"): UNICO + ": the run's monotonic origin",
    ("src/cenario/cenario.cpp", "antes"): RASCUNHO,
    ("src/pacotes/app/ligar_pacotes.cpp", "motor"): UNICO + ": the app's content pack engine",
    ("src/pacotes/conteudo_baixavel.cpp", "padrao"): UNICO + ": the engine before the app installs its own",
    ("src/partida/mundo/nevoa.cpp", "passagens"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "nucleos"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "bordas"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "trechos"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "restos"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "abertas"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "faixaTipos"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "toda"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "largaA"): RASCUNHO,
    ("src/partida/mundo/nevoa.cpp", "alfaA"): RASCUNHO,
    ("src/partida/mundo/raster.cpp", "trava"): CHAVEADO + " (its lock: decoders tint off the main thread)",
    ("src/partida/mundo/raster.cpp", "cache"): CHAVEADO + ": the picture's cache key and the colour",
    ("src/rede/config.cpp", "avisadas"): UNICO + ": each ignored override is said once",
    ("src/servicos/som.cpp", "ultimo"): UNICO + ": the sound service's error line, once a second",
    ("src/telas/herois/ficha_heroi.cpp", "cache"): CHAVEADO + ": the hero id of a built-in definition",
    ("src/telas/herois/tela_herois.cpp", "cache"): CHAVEADO + ": size and line width",
    ("src/telas/partida/escolha/visuais.cpp", "a"): CHAVEADO + ": the window size and pixel ratio",
    ("ui/kit/rotas.cpp", "todos"): CHAVEADO + ": the navigator, forgotten when it is destroyed",
    ("ui/tema/aquecer_texto.cpp", "tela"): RASCUNHO,
    ("ui/tema/estilo_kit.cpp", "s"): UNICO + ": the thin scrollbar style",
}


def limpar(texto):
    """Comments, strings, characters and preprocessor lines blanked, offsets kept."""
    padrao = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#[^\n]*(?:\\\n[^\n]*)*',
                        re.S | re.M)
    return padrao.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), texto)


def blocos(texto):
    """(start, end, kind) of every brace block; kind is class, namespace, enum or other."""
    pilha, inicio, saida = [], 0, []
    for i, c in enumerate(texto):
        if c == "{":
            decl = texto[inicio:i]
            if re.search(r"\benum\b[^;{}()]*$", decl):
                tipo = "enum"
            elif re.search(r"\b(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?\w+[^()=]*$", decl):
                tipo = "class"
            elif re.search(r"\bnamespace\b[\w\s:]*$", decl) or re.search(r'\bextern\s+\s*$', decl):
                tipo = "namespace"
            else:
                tipo = "other"
            pilha.append((i, tipo))
            inicio = i + 1
        elif c == "}":
            if pilha:
                a, tipo = pilha.pop()
                saida.append((a, i, tipo))
            inicio = i + 1
        elif c == ";":
            inicio = i + 1
    return saida


def fim_da_declaracao(texto, pos):
    nivel = 0
    for i in range(pos, len(texto)):
        c = texto[i]
        if c in "({[":
            nivel += 1
        elif c in ")}]":
            nivel -= 1
        elif c == ";" and nivel == 0:
            return i
    return len(texto)


def primeiro_nome(decl):
    """The first name a declaration such as `static std::vector<int> a, b = ...` declares."""
    sem_modelos = decl
    while True:
        novo = re.sub(r"<[^<>]*>", " ", sem_modelos)
        if novo == sem_modelos:
            break
        sem_modelos = novo
    cabeca = re.split(r"[=;{(,\[]", sem_modelos, maxsplit=1)[0]
    nomes = re.findall(r"[A-Za-z_]\w*", cabeca)
    return nomes[-1] if nomes else "?"


def estaticos(raiz):
    """(file, line, name, accessor) of every mutable function-local static."""
    achados = []
    for topo in PASTAS:
        for pasta, _, arquivos in os.walk(os.path.join(raiz, topo)):
            for a in sorted(arquivos):
                if not a.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                caminho = os.path.join(pasta, a)
                with open(caminho, encoding="utf-8", errors="replace") as f:
                    texto = limpar(f.read())
                bs = blocos(texto)
                for m in re.finditer(r"(?:(?<=[;{}])|^)\s*(static\b)", texto, re.M):
                    pos = m.start(1)
                    dentro = None
                    for a0, b0, tipo in bs:
                        if a0 < pos < b0 and (dentro is None or a0 > dentro[0]):
                            dentro = (a0, b0, tipo)
                    if dentro is None or dentro[2] != "other":
                        continue
                    fim = fim_da_declaracao(texto, pos)
                    decl = texto[pos:fim]
                    if re.match(r"static\s+(thread_local\s+)?(inline\s+)?(const|constexpr)\b", decl):
                        continue
                    nome = primeiro_nome(decl[len("static"):])
                    corpo = texto[dentro[0] + 1:pos] + texto[fim + 1:dentro[1]]
                    acessor = re.fullmatch(r"\s*return\s+\*?%s\s*;\s*" % re.escape(nome), corpo) is not None
                    linha = texto.count("\n", 0, pos) + 1
                    achados.append((os.path.relpath(caminho, raiz), linha, nome, acessor))
    return achados


def main():
    if len(sys.argv) != 2:
        print("usage: verificar_estaticos.py <source folder>", file=sys.stderr)
        return 2
    raiz = os.path.realpath(sys.argv[1])
    achados = estaticos(raiz)
    vistos = {(a, n) for a, _, n, _ in achados}
    erros = ["%s:%d: static %s keeps state for the whole process: move it into the instance it depends on, "
             "or list it with a reason in scripts/verificar_estaticos.py" % (a, l, n)
             for a, l, n, acessor in achados if not acessor and (a, n) not in PERMITIDOS]
    erros += ["scripts/verificar_estaticos.py lists %s in %s, which the code no longer has" % (n, a)
              for a, n in sorted(set(PERMITIDOS) - vistos)]
    for e in erros:
        print(e)
    if erros:
        return 1
    print("%d function-local statics: %d accessors' objects, %d listed" % (
        len(achados), sum(1 for x in achados if x[3]), sum(1 for x in achados if not x[3])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
