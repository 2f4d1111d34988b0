#!/usr/bin/env bash
# Every header the package installs compiles alone, as a user's first include: one translation unit
# per header, against the installed tree only (a header that reaches for one the package does not
# install fails here), including it twice (its guard). C headers are compiled as strict C99 and as
# C++17, the two languages that include them; C++ headers as C++17. All warnings are errors. With
# --installed, the headers are those of an installed tree as it is (the fixture of what the check refuses).
#   check_headers_alone.sh <build dir> <C compiler> <C++ compiler>
#   check_headers_alone.sh --installed <prefix> <C compiler> <C++ compiler>
set -euo pipefail
installed=""
if [ "$1" = --installed ]; then installed=$2; shift; fi
build=$1
export QORV_CC=$2 QORV_CXX=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ -n "$installed" ]; then
  export QORV_INCLUDE=$installed/include
else
  cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
  export QORV_INCLUDE=$tmp/prefix/include
fi
export QORV_TMP=$tmp
mkdir "$tmp/tu" "$tmp/log"

# compile_alone <header relative to the include folder>: its log is left in log/ when it fails.
compile_alone() {
  local header=$1 stem=${1//\//_} status=0
  local warn=(-Wall -Wextra -pedantic -Werror -fsyntax-only -I "$QORV_INCLUDE")
  # A declaration of the unit's own after the includes: a header of macros alone (c_noexcept.h) leaves
  # no empty translation unit, which strict C refuses.
  printf '#include <%s>\n#include <%s>\ntypedef int header_alone_unit;\n' "$header" "$header" > "$QORV_TMP/tu/$stem.c"
  cp "$QORV_TMP/tu/$stem.c" "$QORV_TMP/tu/$stem.cpp"
  if [[ $header == *.h ]]; then
    "$QORV_CC" -std=c99 "${warn[@]}" "$QORV_TMP/tu/$stem.c" >> "$QORV_TMP/log/$stem" 2>&1 || status=1
  fi
  "$QORV_CXX" -std=c++17 "${warn[@]}" "$QORV_TMP/tu/$stem.cpp" >> "$QORV_TMP/log/$stem" 2>&1 || status=1
  ((status == 0)) && rm -f "$QORV_TMP/log/$stem"
  return 0
}
export -f compile_alone

(cd "$QORV_INCLUDE" && find . -type f \( -name '*.h' -o -name '*.hpp' \) | sed 's|^\./||' | sort) > "$tmp/headers"
total=$(wc -l < "$tmp/headers")
((total > 0)) || { echo "no installed header found under $QORV_INCLUDE"; exit 1; }
xargs -P 3 -I{} bash -c 'compile_alone "$1"' _ {} < "$tmp/headers"

failed=()
while read -r header; do
  log=$tmp/log/${header//\//_}
  if [[ -e $log ]]; then
    failed+=("$header")
    echo "---- $header does not compile alone:"
    head -n 30 "$log"
  fi
done < "$tmp/headers"
for header in ${failed[@]+"${failed[@]}"}; do echo "FAIL: $header"; done
echo "installed headers alone: $((total - ${#failed[@]})) passed, ${#failed[@]} failed"
((${#failed[@]} == 0))
