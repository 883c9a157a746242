#!/usr/bin/env bash
# Re-runs the asset generators in a copy of the checkout and fails when their output differs from the
# committed files: the generators are deterministic, so a difference is a hand edit or a stale asset.
set -euo pipefail
cd "$(dirname "$0")/.."

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
git ls-files -z | xargs -0 cp --parents -t "$copy"
(
  cd "$copy"
  python3 tools/make_textures.py
  python3 tools/make_stages.py
  python3 tools/make_store_items.py
  python3 tools/make_screens.py
  python3 tools/make_board.py
  python3 tools/make_tracklist.py
  python3 tools/make_levels.py
  python3 tools/make_rounds.py
  python3 tools/make_new_player_game.py
  python3 tools/make_fixture_replays.py
  python3 tools/make_promo_picture.py
  python3 tools/make_game_font.py
  python3 tools/audio/make_audio.py
  # Pillow and the DejaVu font come from Debian (tools/install-deps.sh).
  /usr/bin/python3 tools/make_fonts.py
  /usr/bin/python3 tools/make_maps.py
) >/dev/null
status=0
for folder in Assets tests/fixtures servers; do
  diff -r "$folder" "$copy/$folder" || status=1
done
if [ $status -ne 0 ]; then
  echo "the asset generators' output differs from the committed files (above)"
  exit 1
fi
echo "assets: the generators reproduce the committed files"
