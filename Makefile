# The README's two commands. Everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
export CCACHE_DIR ?= $(HOME)/.cache/ccache
# An empty cache (a clean machine, CI) cannot hit: ccache then skips its preprocessor pass and
# reads the compiler's own dependency list. Not on a filled cache: that mode hits only in the
# folder a unit was built in (the unity files name their sources by absolute path).
ifeq ($(origin CCACHE_DEPEND),undefined)
ifeq ($(wildcard $(CCACHE_DIR)/[0-9a-f]),)
export CCACHE_DEPEND := true
endif
endif

.PHONY: run test teste-suites teste-sanitizadores build deps configure clean fuzz

deps:
	@bash scripts/dependencias.sh

# CMAKE_OPCOES: more cache settings for the first configure (a later one keeps them).
CMAKE_OPCOES ?=
configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPCOES) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Starts the local game service in the background, points the client at it, runs the client
# (under Xvfb, in a D-Bus session of its own with an unlocked keyring, when there is no display)
# and stops the service by its pid when the client exits, Ctrl+C included. The service keeps its
# accounts in $(BUILD)/ferramentas/servico_local/estado-local.json; ROTAS_TESTE=1 turns on its
# test hooks under /_local/.
ROTAS_TESTE ?=
run: build
	@env_arq=$$(mktemp); \
	$(BUILD)/ferramentas/servico_local/tarvix-servico-local --base-em "$$env_arq" $(if $(filter-out 0,$(ROTAS_TESTE)),--rotas-teste) & servico=$$!; \
	trap 'kill $$servico 2>/dev/null; wait $$servico 2>/dev/null; rm -f "$$env_arq"' EXIT; \
	trap 'exit 130' INT TERM; \
	for i in $$(seq 100); do [ -s "$$env_arq" ] && break; kill -0 $$servico 2>/dev/null || exit 1; sleep 0.1; done; \
	[ -s "$$env_arq" ] || { echo "the local game service did not start"; exit 1; }; \
	export "$$(cat "$$env_arq")"; \
	export TARVIX_SITE_BASE="$${TARVIX_API_BASE%/tarvix/api/v1}"; \
	export TARVIX_BROKER_BASE="$$TARVIX_API_BASE/_broker"; \
	export TARVIX_ZYR_BASE="$${TARVIX_API_BASE%/tarvix/api/v1}"; \
	export TARVIX_COLECAO_BASE="$${TARVIX_API_BASE%/tarvix/api/v1}/colecao"; \
	if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  sh scripts/tela_virtual.sh $(BUILD)/chaveiro-run $(BUILD)/host/Tarvix; \
	else \
	  $(BUILD)/host/Tarvix; \
	fi

# Every suite through CTest, then the simulation again under ASan and UBSan (at -O1, as the
# sanitizers are usually run). A failing suite does not hide the sanitizer stage: both run, and
# the command fails at the end if either did. The two stages are targets of their own so that
# scripts/medir_make_test.sh can time each.
test: build
	@falhou=0; \
	$(MAKE) --no-print-directory teste-suites || falhou=1; \
	$(MAKE) --no-print-directory teste-sanitizadores || falhou=1; \
	exit $$falhou

# A test that fails is run once more before the stage fails, and both runs are printed: a
# timing flake under a loaded machine does not sink the run, and it stays visible in the log.
teste-suites:
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300 --repeat until-pass:2

# Only what runs the simulation's code under the sanitizers: its library, its suites and the
# replays of its fuzz targets (the headless runner, which no test runs, is left out).
teste-sanitizadores:
	@cmake -S . -B $(BUILD)-san -G Ninja -DTARVIX_SO_SIM=ON -DTARVIX_SANITIZE_SIM=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && \
	  cmake --build $(BUILD)-san -j $(JOBS) && \
	  ctest --test-dir $(BUILD)-san --output-on-failure -j $(JOBS) --timeout 300

# Every fuzz target for SEGUNDOS seconds each, FUZZ_PARALELOS at a time (clang, libFuzzer, ASan +
# UBSan); a crash is kept in fuzz/achados/ and fails the run.
SEGUNDOS ?= 60
FUZZ_PARALELOS ?= 1
fuzz:
	@bash scripts/dependencias.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DTARVIX_FUZZ=ON -DTARVIX_TESTES=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_todos
	@bash scripts/fuzz.sh $(BUILD)-fuzz $(SEGUNDOS) $(FUZZ_PARALELOS)

clean:
	@rm -rf $(BUILD) $(BUILD)-san $(BUILD)-fuzz
