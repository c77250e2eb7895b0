#!/bin/sh
# Every tracked C++ file follows .clang-format. Fix a failure with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -eu
cd "$1"
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (setup.sh installs it)" >&2
  exit 1
fi
files=$(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror $files; then
  echo "files above differ from .clang-format; run clang-format -i on them" >&2
  exit 1
fi
