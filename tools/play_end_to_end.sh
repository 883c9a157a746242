#!/usr/bin/env bash
# Plays the shipped game end to end: starts the local servers as tools/run.sh --local-server does, then two
# shipped game programs headless, each with fresh data and cache folders, the environment of a fresh machine
# (LANG=C.UTF-8) and the servers' settings, each playing tests/EndToEnd/tutorial.txt and then its own
# tests/EndToEnd/online-PLAYER.txt through --ui-script (player two equips a power in the menu, places a tower,
# plays powers and, once player one has upgraded its tower, surrenders; player one wins). The two scripts meet
# through marks in build/end-to-end/marks (--ui-marks). The online part runs at 60 frames a second, a device's
# pace. Exits 0 when every run exits 0, each log names the lobby and match screens and ends with the menu, one
# player reads a win (the surrender alert) and the other a loss (the end-game screen), player one's tower sells
# for more after its upgrade and player two's energy went down with its power. Prints one line per player with
# that result; pictures and logs stay in build/end-to-end/.
#
#   bash tools/play_end_to_end.sh [--game PATH [--servers PATH]] [--scripts "tutorial online"]
# Without --game it builds the program and the servers as tools/run.sh does, in build/run; with --game nothing
# is built and the servers are the zg_loopback_servers of the game's build (or --servers). --scripts names the
# scripts each player plays in order (default both); the match's checks apply when "online" is among them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

game=""
servers_program=""
scripts_played=(tutorial online)
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="${2:?--game needs a path}"; shift 2 ;;
    --servers) servers_program="${2:?--servers needs a path}"; shift 2 ;;
    --scripts) read -r -a scripts_played <<< "${2:?--scripts needs names}"; shift 2 ;;
    *) echo "play_end_to_end: unknown option '$1'" >&2; exit 2 ;;
  esac
done
output="$root/build/end-to-end"
scripts="$root/tests/EndToEnd"

if [ -z "$game" ]; then
  cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF >/dev/null
  cmake --build build/run -j "$(nproc)" --target zorbstdvorn zg_loopback_servers
  game="$root/build/run/platform/desktop/zorbstdvorn"
fi
game=$(realpath "$game")
# The game's build folder holds platform/desktop/zorbstdvorn and servers/zg_loopback_servers.
[ -n "$servers_program" ] || servers_program="$(dirname "$game")/../../servers/zg_loopback_servers"
for program in "$game" "$servers_program"; do
  if [ ! -x "$program" ]; then
    echo "play_end_to_end: no program $program" >&2
    exit 1
  fi
done

rm -rf "$output"
# The scripts of the two programs leave marks for each other there ("mark", "wait-mark").
mkdir -p "$output/servers" "$output/marks"
# The servers keep their accounts in the run's folder: every run starts from none.
started=$(XDG_DATA_HOME="$output/servers" bash tools/loopback_servers.sh start --binary "$servers_program")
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
# The servers' log is kept beside the players' (their folder goes when they stop).
trap 'cp "$(dirname "$env_file")/servers.log" "$output/servers/log.txt" 2>/dev/null || true
      bash tools/loopback_servers.sh stop "$servers" "$env_file" || true' EXIT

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

players=(one two)
# A player's own script (NAME-PLAYER.txt) where the two play different parts, else the shared NAME.txt.
script_of()
{
  if [ -f "$scripts/$1-$2.txt" ]; then echo "$scripts/$1-$2.txt"; else echo "$scripts/$1.txt"; fi
}
# One script after the other in one player's folders: its own device and account.
play()
{
  local player=$1 script=$2
  local folder="$output/$player"
  mkdir -p "$folder/data" "$folder/cache"
  # A match against the other program runs at a device's pace: the game's own waits (the handshake, the
  # search, the relay's timers) count frames while the other program and the servers answer in real time.
  local pace=0
  [ "$script" = online ] && pace=60
  (cd "$folder" && env -i PATH=/usr/bin:/bin HOME="$folder" LANG=C.UTF-8 XDG_DATA_HOME="$folder/data" \
      XDG_CACHE_HOME="$folder/cache" ALSOFT_DRIVERS=null "${settings[@]}" \
      "$game" --headless --max-fps "$pace" --assets "$root" --ui-script "$(script_of "$script" "$player")" \
      --ui-marks "$output/marks" \
      >> "$folder/log.txt" 2>&1)
}

status=0
for script in "${scripts_played[@]}"; do
  if ! [[ "$script" =~ ^[a-z]+$ ]] || [ ! -f "$(script_of "$script" one)" ] || [ ! -f "$(script_of "$script" two)" ]; then
    echo "play_end_to_end: no script '$script' in $scripts" >&2
    exit 2
  fi
done
for script in "${scripts_played[@]}"; do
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

for player in "${players[@]}"; do
  # Each script's last line is logged once the menu runs again.
  for script in "${scripts_played[@]}"; do
    if ! grep -q "ui-script: $script done" "$output/$player/log.txt"; then
      echo "play_end_to_end: player $player: the menu did not come back after $script" >&2
      status=1
    fi
  done
  echo "player $player: played ${scripts_played[*]}"
done
[[ " ${scripts_played[*]} " == *" online "* ]] || exit $status

results=()
for player in "${players[@]}"; do
  log="$output/$player/log.txt"
  for screen in LobbyScreen GameScreen; do
    if ! grep -q "($screen)" "$log"; then
      echo "play_end_to_end: player $player: the log never names $screen" >&2
      status=1
    fi
  done
  # The loser's end-game screen reads its result; the winner of a surrender is told so by an alert.
  result=$(grep -o "ui-script: EndGameScreen result: [A-Z]*" "$log" | tail -n 1 | sed 's/.*: //' || true)
  if [ -z "$result" ] && grep -q "ui-script: AlertScreen title: OPPONENT SURRENDERED!" "$log"; then
    result=VICTORY
  fi
  results+=("$result")
  echo "player $player: ${result:-no result}"
done
if [ "${results[0]}" = "${results[1]}" ] || [ -z "${results[0]}" ] || [ -z "${results[1]}" ]; then
  echo "play_end_to_end: the end-game screens read '${results[0]}' and '${results[1]}': not one win and one loss" >&2
  status=1
fi

# A text a player's script read before and after its action (read-text): the first and last readings differ.
changed()
{
  local player=$1 text=$2 what=$3 readings
  readings=$(grep "^ui-script: $text: " "$output/$player/log.txt" | sed "s/^ui-script: $text: //" || true)
  local first last
  first=$(head -n 1 <<< "$readings")
  last=$(tail -n 1 <<< "$readings")
  if [ "$(wc -l <<< "$readings")" -lt 2 ] || [ -z "$first" ] || [ "$first" = "$last" ]; then
    echo "play_end_to_end: player $player: $what: '$text' read '$first' then '$last'" >&2
    status=1
    return
  fi
  echo "player $player: $what ($text $first -> $last)"
}
# Player one's upgrade raises what its tower sells for; player two's power spends energy.
changed one "TowerUpgradeScreen Sell" "upgraded a tower"
changed two "GameHudScreen Energy" "played a power"
exit $status
