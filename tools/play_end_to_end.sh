#!/usr/bin/env bash
# Plays the shipped game end to end: starts the local servers as tools/run.sh --local-server does, then two
# shipped game programs headless, each with fresh data and cache folders, the environment of a fresh machine
# (LANG=C.UTF-8) and the servers' settings, each playing tests/EndToEnd/tutorial.txt and then
# tests/EndToEnd/online.txt through --ui-script. Exits 0 when every run exits 0, each log names the lobby,
# match and end-game screens and ends with the menu, and one player's end-game screen reads a win and the
# other's a loss. Prints one line per player with that result; pictures and logs stay in build/end-to-end/.
#
#   bash tools/play_end_to_end.sh [--game PATH]   (default: the program tools/run.sh builds, in build/run)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

game=""
if [ "${1:-}" = "--game" ]; then
  game="${2:?--game needs a path}"
fi
output="$root/build/end-to-end"
scripts="$root/tests/EndToEnd"

if [ -z "$game" ]; then
  cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF >/dev/null
  cmake --build build/run -j "$(nproc)" --target zorbstdvorn
  game="$root/build/run/platform/desktop/zorbstdvorn"
fi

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
  echo "play_end_to_end: the local servers did not start" >&2
  exit 1
fi
trap 'bash tools/loopback_servers.sh stop "$servers" "$env_file" || true' EXIT

# Only NAME=value lines of the web API's and the relay's settings are taken; nothing in the file is run.
settings=()
while IFS= read -r line; do
  case "$line" in
    QF_WEBAPI_*=* | QF_LOOPBACK_*=*)
      name=${line%%=*}
      if [[ "$name" =~ ^QF_(WEBAPI|LOOPBACK)_[A-Za-z0-9_]+$ ]]; then
        settings+=("$line")
      fi
      ;;
  esac
done < "$env_file"

rm -rf "$output"
players=(one two)
# One script after the other in one player's folders: its own device and account.
play()
{
  local player=$1 script=$2
  local folder="$output/$player"
  mkdir -p "$folder/data" "$folder/cache"
  (cd "$folder" && env -i PATH=/usr/bin:/bin HOME="$folder" LANG=C.UTF-8 XDG_DATA_HOME="$folder/data" \
      XDG_CACHE_HOME="$folder/cache" ALSOFT_DRIVERS=null "${settings[@]}" \
      "$game" --headless --assets "$root" --ui-script "$scripts/$script.txt" >> "$folder/log.txt" 2>&1)
}

status=0
for script in tutorial online; do
  pids=()
  for player in "${players[@]}"; do
    play "$player" "$script" &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "play_end_to_end: player ${players[$i]}: $script failed (see $output/${players[$i]}/log.txt):" >&2
      grep "^ui-script: line" "$output/${players[$i]}/log.txt" >&2 || true
      status=1
    fi
  done
  [ $status -eq 0 ] || exit $status
done

results=()
for player in "${players[@]}"; do
  log="$output/$player/log.txt"
  for screen in LobbyScreen GameScreen EndGameScreen; do
    if ! grep -q "($screen)" "$log"; then
      echo "play_end_to_end: player $player: the log never names $screen" >&2
      status=1
    fi
  done
  # The script's last line is logged once the menu runs again after the match.
  if ! grep -q "ui-script: online done" "$log"; then
    echo "play_end_to_end: player $player: the menu did not come back after the match" >&2
    status=1
  fi
  result=$(grep -o "ui-script: EndGameScreen result: [A-Z]*" "$log" | tail -n 1 | sed 's/.*: //')
  results+=("$result")
  echo "player $player: ${result:-no result}"
done
if [ "${results[0]}" = "${results[1]}" ] || [ -z "${results[0]}" ] || [ -z "${results[1]}" ]; then
  echo "play_end_to_end: the end-game screens read '${results[0]}' and '${results[1]}': not one win and one loss" >&2
  status=1
fi
exit $status
