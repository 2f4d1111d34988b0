#!/usr/bin/env bash
# Checks the dynamic symbols of the library against the public interface: each routine exported under
# its plain name, one overload per element type and form, none as a template specialisation; each
# scratchpad query exported for the four element types.
# Usage: check_symbols.sh <path of libqorv_sycl_lapack.so>
set -euo pipefail
lib=$1
symbols=$(nm -DC --defined-only "$lib" | sed -E 's/^[0-9a-f]+ [A-Za-z] //')
status=0
fail() { echo "FAIL: $*"; status=1; }

# routine:number of forms (memory models and batch layouts), each with four overloads.
routines="getrf:2 getrfnp:2 getrs:2 getrf_batch:3 getrfnp_batch:3 getrs_batch:2 getrsnp_batch:2 getri:2
          getri_batch:5 trtrs:2 trtrs_batch:1 potrf:2 potrf_batch:3 potri:2 potrs:2 potrs_batch:3 trtri:2
          geqrf:2"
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
         trtri_scratchpad_size geqrf_scratchpad_size"
for name in $queries; do
  for t in float double 'std::complex<float>' 'std::complex<double>'; do
    grep -qF "tavrin::qorv::lapack::${name}<${t}, " <<<"$symbols" || fail "$name<$t> is not exported"
  done
  others=$(grep -E "^tavrin::qorv::lapack::${name}<" <<<"$symbols" |
           grep -vE "<(float|double|std::complex<float>|std::complex<double>), " || true)
  [ -z "$others" ] || fail "$name exported for other types: $others"
done

if [ "$status" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
