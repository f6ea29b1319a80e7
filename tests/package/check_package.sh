#!/bin/sh
# make package into BUILD, then lintian on the two packages it wrote: clean
# at the pedantic level too, so that the hardening, the stripping, the
# compressed manual pages and the docs stay as Debian wants them; and the
# split holds: trimel-web alone has the page and its program, and needs
# trimel of the same version, which has everything else.
#   check_package.sh LINTIAN SOURCE_DIR BUILD
set -eu
lintian=$1 source_dir=$2 build=$3
# A make of its own, not a part of the make that may run these tests.
unset MAKEFLAGS MFLAGS MAKELEVEL
rm -f "$build"/trimel_*.deb "$build"/trimel-web_*.deb
make -C "$source_dir" --no-print-directory package PACKAGE_BUILD="$build" JOBS="${JOBS:-4}" >"$build.log" 2>&1 || {
  cat "$build.log"
  exit 1
}
fail() {
  echo "$*" >&2
  exit 1
}
set -- "$build"/trimel_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then fail "not one trimel package in $build: $*"; fi
reader=$1
set -- "$build"/trimel-web_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then fail "not one trimel-web package in $build: $*"; fi
web=$1
for deb in "$reader" "$web"; do
  echo "lintian --pedantic $deb"
  "$lintian" --pedantic --display-info --fail-on error,warning,info,pedantic "$deb"
done

version=$(dpkg-deb -f "$reader" Version)
dpkg-deb -f "$web" Depends | tr ',' '\n' | grep -qx " *trimel (= $version)" ||
  fail "trimel-web does not depend on trimel (= $version): $(dpkg-deb -f "$web" Depends)"
reader_files=$(dpkg-deb -c "$reader" | awk '{print $6}')
web_files=$(dpkg-deb -c "$web" | awk '{print $6}')
for file in ./usr/bin/trimel-web ./usr/share/trimel/web/trimel.wasm ./usr/share/trimel/web/index.html.in \
  ./usr/share/man/man1/trimel-web.1.gz ./usr/share/doc/trimel-web/copyright; do
  printf '%s\n' "$web_files" | grep -qx "$file" || fail "trimel-web lacks $file"
done
printf '%s\n' "$reader_files" | grep -E '^\./usr/(bin/trimel-web|share/trimel/web/|share/man/man1/trimel-web)' &&
  fail "trimel holds trimel-web's files (above)"
for file in ./usr/bin/trimel ./usr/bin/trimel-pack ./usr/bin/trimel-check ./usr/bin/trimel-shot \
  ./usr/bin/trimel-tunes ./usr/share/trimel/phosphor9.dat ./usr/share/man/man5/trimel.dat.5.gz \
  ./usr/share/doc/trimel/copyright ./usr/share/doc/trimel/authors-guide.md \
  ./usr/share/doc/trimel/examples/new-issue/Contents.txt; do
  printf '%s\n' "$reader_files" | grep -qx "$file" || fail "trimel lacks $file"
done
printf '%s\n' "$web_files" | grep -E '^\./usr/(bin/trimel(-pack|-check|-shot|-tunes)?|share/trimel/phosphor9\.dat)$' &&
  fail "trimel-web holds trimel's files (above)"
echo "trimel and trimel-web: split as meant"
