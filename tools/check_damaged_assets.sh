#!/usr/bin/env bash
# Runs the program without graphics on copies of Assets, each with one file
# damaged, and checks that it never crashes or hangs: it either runs with a log
# line naming the file and the reason, or exits non-zero with one.
#   tools/check_damaged_assets.sh [program]   (default: the normal build's)
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/normal/platform/desktop/zorbstdvorn}
frames=10
limit=60
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A PNG header asking for 16384 x 16384 RGBA pixels (1 GiB), with one row of data.
write_huge_png() {
  python3 - "$1" <<'EOF'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
side = 16384
header = struct.pack('>IIBBBBB', side, side, 8, 6, 0, 0, 0)
rows = zlib.compress(b'\0' * (1 + side * 4))
with open(sys.argv[1], 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', rows) + chunk(b'IEND', b''))
EOF
}

damage() {
  local assets=$1/Assets
  case $2 in
  truncated-png)
    for png in "$assets"/Textures/*/error.png "$assets"/Fonts/*/*.png; do
      head -c 60 "$png" > "$png.cut" && mv "$png.cut" "$png"
    done ;;
  garbage-config)
    printf '\x01\x02garbage without a key\n[open section\n' > "$assets/config.ini" ;;
  pipe-config)
    rm "$assets/config.ini" && mkfifo "$assets/config.ini" ;;
  sheet-missing-texture)
    for sheet in "$assets"/Textures/*/error.xml; do
      sed -i 's/FrameInformation name="error"/FrameInformation name="absent"/' "$sheet"
    done ;;
  sheet-huge-texture)
    for sheet in "$assets"/Textures/*/error.xml; do
      sed -i 's/FrameInformation name="error"/FrameInformation name="huge"/' "$sheet"
      write_huge_png "$(dirname "$sheet")/huge.png"
    done ;;
  hostile-font)
    for font in $(find "$assets/Fonts" -name '*.fnt'); do
      sed -i -e 's/size="[0-9]*"/size="1e999"/' -e 's/lineHeight="[0-9]*"/lineHeight="-2147483648"/' \
        -e 's/scaleW="[0-9]*"/scaleW="0"/' -e 's/ width="[0-9]*"/ width="-99999999"/g' "$font"
    done ;;
  deep-language)
    python3 -c 'import sys; sys.stdout.write("<LocData><Language>" + "<T>" * 100000)' > "$assets/Loc/en.xml" ;;
  stray-end-language)
    python3 -c 'import sys; sys.stdout.write("</T>" * 100000 + "<T>" * 100000)' > "$assets/Loc/en.xml" ;;
  changed-archive)
    python3 - "$assets/data.jet" <<'EOF2'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
data[len(data) // 2] ^= 0x01
open(path, 'wb').write(bytes(data))
EOF2
    ;;
  malformed-hints)
    printf '{"Hints": [[1, "one"]], "Tips": [["a", "b"]]' > "$assets/JSON/hints.json" ;;
  missing-archive)
    rm "$assets/data.jet" ;;
  missing-assets)
    rm -rf "$assets" ;;
  esac
}

# Each case: its name; a pattern for any log line that mentions the damaged
# file, empty when the file is always read at launch; the pattern (extended
# regular expressions) the log must then match, naming the file and the reason.
# Files read only when first drawn may go unread in a short run without graphics.
cases=(
  "truncated-png|error\.png|DejaVuSans[^ ]*\.png|verodizu[^ ]*\.png|Couldn't decode PNG file \(.*\.png\): "
  "garbage-config||Settings file '.*Assets/config.ini' is malformed at line [0-9]+"
  "pipe-config||Launch settings not read.*Assets/config.ini'\) : Not a regular file"
  "sheet-missing-texture|absent|Texture file 'Assets/Textures/absent.png' cannot be read: 'Assets/Textures/absent.png' is not in archive '.*data.jet'"
  "sheet-huge-texture|huge\.png|Couldn't decode PNG file \(.*huge.png\): image of 16384 x 16384 pixels is too large"
  "hostile-font|DejaVuSans|verodizu|Failed to import font definition '[^']+'"
  "deep-language||Assets/Loc/en.xml': Elements nested deeper than [0-9]+ levels \(line 1, column [0-9]+\)"
  "stray-end-language||Assets/Loc/en.xml': Elements nested deeper than [0-9]+ levels \(line 1, column [0-9]+\)"
  "changed-archive||The data archive does not match its expected digest: bundle error code [1-9][0-9]*"
  "malformed-hints|hints\.json|hints and tips of 'Assets/JSON/hints\.json' are not all read: "
  "missing-archive||The data archive 'Assets/data.jet' cannot be opened: .*No such file"
  "missing-assets||No usable Assets folder at '.*/Assets': No such file or directory"
)

for entry in "${cases[@]}"; do
  name=${entry%%|*}
  pattern=${entry##*|}
  mentions=${entry#*|}
  mentions=${mentions%|*}
  root=$work/$name
  mkdir -p "$root"
  cp -r Assets "$root/"
  damage "$root" "$name"
  status=0
  # Each run starts from saved data of its own, as on a fresh machine: never the user's, which another copy of
  # the program (another checkout's check) may hold.
  ALSOFT_DRIVERS=null XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" timeout -k 5 "$limit" "$program" \
    --no-gl --frames "$frames" --max-fps 0 --assets "$root" > "$root/log.txt" 2>&1 || status=$?
  verdict=ok
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    verdict="hung (stopped after ${limit}s)"
  elif [ "$status" -gt 2 ] || grep -qE 'AddressSanitizer|runtime error:|terminate called' "$root/log.txt"; then
    verdict="crashed (exit $status)"
  elif [ -n "$mentions" ] && ! grep -qE "$mentions" "$root/log.txt"; then
    [ "$status" -eq 0 ] && verdict="ok (not read in $frames frames)" || verdict="exit $status without a reason"
  elif ! grep -qE "$pattern" "$root/log.txt"; then
    verdict="exit $status without a log line matching: $pattern"
  fi
  echo "$name: exit $status, $verdict"
  if [ "${verdict%% *}" != ok ]; then
    tail -20 "$root/log.txt"
    failed=1
  fi
done
exit $failed
