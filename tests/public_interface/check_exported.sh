#!/usr/bin/env bash
# The library's dynamic symbol table is its interface, checked two ways:
# - the strong defined symbols (functions and data) are the kept list beside this script, by mangled name,
#   no more and no fewer;
# - a weak or unique one is an instance of a scratchpad-size query the public headers declare, by its whole
#   signature: the table of tests/common/Interface.pm names each form clang reads in the headers, for each type
#   of the routine it sizes, by its type in a unit the compiler turns into the symbols it references, so that
#   the same query under other parameters (32-bit sizes beside the 64-bit ones) is outside; or the type
#   information or virtual table of a class they declare (the
#   exceptions, which a program needs to catch); every other instance of a template or inline function, the
#   library's or the standard library's or the SYCL headers', stays inside the library
#   (cmake/QorvLibrary.cmake).
# A change to the list is deliberate: write the new list with
#   check_exported.sh <library> <list> --write
# and commit it with the change that explains it.
# Usage: check_exported.sh <path of libqorv_sycl_lapack.so> <kept list> <clang++> <folder of public headers>
#                          <include folders the headers are compiled with, joined by ':'>
#        check_exported.sh --symbols <the output of nm -D --defined-only> <kept list> <clang++> <headers> <folders>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "$1" = --symbols ]; then
  table=$(cat "$2")
  shift
else
  table=$(nm -D --defined-only "$1")
fi
list=$2 clang=${3:-} headers=${4:-} include_dirs=${5:-}
# A sanitized build adds the instrumentation's own markers (__odr_asan.*, __asan_*), which are no part of
# the interface.
current=$(awk '$2 !~ /^[VWuvw]$/ && $3 !~ /^__(odr_)?asan/ { print $3 }' <<<"$table" | LC_ALL=C sort -u)
if [ "${3:-}" = --write ]; then
  printf '%s\n' "$current" >"$list"
  echo "wrote $(grep -c . "$list") symbols to $list"
  exit 0
fi
passed=0 failed=0
if diff <(LC_ALL=C sort -u "$list") <(printf '%s\n' "$current") >/tmp/check_exported.$$; then
  echo "$(grep -c . <<<"$current") strong symbols as kept"
  passed=$((passed + 1))
else
  echo "FAIL: the exported symbols differ from $list ('<' kept only, '>' exported only):"
  sed -n '/^[<>]/p' /tmp/check_exported.$$ | head -200 | while IFS= read -r line; do
    echo "$line  ($(c++filt <<<"${line#[<>] }"))"
  done
  failed=$((failed + 1))
fi
rm -f /tmp/check_exported.$$

weak=$(awk '$2 ~ /^[VWuvw]$/ && $3 !~ /^__(odr_)?asan/ { print $3 }' <<<"$table" | LC_ALL=C sort -u)
verdict=$(paste <(printf '%s\n' "$weak") <(printf '%s\n' "$weak" | c++filt) |
  perl -I"$here/../common" -MInterface -e '
use strict;
use warnings;
my ($clang, $headers, $dirs) = @ARGV;
my $table = interface_table($clang, $headers, [ grep { length } split /:/, $dirs ]);
my ($forms, $class) = @$table{qw(forms class)};
print "FAIL: the interface table: $_\n" for @{ $table->{errors} };
my $classes = join "|", map { quotemeta } sort keys %$class;
my ($outside, $total) = (0, 0);
while (my $line = <STDIN>) {
  chomp $line;
  next unless $line =~ /\S/;
  my ($mangled, $symbol) = split /\t/, $line, 2;
  $total++;
  next if $forms->{$mangled};
  next if %$class && $symbol =~ /^(?:typeinfo|typeinfo name|vtable) for (?:$classes)$/;
  $outside++;
  print "FAIL: a weak export outside the interface: $mangled  ($symbol)\n" if $outside <= 200;
}
print $outside ? "$outside of $total weak symbols are outside the interface\n" : "$total weak symbols, all of the interface\n";
print @{ $table->{errors} } || $outside ? "failed\n" : "passed\n";
' "$clang" "$headers" "$include_dirs")
printf '%s\n' "${verdict%$'\n'*}"
if [ "${verdict##*$'\n'}" = passed ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
echo "$passed passed, $failed failed"
((failed == 0))
