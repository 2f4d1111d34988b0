#!/usr/bin/env bash
# Every public header declares its routines in plain text: it defines no macro but its include guard.
# A declaration macro (an X-macro over the element types, a parameter-list macro) hides each overload's
# parameters from a reader, an editor and a documentation tool, and a macro a public header defines is
# one more name a user's program inherits. The one exception is QORV_NOEXCEPT, defined in
# qorv/lapack/c_noexcept.h alone, which the C headers' prototypes end with (noexcept to a C++ compiler,
# nothing to a C compiler): there is no other way to say that to C++ alone on a prototype.
# Every file under the folder is read, whatever its extension (SourceText.pm), and every file one includes
# there. An include guard is an #ifndef that is the header's first directive, the valueless #define of
# the same name straight after it, and the #endif that closes it as the header's last, with nothing
# outside them; a header guarded by #pragma once has none, so any #define in it is a macro. Comments are
# left out.
#   check_headers_plain.sh <folder of the public headers>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"
perl -I "$here/../common" -MSourceText -e '
use strict;
use warnings;

my ($total, $failed) = (0, 0);
for my $header (source_files(".")) {
  $total++;
  my @lines = split /\n/, source_text($header), -1;
  my @directives = grep { $lines[$_] =~ /^\s*#/ } 0 .. $#lines;
  my @code = grep { $lines[$_] =~ /\S/ } 0 .. $#lines;
  # The guard: the first and the last line of the header'"'"'s text, and the define after the first.
  my $guard;
  if (@directives >= 3 && $directives[0] == $code[0] && $directives[-1] == $code[-1]
      && $lines[$directives[0]] =~ /^\s*#\s*ifndef\s+(\w+)\s*$/) {
    my $name = $1;
    # The #endif that closes the #ifndef must be the last directive.
    my $depth = 0;
    my $closes;
    for my $i (@directives) {
      $depth++ if $lines[$i] =~ /^\s*#\s*if/;
      $depth-- if $lines[$i] =~ /^\s*#\s*endif\b/;
      if ($depth == 0) { $closes = $i; last }
    }
    $guard = $directives[1] if defined $closes && $closes == $directives[-1]
                               && $lines[$directives[1]] =~ /^\s*#\s*define\s+\Q$name\E\s*$/;
  }
  my @defines;
  for my $i (@directives) {
    next unless $lines[$i] =~ /^\s*#\s*define\s+(\w+)/;
    next if defined $guard && $i == $guard;
    next if $header eq "qorv/lapack/c_noexcept.h" && $1 eq "QORV_NOEXCEPT";
    push @defines, ($i + 1) . ":" . $lines[$i];
  }
  next unless @defines;
  $failed++;
  print "---- $header defines macros:\n";
  print "$_\n" for @defines[0 .. ($#defines < 9 ? $#defines : 9)];
}
if (!$total) { print "no public header found\n"; exit 1 }
printf "public headers plain: %d passed, %d failed\n", $total - $failed, $failed;
exit($failed ? 1 : 0);
'
