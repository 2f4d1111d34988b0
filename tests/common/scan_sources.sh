#!/usr/bin/env bash
# The scan behind the source checks (blas_adapter_no_bypass, plans_no_device_questions): every
# library source under api/, internal/, ucf/, opt/, emitter/ and include/qorv/ (and every file they
# include, SourceText.pm), with comments left out (their line breaks kept, so that line numbers stay
# true), searched for the Perl pattern of a rule across its lines (^ and $ at each line's ends), in every
# file but the rule's exempt ones. Prints one FAIL line per line a match starts on, rule by rule, and the summary. One Perl
# process reads every file once, so that a scan of the whole tree takes a fraction of a second.
# A pattern may hold several, one a line: a match of any is the rule's (a search for each, which starts from
# the literal text it needs, is faster than one for their alternation).
# Usage: scan_sources.sh <source root> <pattern> <what a match is> [exempt file or folder/ ...]
#                        [-- <pattern> <what> [exempt ...]]...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
shift
rules=0
while (($#)); do
  (($# >= 2)) || { echo "FAIL: a rule needs a pattern and what a match is"; exit 2; }
  export "SCAN_PATTERN_$rules=$1" "SCAN_WHAT_$rules=$2"
  shift 2
  exempt=""
  while (($#)) && [ "$1" != -- ]; do exempt+="$1"$'\n'; shift; done
  export "SCAN_EXEMPT_$rules=$exempt"
  [ "${1:-}" = -- ] && shift
  rules=$((rules + 1))
done
export SCAN_RULES=$rules

cd "$root"
perl -I "$here" -MSourceText -e '
  my @rules;
  for my $r (0 .. $ENV{SCAN_RULES} - 1) {
    push @rules, { re => [map { qr/$_/m } grep { length } split /\n/, $ENV{"SCAN_PATTERN_$r"}], what => $ENV{"SCAN_WHAT_$r"},
                   exempt => [grep { length } split /\n/, $ENV{"SCAN_EXEMPT_$r"}] };
  }
  scan(rules => \@rules, folders => [qw(api internal ucf opt emitter include/qorv)]);
'
