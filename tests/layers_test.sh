#!/bin/sh
# Each layer includes only what it may use. The build already hides the
# include folders of layers a target does not link; this also catches what a
# link would allow by accident (a backend seen through the runtime, a Qt
# header where Qt is linked only for the type of a widget) and relative paths
# that would step around the build's rules.
cd "$1" || exit 2
fail=0
check() {  # description, pattern, files...
  what=$1
  pattern=$2
  shift 2
  files=$(for f in "$@"; do [ -f "$f" ] && echo "$f"; done)
  [ -z "$files" ] && return
  # shellcheck disable=SC2086
  if grep -nE "$pattern" $files; then
    echo "layers: $what" >&2
    fail=1
  fi
}
inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
qt="$inc<(Q|qt|Qt)"
layer() {  # the layers a folder may not name
  echo "$inc[\"<]($1)/"
}
check "a relative include steps around the layers" "$inc[\"<][^\">]*\.\./" \
  $(find text net share check search runtime app draw skin skin_api desktop cli tools tests -name '*.h' -o -name '*.cc')
check "text/ uses Qt" "$qt" text/*
check "text/ uses another layer" "$(layer 'net|share|check|runtime|search|app|draw|skin|skin_api|desktop|cli|tools')" text/*
check "net/ uses Qt" "$qt" net/*
check "net/ uses a layer above it" "$(layer 'share|check|runtime|search|app|draw|skin|skin_api|desktop|cli|tools')" net/*
check "share/ uses Qt" "$qt" share/*
check "share/ uses a layer above text/ and net/" \
  "$(layer 'check|runtime|search|app|draw|skin|skin_api|desktop|cli|tools')" share/*
check "check/ uses Qt" "$qt" check/*
check "check/ uses a layer above text/, net/ and share/" \
  "$(layer 'runtime|search|app|draw|skin|skin_api|desktop|cli|tools')" check/*
check "search/ uses Qt" "$qt" search/*
check "search/ uses a backend or a layer above it" \
  "$(layer 'app|draw|skin|skin_api|desktop|cli|tools|runtime/qt|runtime/headless')" search/*
check "the runtime interface or headless backend uses Qt" "$qt" runtime/*.h runtime/*.cc runtime/headless/*
check "the runtime uses a layer above it" "$(layer 'app|draw|skin|skin_api|search|desktop|cli')" \
  runtime/*.h runtime/*.cc runtime/headless/* runtime/qt/*
check "the skin interface uses Qt" "$qt" skin_api/*
check "the skin interface uses more than the runtime interface" \
  "$(layer 'net|search|app|draw|skin|desktop|cli|tools|runtime/qt|runtime/headless')" skin_api/*
check "app/ uses Qt" "$qt" app/*
check "app/ uses the Qt backend, the drawing layer or the skin" \
  "$(layer 'runtime/qt|draw|skin|desktop|cli|tools')" app/*
check "draw/ uses a layer above it" "$(layer 'net|app|search|runtime|skin|skin_api|desktop|cli|tools')" draw/*
check "skin/ uses a layer it may not" "$(layer 'net|app|search|desktop|cli|tools|runtime/headless')" \
  skin/* skin/controls/*
check "cli/ uses Qt or the skin" "$qt|$(layer 'runtime/qt|draw|skin|desktop')" cli/*
[ $fail -eq 0 ] && echo "layers: every include stays within its layer"
exit $fail
