#!/usr/bin/env bash
# The .deb as Debian's own tools judge it: lintian finds no error or warning, the desktop
# entry and the AppStream file validate, the launcher names the installed game, and the
# manual page lists every option of the command line's --help.
#   deb_checks.sh BUILD_DIR FIVELANES SCRATCH
# Exits 77 (CTest's skip) where a checker is not installed.
set -euo pipefail
build=$1 exe=$2 scratch=$3

for tool in cpack lintian desktop-file-validate appstreamcli dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

rm -rf "$scratch" && mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

# A package of its own, built from the tree as configured, in the scratch folder.
(cd "$build" && cpack -G DEB -B "$scratch/pack" -D CPACK_OUTPUT_FILE_PREFIX="$scratch/out" >"$scratch/cpack.log" 2>&1) || {
    cat "$scratch/cpack.log"; echo "FAIL: cpack could not build the package"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)

# Lintian's own exit status follows --fail-on; its root warning is no finding.
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1; then
    grep -v 'running with root privileges' "$scratch/lintian.log" || true
    echo "FAIL: lintian reports errors or warnings on $(basename "$deb")"
    exit 1
fi
grep -E '^[EW]: ' "$scratch/lintian.log" && { echo "FAIL: lintian tags above"; exit 1; }

dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
fail=0
check() { if ! "$@"; then echo "FAIL: $*"; fail=1; fi; }

desktop=$(ls "$root"/usr/share/applications/*.desktop)
check desktop-file-validate "$desktop"
check appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml

# The launcher starts the game where the package put it.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
check test "$exec_line" = /usr/games/fivelanes
check test -x "$root/usr/games/fivelanes"
check test ! -e "$root/usr/bin/fivelanes"

# The installed game finds its own assets from /usr/games (../share/fivelanes/assets):
# a short headless run of the tutorial from the unpacked tree.
data=$scratch/data && mkdir -p "$data"
printf 'load First\nframes 5\nexpect scene == First\n' >"$scratch/run.scenario"
check "$root/usr/games/fivelanes" --headless --data-dir "$data" "$scratch/run.scenario"

# The manual page is --help's: every long option of the help is in it.
man=$root/usr/share/man/man6/fivelanes.6.gz
check test -f "$man"
if [[ -f $man ]]; then
    page=$(zcat "$man" | sed 's/\\-/-/g; s/\\f[BIR]//g; s/\\,//g; s/\\\///g')
    for option in $("$exe" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
        grep -qF -- "$option" <<<"$page" || { echo "FAIL: the manual page lacks $option"; fail=1; }
    done
fi

[[ $fail -eq 0 ]] && echo "the package passes lintian, its desktop entry, AppStream file and manual page check"
exit $fail
