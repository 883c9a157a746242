#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given arguments:
#   bash tools/run.sh [--local-server] [--headless] [--frames N] [--assets DIR] ...
# A window opens where there is a display; without one the program runs headless.
# --local-server starts the loopback servers (tools/loopback_servers.sh start), runs the game with the settings
# of the environment file they write (QF_WEBAPI_..., QF_LOOPBACK_...), and stops them by their process id when
# the game ends.
# Without it the game talks to no server: the main menu stays in its start-up state.
set -euo pipefail
cd "$(dirname "$0")/.."

local_server=0
args=()
for arg in "$@"; do
  if [ "$arg" = "--local-server" ]; then
    local_server=1
  else
    args+=("$arg")
  fi
done

if [ $local_server -eq 1 ] && [ ! -f tools/loopback_servers.sh ]; then
  echo "run.sh: --local-server: the loopback servers are not available (tools/loopback_servers.sh is missing)" >&2
  exit 2
fi

bash tools/install-deps.sh

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc)" --target zorbstdvorn
game=build/run/platform/desktop/zorbstdvorn

if [ $local_server -eq 0 ]; then
  exec "$game" "${args[@]+"${args[@]}"}"
fi

# The servers' script starts them in the background and prints their environment file and process id.
started=$(bash tools/loopback_servers.sh start)
env_file=
servers=
while IFS= read -r line; do
  case "$line" in
    QF_LOOPBACK_ENV=*) env_file=${line#*=} ;;
    QF_LOOPBACK_PID=*) servers=${line#*=} ;;
  esac
done <<< "$started"
if ! [[ "$servers" =~ ^[0-9]+$ ]] || [ ! -f "$env_file" ]; then
  echo "run.sh: --local-server: the loopback servers did not start" >&2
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

status=0
"$game" "${args[@]+"${args[@]}"}" || status=$?
exit $status
