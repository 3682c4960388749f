#!/usr/bin/env bash
# Draws the picture of each scenario of examples/ into docs/gallery/NAME.png,
# for docs/gallery.md: the viewport of its live preview at the frame that
# shows it best, with the colour ramp of the Color page as a user sees it in
# the modeller. Run it again when the look of the particles changes:
#   tools/make-gallery.sh            every example
#   tools/make-gallery.sh comet      only the ones named
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/docs/gallery"

# name and the frame pictured (from 0).
EXAMPLES=(
  "fountain     100"
  "comet        90"
  "smoke        190"
  "swarm        190"
  "metaballs    95"
  "custom-shape 120"
  "shatter      40"
)

# Whether the example NAME is among those asked for (none asked: all).
wanted() {
  local name="$1" w
  shift
  [ $# -eq 0 ] && return 0
  for w in "$@"; do [ "$w" = "$name" ] && return 0; done
  return 1
}

mkdir -p "$OUT"
for row in "${EXAMPLES[@]}"; do
  read -r name frame <<<"$row"
  wanted "$name" "$@" || continue
  "$ROOT/emberdrift" preview --quiet --scenario "$ROOT/examples/$name.json" --picture "$OUT/$name.png" --picture-at "$frame"
  echo "docs/gallery/$name.png: frame $frame of examples/$name.json"
done
