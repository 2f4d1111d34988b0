#!/usr/bin/env bash
# A call of a public template or routine for an element type it has no instance for is refused when the program
# compiles, never at link time: each refused row of the table below, compiled alone against the public headers by
# every compiler given, must fail with its message (the query that serves the type, for a query of a real/complex
# pair); each accepted row must compile, so that a refusal is the type's and not the harness's.
# Usage: check_wrong_types.sh <include folders joined by ':'> <C++ compiler>...
set -euo pipefail
IFS=: read -r -a dirs <<<"$1"
shift
includes=()
for d in "${dirs[@]}"; do [[ -n $d ]] && includes+=(-I "$d"); done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# <what the compiler must say, or "accepted"> | <statement, with q a sycl::queue&, n a std::int64_t>
table=$(cat <<'ROWS'
syevd_scratchpad_size: float or double; heevd_scratchpad_size: complex types | lapack::syevd_scratchpad_size<std::complex<double>>(q, job::vec, uplo::upper, n, n)
syevd_scratchpad_size: float or double; heevd_scratchpad_size: complex types | lapack::heevd_scratchpad_size<float>(q, job::vec, uplo::upper, n, n)
ungqr_scratchpad_size and ungqr_batch_scratchpad_size: complex types | lapack::orgqr_batch_scratchpad_size<std::complex<float>>(q, n, n, n, n, n, n, n)
ormtr_scratchpad_size: float or double; unmtr_scratchpad_size: complex types | lapack::ormtr_scratchpad_size<std::complex<double>>(q, side::left, uplo::upper, transpose::trans, n, n, n, n)
hetrf_scratchpad_size: complex types; sytrf_scratchpad_size: all four | lapack::hetrf_scratchpad_size<double>(q, uplo::lower, n, n)
a scratchpad query takes float, double | lapack::getrf_scratchpad_size<int>(q, n, n, n)
a scratchpad query takes float, double | lapack::gesvd_scratchpad_size<long double>(q, jobsvd::novec, jobsvd::novec, n, n, n, n, n)
a scratchpad query takes float, double | lapack::gels_batch_scratchpad_size<std::int64_t>(q, transpose::nontrans, n, n, n, n, n, n, n, n)
no matching function for call to 'syevd | std::complex<double>* a = nullptr; double* w = nullptr; lapack::syevd(q, job::vec, uplo::upper, n, a, n, w, a, n)
no matching function for call to 'getrf | int* a = nullptr; std::int64_t* p = nullptr; lapack::getrf(q, n, n, a, n, p, a, n)
accepted | (void)lapack::heevd_scratchpad_size<std::complex<float>>(q, job::vec, uplo::upper, n, n)
accepted | (void)lapack::getrf_scratchpad_size<double>(q, n, n, n)
ROWS
)

# check <row> <compiler>: one row's unit under one compiler; its verdict in verdict/<row>_<n>, empty when it holds.
check() {
  local row=$1 cxx=$2 want statement status=0 out
  IFS='|' read -r want statement < "$QORV_TMP/row$row"
  want=${want% }
  statement=${statement# }
  out=$QORV_TMP/out/$row.${cxx##*/}
  "$cxx" -std=c++17 -fsyntax-only "${QORV_INCLUDES[@]}" "$QORV_TMP/row$row.cpp" > "$out" 2>&1 || status=$?
  # Quotes as the compiler prints them (GCC's typographic ones, clang's plain ones) read alike.
  sed -i "s/[‘’]/'/g" "$out"
  {
    if [[ $want == accepted ]]; then
      ((status == 0)) || echo "FAIL: ${cxx##*/} refuses $statement"
    elif ((status == 0)); then
      echo "FAIL: ${cxx##*/} compiles $statement"
    elif ! grep -qF -- "$want" "$out"; then
      echo "FAIL: ${cxx##*/} refuses $statement without saying '$want':"
      grep -m 3 'error' "$out" || true
    fi
  } > "$QORV_TMP/verdict/$row.${cxx##*/}"
}
export -f check
export QORV_TMP=$tmp
# Arrays do not cross into the shell xargs starts: the folders go as one string.
export QORV_INCLUDE_LIST=$(printf '%s\n' "${includes[@]}")
mkdir "$tmp/out" "$tmp/verdict"
row=0
while IFS= read -r line; do
  row=$((row + 1))
  printf '%s\n' "$line" > "$tmp/row$row"
  printf '%s\n' '#include <tavrin/qorv/lapack.hpp>' '#include <complex>' '#include <cstdint>' \
    'namespace lapack = tavrin::qorv::lapack;' 'using namespace tavrin::qorv;' \
    "void call(sycl::queue& q, std::int64_t n) { ${line#*| }; }" > "$tmp/row$row.cpp"
  for cxx in "$@"; do echo "$row $cxx"; done
done <<<"$table" | xargs -P 3 -L 1 bash -c 'mapfile -t QORV_INCLUDES <<<"$QORV_INCLUDE_LIST"; check "$1" "$2"' _
rows=$(grep -c . <<<"$table")
cat "$tmp"/verdict/* > "$tmp/verdicts"
failed=$(grep -c '^FAIL' "$tmp/verdicts" || true)
cat "$tmp/verdicts"
echo "$rows rows, $failed failed"
((failed == 0))
