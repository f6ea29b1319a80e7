#!/bin/sh
# make package into BUILD, then lintian on the package it wrote: clean at the
# pedantic level too, so that the hardening, the stripping, the compressed
# manual pages and the docs stay as Debian wants them.
#   check_package.sh LINTIAN SOURCE_DIR BUILD
set -eu
lintian=$1 source_dir=$2 build=$3
# A make of its own, not a part of the make that may run these tests.
unset MAKEFLAGS MFLAGS MAKELEVEL
rm -f "$build"/trimel_*.deb
make -C "$source_dir" --no-print-directory package PACKAGE_BUILD="$build" JOBS="${JOBS:-4}" >"$build.log" 2>&1 || {
  cat "$build.log"
  exit 1
}
for deb in "$build"/trimel_*.deb; do
  echo "lintian --pedantic $deb"
  "$lintian" --pedantic --display-info --fail-on error,warning,info,pedantic "$deb"
done
