#!/usr/bin/env bash
# Fails when a library source's include reaches against the layer order or into another family:
# - the front ends over the dispatchers over the bodies, the shared headers under all: api/ and opt/
#   include nothing of ucf/; internal/ nothing of api/ or ucf/; include/qorv/ (the shared headers)
#   nothing of api/, ucf/, internal/, opt/ or emitter/;
# - a family folder (ucf/<family>/, internal/<family>/, their instances/ included) reaches another
#   family only through its front, <family>/front.hpp or <family>/<family>.hpp;
# - the shared folder of the ucf fronts, ucf/common/, includes no ucf family.
# Includes are resolved as the compiler does (beside the including file, then under include/), so
# that a relative path and a rooted one count alike. Comments are left out.
# Usage: check_layers.sh <source root>
set -euo pipefail
cd "$1"
status=0
checked=0
while IFS= read -r -d '' file; do
  checked=$((checked + 1))
  hits=$(perl -0777 -ne '
    my $file = $ARGV;
    s{/\*.*?\*/}{ my $c = $&; $c =~ tr/\n//cd; $c }gse;
    s{//[^\n]*}{}g;
    sub tidy { my @out; for (split m{/}, $_[0]) { next if $_ eq "." || $_ eq ""; if ($_ eq "..") { pop @out } else { push @out, $_ } } join "/", @out }
    (my $dir = $file) =~ s{/[^/]*$}{};
    # The family of a path: the folder under ucf/ or internal/ (ucf/common is shared, not a family).
    sub family { return "" if $_[0] =~ m{^ucf/common/}; return $_[0] =~ m{^((?:ucf|internal)/[^/]+)/} ? $1 : "" }
    sub layer { my $p = shift; return "include/qorv" if $p =~ m{^include/qorv/}; return $p =~ m{^([^/]+)/} ? $1 : "" }
    my %forbidden = (api => [qw(ucf)], opt => [qw(ucf)], internal => [qw(api ucf)],
                     "include/qorv" => [qw(api ucf internal opt emitter)]);
    my $n = 0;
    for my $line (split /\n/, $_, -1) {
      $n++;
      next unless $line =~ /^\s*#\s*include\s*(["<])([^">]+)[">]/;
      my ($quote, $name) = ($1, $2);
      my $target;
      $target = tidy("$dir/$name") if $quote eq q(") && -e "$dir/$name";
      $target = tidy("include/$name") if !defined $target && -e "include/$name";
      next unless defined $target;
      my ($from, $to) = (layer($file), layer($target));
      my $why;
      $why = "$from/ includes $to/" if grep { $_ eq $to } @{ $forbidden{$from} || [] };
      my ($ff, $tf) = (family($file), family($target));
      if (!$why && $file =~ m{^ucf/common/} && $tf =~ m{^ucf/}) {
        $why = "the shared ucf/common/ includes the family $tf";
      } elsif (!$why && $ff && $tf && $ff ne $tf && $ff =~ m{^(\w+)/} && $tf =~ m{^$1/}) {
        (my $short = $tf) =~ s{^.*/}{};
        $why = "$ff reaches an inner file of $tf (not its front)"
          unless $target eq "$tf/front.hpp" || $target eq "$tf/$short.hpp";
      }
      my $close = $quote eq "<" ? ">" : $quote;
      print "$n: #include $quote$name$close -> $target: $why\n" if $why;
    }
  ' "$file")
  if [ -n "$hits" ]; then
    status=1
    while IFS= read -r hit; do echo "FAIL: $file:$hit"; done <<<"$hits"
  fi
done < <(find api internal ucf opt emitter include/qorv -type f \
           \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0 2>/dev/null | sort -z)

[ "$checked" -gt 0 ] || { echo "FAIL: no library source found under $1"; status=1; }
if [ "$status" -eq 0 ]; then echo "$checked sources: 1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
