#!/usr/bin/env bash
# Installs what is missing, builds the program and the local servers, and runs the game:
#   bash tools/run.sh [--offline | --two-players] [--headless] [--frames N] [--assets DIR] ...
# A window opens where there is a display; without one the program runs headless. Other options go to the game.
# - no option: starts the local servers (tools/loopback_servers.sh start; their database of accounts, storage
#   and balances is kept in the user's data folder), runs the game against them and stops them by their process
#   id when the game ends.
# - settings of a real server in the environment (QF_WEBAPI_* and no QF_LOOPBACK_*): used as they are; no local
#   server starts.
# - --offline: no server at all; the game says it is offline and offers the tutorials and QUIT.
# - --editor: the map editor, which asks nothing of any server: none starts.
# - --two-players: one local server and two instances, each with its own data and cache folders under one run
#   folder (printed), side by side where there is a display, so one person can play both sides of a match.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=local
args=()
for arg in "$@"; do
  case "$arg" in
    --offline) mode=offline ;;
    --two-players) mode=two ;;
    --editor) mode=editor; args+=("$arg") ;;
    # The local servers are the default; the old option still works.
    --local-server) ;;
    *) args+=("$arg") ;;
  esac
done

# Settings of another server in the environment are kept as they are.
if [ "$mode" = local ] && env | grep -q '^QF_WEBAPI_' && ! env | grep -q '^QF_LOOPBACK_'; then
  mode=remote
fi

bash tools/install-deps.sh

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF >/dev/null
targets=(zorbstdvorn)
[ "$mode" = local ] || [ "$mode" = two ] && targets+=(zg_loopback_servers)
cmake --build build/run -j "$(nproc)" --target "${targets[@]}"
game=build/run/platform/desktop/zorbstdvorn

case "$mode" in
  remote)
    exec "$game" "${args[@]+"${args[@]}"}" ;;
  offline | editor)
    # No server: every web-API setting is cleared, so nothing is asked of any host.
    for name in $(env | sed -n 's/^\(QF_\(WEBAPI\|LOOPBACK\)_[A-Za-z0-9_]*\)=.*/\1/p'); do unset "$name"; done
    exec "$game" "${args[@]+"${args[@]}"}" ;;
esac

# The servers' script starts them in the background and prints their environment file and process id.
started=$(bash tools/loopback_servers.sh start --binary build/run/servers/zg_loopback_servers)
env_file=
servers=
while IFS= read -r line; do
  case "$line" in
    QF_LOOPBACK_ENV=*) env_file=${line#*=} ;;
    QF_LOOPBACK_PID=*) servers=${line#*=} ;;
  esac
done <<< "$started"
if ! [[ "$servers" =~ ^[0-9]+$ ]] || [ ! -f "$env_file" ]; then
  echo "run.sh: the local servers did not start" >&2
  exit 1
fi
trap 'bash tools/loopback_servers.sh stop "$servers" "$env_file" || true' EXIT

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
  "$game" "${args[@]+"${args[@]}"}" || status=$?
  exit $status
fi

# Two players: each instance is its own device and account.
run_dir="$(mktemp -d "${TMPDIR:-/tmp}/zg-two-players.XXXXXX")"
echo "run.sh: two players in $run_dir (player1, player2)"
pids=()
for player in 1 2; do
  folder="$run_dir/player$player"
  mkdir -p "$folder/data" "$folder/cache"
  place=()
  # Side by side where there is a window.
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && place=(--window-x $(( (player - 1) * 1150 )))
  XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" \
    "$game" "${place[@]+"${place[@]}"}" "${args[@]+"${args[@]}"}" >"$folder/game.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=$?
done
exit $status
