#!/bin/sh
# The project's C++ files as its .clang-format writes them. Build trees
# (folders with a CMakeCache.txt) are passed over wherever they lie.
#   check_format.sh CLANG_FORMAT SOURCE_DIR
set -eu
clang_format=$1
source_dir=$2
cd "$source_dir"
files=$(find . \( -name .git -o -type d -exec test -e '{}/CMakeCache.txt' \; \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
[ -n "$files" ] || { echo "no C++ files under $source_dir" >&2; exit 1; }
# shellcheck disable=SC2086 # one name a word: the tree has no spaces in its names
if ! "$clang_format" --dry-run --Werror $files; then
  echo "Not as .clang-format writes it; run: clang-format -i FILE" >&2
  exit 1
fi
