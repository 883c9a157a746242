#!/usr/bin/env bash
# Starts the loopback servers two game instances on one machine meet through (program zg_loopback_servers):
# the web API over TLS on 127.0.0.1 (accounts, settings, storage, matchmaking) and the relay in match-room mode.
#
#   bash tools/loopback_servers.sh run   [--binary PATH | --build-dir DIR] [--database FILE] [--networking MODE]
#   bash tools/loopback_servers.sh start [--binary PATH | --build-dir DIR] [--database FILE] [--networking MODE]
#   (run: in the foreground; start: in the background)
#   bash tools/loopback_servers.sh stop PID [ENV_FILE]                        # SIGTERM, waits for the end
#   bash tools/loopback_servers.sh database [--database FILE]                 # prints the database's path
#
# run and start print, once the servers listen:
#   QF_LOOPBACK_ENV=<environment file>
#   QF_LOOPBACK_PID=<process id of the servers>
#   QF_LOOPBACK_CONTROL_TOKEN_FILE=<file of the token the control paths ask for in their X-Control-Token header>
#   QF_LOOPBACK_DATABASE=<the database they serve, "" for none>
#   QF_LOOPBACK_STARTED=1 when these servers were started now, 0 when they were running already
# so `eval "$(bash tools/loopback_servers.sh start)"` sets them. One servers process serves a database: when one
# already serves it, start prints that one's lines (once its environment file is there) instead of starting a
# second, and run does the same and returns at once. The token is not in the environment file: the
# game is never given it. The environment file (mode 0600, removed when
# the servers stop) holds KEY=VALUE lines the game reads from its environment: QF_WEBAPI_BASE_URL_3,
# QF_WEBAPI_STORAGE_URL_3, QF_WEBAPI_REPLAY_URL_3 (replay files), QF_WEBAPI_TIME_URL, QF_WEBAPI_APP_SECRET and
# QF_WEBAPI_CONFIRMATION_SALT, QF_WEBAPI_EXTRA_CA_FILE (the servers' test authority; verification stays on), and QF_LOOPBACK_RELAY_PORT,
# QF_LOOPBACK_CONTROL_URL, QF_LOOPBACK_SERVERS_PID, QF_LOOPBACK_NETWORKING. Load it with `set -a; . "$QF_LOOPBACK_ENV"; set +a`.
# The servers keep their ports, secret, salt and authority beside the database ("<database>.identity", the
# authority's certificate "<database>.ca.pem"): started again they are the same servers, and a game that ran
# meanwhile reaches them again. When that file is lost or damaged (then kept aside) they are new servers, and
# their log says that the games started before must be started again.
# stop also removes the folder of ENV_FILE (the servers' log) when given. Without --binary the program is built
# in --build-dir (default build/servers) when needed. The database is FILE, else
# $XDG_DATA_HOME/zorbstdvorn-servers/servers.sqlite (~/.local/share without XDG_DATA_HOME), as the program's own.
# --networking tells the games how to reach the relay: legacy (the default: the legacy network manager) or
# transitional (the connection manager); servers already running keep theirs (a start asking for another says so).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

readonly kReadyDeadline=60 # seconds for the servers to listen (or those running to write their environment)
readonly kStopDeadline=5   # seconds for the servers to end after SIGTERM
readonly kExitDatabaseInUse=4 # the program's status when another servers process serves the database

usage()
{
    sed -n '2,30p' "$0" >&2
    exit 2
}

command="${1:-run}"
[ $# -gt 0 ] && shift
binary=""
build_dir="$root/build/servers"
database=""
database_given=0
networking=""
while [ $# -gt 0 ]; do
    case "$1" in
    --binary) binary="${2:?}"; shift 2 ;;
    --build-dir) build_dir="${2:?}"; shift 2 ;;
    --database) database="${2?}"; database_given=1; shift 2 ;;
    --networking) networking="${2:?}"; shift 2 ;;
    *) [ "$command" = stop ] && break; usage ;;
    esac
done

# The program's own default: the user's data folder, "" (nothing on disk) when neither folder is known.
if [ "$database_given" = 0 ]; then
    case "${XDG_DATA_HOME:-}" in
    /*) database="$XDG_DATA_HOME/zorbstdvorn-servers/servers.sqlite" ;;
    *) case "${HOME:-}" in /*) database="$HOME/.local/share/zorbstdvorn-servers/servers.sqlite" ;; esac ;;
    esac
fi
if [ "$command" = database ]; then
    echo "$database"
    exit 0
fi

stop_servers()
{
    local pid="$1"
    case "$pid" in '' | *[!0-9]*) echo "loopback_servers: not a process id: '$pid'" >&2; return 2 ;; esac
    kill -TERM "$pid" 2>/dev/null || return 0
    local waited=0
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$waited" -ge $((kStopDeadline * 10)) ]; then
            echo "loopback_servers: $pid did not end within ${kStopDeadline}s; killed" >&2
            kill -KILL "$pid" 2>/dev/null || true
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

if [ "$command" = stop ]; then
    status=0
    stop_servers "${1:-}" || status=$?
    # Only a folder this script made: zg-loopback.* holding servers.env.
    if [ -n "${2:-}" ] && [ "$(basename "$2")" = servers.env ]; then
        folder="$(dirname "$2")"
        case "$(basename "$folder")" in zg-loopback.*) rm -rf -- "$folder" ;; esac
    fi
    exit "$status"
fi
[ "$command" = run ] || [ "$command" = start ] || usage

if [ -z "$binary" ]; then
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_BUILD_TESTS=OFF \
            -DQF_BUILD_BENCH=OFF >/dev/null
    fi
    cmake --build "$build_dir" -j 4 --target zg_loopback_servers >&2
    binary="$build_dir/servers/zg_loopback_servers"
fi
[ -x "$binary" ] || { echo "loopback_servers: no program at $binary" >&2; exit 1; }

# A "key=value" line of the lock file the running servers hold ("" when it is not there yet).
lock_field()
{
    sed -n "s/^$1=//p" "$database.lock" 2>/dev/null | head -n 1
}

# Whether nobody holds the database's lock (the servers that held it ended).
database_free()
{
    flock -n -x "$database.lock" true 2>/dev/null
}

# The servers already serving the database, once their environment file names them: their lines, status 0.
# Status 1 when they ended first (the database is free again), 2 when the deadline passed.
print_running()
{
    local waited=0 pid env
    while [ "$waited" -lt $((kReadyDeadline * 20)) ]; do
        database_free && return 1
        pid="$(lock_field pid)"
        env="$(lock_field env)"
        if [[ "$pid" =~ ^[0-9]+$ ]] && [ -n "$env" ] && grep -qx "QF_LOOPBACK_SERVERS_PID=$pid" "$env" 2>/dev/null; then
            echo "loopback_servers: the database $database is served by the servers already running (process $pid)" >&2
            local running_networking
            running_networking="$(sed -n 's/^QF_LOOPBACK_NETWORKING=//p' "$env" 2>/dev/null | head -n 1)"
            if [ -n "$networking" ] && [ "$networking" != "$running_networking" ]; then
                echo "loopback_servers: those servers tell the games '${running_networking:-legacy}' networking;" \
                    "'$networking' takes effect when they start again" >&2
            fi
            echo "QF_LOOPBACK_ENV=$env"
            echo "QF_LOOPBACK_PID=$pid"
            echo "QF_LOOPBACK_CONTROL_TOKEN_FILE=$(lock_field control)"
            echo "QF_LOOPBACK_DATABASE=$database"
            echo "QF_LOOPBACK_STARTED=0"
            return 0
        fi
        sleep 0.05
        waited=$((waited + 1))
    done
    return 2
}

# The environment file lives in a folder only the user may enter.
run_dir="$(mktemp -d "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/zg-loopback.XXXXXX")"
chmod 700 "$run_dir"
env_file="$run_dir/servers.env"
control_file="$run_dir/control.token"
log="$run_dir/servers.log"

# A start that finds the database served uses those servers; should they end meanwhile, it starts again.
for attempt in 1 2 3; do
    "$binary" --env-file "$env_file" --control-file "$control_file" --database "$database" \
        ${networking:+--networking "$networking"} >"$log" 2>&1 &
    pid=$!

    # The program's ready line, polled with a deadline.
    waited=0
    until grep -q '^ready ' "$log" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            if [ "$status" = "$kExitDatabaseInUse" ] && [ -n "$database" ]; then
                running=0
                print_running || running=$?
                if [ "$running" = 0 ]; then
                    rm -rf -- "$run_dir"
                    exit 0
                fi
                [ "$running" = 1 ] && continue 2
                echo "loopback_servers: the servers running on $database wrote no environment within ${kReadyDeadline}s" >&2
            fi
            echo "loopback_servers: the servers did not start:" >&2
            cat "$log" >&2
            rm -rf -- "$run_dir"
            exit 1
        fi
        if [ "$waited" -ge $((kReadyDeadline * 20)) ]; then
            echo "loopback_servers: the servers did not start:" >&2
            cat "$log" >&2
            stop_servers "$pid" || true
            rm -rf -- "$run_dir"
            exit 1
        fi
        sleep 0.05
        waited=$((waited + 1))
    done
    echo "QF_LOOPBACK_ENV=$env_file"
    echo "QF_LOOPBACK_PID=$pid"
    echo "QF_LOOPBACK_CONTROL_TOKEN_FILE=$control_file"
    echo "QF_LOOPBACK_DATABASE=$database"
    echo "QF_LOOPBACK_STARTED=1"

    if [ "$command" = start ]; then
        exit 0
    fi
    trap 'stop_servers "$pid"; rm -rf -- "$run_dir"; exit 0' INT TERM
    status=0
    wait "$pid" || status=$?
    rm -rf -- "$run_dir"
    exit "$status"
done
echo "loopback_servers: the servers on $database kept ending while this start waited for them" >&2
rm -rf -- "$run_dir"
exit 1
