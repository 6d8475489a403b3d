#!/usr/bin/env bash
# A PostgreSQL cluster of the tests' own: made in DIR, listening on a free loopback port
# only (and a socket in DIR), run as a user that is not root (PostgreSQL refuses root).
#   pg-cluster.sh start DIR   writes DIR/url (postgresql://...) or DIR/skip (why not)
#   pg-cluster.sh stop DIR    stops it and removes DIR
# Always exits 0 on start: the tests that need the cluster skip when DIR/url is missing.
set -u
cmd=$1 dir=$2

bin=""
for v in $(ls /usr/lib/postgresql 2>/dev/null | sort -rn); do
    [[ -x /usr/lib/postgresql/$v/bin/initdb ]] && { bin=/usr/lib/postgresql/$v/bin; break; }
done

as_owner=()
if [[ $(id -u) -eq 0 ]]; then
    if id postgres >/dev/null 2>&1; then as_owner=(runuser -u postgres --); else as_owner=(runuser -u nobody --); fi
fi

skip() {
    echo "$*" >"$dir/skip"
    echo "pg-cluster: $*"
    exit 0
}

case $cmd in
start)
    rm -rf "$dir" && mkdir -p "$dir" || exit 1
    [[ -n $bin ]] || skip "no PostgreSQL server installed (Debian's postgresql)"
    data=$dir/data
    mkdir -p "$data"
    [[ ${#as_owner[@]} -eq 0 ]] || chown -R "${as_owner[2]}" "$dir"
    chmod 700 "$data"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    if ! timeout 60 "${as_owner[@]}" "$bin/initdb" -D "$data" -U boards -A trust -E UTF8 \
            --no-sync >"$dir/initdb.log" 2>&1; then
        skip "initdb failed: $(tail -1 "$dir/initdb.log")"
    fi
    # Durable commits (fsync on) as in production: the tests kill servers mid-submission.
    if ! timeout 60 "${as_owner[@]}" "$bin/pg_ctl" -D "$data" -w -t 30 -l "$dir/server.log" \
            -o "-p $port -c listen_addresses=127.0.0.1 -k $dir -c max_connections=200" \
            start >"$dir/pg_ctl.log" 2>&1; then
        skip "the cluster does not start: $(tail -1 "$dir/server.log" 2>/dev/null)"
    fi
    timeout 30 "${as_owner[@]}" "$bin/createdb" -h 127.0.0.1 -p "$port" -U boards boards \
        >>"$dir/pg_ctl.log" 2>&1 || skip "createdb failed"
    echo "postgresql://boards@127.0.0.1:$port/boards" >"$dir/url"
    echo "pg-cluster: $(cat "$dir/url")"
    ;;
stop)
    if [[ -d $dir/data && -n $bin ]]; then
        timeout 60 "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
    fi
    rm -rf "$dir"
    ;;
esac
