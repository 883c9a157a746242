#!/usr/bin/env bash
# Installs what is missing, builds the program and the local servers, and runs the game:
#   bash tools/run.sh [--offline | --two-players] [--networking MODE] [--headless] [--frames N] [--assets DIR]
#                     [--game PATH] ...
# A window opens where there is a display; without one the program runs headless. Other options go to the game.
# - no option: starts the local servers (tools/loopback_servers.sh start; their database of accounts, storage
#   and balances is kept in the user's data folder), runs the game against them and stops them by their process
#   id when the game ends. Servers already running on that database are used instead of starting a second; they
#   are stopped when the last run.sh using them ends (each holds a shared lock on "<database>.users" while its
#   game runs; the one that can then take it alone stops them).
# - settings of a real server in the environment (QF_WEBAPI_* and no QF_LOOPBACK_*): used as they are; no local
#   server starts.
# - --offline: no server at all; the game says it is offline and offers the tutorials and QUIT.
# - --editor: the map editor, which asks nothing of any server: none starts.
# - --two-players: one local server and two instances, each with its own data and cache folders under one run
#   folder (printed), side by side where there is a display, so one person can play both sides of a match.
# - --networking legacy|transitional: how the local servers tell the games to reach their relay (the legacy
#   network manager, the default, or the connection manager), when they start here.
# - --game PATH: that program, built already, with the zg_loopback_servers of its build; nothing is installed or
#   built.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=local
args=()
game=
networking=()
while [ $# -gt 0 ]; do
  case "$1" in
    --offline) mode=offline ;;
    --two-players) mode=two ;;
    --editor) mode=editor; args+=("$1") ;;
    # The local servers are the default; the old option still works.
    --local-server) ;;
    --game) game="$(realpath "${2:?--game needs a path}")"; shift ;;
    --networking) networking=(--networking "${2:?--networking needs legacy or transitional}"); shift ;;
    *) args+=("$1") ;;
  esac
  shift
done

# Settings of another server in the environment are kept as they are.
if [ "$mode" = local ] && env | grep -q '^QF_WEBAPI_' && ! env | grep -q '^QF_LOOPBACK_'; then
  mode=remote
fi

if [ -z "$game" ]; then
  bash tools/install-deps.sh
  cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF >/dev/null
  targets=(zorbstdvorn)
  [ "$mode" = local ] || [ "$mode" = two ] && targets+=(zg_loopback_servers)
  cmake --build build/run -j "$(nproc)" --target "${targets[@]}"
  game=build/run/platform/desktop/zorbstdvorn
fi
# The game's build folder holds platform/desktop/zorbstdvorn and servers/zg_loopback_servers.
servers_program="$(dirname "$game")/../../servers/zg_loopback_servers"

case "$mode" in
  remote)
    exec "$game" "${args[@]+"${args[@]}"}" ;;
  offline | editor)
    # No server: every web-API setting is cleared, so nothing is asked of any host.
    for name in $(env | sed -n 's/^\(QF_\(WEBAPI\|LOOPBACK\)_[A-Za-z0-9_]*\)=.*/\1/p'); do unset "$name"; done
    exec "$game" "${args[@]+"${args[@]}"}" ;;
esac

# Every run.sh that uses the servers of a database holds a shared lock on "<database>.users" (an open file of this
# shell only, closed for the programs it starts) while its game runs; it is taken before the servers are started
# or found, so the last one out, which alone can take it whole, never stops servers another has just found.
database="$(bash tools/loopback_servers.sh database)"
if [ -n "$database" ]; then
  mkdir -p "$(dirname "$database")"
  exec {users}>>"$database.users"
  flock -s "$users"
else
  # Nothing on disk: these servers are this run's alone.
  exec {users}</dev/null
fi

# The servers' script starts them in the background (or finds those running) and prints their environment file
# and process id.
started=$(bash tools/loopback_servers.sh start --binary "$servers_program" --database "$database" \
  "${networking[@]+"${networking[@]}"}" {users}>&-)
env_file=
servers=
fresh=
while IFS= read -r line; do
  case "$line" in
    QF_LOOPBACK_ENV=*) env_file=${line#*=} ;;
    QF_LOOPBACK_PID=*) servers=${line#*=} ;;
    QF_LOOPBACK_STARTED=*) fresh=${line#*=} ;;
  esac
done <<< "$started"
if ! [[ "$servers" =~ ^[0-9]+$ ]] || [ ! -f "$env_file" ]; then
  echo "run.sh: the local servers did not start" >&2
  exit 1
fi
if [ "$fresh" = 1 ]; then
  echo "run.sh: the local servers started (process $servers)"
else
  echo "run.sh: uses the local servers already running (process $servers)"
fi

# The servers stop with the last game that uses them; this run's games end first.
pids=()
stop_when_last()
{
  for pid in "${pids[@]+"${pids[@]}"}"; do
    kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  if [ -n "$database" ] && ! flock -n -x "$users"; then
    echo "run.sh: the local servers (process $servers) stay for the other games using them"
    return 0
  fi
  bash tools/loopback_servers.sh stop "$servers" "$env_file" {users}>&- || true
}
trap stop_when_last EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Only NAME=value lines of the web API's and the relay's settings are taken; nothing in the file is run.
while IFS= read -r line; do
  case "$line" in
    QF_WEBAPI_*=* | QF_LOOPBACK_*=*)
      name=${line%%=*}
      if [[ "$name" =~ ^QF_(WEBAPI|LOOPBACK)_[A-Za-z0-9_]+$ ]]; then
        export "$name=${line#*=}"
      fi
      ;;
  esac
done < "$env_file"

if [ "$mode" = local ]; then
  status=0
  "$game" "${args[@]+"${args[@]}"}" {users}>&- || status=$?
  exit $status
fi

# Two players: each instance is its own device and account.
run_dir="$(mktemp -d "${TMPDIR:-/tmp}/zg-two-players.XXXXXX")"
echo "run.sh: two players in $run_dir (player1, player2)"
for player in 1 2; do
  folder="$run_dir/player$player"
  mkdir -p "$folder/data" "$folder/cache"
  place=()
  # Side by side where there is a window.
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && place=(--window-x $(( (player - 1) * 1150 )))
  XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" \
    "$game" "${place[@]+"${place[@]}"}" "${args[@]+"${args[@]}"}" >"$folder/game.log" 2>&1 {users}>&- &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=$?
done
exit $status
