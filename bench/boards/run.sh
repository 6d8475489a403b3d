#!/usr/bin/env bash
# The boards' load benchmark on SQLite and on a PostgreSQL cluster of its own, both on
# loopback, each on an empty database: prints the tables of docs/boards-operations.md.
#   bench/boards/run.sh [BUILD_DIR]     (default build/default; `make build` first)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-build/default}
load=$build/fivelanes-boards-load
server=$build/fivelanes-server
work=$(mktemp -d /tmp/fivelanes-boards-bench.XXXXXX)
chmod 755 "$work"
trap '"$here/../../tests/server/pg-cluster.sh" stop "$work/pg" >/dev/null 2>&1; rm -rf "$work"' EXIT

echo "## SQLite (WAL, synchronous=FULL)"
timeout 600 "$load" --server "$server" --db "sqlite:$work/boards.db" "${@:2}"

echo
echo "## PostgreSQL (a cluster of its own, fsync on)"
"$here/../../tests/server/pg-cluster.sh" start "$work/pg" >/dev/null
if [[ -f $work/pg/url ]]; then
    timeout 600 "$load" --server "$server" --db "$(cat "$work/pg/url")" "${@:2}"
else
    echo "skipped: $(cat "$work/pg/skip")"
fi
