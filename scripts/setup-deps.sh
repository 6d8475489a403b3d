#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop front end need.
# A machine that has them all spends one dpkg-query and nothing else; the package
# lists are refreshed only when something has to be installed.
set -euo pipefail

packages=(
    build-essential
    cmake
    ninja-build
    ccache
    pkg-config
    nlohmann-json3-dev
    libcli11-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libsdl2-dev
    libsdl2-ttf-dev
    libsdl2-mixer-dev
    fonts-dejavu-core
    xvfb
    xauth
    # The asset content check and the scene generator.
    python3
    # The browser's build: emscripten, and node to run it.
    emscripten
    nodejs
    # The fuzzers: clang with libFuzzer and the sanitizers' runtime.
    clang-14
    libclang-rt-14-dev
)

installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for pkg in "${packages[@]}"; do
    if ! grep -qx "$pkg installed" <<<"$installed"; then
        missing+=("$pkg")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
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
