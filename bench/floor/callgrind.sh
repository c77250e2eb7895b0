#!/bin/sh
# Instructions of the level frame and of its floor, counted by callgrind on the same run
# settings: ./bench/floor/callgrind.sh [build dir] [level] [scale]
# Prints "level instructions per frame", "floor instructions per frame" and their ratio.
set -eu
build="${1:-build/release}"
level="${2:-5}"
scale="${3:-1}"
frames=100
program="$build/bench/floor/bench_level_floor"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
count() {
  valgrind --tool=callgrind --callgrind-out-file="$out/$1" --toggle-collect="*run$2Frames*" \
    "$program" --level "$level" --scale "$scale" --frames "$frames" --only "$1" >/dev/null 2>&1
  callgrind_annotate "$out/$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }'
}
level_ir=$(count level Level)
floor_ir=$(count floor Floor)
echo "level $level, enemies and vehicles x$scale"
echo "level instructions per frame: $((level_ir / frames))"
echo "floor instructions per frame: $((floor_ir / frames))"
awk -v a="$level_ir" -v b="$floor_ir" 'BEGIN { printf "instruction ratio: %.2f\n", a / b }'
