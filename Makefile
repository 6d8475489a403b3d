# The two commands of the README: `make play` and `make test`. Each installs what is
# missing, configures and builds first, so a fresh clone needs nothing else.

# Every core of the machine unless told otherwise (`make JOBS=4 test`).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# CI treats warnings as errors; a developer's build only shows them.
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_ARGS ?=

.PHONY: all deps configure build play test bench asan format clean wasm-test screenshots \
	web serve boards-server web-test web-figures install package screens

all: build

deps:
	@scripts/setup-deps.sh

# The tests and the server are on again here, should `make play` have configured the
# tree without them. The benchmarks are built too (not run), so they keep compiling as
# the code under them moves; `make bench` runs them from an optimised tree of their own.
configure: deps
	cmake --preset default -DFIVELANES_WERROR=$(WERROR) -DFIVELANES_TESTS=ON \
	    -DFIVELANES_SERVER=ON -DFIVELANES_BENCH=ON $(CMAKE_ARGS)

build: configure
	cmake --build --preset default -j $(JOBS)

# Only what the window needs: its packages (no browser, node or test tools), the game's
# own target (no tests, benchmarks or server), then the game. A tree configured before,
# by `make build` or `make test`, is built as it is; a fresh one without the tests and
# the server, whose packages `play` does not install.
play:
	@scripts/setup-deps.sh play
	@if [ ! -f build/default/CMakeCache.txt ]; then \
	    cmake --preset default -DFIVELANES_WERROR=$(WERROR) -DFIVELANES_TESTS=OFF \
	        -DFIVELANES_SERVER=OFF $(CMAKE_ARGS); \
	fi
	cmake --build --preset default --target fivelanes -j $(JOBS)
	build/default/fivelanes

test: build
	ctest --preset default -j $(JOBS)

bench: deps
	cmake --preset bench -DFIVELANES_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build --preset bench -j $(JOBS)
	build/bench/bench/bench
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

# The page with world boards of its own: a fivelanes-server on loopback (its SQLite file
# in build/serve/) answers the page's /v1/ through the same server.
serve: web boards-server
	tools/serve-web.py --boards-server build/default/fivelanes-server \
	    --boards-db build/serve/boards.db $(SERVE_ARGS) build/web

boards-server: configure
	cmake --build --preset default --target fivelanes-server -j $(JOBS)

# The page in headless Chromium (tests/web), and its figures for docs/benchmarks.md.
# The audit measures the page's own speed, so it runs alone, after the other page tests.
web-test: web boards-server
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
