# Shared helpers for the module and test targets.

# Unity units include sources, which GCC then takes for headers and warns of their file-local
# types in every function that uses one.
set(TARVIX_AVISOS -Wall -Wextra -Wno-unused-parameter -Wno-subobject-linkage)
# Sources compiled as one unit: a cold build pays the shared headers once per unit, a smaller
# batch rebuilds less after an edit. Test units are built at -O0, so they can be twice as large
# for the same memory (about 1.7 GB for the largest).
set(TARVIX_LOTE_TESTES 32 CACHE STRING "Test sources per unity-build unit")
set(TARVIX_LOTE_MODULOS 16 CACHE STRING "Module sources per unity-build unit")

# The default build (RelWithDebInfo: the suites and `make run`) compiles the program at -O1, a
# sixth less compile time than -O2; the benches and a shipped build are Release and keep -O2.
# These stay at -O2 there too: the suites play whole matches and replays through them.
set(TARVIX_ALVOS_O2
  tarvix_sim     # the simulation
  tarvix_tatica  # the tactics board's simulation
)

# The sanitizer build (TARVIX_SANITIZE_SIM) instruments the simulation and the fuzz replay
# program, whose parsers' template code must be checked; the suites' own code builds as in the
# main build.
set(TARVIX_SANITIZADORES -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# tarvix_otimizar_o1(<folder>)
# Puts every target of the program under that folder at -O1 in RelWithDebInfo (after the build
# type's -O2), but those of TARVIX_ALVOS_O2 and test code, which builds at -O0.
function(tarvix_otimizar_o1 pasta)
  get_property(alvos DIRECTORY ${pasta} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(alvo IN LISTS alvos)
    get_target_property(tipo ${alvo} TYPE)
    get_target_property(opcoes ${alvo} COMPILE_OPTIONS)
    if(tipo MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       AND NOT alvo IN_LIST TARVIX_ALVOS_O2 AND NOT "-O0" IN_LIST opcoes)
      target_compile_options(${alvo} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
    endif()
  endforeach()
  get_property(subpastas DIRECTORY ${pasta} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subpastas)
    tarvix_otimizar_o1(${sub})
  endforeach()
endfunction()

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
  # A few sources to a unit: their headers are parsed and their inline code compiled once. Every
  # source joins one (CMake keeps apart only those with definitions of their own), so file-local
  # names differ across a target's sources, whatever the batch size.
  set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVIX_LOTE_MODULOS})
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
  # Test code only drives what it tests: unoptimised, without debug info (an assertion names its
  # own file and line) and built a few sources to a unit, it costs less than half as much to
  # compile. The code under test keeps its own flags, line tables included.
  target_compile_options(${alvo} PRIVATE ${TARVIX_AVISOS} -O0 -g0)
  set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVIX_LOTE_TESTES})
  if(T_SEM_QT)
    target_sources(${alvo} PRIVATE ${PROJECT_SOURCE_DIR}/tests/apoio/main_puro.cpp)
    target_link_libraries(${alvo} PRIVATE ${T_LIBS} GTest::gmock)
    # No moc include folder on the command line: the sanitizer build, which has none, then
    # compiles these units with the same command and the compiler cache serves them.
    set_target_properties(${alvo} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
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
      TARVIX_SAIDA_TESTES_PADRAO="${CMAKE_BINARY_DIR}/saida-testes" TARVIX_RAIZ_FONTES="${PROJECT_SOURCE_DIR}")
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
  # A case's own name, not its printed parameter: a struct prints as its bytes, pointers included,
  # and the test's name would change from one listing to the next.
  gtest_discover_tests(${alvo}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${rotulo}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${ambiente}" ${fixture})
endfunction()

# tarvix_definir_em(<target> <source> <NAME=value>...)
# Definitions that hold a path of this checkout go on the one source that reads them: a
# definition on the whole target would change every source's cache key in another folder. Such a
# source leaves the unity units and pays the shared headers alone, so it should be small: the
# suites ask the test mains for the checkout's folder (tests/apoio/raiz_fontes.h).
function(tarvix_definir_em alvo fonte)
  set_property(SOURCE ${fonte} TARGET_DIRECTORY ${alvo} APPEND PROPERTY COMPILE_DEFINITIONS ${ARGN})
endfunction()

# tarvix_mapa_alvos(<file>)
# Writes every target of the build, one a line: name, type, source folder, sources, linked
# libraries and the libraries it passes on to its users (tab-separated, lists with ";"). The include check
# (scripts/verificar_includes.py) reads it.
function(tarvix_mapa_alvos arquivo)
  set(pastas ${PROJECT_SOURCE_DIR})
  set(linhas "")
  while(pastas)
    list(POP_FRONT pastas pasta)
    get_property(filhas DIRECTORY ${pasta} PROPERTY SUBDIRECTORIES)
    list(APPEND pastas ${filhas})
    get_property(alvos DIRECTORY ${pasta} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(alvo IN LISTS alvos)
      get_target_property(tipo ${alvo} TYPE)
      set(fontes "")
      set(ligadas "")
      if(NOT tipo STREQUAL "INTERFACE_LIBRARY")
        get_target_property(fontes ${alvo} SOURCES)
        get_target_property(ligadas ${alvo} LINK_LIBRARIES)
      endif()
      get_target_property(passadas ${alvo} INTERFACE_LINK_LIBRARIES)
      get_target_property(raiz ${alvo} SOURCE_DIR)
      foreach(v fontes ligadas passadas)
        if(NOT ${v})
          set(${v} "")
        endif()
      endforeach()
      string(APPEND linhas "${alvo}\t${tipo}\t${raiz}\t${fontes}\t${ligadas}\t${passadas}\n")
    endforeach()
  endwhile()
  file(WRITE ${arquivo} "${linhas}")
endfunction()
