#!/bin/sh
# Each tune's text is what its script writes: runs every script of
# music/tunes on a copy of the folder and compares the texts byte for byte.
#   check_tune_scripts.sh PYTHON3 TUNES_DIR
set -eu
python=$1
tunes=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$tunes"/*.py "$work"/
for script in "$work"/tune*.py; do
  PYTHONDONTWRITEBYTECODE=1 "$python" "$script"
done
status=0
for text in "$tunes"/*.txt; do
  name=$(basename "$text")
  if [ ! -f "$work/$name" ]; then
    echo "$name: no script writes it" >&2
    status=1
  elif ! diff -u "$text" "$work/$name"; then
    echo "$name is not what its script writes: edit the script, run it, commit both" >&2
    status=1
  fi
done
for text in "$work"/*.txt; do
  [ -f "$tunes/$(basename "$text")" ] || { echo "$(basename "$text"): written by a script, not committed" >&2; status=1; }
done
exit $status
