# The two commands of the README: `make play` and `make test`. Each installs what is
# missing, configures and builds first, so a fresh clone needs nothing else.

JOBS ?= 2
# CI treats warnings as errors; a developer's build only shows them.
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_ARGS ?=
DEMO_DATA ?= build/demo-data

.PHONY: all deps configure build play test bench asan format clean wasm-test screenshots \
	web serve web-test web-figures install package screens

all: build

deps:
	@scripts/setup-deps.sh

configure: deps
	cmake --preset default -DFIVELANES_WERROR=$(WERROR) $(CMAKE_ARGS)

build: configure
	cmake --build --preset default -j $(JOBS)

# Until the desktop front end exists, `play` shows the game through the headless runner.
play: build
	@if [ -n "$$(ls src/frontend/sdl/*.cpp 2>/dev/null)" ]; then \
	    build/default/fivelanes; \
	else \
	    echo "The desktop front end is not built yet: running a short headless demo instead."; \
	    assets=""; \
	    if [ ! -f assets/build.json ]; then \
	        echo "(no game scenes yet: the demo plays the runner's own test scene)"; \
	        assets="--assets tests/headless/fixtures"; \
	    fi; \
	    rm -rf $(DEMO_DATA) && mkdir -p $(DEMO_DATA) && \
	    build/default/fivelanes --headless --data-dir $(DEMO_DATA) $$assets scripts/demo.scenario; \
	fi

test: build
	ctest --preset default -j $(JOBS)

bench: deps
	cmake --preset bench -DFIVELANES_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build --preset bench -j $(JOBS)
	@if [ -x build/bench/bench/bench ]; then build/bench/bench/bench; \
	else echo "No benchmarks yet (bench/*.cpp)."; fi
	bench/busy/run.sh build/bench/fivelanes

asan: deps
	cmake --preset asan -DFIVELANES_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The browser's toolchain: the headless runner built with emscripten runs every scenario
# under node, and the long runs of tests/wasm/ dump the same as in the desktop build.
wasm-test: build
	cmake --preset wasm -DFIVELANES_WERROR=$(WERROR)
	cmake --build --preset wasm -j $(JOBS)
	ctest --preset wasm -j $(JOBS)
	tests/wasm/same-dumps.sh build/default/fivelanes build/wasm/fivelanes-headless-node
	tests/wasm/replays-same-hash.sh build/default/fivelanes build/wasm/fivelanes-headless-node

# PNGs of the main screens (tools/screens/*.scenario) in build/screenshots/.
screenshots: build
	tools/screenshots.sh

# Every fuzzer for SECONDS seconds each (clang-14 with libFuzzer, ASan + UBSan).
SECONDS ?= 60
.PHONY: fuzz
fuzz: deps
	cmake --preset fuzz -DFIVELANES_WERROR=$(WERROR)
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh $(SECONDS)

# The browser's page: a static site in build/web; `make serve` shows it on this machine
# (SERVE_ARGS="--bind 0.0.0.0" for a phone on the same network).
SERVE_ARGS ?=
web: deps
	cmake --preset wasm -DFIVELANES_WERROR=$(WERROR)
	cmake --build --preset wasm --target web -j $(JOBS)

serve: web
	tools/serve-web.py $(SERVE_ARGS) build/web

# The page in headless Chromium (tests/web), and its figures for docs/benchmarks.md.
# The audit measures the page's own speed, so it runs alone, after the other page tests.
web-test: web
	node --test $$(ls tests/web/*.test.mjs | grep -v '/audit\.test\.mjs$$')
	node --test tests/web/audit.test.mjs

web-figures: web
	node tests/web/figures.mjs

# The desktop game installed under PREFIX (binary stripped), and as a .deb in
# build/default/package/.
PREFIX ?= /usr/local
install: build
	cmake --install build/default --prefix "$(PREFIX)" --strip

package: build
	cd build/default && cpack -G DEB

# Draws the reference screenshots of tests/sdl/screens again, on purpose, after the art
# changed: look at them before committing.
screens: build
	tests/sdl/update-screens.sh build/default/fivelanes

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
