#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop front end need.
#   scripts/setup-deps.sh        everything: the tests', the browser's, the server's too
#   scripts/setup-deps.sh play   only what building and playing the desktop game needs
# A machine that has them all spends one dpkg-query and nothing else; the package
# lists are refreshed only when something has to be installed.
set -euo pipefail

# What `make play` needs: the compiler and the game's libraries.
packages=(
    build-essential
    cmake
    ninja-build
    ccache
    pkg-config
    nlohmann-json3-dev
    libcli11-dev
    # The desktop window, and its screenshots.
    libsdl2-dev
    libpng-dev
    # The desktop's submissions to the world boards.
    libcurl4-openssl-dev
)
play_only=false
if [[ ${1:-} == play ]]; then
    play_only=true
elif [[ $# -gt 0 ]]; then
    echo "usage: scripts/setup-deps.sh [play]" >&2
    exit 2
fi

# What the tests, the benchmarks, the other builds and the server need besides.
$play_only || packages+=(
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    xvfb
    xauth
    # The asset content check and the scene generator.
    python3
    # The balance report's survival picture (tools/balance-plot.py).
    gnuplot-nox
    # The desktop window's tests: real input and window close.
    xdotool
    x11-utils
    libx11-dev
    appstream
    # The .deb's checks: Debian's package checker, the desktop entry's validator, and the
    # manual page made from --help.
    lintian
    desktop-file-utils
    help2man
    # The browser's build: emscripten, and node to run it.
    emscripten
    nodejs
    # The fuzzers: clang with libFuzzer and the sanitizers' runtime.
    clang-14
    libclang-rt-14-dev
    # The page's tests: Debian's Chromium, driven by playwright-core from npm.
    chromium
    # The world boards' server: HTTP, SHA-256, SQLite and PostgreSQL (and a cluster of
    # its own for the tests).
    libcpp-httplib-dev
    libssl-dev
    libsqlite3-dev
    libpqxx-dev
    postgresql
)

installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for pkg in "${packages[@]}"; do
    if ! grep -qx "$pkg installed" <<<"$installed"; then
        missing+=("$pkg")
    fi
done

# The page tests' npm packages, exactly as tests/web/package-lock.json pins them; done
# again only when the lock file changed.
npm_packages() {
    local dir tests_web stamp
    dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    tests_web=$dir/tests/web
    stamp=$tests_web/node_modules/.fivelanes-lock
    [[ -f $tests_web/package-lock.json ]] || return 0
    if cmp -s "$tests_web/package-lock.json" "$stamp"; then return 0; fi
    echo "setup-deps: npm ci in tests/web"
    (cd "$tests_web" && npm ci --no-audit --no-fund --ignore-scripts)
    cp "$tests_web/package-lock.json" "$stamp"
}

if [[ ${#missing[@]} -eq 0 ]]; then
    $play_only || npm_packages
    exit 0
fi

echo "setup-deps: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "setup-deps: need root or sudo to install: ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi

# Another build on this machine may hold the dpkg lock; wait for it rather than fail.
apt_opts=(-y -q -o DPkg::Lock::Timeout=600)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get "${apt_opts[@]}" install --no-install-recommends "${missing[@]}"

$play_only || npm_packages
