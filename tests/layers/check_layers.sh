#!/usr/bin/env bash
# Fails when a library source's include reaches against the layer order or into another family, or names
# no file:
# - the front ends over the dispatchers over the bodies, the shared headers under all: api/ and opt/
#   include nothing of ucf/; internal/ nothing of api/ or ucf/; include/qorv/ (the shared headers)
#   nothing of api/, ucf/, internal/, opt/ or emitter/;
# - a family is a folder of api/, ucf/, internal/ or opt/ (its instances/ included; ucf/common/ is the
#   ucf fronts' shared folder, no family); a source outside it, in another family of the same layer
#   or at the top of the layer's folder, reaches it only through its front, <family>/front.hpp or
#   <family>/<family>.hpp;
# - an include names its file (a computed one, #include MACRO, would hide its file from every scan);
# - the shared folder of the ucf fronts, ucf/common/, includes no ucf family.
# Every library source is scanned, in every folder, whatever its extension, and every file one includes
# (SourceText.pm). Includes are resolved as the compiler does: a quoted one beside the including file
# first, then under include/ (the library's one include folder), an angled one under include/; so a
# relative path and a rooted one count alike. Comments and literals are left out.
# Usage: check_layers.sh <source root>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"
perl -I "$here/../common" -MSourceText -e '
  use strict;
  use warnings;
  my %forbidden = (api => [qw(ucf)], opt => [qw(ucf)], internal => [qw(api ucf)],
                   "include/qorv" => [qw(api ucf internal opt emitter)]);
  my ($checked, $failed) = (0, 0);
  sub layer { my $p = shift; return "include/qorv" if $p =~ m{^include/qorv/}; return $p =~ m{^([^/]+)/} ? $1 : "" }
  # The family of a path: the folder under api/, ucf/, internal/ or opt/ that holds it (ucf/common is shared,
  # not a family); "" for a file at the top of a layer folder and for every other folder.
  sub family {
    return "" if $_[0] =~ m{^ucf/common/};
    return $_[0] =~ m{^((?:api|ucf|internal|opt)/[^/]+)/} ? $1 : "";
  }
  for my $file (source_files(qw(api internal ucf opt emitter include/qorv))) {
    $checked++;
    for my $include (includes_of($file)) {
      my ($n, $quote, $name, $target) = @$include{qw(line quote name target)};
      if ($quote eq "") {
        print "FAIL: $file:$n: #include $name: a computed include, which no scan can follow\n";
        $failed++;
        next;
      }
      next unless defined $target;
      my ($from, $to) = (layer($file), layer($target));
      my $why;
      $why = "$from/ includes $to/" if grep { $_ eq $to } @{ $forbidden{$from} || [] };
      my ($ff, $tf) = (family($file), family($target));
      if (!$why && $file =~ m{^ucf/common/} && $tf =~ m{^ucf/}) {
        $why = "the shared ucf/common/ includes the family $tf";
      } elsif (!$why && $tf && $ff ne $tf && $from eq $to) {
        (my $short = $tf) =~ s{^.*/}{};
        my $who = $ff || "the top of $from/";
        $why = "$who reaches an inner file of $tf (not its front)"
          unless $target eq "$tf/front.hpp" || $target eq "$tf/$short.hpp";
      }
      my $close = $quote eq "<" ? ">" : $quote;
      if ($why) { print "FAIL: $file:$n: #include $quote$name$close -> $target: $why\n"; $failed++ }
    }
  }
  verdict($checked, $failed, "$checked sources: ");
'
