#!/usr/bin/env bash
# The scan behind the source checks (blas_adapter_no_bypass, plans_no_device_questions): every
# library source under api/, internal/, ucf/, opt/, emitter/ and include/qorv/ but the exempt ones,
# with comments left out (block comments keep their line breaks, so that line numbers stay true),
# searched for lines that match a Perl pattern. Prints one FAIL line per match and the summary.
# Usage: scan_sources.sh <source root> <pattern> <what a match is> [exempt file or folder/ ...]
set -euo pipefail
root=$1
pattern=$2
what=$3
shift 3
exempt=("$@")

cd "$root"
status=0
checked=0
while IFS= read -r -d '' file; do
  skip=0
  for e in "${exempt[@]}"; do
    if [ "$file" = "$e" ] || { [ "${e%/}" != "$e" ] && [ "${file#"$e"}" != "$file" ]; }; then skip=1; fi
  done
  [ "$skip" -eq 1 ] && continue
  checked=$((checked + 1))
  hits=$(PATTERN=$pattern perl -0777 -ne '
    my $re = qr/$ENV{PATTERN}/;
    s{/\*.*?\*/}{ my $c = $&; $c =~ tr/\n//cd; $c }gse;
    s{//[^\n]*}{}g;
    my $n = 0;
    for my $line (split /\n/, $_, -1) { $n++; print "$n: $line\n" if $line =~ $re }
  ' "$file")
  if [ -n "$hits" ]; then
    status=1
    while IFS= read -r hit; do echo "FAIL: $file:$hit ($what)"; done <<<"$hits"
  fi
done < <(find api internal ucf opt emitter include/qorv -type f \
           \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0 2>/dev/null | sort -z)

[ "$checked" -gt 0 ] || { echo "FAIL: no library source found under $root"; status=1; }
if [ "$status" -eq 0 ]; then echo "$checked sources: 1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
