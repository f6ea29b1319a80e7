#!/bin/sh
# The project's C++ files as its .clang-format writes them. In a checkout
# the files are those git tracks (and any new ones it does not ignore), so
# that nothing a build writes, even one still configuring, is ever looked
# at; in a tree without git, every file outside a build folder (one with a
# CMakeCache.txt, or named build*).
#   check_format.sh CLANG_FORMAT SOURCE_DIR
set -eu
clang_format=$1
source_dir=$2
cd "$source_dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while IFS= read -r file; do [ ! -f "$file" ] || printf '%s\n' "$file"; done | sort)
else
  files=$(find . \( -name .git -o -name 'build*' -o -type d -exec test -e '{}/CMakeCache.txt' \; \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
[ -n "$files" ] || { echo "no C++ files under $source_dir" >&2; exit 1; }
# shellcheck disable=SC2086 # one name a word: the tree has no spaces in its names
if ! "$clang_format" --dry-run --Werror $files; then
  echo "Not as .clang-format writes it; run: clang-format -i FILE" >&2
  exit 1
fi
