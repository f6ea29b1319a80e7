#!/bin/sh
# One run of a fuzz target, so that the source tree is never written:
#
#   run_fuzzer.sh FUZZER SEEDS ARTIFACTS [DICT]
#
# By default a short run of a fixed length (the CTest test): FUZZ_RUNS
# inputs (5000), on a copy of the committed SEEDS in a folder of its own
# that is removed afterwards; with no bound in time, every machine runs the
# same inputs, a slow one only more slowly. FUZZ_SECONDS bounds a run in
# time as well. With FUZZ_CORPUS_ROOT set
# (make fuzz) the corpus grows in FUZZ_CORPUS_ROOT/<fuzzer> and is kept for
# the next run. An input that crashes, hangs, leaks or trips a sanitizer is
# saved in ARTIFACTS, and the run fails.
set -eu
fuzzer=$1 seeds=$2 artifacts=$3 dict=${4:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/trimel-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The bounded run draws its inputs from a fixed seed (FUZZ_SEED, 1), so that
# the test suite goes the same way every time; make fuzz draws afresh.
if [ -n "${FUZZ_CORPUS_ROOT:-}" ]; then
  corpus=$FUZZ_CORPUS_ROOT/$(basename "$fuzzer")
  seed=${FUZZ_SEED:-0}
else
  corpus=$work/corpus
  seed=${FUZZ_SEED:-1}
fi
mkdir -p "$corpus" "$artifacts"
cp "$seeds"/* "$corpus"/

set -- -seed="$seed" -runs="${FUZZ_RUNS:-5000}" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1
if [ -n "${FUZZ_SECONDS:-}" ]; then set -- "$@" -max_total_time="$FUZZ_SECONDS"; fi
if [ -n "$dict" ]; then set -- "$@" -dict="$dict"; fi
# The targets make their working folders under TMPDIR: inside this run's.
TMPDIR=$work "$fuzzer" "$@" "$corpus"
