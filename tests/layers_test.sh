#!/bin/sh
# Each layer includes only what it may use: web/ nothing of the others, the
# search and the runtime interface no Qt, the drawing layer nothing above it.
cd "$1" || exit 2
fail=0
check() {  # description, pattern, files...
  what=$1
  pattern=$2
  shift 2
  if grep -nE "$pattern" "$@"; then
    echo "layers: $what" >&2
    fail=1
  fi
}
inc='^#include ["<]'
check "web/ uses another layer or Qt" "$inc(Qt|runtime/|search/|app/|draw/|skin/|cli/|tools/)" web/*.h web/*.cc
check "search/ uses Qt, a backend or a layer above it" \
  "$inc(Qt|app/|draw/|skin/|cli/|tools/|runtime/qt/|runtime/headless/)" search/*.h search/*.cc
check "the runtime interface or headless backend uses Qt or a layer above it" \
  "$inc(Qt|app/|draw/|skin/|search/|cli/)" runtime/*.h runtime/*.cc runtime/headless/*
check "app/ handlers use Qt or the Qt backend" "$inc(Qt|runtime/qt/|draw/|skin/)" \
  $(ls app/*.h app/*.cc | grep -v 'app/main.cc')
check "draw/ uses a layer above it" "$inc(app/|search/|runtime/|skin/|cli/)" draw/*.h draw/*.cc
[ $fail -eq 0 ] && echo "layers: every include stays within its layer"
exit $fail
