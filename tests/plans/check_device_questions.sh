#!/usr/bin/env bash
# Fails when a library source outside plan code asks the device: its kind (is_cpu, is_gpu,
# is_accelerator, the device_type query) or its architecture code (the GPU BLAS's
# get_architecture, device_arch, running_arch). A front end or dispatcher reads the road and sizes
# of its routine's plan instead. Plan code: include/qorv/plan.hpp, include/qorv/plans/, the
# architecture query's definitions, and the headers that hold the LU, solve, Cholesky and batched
# LU plans. Comments are left out, so that a file may still say what it does not ask.
# Usage: check_device_questions.sh <source root>
set -euo pipefail
root=$1
plan_code=(include/qorv/plan.hpp internal/device_arch.cpp ucf/potrf_running_arch.cpp
           include/qorv/getrf.hpp include/qorv/getrs.hpp include/qorv/potrf.hpp include/qorv/lu_batch.hpp)
pattern='\.is_(cpu|gpu|accelerator)\s*\(|info::device::device_type|get_architecture\s*\(|\bdevice_arch\s*\(|\brunning_arch\s*\('

cd "$root"
status=0
checked=0
while IFS= read -r -d '' file; do
  case "$file" in include/qorv/plans/*) continue ;; esac
  skip=0
  for allowed in "${plan_code[@]}"; do [ "$file" = "$allowed" ] && skip=1; done
  [ "$skip" -eq 1 ] && continue
  checked=$((checked + 1))
  # Comments out (block comments keep their line breaks, so that line numbers stay true), then the
  # lines that ask.
  hits=$(PATTERN=$pattern perl -0777 -ne '
    my $re = qr/$ENV{PATTERN}/;
    s{/\*.*?\*/}{ my $c = $&; $c =~ tr/\n//cd; $c }gse;
    s{//[^\n]*}{}g;
    my $n = 0;
    for my $line (split /\n/, $_, -1) { $n++; print "$n: $line\n" if $line =~ $re }
  ' "$file")
  if [ -n "$hits" ]; then
    status=1
    while IFS= read -r hit; do echo "FAIL: $file:$hit (a device question outside plan code)"; done <<<"$hits"
  fi
done < <(find api internal ucf opt emitter include/qorv -type f \
           \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0 2>/dev/null | sort -z)

[ "$checked" -gt 0 ] || { echo "FAIL: no library source found under $root"; status=1; }
if [ "$status" -eq 0 ]; then echo "$checked sources: 1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
