#!/bin/sh
# Every C++ file of the tree follows .clang-format. Fix a failure with:
#   find app game platform tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i
set -eu
cd "$1"
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (setup.sh installs it)" >&2
  exit 1
fi
# The source folders only: build trees and fuzz corpora hold no code of ours.
files=$(find app game platform tests bench \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
[ -n "$files" ] || { echo "no C++ files found under $1" >&2; exit 1; }
if ! clang-format --dry-run --Werror $files; then
  echo "files above differ from .clang-format; run clang-format -i on them" >&2
  exit 1
fi
