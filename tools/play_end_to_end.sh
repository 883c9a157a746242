#!/usr/bin/env bash
# Plays the shipped game end to end: starts the local servers as tools/run.sh --local-server does, then two shipped
# game programs headless, each with fresh data and cache folders, the environment of a fresh machine (LANG=C.UTF-8)
# and the servers' settings, each playing the scripts of tests/EndToEnd through --ui-script, one after the other:
# tutorial.txt; online-PLAYER.txt (player two equips a power in the menu, places a tower, plays powers and, once
# player one has upgraded its tower, surrenders; player one wins); then two matches played to their end on lives,
# "winone" (player one defends with defend.txt, player two places no tower with fall.txt) and "wintwo" (the other way
# round); clan.txt (both join the same open clan); tournament-PLAYER.txt (player one creates a private tournament of
# four places, player two joins it by its code, both get byes and play the final to its end on lives, player one
# defending); "winthree", a quick match between the same two clan mates after the tournament, played to its end on
# lives as "winone" is; then cardtutorial-PLAYER.txt, the card-battle tutorial through its GOT IT! button to the
# search for a card battle, replay.txt, a stored replay watched to its end, numbers-PLAYER.txt, the numbers read
# around a match (a room's active players while the other searches, the weekly board's own row, the match's replay
# length and views), and watchlink.txt, a stored match opened by a link given on the command line (--open-link) and
# watched to its end. The two scripts meet through marks in build/end-to-end/marks (--ui-marks). Matches (and the
# card-battle tutorial, which ends in a search) run at 180 frames a second, three times a device's pace. Exits 0 when
# every run exits 0 and ends with the menu, the online match's logs name the lobby and match screens, one player reads
# a win (the surrender alert) and the other a loss (the end-game screen), player one's tower sells for more after its
# upgrade and player two's energy went down with its power; after each match on lives the defender's end screen reads
# VICTORY and the room's payout and the other's DEFEAT, both name the same winner and loser by the accounts' names,
# both ran within a second of each other, and the servers' copy of each player's profile holds the payouts of the
# matches it won (and, after the tournament, its whole-tournament win or loss); the clan's record on the servers holds
# both players; the tournament's final ran in both lobbies on the map its set-up showed for the final, both end
# screens read as a match on lives does with the tournament room's payout, both tournament pages name the winner on
# the bracket, the servers' profiles hold the tournament match's win and loss, and no lobby took another player's
# statistics; the card-battle tutorial logs no assertion; the replay's clock stops; in numbers the Bronze card counts
# the searching player, the winner's own rows of the world and region boards show a rank, its replay's listed length
# is where its clock stops and the view counts once for both; the linked match's clock stops; after the leave (leave-PLAYER.txt, a match whose player
# two's program the runner kills, SIGKILL, once it leaves the mark "leaving"), player one's disconnect pop-up counted
# the opponent's reconnect window down and its end screen read VICTORY with the payout, which its saved profile on the
# device (read by zg_profile_values) and the servers' copy hold; after serversgone (serversgone-PLAYER.txt, a match
# whose servers the runner kills once both play), both disconnect pop-ups told of the lost connection and both end
# screens read DEFEAT within 45 s; no player's log of any script holds a line of a missing asset, file, sound or chat
# pack (the texts of tools/missing_asset_lines.txt, which the launch tests check too). Prints a line per match and
# player; pictures and logs (one per script, log-SCRIPT.txt) stay in build/end-to-end/. When one program's script
# fails, the other is stopped.
#
#   bash tools/play_end_to_end.sh [--game PATH [--servers PATH]] [--networking MODE] [--output DIR]
#              [--scripts "tutorial online winone wintwo clan tournament winthree cardtutorial replay numbers watchlink
#                leave serversgone"]
# Without --game it builds the program, its profile reader and the servers as tools/run.sh does, in build/run;
# with --game nothing is built, the profile reader is the zg_profile_values beside the game and the servers are
# the zg_loopback_servers of the game's build (or --servers). --scripts names the scripts each player plays in
# order (default all thirteen; the tutorial first, since a new player's QUICK PLAY starts it; serversgone last,
# since the servers are gone after it); each match's checks apply when it is among them. --networking is the
# servers' (tools/loopback_servers.sh: legacy, the default, or transitional): how the programs reach the relay. --output is where pictures and logs go (default build/end-to-end; emptied first).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

game=""
servers_program=""
networking=()
output="$root/build/end-to-end"
scripts_played=(tutorial online winone wintwo clan tournament winthree cardtutorial replay numbers watchlink leave
                serversgone)
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="${2:?--game needs a path}"; shift 2 ;;
    --servers) servers_program="${2:?--servers needs a path}"; shift 2 ;;
    --scripts) read -r -a scripts_played <<< "${2:?--scripts needs names}"; shift 2 ;;
    --networking) networking=(--networking "${2:?--networking needs a mode}"); shift 2 ;;
    --output) output="$(realpath -m "${2:?--output needs a folder}")"; shift 2 ;;
    *) echo "play_end_to_end: unknown option '$1'" >&2; exit 2 ;;
  esac
done
# The folder is emptied: only one of the build folders.
case "$output/" in
  "$root"/build/?*/) ;;
  *) echo "play_end_to_end: --output must be a folder under $root/build" >&2; exit 2 ;;
esac
scripts="$root/tests/EndToEnd"

if [ -z "$game" ]; then
  cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF >/dev/null
  cmake --build build/run -j "$(nproc)" --target zorbstdvorn zg_loopback_servers zg_profile_values
  game="$root/build/run/platform/desktop/zorbstdvorn"
fi
game=$(realpath "$game")
# The game's build folder holds platform/desktop/zorbstdvorn, its profile reader and servers/zg_loopback_servers.
[ -n "$servers_program" ] || servers_program="$(dirname "$game")/../../servers/zg_loopback_servers"
profile_values="$(dirname "$game")/zg_profile_values"
for program in "$game" "$servers_program" "$profile_values"; do
  if [ ! -x "$program" ]; then
    echo "play_end_to_end: no program $program" >&2
    exit 1
  fi
done

# Every named script is there (a role's, a player's own or a shared one) before anything starts; the servers are
# gone after serversgone, so nothing can follow it.
for script in "${scripts_played[@]}"; do
  case "$script" in
    winone | wintwo | winthree) continue ;;
  esac
  if ! [[ "$script" =~ ^[a-z]+$ ]] ||
     { [ ! -f "$scripts/$script.txt" ] && { [ ! -f "$scripts/$script-one.txt" ] || [ ! -f "$scripts/$script-two.txt" ]; }; }; then
    echo "play_end_to_end: no script '$script' in $scripts" >&2
    exit 2
  fi
done
if [[ " ${scripts_played[*]} " == *" serversgone "* ]] && [ "${scripts_played[-1]}" != serversgone ]; then
  echo "play_end_to_end: serversgone kills the servers; it must come last" >&2
  exit 2
fi

rm -rf "$output"
# The scripts of the two programs leave marks for each other there ("mark", "wait-mark").
mkdir -p "$output/servers" "$output/marks"
# The servers keep their accounts in the run's folder: every run starts from none.
started=$(XDG_DATA_HOME="$output/servers" bash tools/loopback_servers.sh start --binary "$servers_program" \
  "${networking[@]+"${networking[@]}"}")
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
# The game steps its clock by frames: at 180 frames a second a match runs three times as fast as on a device.
match_pace=180
# The matches played to their end on lives give each player a role: "winone" (and "winthree", after the
# tournament) player one defends (towers placed and upgraded) and player two places no tower and falls, "wintwo"
# the other way round.
role_of()
{
  case "$1-$2" in
    winone-one | winthree-one | wintwo-two) echo defend ;;
    winone-two | winthree-two | wintwo-one) echo fall ;;
  esac
}
# A player's role script, else its own script (NAME-PLAYER.txt) where the two play different parts, else the
# shared NAME.txt.
script_of()
{
  local role
  role=$(role_of "$1" "$2")
  if [ -n "$role" ]; then
    echo "$scripts/$role.txt"
  elif [ -f "$scripts/$1-$2.txt" ]; then
    echo "$scripts/$1-$2.txt"
  else
    echo "$scripts/$1.txt"
  fi
}
# Each script's run logs to a file of its own in the player's folder.
log_of()
{
  echo "$output/$1/log-$2.txt"
}
# What the game logs for an asset it asked for and did not find, one text a line ("#" starts a comment).
missing_asset_texts=$(grep -v -e '^#' -e '^$' "$root/tools/missing_asset_lines.txt")
# Every script's logs go through here once its programs have stopped: a line of a missing asset, file, sound or
# chat pack in a player's log is printed (each distinct line once, with its count) and fails the run.
check_logged_assets()
{
  local script=$1 player log found
  for player in "${players[@]}"; do
    log=$(log_of "$player" "$script")
    [ -f "$log" ] || continue
    found=$(grep -F -e "$missing_asset_texts" "$log" || true)
    if [ -n "$found" ]; then
      echo "play_end_to_end: player $player: $script logged missing assets (see $log):" >&2
      sort <<< "$found" | uniq -c | sort -rn | head -n 20 >&2
      status=1
    fi
  done
}
# One script after the other in one player's folders: its own device and account.
play()
{
  local player=$1 script=$2
  local folder="$output/$player"
  mkdir -p "$folder/data" "$folder/cache"
  # A match against the other program runs at a steady pace: the game steps its clock by frames, and so do its
  # own waits (the handshake, the search, the relay's timers) while the other program and the servers answer
  # in real time. The card-battle tutorial ends in a search too.
  local pace=0
  case "$script" in
    tutorial) ;;
    # The relay places a match's records by its own clock: a match played at a device's pace keeps in its replay
    # the time its players played.
    numbers) pace=60 ;;
    *) pace=$match_pace ;;
  esac
  # The linked match: one recorded match each, the second named in capitals as a typed link may be.
  local link=()
  case "$script:$player" in
    watchlink:one) link=(--open-link "vorntv://watch/recorded-meadow-01") ;;
    watchlink:two) link=(--open-link "vorntv://watch/RECORDED-HARBOUR-01") ;;
  esac
  (cd "$folder" && exec env -i PATH=/usr/bin:/bin HOME="$folder" LANG=C.UTF-8 XDG_DATA_HOME="$folder/data" \
      XDG_CACHE_HOME="$folder/cache" ALSOFT_DRIVERS=null "${settings[@]}" \
      "$game" --headless --max-fps "$pace" --assets "$root" --ui-script "$(script_of "$script" "$player")" \
      --ui-marks "$output/marks" "${link[@]+"${link[@]}"}" \
      >> "$(log_of "$player" "$script")" 2>&1)
}

# The servers' account of a player: its profile folder is named by it.
account_of()
{
  local profile
  profile=$(ls -d "$output/$1/data/zorbstdvorn/"*/Profile.save 2>/dev/null | head -n 1)
  [ -n "$profile" ] && basename "$(dirname "$profile")"
}
# "NAME WINS MEDALLIONS TOURNAMENTWINS TOURNAMENTLOSSES WHOLEWINS WHOLELOSSES" (spaces of the name as '_') from
# the public profile the account's program uploads with every match's result, as the servers hold it.
servers_profile()
{
  python3 - "$output/servers/zorbstdvorn-servers/servers.sqlite" "$1" <<'EOF'
import json, sqlite3, sys
database = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
row = database.execute("SELECT bytes FROM files WHERE user_id = ? AND name = 'PublicProfile.save'",
                       (sys.argv[2],)).fetchone()
# The statistics are the document's object member, whatever its key.
stats = [value for value in json.loads(row[0]).values() if isinstance(value, dict)] if row else []
if stats:
    print(stats[0].get("Name", "").replace(" ", "_"), *(stats[0].get(key, 0) for key in
          ("Wins", "MedallionsCurrent", "TournamentWins", "TournamentLosses", "WholeTournamentWins",
           "WholeTournamentLosses")))
EOF
}
# "WINS MEDALLIONS" from the profile the player's program saved on its device.
device_profile()
{
  local profile
  profile=$(ls "$output/$1/data/zorbstdvorn/"*/Profile.save 2>/dev/null | head -n 1)
  [ -n "$profile" ] || return 0
  "$profile_values" "$profile" Levels.Wins Levels.Medallions | awk '{ printf "%s%s", sep, $2; sep = " " }'
}
# What a player's script read of a screen's named text (its last reading): PLAYER SCREEN TEXT SCRIPT.
read_text()
{
  grep "^ui-script: $2 $3: " "$(log_of "$1" "$4")" | tail -n 1 | sed "s/^ui-script: $2 $3: //" || true
}
# What a player's script read on a match's end-game screen: PLAYER TEXT SCRIPT.
end_text()
{
  read_text "$1" EndGameScreen "$2" "$3"
}
# How far apart both end screens of a match on lives ran, into apart: each script left its mark ("defender-end",
# "faller-end") as its end screen ran; more than a second apart fails.
ends_apart()
{
  apart=$(python3 -c 'import os, sys; print("%.3f" % abs(os.stat(sys.argv[1]).st_mtime - os.stat(sys.argv[2]).st_mtime))' \
          "$output/marks/defender-end" "$output/marks/faller-end" 2>/dev/null || echo none)
  if [ "$apart" = none ] || ! python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < 1.0 else 1)' "$apart"; then
    echo "play_end_to_end: $1: the end screens ran $apart s apart" >&2
    status=1
  fi
}
# The Bronze room pays its winner 20 medallions and a tournament room 50 (the local servers' room list), once a
# match.
payout=20
tournament_payout=50
# What the servers' profiles should hold: quick-match wins (tournament matches count apart), medallions paid,
# tournament match wins and losses, whole tournaments won and lost.
declare -A won=([one]=0 [two]=0) paid=([one]=0 [two]=0) tournament_won=([one]=0 [two]=0)
declare -A tournament_lost=([one]=0 [two]=0) whole_won=([one]=0 [two]=0) whole_lost=([one]=0 [two]=0)
# The players' names as the servers' profiles hold them, once read.
declare -A names
# Waits (bounded) until the servers' profile of each player holds what it should, and names each player. The
# whole-tournament counters are left out right after the tournament: its page counts them after the final's
# upload, and the next match's upload carries them.
check_servers_profiles()
{
  local after=$1 player name wins medallions twins tlosses wwins wlosses deadline want have
  for player in "${players[@]}"; do
    want="${won[$player]} ${paid[$player]} ${tournament_won[$player]} ${tournament_lost[$player]}"
    [ "$after" = tournament ] || want="$want ${whole_won[$player]} ${whole_lost[$player]}"
    # The program uploads the profile as the match ends; the servers hold it within seconds.
    deadline=$((SECONDS + 20))
    while :; do
      name= wins= medallions= twins= tlosses= wwins= wlosses=
      read -r name wins medallions twins tlosses wwins wlosses <<< "$(servers_profile "$(account_of "$player")")" || true
      have="$wins $medallions $twins $tlosses"
      [ "$after" = tournament ] || have="$have $wwins $wlosses"
      [ "$have" = "$want" ] && break
      if [ $SECONDS -ge $deadline ]; then
        echo "play_end_to_end: player $player: after $after the servers' profile holds (wins, medallions," \
             "tournament match wins and losses, whole tournaments won and lost) '$have', not '$want'" >&2
        status=1
        break
      fi
      sleep 1
    done
    names[$player]=${name//_/ }
  done
}
# A match played to its end on lives: the defender reads VICTORY and the room's payout, the other DEFEAT; both
# end screens name the defender the winner and the other the loser by their accounts' names; both end screens
# run within a second of each other; the servers' profiles hold one payout for each match it won.
check_lives_match()
{
  local script=$1 defender=one faller=two
  if [ "$script" = wintwo ]; then
    defender=two
    faller=one
  fi
  won[$defender]=$((won[$defender] + 1))
  paid[$defender]=$((paid[$defender] + payout))
  check_servers_profiles "$script"
  local player result want winner loser
  for player in "${players[@]}"; do
    want=DEFEAT
    [ "$player" = "$defender" ] && want=VICTORY
    result=$(end_text "$player" result "$script")
    winner=$(end_text "$player" winner "$script")
    loser=$(end_text "$player" loser "$script")
    if [ "$result" != "$want" ] || [ "$winner" != "${names[$defender]}" ] || [ "$loser" != "${names[$faller]}" ]; then
      echo "play_end_to_end: player $player: $script's end screen read '$result', winner '$winner', loser" \
           "'$loser'; not $want, '${names[$defender]}' and '${names[$faller]}'" >&2
      status=1
    fi
  done
  if [ "$(end_text "$defender" medallions "$script")" != "+$payout" ]; then
    echo "play_end_to_end: player $defender: $script's end screen shows" \
         "'$(end_text "$defender" medallions "$script")' medallions, not +$payout" >&2
    status=1
  fi
  # Both programs reached the relay the way the servers told them to.
  local networking_line="the legacy network manager"
  case "${networking[1]:-legacy}" in
    transitional) networking_line="the connection manager, ZUVO frames" ;;
  esac
  for player in "${players[@]}"; do
    if ! grep -q "Networking: $networking_line\$" "$(log_of "$player" "$script")"; then
      echo "play_end_to_end: player $player: $script's log does not say it used $networking_line" >&2
      status=1
    fi
  done
  local apart
  ends_apart "$script"
  echo "$script: player $defender VICTORY, player $faller DEFEAT on lives ('${names[$defender]}' beat" \
       "'${names[$faller]}'), end screens $apart s apart; wins and medallions on the servers: one ${won[one]}," \
       "${paid[one]}; two ${won[two]}, ${paid[two]}; over $networking_line"
}
# Both players are members of one clan on the servers (the clan's record in their database).
check_clan()
{
  local clans
  clans=$(python3 - "$output/servers/zorbstdvorn-servers/servers.sqlite" "$(account_of one)" "$(account_of two)" <<'EOF'
import json, sqlite3, sys
database = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
for (record,) in database.execute("SELECT record FROM guilds"):
    clan = json.loads(record)
    if all(player in clan.get("members", {}) for player in sys.argv[2:]):
        print(clan.get("name", "").replace(" ", "_"))
EOF
  )
  if [ -z "$clans" ]; then
    echo "play_end_to_end: the players are in no clan together" >&2
    status=1
    return
  fi
  echo "clan: both players in '${clans//_/ }'"
}
# The private tournament's final: both lobbies show the map the set-up showed for the final (its second round);
# both end screens read as a match on lives does, the winner's with the tournament room's payout; both tournament
# pages name the winner on the bracket; the servers' profiles hold the tournament match's win and loss; no lobby
# took another player's statistics.
check_tournament()
{
  local player final map
  final=$(read_text one TournamentScreen_BaseSetup map_name_1 tournament)
  for player in "${players[@]}"; do
    map=$(read_text "$player" LobbyScreen MapName tournament)
    if [ -z "$final" ] || [ "$map" != "$final" ]; then
      echo "play_end_to_end: player $player: the tournament's final was played on '$map', its set-up showed" \
           "'$final' for the final" >&2
      status=1
    fi
    if grep -q "Got player stats response for unexpected player" "$(log_of "$player" tournament)"; then
      echo "play_end_to_end: player $player: the tournament's lobby refused the opponent's statistics" >&2
      status=1
    fi
  done
  tournament_won[one]=$((tournament_won[one] + 1))
  tournament_lost[two]=$((tournament_lost[two] + 1))
  paid[one]=$((paid[one] + tournament_payout))
  whole_won[one]=$((whole_won[one] + 1))
  whole_lost[two]=$((whole_lost[two] + 1))
  check_servers_profiles tournament
  local result want winner loser bracket
  for player in "${players[@]}"; do
    want=DEFEAT
    [ "$player" = one ] && want=VICTORY
    result=$(end_text "$player" result tournament)
    winner=$(end_text "$player" winner tournament)
    loser=$(end_text "$player" loser tournament)
    bracket=$(read_text "$player" TournamentScreen_LiveArea winner_name tournament)
    if [ "$result" != "$want" ] || [ "$winner" != "${names[one]}" ] || [ "$loser" != "${names[two]}" ] ||
       [ "$bracket" != "${names[one]}" ]; then
      echo "play_end_to_end: player $player: the final's end screen read '$result', winner '$winner', loser" \
           "'$loser', the bracket's winner '$bracket'; not $want, '${names[one]}' and '${names[two]}'" >&2
      status=1
    fi
  done
  if [ "$(end_text one medallions tournament)" != "+$tournament_payout" ]; then
    echo "play_end_to_end: player one: the final's end screen shows '$(end_text one medallions tournament)'" \
         "medallions, not +$tournament_payout" >&2
    status=1
  fi
  local apart
  ends_apart tournament
  echo "tournament: the final on '$final' as set up; player one VICTORY ('${names[one]}' on the bracket and" \
       "paid $tournament_payout), player two DEFEAT on lives, end screens $apart s apart"
}
# The card-battle tutorial played its demonstrations (a tower card onto the own board, a Zorb card at the
# opponent, a card into the bin) to its GOT IT! button and the search after it without an assertion on the way.
check_card_tutorial()
{
  local player log
  for player in "${players[@]}"; do
    log=$(log_of "$player" cardtutorial)
    if grep -q "Assert:" "$log"; then
      echo "play_end_to_end: player $player: the card-battle tutorial asserted:" >&2
      grep "Assert:" "$log" | sort | uniq -c | head -n 5 >&2
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "cardtutorial: played to its GOT IT! and the search for a card battle by both players, no assertion"
}
# The stored replay (or the linked match) watched at ten times its speed stopped where its match ended: its clock
# read the same twice, two seconds apart, no later than the replay's listed length.
check_replay()
{
  local script=$1 player log length readings first last
  for player in "${players[@]}"; do
    log=$(log_of "$player" "$script")
    length=$(grep "^ui-script: SpectatorHudScreen Length: " "$log" | tail -n 1 | sed 's/.*Length: //; s/[][]//g' || true)
    readings=$(grep "^ui-script: SpectatorHudScreen Clock: " "$log" | sed 's/.*Clock: //' || true)
    first=$(head -n 1 <<< "$readings")
    last=$(tail -n 1 <<< "$readings")
    if [ -z "$length" ] || [ -z "$first" ] || [ "$first" != "$last" ] || [[ "$last" > "$length" ]]; then
      echo "play_end_to_end: player $player: the replay of length '$length' read '$first' then '$last'" >&2
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "$script: watched to its end, stopped at $last of $length, by both players"
}

# What a player's numbers script read last of a text ("SCREEN TEXT").
numbers_text()
{
  grep "^ui-script: $2: " "$(log_of "$1" numbers)" | tail -n "${3:-1}" | head -n 1 | sed "s/^ui-script: $2: //" || true
}
# Whole seconds of "m:ss" or "[mm:ss]".
seconds_of()
{
  local text=${1//[\[\]]/}
  if [[ "$text" =~ ^([0-9]+):([0-9]{2})$ ]]; then
    echo $((10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}))
  fi
}
# The numbers around a match: player two's Bronze card counted player one searching there; player one, who won,
# reads a rank on its own row of the world and region boards; the replay's listed length is where its clock
# stopped (within the second the two round to); its views went up by one, as both players read them.
check_numbers()
{
  local active rank region listed clock before after other
  active=$(numbers_text two "RoomSelectScreen players_Bronze")
  rank=$(numbers_text one "LeaderboardScreen own_rank" 3)
  region=$(numbers_text one "LeaderboardScreen own_rank" 2)
  listed=$(seconds_of "$(numbers_text one "ReplaySelectScreen Card_0_length" 1)")
  clock=$(seconds_of "$(numbers_text one "SpectatorHudScreen Clock")")
  before=$(grep "^ui-script: ReplaySelectScreen Card_0_views: " "$(log_of one numbers)" | head -n 1 | sed 's/.*Views: //' || true)
  after=$(numbers_text one "ReplaySelectScreen Card_0_views" | sed 's/Views: //')
  other=$(numbers_text two "ReplaySelectScreen Card_0_views" | sed 's/Views: //')
  if ! [[ "$active" =~ ^Active\ Players:\ ([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -lt 1 ]; then
    echo "play_end_to_end: player two: the Bronze card read '$active' while player one searched there" >&2
    status=1
  fi
  if ! [[ "$rank" =~ ^[0-9]+$ && "$region" =~ ^[0-9]+$ ]]; then
    echo "play_end_to_end: player one: its own rows read ranks '$rank' (world) and '$region' (region)" >&2
    status=1
  fi
  if [ -z "$listed" ] || [ -z "$clock" ] || [ $((listed - clock)) -gt 1 ] || [ $((clock - listed)) -gt 1 ]; then
    echo "play_end_to_end: player one: the replay listed as ${listed:-?} s stopped at ${clock:-?} s" >&2
    status=1
  fi
  if ! [[ "$before" =~ ^[0-9]+$ ]] || [ "$after" != "$((before + 1))" ] || [ "$other" != "$after" ]; then
    echo "play_end_to_end: the replay's views read '$before' before watching, '$after' after and '$other' by" \
         "the other player" >&2
    status=1
  fi
  won[one]=$((won[one] + 1))
  paid[one]=$((paid[one] + payout))
  [ $status -eq 0 ] && echo "numbers: Bronze '$active' while the other searched; own ranks $rank (world)," \
                            "$region (region); replay of $listed s stopped at $clock s; views $before -> $after"
}


# The match whose leaver's program was killed: the stayer's disconnect pop-up told of the opponent and counted
# down its reconnect window; then the stayer's end screen read VICTORY, itself the winner, the leaver the loser
# and the room's payout; its saved profile on the device holds the win and the payout, and so does the servers'
# copy.
check_leave()
{
  local log message time
  log=$(log_of one leave)
  message=$(grep "^ui-script: DisconnectScreen message: " "$log" | head -n 1 | sed 's/^[^:]*: [^:]*: //' || true)
  time=$(grep "^ui-script: DisconnectScreen time: " "$log" | head -n 1 | sed 's/^[^:]*: [^:]*: //' || true)
  if [[ "$message" != "Your opponent has disconnected"* ]] || ! [[ "$time" =~ ^Time\ remaining:\ ([0-9]+)$ ]] ||
     [ "${BASH_REMATCH[1]}" -gt 30 ]; then
    echo "play_end_to_end: player one: leave: the disconnect pop-up read '$message', '$time'" >&2
    status=1
  fi
  won[one]=$((won[one] + 1))
  paid[one]=$((paid[one] + payout))
  check_servers_profiles leave
  local result winner loser medallions
  result=$(end_text one result leave)
  winner=$(end_text one winner leave)
  loser=$(end_text one loser leave)
  medallions=$(end_text one medallions leave)
  if [ "$result" != VICTORY ] || [ "$winner" != "${names[one]}" ] || [ "$loser" != "${names[two]}" ] ||
     [ "$medallions" != "+$payout" ]; then
    echo "play_end_to_end: player one: leave: the end screen read '$result', winner '$winner', loser '$loser'," \
         "'$medallions' medallions; not VICTORY, '${names[one]}', '${names[two]}' and +$payout" >&2
    status=1
  fi
  local saved
  saved=$(device_profile one)
  if [ "$saved" != "${won[one]} ${paid[one]}" ]; then
    echo "play_end_to_end: player one: leave: the saved profile holds '$saved' (wins, medallions), not" \
         "'${won[one]} ${paid[one]}'" >&2
    status=1
  fi
  [ $status -eq 0 ] && echo "leave: player two's program killed in the match; player one told ('$time'), then" \
    "VICTORY with +$payout ('${names[one]}' beat '${names[two]}'); saved on the device and on the servers:" \
    "${won[one]} wins, ${paid[one]} medallions"
}

# In the background: once all the marks are there (within 600 s), runs the command and leaves the mark "killed";
# its process id in killer.
kill_at()
{
  local marks=$1
  shift
  (
    deadline=$((SECONDS + 600))
    until [ $SECONDS -ge $deadline ]; do
      all=yes
      for mark in $marks; do
        [ -e "$output/marks/$mark" ] || all=
      done
      if [ -n "$all" ]; then
        "$@" && touch "$output/marks/killed"
        exit 0
      fi
      sleep 0.2
    done
  ) &
  killer=$!
}

# The match whose servers were killed: on both devices the disconnect pop-up told of the lost connection, and
# the match ended once the reconnect window (30 s) ran out, as the loss by disconnection that window gives: both
# end screens read DEFEAT within 45 s of the kill.
check_servers_gone()
{
  local player log message result after
  for player in "${players[@]}"; do
    log=$(log_of "$player" serversgone)
    message=$(grep "^ui-script: DisconnectScreen message: " "$log" | head -n 1 | sed 's/^[^:]*: [^:]*: //' || true)
    result=$(end_text "$player" result serversgone)
    after=$(python3 -c 'import os, sys; print("%.1f" % (os.stat(sys.argv[1]).st_mtime - os.stat(sys.argv[2]).st_mtime))' \
            "$output/marks/$player-end" "$output/marks/killed" 2>/dev/null || echo none)
    if [ "$message" != "Your connection has been lost, attempting to reconnect..." ] || [ "$result" != DEFEAT ] ||
       [ "$after" = none ] || ! python3 -c 'import sys; sys.exit(0 if 0 < float(sys.argv[1]) < 45 else 1)' "$after"; then
      echo "play_end_to_end: player $player: serversgone: the disconnect pop-up read '$message', the end screen" \
           "'$result', $after s after the kill" >&2
      status=1
      continue
    fi
    echo "serversgone: player $player told '$message', then $result $after s after the servers were killed"
  done
}

status=0
for script in "${scripts_played[@]}"; do
  rm -f "$output/marks/"*
  pids=()
  for player in "${players[@]}"; do
    play "$player" "$script" &
    pids+=($!)
  done
  running=("${pids[@]}")
  stopped=
  killer=
  case "$script" in
    # The leaver's program is killed (SIGKILL, the game under its play) once its script leaves the mark.
    leave) kill_at "leaving" pkill -KILL -P "${pids[1]}" ;;
    # The servers' process is killed once both programs play their match.
    serversgone) kill_at "one-playing two-playing" kill -KILL "$servers" ;;
  esac
  while [ ${#running[@]} -gt 0 ]; do
    finished=
    code=0
    wait -n -p finished "${running[@]}" || code=$?
    for i in "${!pids[@]}"; do
      [ "${pids[$i]}" = "$finished" ] && player=${players[$i]}
    done
    running=("${running[@]/$finished}")
    read -r -a running <<< "${running[*]}"
    [ $code -eq 0 ] && continue
    # The leaver killed as planned (137: SIGKILL).
    [ "$script" = leave ] && [ "$player" = two ] && [ $code -eq 137 ] && [ -e "$output/marks/killed" ] && continue
    status=1
    if [ "$stopped" = yes ]; then
      echo "play_end_to_end: player $player: $script stopped" >&2
      continue
    fi
    echo "play_end_to_end: player $player: $script failed (see $(log_of "$player" "$script")):" >&2
    grep "^ui-script: line" "$(log_of "$player" "$script")" >&2 || true
    # The other program would wait for what this one no longer does: it is stopped (the game under its play).
    stopped=yes
    for pid in "${running[@]}"; do
      pkill -TERM -P "$pid" 2>/dev/null || true
    done
  done
  if [ -n "$killer" ]; then
    kill "$killer" 2>/dev/null || true
    wait "$killer" 2>/dev/null || true
    if [ ! -e "$output/marks/killed" ]; then
      echo "play_end_to_end: $script: nothing was killed" >&2
      status=1
    fi
  fi
  check_logged_assets "$script"
  [ $status -eq 0 ] || exit $status
  for player in "${players[@]}"; do
    # The killed leaver never comes back to the menu.
    [ "$script" = leave ] && [ "$player" = two ] && continue
    # Each script's last line is logged once the menu runs again.
    done_name=$(role_of "$script" "$player")
    if ! grep -q "ui-script: ${done_name:-$script} done" "$(log_of "$player" "$script")"; then
      echo "play_end_to_end: player $player: the menu did not come back after $script" >&2
      status=1
    fi
  done
  case "$script" in
    online)
      won[one]=$((won[one] + 1))
      paid[one]=$((paid[one] + payout))
      ;;
    winone | wintwo | winthree) check_lives_match "$script" ;;
    clan) check_clan ;;
    tournament) check_tournament ;;
    cardtutorial) check_card_tutorial ;;
    replay | watchlink) check_replay "$script" ;;
    numbers) check_numbers ;;
    leave) check_leave ;;
    serversgone) check_servers_gone ;;
  esac
  [ $status -eq 0 ] || exit $status
done
for player in "${players[@]}"; do
  echo "player $player: played ${scripts_played[*]}"
done
[[ " ${scripts_played[*]} " == *" online "* ]] || exit $status

results=()
for player in "${players[@]}"; do
  log=$(log_of "$player" online)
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
# Whether one of the texts (given after the player and what it shows) read otherwise at the end of the online
# script than at its start; the first that did is named. A text read empty at first counts once it reads
# something (a path's state appears when it locks); one never read counts for nothing.
changed()
{
  local player=$1 what=$2 text readings first last told=""
  shift 2
  for text in "$@"; do
    readings=$(grep "^ui-script: $text: " "$(log_of "$player" online)" | sed "s/^ui-script: $text: //" || true)
    first=$(head -n 1 <<< "$readings")
    last=$(tail -n 1 <<< "$readings")
    if [ "$(wc -l <<< "$readings")" -ge 2 ] && [ "$first" != "$last" ]; then
      echo "player $player: $what ($text $first -> $last)"
      return
    fi
    told="$told '$text' read '$first' then '$last';"
  done
  echo "play_end_to_end: player $player: $what:$told" >&2
  status=1
}
# Player one's upgrade raises what its tower sells for, or (where the rules sell nothing) its bought path's
# button names the next upgrade or the path's state; player two's power spends energy.
changed one "upgraded a tower" "TowerUpgradeScreen Sell" "TowerUpgradeScreen Path0" "TowerUpgradeScreen State0" \
  "TowerUpgradeScreen Path1" "TowerUpgradeScreen State1"
changed two "played a power" "GameHudScreen Energy"
exit $status
