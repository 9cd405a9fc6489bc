# Shared helpers for the module and test targets.

set(TARVIX_AVISOS -Wall -Wextra -Wno-unused-parameter)
# Test sources compiled as one unit (a smaller batch rebuilds less after an edit).
set(TARVIX_LOTE_TESTES 8 CACHE STRING "Test sources per unity-build unit")
set(TARVIX_LOTE_MODULOS 8 CACHE STRING "Module sources per unity-build unit")
# Sources whose file-local names (helpers in an unnamed namespace) are also a neighbour's:
# each builds on its own rather than in a unit.
set(TARVIX_FORA_DA_UNIDADE
  src/l10n/textos.cpp
  src/servicos/loadouts.cpp
  src/servicos/voz_sistema.cpp
  src/estado/estado.cpp
  src/partida/mundo/temas_mapa.cpp
  src/estado/estado_sessao.cpp
  src/partida/mundo/tinta_matriz.cpp
  src/telas/resultado/tela_resultado.cpp
  src/telas/resultado/recompensas_fim.cpp
  src/partida/pintor_efeitos.cpp
  src/partida/minimapa.cpp
  src/partida/treino_tela.cpp
  src/partida/escolha_tela.cpp
  src/partida/emotes_partida.cpp
  src/telas/lobby/treino_lobby.cpp
  src/telas/lobby/grupo.cpp
  src/partida/pintor_unidades.cpp
  src/partida/momentos_combate.cpp
  src/partida/loja_partida.cpp
  src/partida/jogo_tela_fim.cpp
  src/partida/jogo_tela.cpp
  src/partida/escolha/sala_escolha.cpp
  src/partida/escolha/grade_herois.cpp
  src/partida/escolha/formacao_loadout.cpp
  src/partida/editor_controles.cpp
  src/partida/chat_partida.cpp
  src/partida/carregamento_tela.cpp
  src/partida/barras.cpp
  src/partida/barra_topo.cpp
  src/widgets/vitrine_skin.cpp
  src/widgets/dirigivel_oferta.cpp
  src/widgets/detalhe_partida.cpp
  src/widgets/guia_heroi.cpp
  src/widgets/festa.cpp
  src/widgets/circulo_modo.cpp
  src/widgets/cena_dialogo.cpp
  src/widgets/atualizacoes.cpp
)

# tarvix_modulo(<target> [STATIC|SHARED] DIRS <dir>... [LIBS <lib>...])
# A library made of every .cpp/.h under the given folders (not recursive).
function(tarvix_modulo alvo)
  cmake_parse_arguments(M "STATIC;SHARED" "" "DIRS;LIBS;PUBLIC_INCLUDE" ${ARGN})
  set(fontes "")
  foreach(d IN LISTS M_DIRS)
    file(GLOB f CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h ${d}/*.qrc)
    list(APPEND fontes ${f})
  endforeach()
  if(NOT fontes)
    # A module whose first files have not landed yet still gives a target.
    set(vazio ${CMAKE_CURRENT_BINARY_DIR}/${alvo}_vazio.cpp)
    file(WRITE ${vazio} "")
    set(fontes ${vazio})
  endif()
  if(M_SHARED)
    add_library(${alvo} SHARED ${fontes})
  else()
    add_library(${alvo} STATIC ${fontes})
  endif()
  target_compile_options(${alvo} PRIVATE ${TARVIX_AVISOS})
  # A few sources to a unit: their headers are parsed and their inline code compiled once.
  set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVIX_LOTE_MODULOS})
  foreach(f IN LISTS fontes)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
    if(rel IN_LIST TARVIX_FORA_DA_UNIDADE)
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_link_libraries(${alvo} PUBLIC ${M_LIBS})
  foreach(inc IN LISTS M_PUBLIC_INCLUDE)
    target_include_directories(${alvo} PUBLIC ${inc})
  endforeach()
endfunction()

# tarvix_teste(<target> SOURCES <src>... LIBS <lib>... LABELS <label> [SEM_QT] [ENV <VAR=value>] [EMULADOR <cmd>...])
# One GoogleTest executable; every case becomes a CTest test carrying the labels.
# Qt suites get a main that makes a QApplication on the offscreen platform.
function(tarvix_teste alvo)
  cmake_parse_arguments(T "SEM_QT;FOLHA" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;EMULADOR" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${alvo} ${T_SOURCES})
  # Test code only drives what it tests: unoptimised, and built a few sources to a unit, it costs
  # less than half as much to compile. The code under test keeps its own flags.
  target_compile_options(${alvo} PRIVATE ${TARVIX_AVISOS} -O0)
  set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVIX_LOTE_TESTES})
  if(T_SEM_QT)
    target_sources(${alvo} PRIVATE ${PROJECT_SOURCE_DIR}/tests/apoio/main_puro.cpp)
    target_link_libraries(${alvo} PRIVATE ${T_LIBS} GTest::gmock)
  else()
    target_link_libraries(${alvo} PRIVATE ${T_LIBS} tarvix_apoio_main)
  endif()
  if(T_EMULADOR)
    set_target_properties(${alvo} PROPERTIES CROSSCOMPILING_EMULATOR "${T_EMULADOR}")
  endif()
  # The test mains set these when the environment does not (lists do not survive the
  # discovery script's PROPERTIES, so only single values go there). Only the main carries the
  # build folder, so the other sources stay cacheable across checkouts.
  if(T_SEM_QT)
    tarvix_definir_em(${alvo} ${PROJECT_SOURCE_DIR}/tests/apoio/main_puro.cpp
      TARVIX_SAIDA_TESTES_PADRAO="${CMAKE_BINARY_DIR}/saida-testes")
  endif()
  set(ambiente "")
  if(T_ENV)
    list(GET T_ENV 0 ambiente)
  endif()
  # One label per test, e.g. "sim" or "sim-lento": `ctest -L sim` and `ctest -LE lento` both
  # select as expected (labels are regular expressions).
  list(JOIN T_LABELS "-" rotulo)
  # The contact sheet runs after every suite of the run, whatever the selection.
  if(T_FOLHA)
    set(fixture FIXTURES_CLEANUP fotos)
  else()
    set(fixture FIXTURES_REQUIRED fotos)
  endif()
  gtest_discover_tests(${alvo}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${rotulo}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${ambiente}" ${fixture})
endfunction()

# tarvix_definir_em(<target> <source> <NAME=value>...)
# Definitions that hold a path of this checkout go on the one source that reads them: a
# definition on the whole target would change every source's cache key in another folder.
function(tarvix_definir_em alvo fonte)
  set_property(SOURCE ${fonte} TARGET_DIRECTORY ${alvo} APPEND PROPERTY COMPILE_DEFINITIONS ${ARGN})
endfunction()
