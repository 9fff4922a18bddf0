#!/usr/bin/env bash
# tools/promo/make_clips.sh [TILEFALL]: makes the cross-promotion clips in data/promo/ from the
# game's own offscreen frames: each clip is a row of --screenshot runs a few frames apart,
# joined by the ffmpeg command into a short H.264 MP4 (540x960, a few seconds, well under
# 300 KB). Only this tool needs ffmpeg; the game reads the clips with FFmpeg's libraries.
# TILEFALL defaults to build/default/app/tilefall (build it first).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$ROOT/scripts/common.sh"
ensure_packages "${TOOL_PACKAGES[@]}"
cd "$ROOT"
game="${1:-build/default/app/tilefall}"
[ -x "$game" ] || { echo "make_clips: no game at $game (build it first)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

STILLS=12   # pictures per clip
STEP=10     # game frames between them (1/60 s each)
RATE=5      # pictures per second in the clip: 12 at 5 give 2.4 s

# clip NAME FIRST_FRAME ARGS...: stills from FIRST_FRAME on, of the run the arguments describe.
clip() {
  local name=$1 first=$2
  shift 2
  local i pids=()
  for ((i = 0; i < STILLS; i++)); do
    (SDL_VIDEODRIVER=offscreen "$game" --dev --prefs "$tmp/$name-$i.db" "$@" --frames $((first + i * STEP)) \
       --screenshot "$(printf '%s/%s-%03d.png' "$tmp" "$name" "$i")" >/dev/null 2>&1) &
    pids+=($!)
    if (( ${#pids[@]} >= 4 )); then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  done
  wait
  ffmpeg -hide_banner -loglevel error -y -framerate "$RATE" -i "$tmp/$name-%03d.png" \
    -vf "scale=540:960,format=yuv420p" -c:v libx264 -preset veryslow -crf 30 -r 10 -movflags +faststart -an \
    "data/promo/$name.mp4"
  echo "data/promo/$name.mp4: $(stat -c %s "data/promo/$name.mp4") bytes"
}

# The agent racing the bots on level 2, and on the hexagonal animal board of level 36.
clip promo_race 330 --seed 2 --autoplay --at 90:Tap:AcceptButton --at 100:SimulateNextLevel --at 105:StartGame
skip=(); for ((f = 100; f < 135; f++)); do skip+=(--at "$f:SimulateNextLevel"); done
clip promo_islands 380 --seed 1 --autoplay --at 90:Tap:AcceptButton "${skip[@]}" --at 140:StartGame
