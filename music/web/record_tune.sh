#!/bin/sh
# One tune as the page plays it: the native player's own rendering (the
# samples the terminal reader plays), cut into pieces of ten seconds and
# each encoded as Ogg Opus, which every current browser decodes, with a
# table (tune-N.json) that says where each piece stands and where the tune
# loops. The page fetches only the pieces it plays, and holds only a few
# decoded at once.
#
# The first piece is the start; the loop runs from its end (10 s) through
# one whole pass of the tune, so that what rings on from the end of a pass
# into the next is in the recording, as it is natively. Each piece carries
# 50 ms of its neighbours, over which the page crosses from one to the
# next, at the loop's return too.
#
#   record_tune.sh TRIMEL_TUNES N OUTDIR
set -eu
tunes=$1
tune=$2
out=$3
rate=44100
piece=10
margin=0.05
crossfade=0.01
bitrate=64

work=$(mktemp -d)
# The pieces are made beside the folder and each renamed into it, the
# table last: whoever reads the folder meanwhile (a page, a test) finds
# the old recording or the new, never a piece missing.
mkdir -p "$out"
stage="$out/.tune-$tune.part"
rm -rf "$stage"
mkdir "$stage"
trap 'rm -rf "$work" "$stage"' EXIT INT TERM

pass=$("$tunes" pass "$tune")
loop_end=$(awk -v p="$pass" -v s="$piece" 'BEGIN { printf "%.9f", s + p }')
"$tunes" render "$tune" "$work/tune.wav" "$(awk -v e="$loop_end" -v m="$margin" 'BEGIN { printf "%.3f", e + m + 0.01 }')"

# The pieces' bounds: 0, 10, 20, ... and the loop's end, a last piece
# shorter than two seconds joined to the one before.
bounds=$(awk -v e="$loop_end" -v s="$piece" 'BEGIN {
  printf "0"; for (b = s; b < e - 2; b += s) printf " %d", b; printf " %.9f\n", e }')
json="$stage/tune.json"
printf '{\n  "tune": %s,\n  "rate": %s,\n  "loop": { "start": %s, "end": %s },\n  "crossfade": %s,\n  "pieces": [\n' \
  "$tune" "$rate" "$piece" "$loop_end" "$crossfade" > "$json"
# shellcheck disable=SC2086 # the bounds, a number a word
set -- $bounds
index=0
while [ $# -ge 2 ]; do
  from=$1
  to=$2
  shift
  first=$(awk -v f="$from" -v m="$margin" -v r="$rate" 'BEGIN { v = int((f - m) * r + 0.5); print (v < 0 ? 0 : v) }')
  last=$(awk -v t="$to" -v m="$margin" -v r="$rate" 'BEGIN { print int((t + m) * r + 0.5) }')
  name=$(printf 'tune-%s-%02d.opus' "$tune" "$index")
  sox "$work/tune.wav" "$work/piece.wav" trim "${first}s" "$((last - first))s"
  opusenc --quiet --bitrate "$bitrate" "$work/piece.wav" "$stage/$name"
  [ "$index" -eq 0 ] || printf ',\n' >> "$json"
  printf '    { "file": "%s", "at": %s, "from": %s, "to": %s }' "$name" \
    "$(awk -v v="$first" -v r="$rate" 'BEGIN { printf "%.9f", v / r }')" "$from" "$to" >> "$json"
  index=$((index + 1))
done
printf '\n  ]\n}\n' >> "$json"
made=""
for piece_file in "$stage"/tune-*.opus; do
  made="$made ${piece_file##*/} "
  mv -f "$piece_file" "$out/"
done
mv -f "$json" "$out/tune-$tune.json"
# The pieces of an older recording that this one has no more.
for piece_file in "$out/tune-$tune-"*.opus; do
  case $made in *" ${piece_file##*/} "*) ;; *) rm -f "$piece_file" ;; esac
done
