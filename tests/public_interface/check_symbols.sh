#!/usr/bin/env bash
# Checks the dynamic symbols of the library against the public interface: each routine exported under
# its plain name, one overload per element type and form, none as a template specialisation; each
# scratchpad query exported for the four element types.
# Usage: check_symbols.sh <path of libqorv_sycl_lapack.so>
set -euo pipefail
lib=$1
symbols=$(nm -DC --defined-only "$lib" | sed -E 's/^[0-9a-f]+ [A-Za-z] //')
# Only the namespace's own names matter here (routines and queries, not internal:: or ucf::), and
# the internal symbols' long lambda names would make every look-up below slow. A template instance's
# name starts with its return type (void, sycl::event, long), which is left out, so that every name
# below starts with the namespace.
symbols=$(perl -ne 'print if s/^.*?(?=tavrin::qorv::lapack::[a-z_0-9]+[<(])//' <<<"$symbols" || true)
status=0
fail() { echo "FAIL: $*"; status=1; }

# routine:number of forms (memory models and batch layouts), each with four overloads.
routines="getrf:2 getrfnp:2 getrs:2 getrf_batch:3 getrfnp_batch:3 getrs_batch:3 getrsnp_batch:2 getri:2
          getri_batch:5 trtrs:2 trtrs_batch:1 potrf:2 potrf_batch:3 potri:2 potrs:2 potrs_batch:3 trtri:2
          geqrf:2 gesv:2 geinv_batch:1 geqrf_batch:3 gerqf:2 sytrf:2 steqr:2 gebrd:2 gesvd:2
          gesvda_batch:2 gels:2 gels_batch:3"
for entry in $routines; do
  name=${entry%%:*}
  forms=${entry#*:}
  templated=$(grep -cE "^tavrin::qorv::lapack::${name}<" <<<"$symbols" || true)
  [ "$templated" -eq 0 ] || fail "$name is exported as $templated template specialisation(s)"
  plain=$(grep -cE "^tavrin::qorv::lapack::${name}\(" <<<"$symbols" || true)
  [ "$plain" -eq $((4 * forms)) ] || fail "$name: $plain plain overloads exported, expected $((4 * forms))"
  for t in float double 'std::complex<float>' 'std::complex<double>'; do
    # Every overload names its element type in a pointer or a buffer of it.
    count=$(grep -E "^tavrin::qorv::lapack::${name}\(" <<<"$symbols" | grep -cF "$t" || true)
    [ "$count" -ge "$forms" ] || fail "$name: $count overloads for $t, expected $forms"
  done
done

queries="getrf_scratchpad_size getrfnp_scratchpad_size getrs_scratchpad_size getrf_batch_scratchpad_size
         getrfnp_batch_scratchpad_size getrs_batch_scratchpad_size getrsnp_batch_scratchpad_size
         getri_scratchpad_size getri_batch_scratchpad_size trtrs_scratchpad_size trtrs_batch_scratchpad_size potrf_scratchpad_size
         potrf_batch_scratchpad_size potri_scratchpad_size potrs_scratchpad_size potrs_batch_scratchpad_size
         trtri_scratchpad_size geqrf_scratchpad_size gesv_scratchpad_size geinv_batch_scratchpad_size
         geqrf_batch_scratchpad_size gels_scratchpad_size gels_batch_scratchpad_size"
for name in $queries; do
  for t in float double 'std::complex<float>' 'std::complex<double>'; do
    grep -qF "tavrin::qorv::lapack::${name}<${t}, " <<<"$symbols" || fail "$name<$t> is not exported"
  done
  others=$(grep -E "^tavrin::qorv::lapack::${name}<" <<<"$symbols" |
           grep -vE "<(float|double|std::complex<float>|std::complex<double>), " || true)
  [ -z "$others" ] || fail "$name exported for other types: $others"
done

# Queries with a strided and a grouped form (query:forms): one instance per form and type.
for entry in gels_batch_scratchpad_size:2; do
  name=${entry%%:*}
  forms=${entry#*:}
  for t in float double 'std::complex<float>' 'std::complex<double>'; do
    count=$(grep -cF "tavrin::qorv::lapack::${name}<${t}, " <<<"$symbols" || true)
    [ "$count" -eq "$forms" ] || fail "$name<$t>: $count forms exported, expected $forms"
  done
done

# Routines that exist for the real types only or for the complex types only (routine:forms:types):
# two overloads per form, one per type of the pair, and the query for those two types alone.
real_types=(float double)
complex_types=('std::complex<float>' 'std::complex<double>')
pair_routines="orgqr:2:real ormqr:2:real ungqr:2:complex unmqr:2:complex ormrq:2:real unmrq:2:complex
               orgbr:2:real ungbr:2:complex orgtr:2:real ungtr:2:complex ormtr:2:real unmtr:2:complex
               hetrf:2:complex syev:2:real heev:2:complex syevd:2:real heevd:2:complex syevx:2:real
               heevx:2:complex sytrd:2:real hetrd:2:complex"
# Whether query<t> is exported (with or without a defaulted second template argument).
has_query() {
  grep -qF "tavrin::qorv::lapack::$1<$2, " <<<"$symbols" || grep -qF "tavrin::qorv::lapack::$1<$2>(" <<<"$symbols" ||
    grep -qF "tavrin::qorv::lapack::$1<$2 >(" <<<"$symbols"
}
for entry in $pair_routines; do
  name=${entry%%:*}
  rest=${entry#*:}
  forms=${rest%%:*}
  kind=${rest#*:}
  if [ "$kind" = real ]; then own=("${real_types[@]}"); other=("${complex_types[@]}"); else own=("${complex_types[@]}"); other=("${real_types[@]}"); fi
  templated=$(grep -cE "^tavrin::qorv::lapack::${name}<" <<<"$symbols" || true)
  [ "$templated" -eq 0 ] || fail "$name is exported as $templated template specialisation(s)"
  plain=$(grep -cE "^tavrin::qorv::lapack::${name}\(" <<<"$symbols" || true)
  [ "$plain" -eq $((2 * forms)) ] || fail "$name: $plain plain overloads exported, expected $((2 * forms))"
  for t in "${own[@]}"; do
    # (A real type's name is also part of the complex types' names.)
    count=$(grep -E "^tavrin::qorv::lapack::${name}\(" <<<"$symbols" | grep -F "$t" |
            { if [ "$kind" = real ]; then grep -vF "std::complex"; else cat; fi; } | grep -c . || true)
    [ "$count" -ge "$forms" ] || fail "$name: $count overloads for $t, expected $forms"
    has_query "${name}_scratchpad_size" "$t" || fail "${name}_scratchpad_size<$t> is not exported"
  done
  for t in "${other[@]}"; do
    ! has_query "${name}_scratchpad_size" "$t" || fail "${name}_scratchpad_size<$t> is exported"
  done
done

# Queries of the four-type routines added above.
for name in gerqf_scratchpad_size sytrf_scratchpad_size steqr_scratchpad_size gebrd_scratchpad_size \
            gesvd_scratchpad_size gesvda_batch_scratchpad_size; do
  for t in float double 'std::complex<float>' 'std::complex<double>'; do
    has_query "$name" "$t" || fail "$name<$t> is not exported"
  done
done

# Queries whose second template parameter is a null void* (query:types:forms): each form exported
# once per type as <T, (void*)0>, and under no other template arguments.
shaped="gels_scratchpad_size:all:1 gels_batch_scratchpad_size:all:2 trtrs_batch_scratchpad_size:all:1
        orgqr_scratchpad_size:real:1 ungqr_scratchpad_size:complex:1 orgqr_batch_scratchpad_size:real:2
        ungqr_batch_scratchpad_size:complex:2 ormqr_batch_scratchpad_size:real:1 unmqr_batch_scratchpad_size:complex:1"
for entry in $shaped; do
  name=${entry%%:*}
  rest=${entry#*:}
  kind=${rest%%:*}
  forms=${rest#*:}
  case $kind in
    all) own=(float double "${complex_types[@]}") ;;
    real) own=("${real_types[@]}") ;;
    complex) own=("${complex_types[@]}") ;;
  esac
  for t in "${own[@]}"; do
    count=$(grep -cF "tavrin::qorv::lapack::${name}<${t}, (void*)0>(" <<<"$symbols" || true)
    [ "$count" -eq "$forms" ] || fail "$name<$t, (void*)0>: $count forms exported, expected $forms"
  done
  total=$(grep -cE "^(long )?tavrin::qorv::lapack::${name}<" <<<"$symbols" || true)
  [ "$total" -eq $((${#own[@]} * forms)) ] || fail "$name: $total instances exported, expected $((${#own[@]} * forms))"
done

if [ "$status" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
