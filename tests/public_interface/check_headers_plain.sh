#!/usr/bin/env bash
# Every public header declares its routines in plain text: it defines no macro but its include guard.
# A declaration macro (an X-macro over the element types, a parameter-list macro) hides each overload's
# parameters from a reader, an editor and a documentation tool, and a macro a public header defines is
# one more name a user's program inherits. The one exception is QORV_NOEXCEPT, defined in
# qorv/lapack/c_noexcept.h alone, which the C headers' prototypes end with (noexcept to a C++ compiler,
# nothing to a C compiler): there is no other way to say that to C++ alone on a prototype.
#   check_headers_plain.sh <folder of the public headers>
set -euo pipefail
total=0 failed=0
while IFS= read -r -d '' header; do
  total=$((total + 1))
  guard=$(sed -n 's/^#ifndef \([A-Za-z0-9_]*\)$/\1/p' "$header" | head -n 1)
  defines=$(grep -nE '^[[:space:]]*#[[:space:]]*define' "$header" | grep -vx "[0-9]*:#define ${guard:-}" || true)
  if [[ ${header#"$1"/} == qorv/lapack/c_noexcept.h ]]; then
    defines=$(grep -vE '^[0-9]+:#define QORV_NOEXCEPT( |$)' <<< "$defines" || true)
  fi
  if [[ -n $defines ]]; then
    failed=$((failed + 1))
    echo "---- ${header#"$1"/} defines macros:"
    head -n 10 <<< "$defines"
  fi
done < <(find "$1" -type f \( -name '*.h' -o -name '*.hpp' \) -print0 | sort -z)
((total > 0)) || { echo "no public header found under $1"; exit 1; }
echo "public headers plain: $((total - failed)) passed, $failed failed"
((failed == 0))
