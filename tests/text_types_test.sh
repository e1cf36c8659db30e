#!/bin/sh
# GBK text, raw bytes and UTF-8 do not mix by accident: each snippet below
# mixes them and must fail to compile; the first one converts as the program
# does and must compile, so that a failure means the types refused the mix.
# usage: text_types_test.sh COMPILER TEXT_INCLUDE_DIR
compiler=$1
include=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
try() {  # expected (ok|refused), description, statements
  expected=$1
  what=$2
  cat >"$work/mix.cc" <<SNIPPET
#include <string>
#include "text/codec.h"
#include "text/text.h"
using namespace fernwick;
void Mix() {
  std::string utf8 = "x";
  Text gbk = "x";
  Bytes bytes = "x";
  (void)utf8; (void)gbk; (void)bytes;
  $3
}
SNIPPET
  if "$compiler" -std=c++20 -fsyntax-only -I"$include" "$work/mix.cc" 2>/dev/null; then
    result=ok
  else
    result=refused
  fi
  if [ "$result" != "$expected" ]; then
    echo "text types: $what: $result, expected $expected" >&2
    fail=1
  fi
}
try ok "conversions through the codec" \
  'Text t = Utf8ToGbk(utf8); std::string u = GbkToUtf8(gbk); Text b = BytesToText(bytes); (void)t; (void)u; (void)b;'
try refused "UTF-8 taken as GBK text" 'Text t = utf8; (void)t;'
try refused "GBK text taken as UTF-8" 'std::string u = gbk; (void)u;'
try refused "UTF-8 handed to a function of GBK text" 'GbkToUtf8(utf8);'
try refused "GBK text handed to a function of UTF-8" 'Utf8ToGbk(gbk);'
try refused "raw bytes taken as text" 'Text t = bytes; (void)t;'
try refused "text taken as raw bytes" 'Bytes b = gbk; (void)b;'
try refused "GBK text joined with UTF-8" 'Text t = gbk + utf8; (void)t;'
try refused "GBK text compared with UTF-8" 'bool same = gbk == utf8; (void)same;'
[ $fail -eq 0 ] && echo "text types: every mix refused"
exit $fail
