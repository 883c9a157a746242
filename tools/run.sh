#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given arguments:
#   bash tools/run.sh [--local-server] [--headless] [--frames N] [--assets DIR] ...
# A window opens where there is a display; without one the program runs headless.
# --local-server starts the loopback servers (tools/loopback_servers.sh), runs the game with the environment
# file they write (the web API settings, QF_WEBAPI_...), and stops them by their process id when the game ends.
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

# The servers write "NAME=value" lines to the environment file once they listen.
scratch=$(mktemp -d)
env_file="$scratch/loopback.env"
bash tools/loopback_servers.sh --env-file "$env_file" &
servers=$!
stop_servers() {
  kill "$servers" 2>/dev/null || true
  wait "$servers" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_servers EXIT

deadline=$((SECONDS + 60))
until [ -s "$env_file" ]; do
  if ! kill -0 "$servers" 2>/dev/null; then
    echo "run.sh: --local-server: the loopback servers stopped before they were ready" >&2
    exit 1
  fi
  if [ $SECONDS -ge $deadline ]; then
    echo "run.sh: --local-server: the loopback servers were not ready within 60 s" >&2
    exit 1
  fi
  sleep 0.2
done

# Only NAME=value lines of the web API's settings are taken; nothing in the file is run.
while IFS= read -r line; do
  case "$line" in
    QF_WEBAPI_*=*)
      name=${line%%=*}
      if [[ "$name" =~ ^QF_WEBAPI_[A-Za-z0-9_]+$ ]]; then
        export "$name=${line#*=}"
      fi
      ;;
  esac
done < "$env_file"

status=0
"$game" "${args[@]+"${args[@]}"}" || status=$?
exit $status
