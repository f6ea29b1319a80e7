#!/bin/sh
# The project's scripts held to their languages' linters, as
# tests/format/check_format.sh holds the C++ to clang-format:
#   check_lint.sh shell SHELLCHECK SOURCE_DIR    the shell scripts (*.sh, and files that begin #!/bin/sh)
#   check_lint.sh python PYFLAKES SOURCE_DIR     the Python scripts (*.py)
#   check_lint.sh javascript ESLINT SOURCE_DIR   the JavaScript (*.js, *.mjs), by .eslintrc.json
# The files are found as check_format.sh finds them: those git tracks (and
# new ones it does not ignore), or in a tree without git every file outside
# a build folder.
set -eu
kind=$1
tool=$2
source_dir=$3
cd "$source_dir"

all_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard |
      while IFS= read -r file; do [ ! -f "$file" ] || printf '%s\n' "$file"; done
  else
    find . \( -name .git -o -name node_modules -o -name 'build*' -o -type d -exec test -e '{}/CMakeCache.txt' \; \) \
      -prune -o -type f -print | sed 's|^\./||'
  fi
}

# A file of the kind: by its ending, or for a shell script without one, by
# the interpreter its first line names.
of_kind() {
  while IFS= read -r file; do
    case $kind:$file in
      shell:*.sh | python:*.py | javascript:*.js | javascript:*.mjs) printf '%s\n' "$file" ;;
      shell:*)
        case ${file##*/} in
          *.*) ;;
          *) head -n 1 "$file" | grep -Eq '^#! ?/bin/(ba)?sh( |$)' && printf '%s\n' "$file" ;;
        esac ;;
    esac
  done
}

files=$(all_files | of_kind | sort)
[ -n "$files" ] || { echo "no $kind files under $source_dir" >&2; exit 1; }
# shellcheck disable=SC2086 # one name a word: the tree has no spaces in its names
case $kind in
  shell) "$tool" $files ;;
  python) "$tool" $files ;;
  # Debian's eslint finds its modules where Debian puts them, whichever node runs it.
  javascript) NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} \
    "$tool" --format unix --max-warnings 0 --report-unused-disable-directives $files ;;
  *) echo "check_lint.sh: no linter for $kind" >&2; exit 2 ;;
esac
