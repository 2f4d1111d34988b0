#!/usr/bin/env bash
# Every public header declares its routines in plain text: it leaves no macro but its include guard.
# A declaration macro (an X-macro over the element types, a parameter-list macro) hides each overload's
# parameters from a reader, an editor and a documentation tool, and a macro a public header leaves is one
# more name a user's program inherits (or, undefined, loses). The one exception is QORV_NOEXCEPT, defined in
# tavrin/qorv/lapack/c_noexcept.h alone, which the C headers' prototypes end with (noexcept to a C++ compiler,
# nothing to a C compiler): there is no other way to say that to C++ alone on a prototype.
# The headers are read as installed (a header the build generates included): every file under the library's
# own folder of the installed include/, whatever its extension, preprocessed alone as a program's first include
# (as C++17, and a .h as C99 too) with the preprocessor reporting its macros in place (-dD) and at the end
# (-dM). What a header leaves is what its own directives change of the macros defined before them, by the end
# of the unit, an #undef counted: a macro it defines and undefines (or restores with #pragma pop_macro) leaves
# nothing, one it undefines that an include defined is left undefined. Its
# include guard is the first macro it defines when, defined beforehand, that macro leaves nothing of the header
# (no text, no macro) to the preprocessor's output, whatever the test (#ifndef, #if !defined(...)) and
# beside a #pragma once.
#   check_headers_plain.sh <build dir> <C++ compiler> <C compiler> <own folder under include/>
#   check_headers_plain.sh <installed prefix> <C++ compiler> <C compiler> <own folder under include/>
set -euo pipefail
tree=$1 cxx=$2 cc=$3 own=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [[ -e $tree/cmake_install.cmake ]]; then
  cmake --install "$tree" --prefix "$tmp/prefix" >/dev/null
  include=$tmp/prefix/include
else
  include=$(cd "$tree/include" && pwd)
fi
[[ -d $include/$own ]] || { echo "no public header found under $include/$own"; exit 1; }
mkdir "$tmp/pp"
(cd "$include" && find "$own" -type f | LC_ALL=C sort) > "$tmp/headers"

# preprocess <header>: pp/<stem>.c++ (and pp/<stem>.c for a C header), the unit's macros in place.
preprocess() {
  local header=$1 stem=${1//\//_} dir=$PLAIN_TMP/pp
  printf '#include <%s>\n' "$header" > "$dir/$stem.unit"
  "$PLAIN_CXX" -std=c++17 -E -dD -x c++ -I "$PLAIN_INCLUDE" "$dir/$stem.unit" > "$dir/$stem.c++" \
    2> "$dir/$stem.err" || true
  if [[ $header == *.h ]]; then
    "$PLAIN_CC" -std=c99 -E -dD -x c -I "$PLAIN_INCLUDE" "$dir/$stem.unit" > "$dir/$stem.c" 2>> "$dir/$stem.err" || true
  fi
}
export -f preprocess
export PLAIN_TMP=$tmp PLAIN_CXX=$cxx PLAIN_CC=$cc PLAIN_INCLUDE=$include
xargs -P 3 -I{} bash -c 'preprocess "$1"' _ {} < "$tmp/headers"

perl -e '
use strict;
use warnings;
my ($tmp, $include, $cxx, $cc, @headers) = @ARGV;

# The directives a preprocessed unit reports, in order: [file, line, name, "define" or "undef", text]; and
# whether the file of the header put any text in it.
sub directives {
  my ($path, $file_of) = @_;
  open my $fh, "<", $path or die "$path: $!";
  my ($file, $line, $text, @events) = ("", 0, 0);
  while (my $l = <$fh>) {
    chomp $l;
    if ($l =~ /^# (\d+) "(.*)"(?: \d+)*$/) { ($line, $file) = ($1, $2); next }
    if ($l =~ /^#(define|undef) (\w+)/) {
      my ($what, $name) = ($1, $2);
      (my $directive = $l) =~ s/\s+$//;
      push @events, [$file, $line, $name, $what, $directive];
    } elsif ($file eq $file_of && $l =~ /\S/) {
      $text = 1;
    }
    $line++;
  }
  return (\@events, $text);
}

# What the header file leaves: the macros its own directives touch whose definition at the end of the unit
# (the preprocessor'"'"'s -dM, which sees a #pragma pop_macro restore one) differs from the one before the
# header first touched them, each as "line:directive" of its last directive on the macro.
sub leaves {
  my ($events, $file, $final) = @_;
  my (%state, %before, %last);
  for my $e (@$events) {
    my ($f, $line, $name, $what, $text) = @$e;
    if ($f eq $file) {
      $before{$name} = $state{$name} unless exists $before{$name};
      $last{$name} = "$line:$text";
    }
    if ($what eq "define") { $state{$name} = $text } else { delete $state{$name} }
  }
  return map { [$last{$_}, $_] }
    grep { ($before{$_} // "\0") ne ($final->{$_} // "\0") } keys %before;
}

# The macros defined at the end of the unit, by name, as -dM writes them.
sub final_macros {
  my ($compiler, $std, $language, $unit) = @_;
  my %final;
  for (`"$compiler" -std=$std -E -dM -x $language -I "$include" "$unit" 2>/dev/null`) {
    chomp;
    s/\s+$//;
    $final{$1} = $_ if /^#define (\w+)/;
  }
  return \%final;
}

my ($total, $failed) = (0, 0);
for my $header (@headers) {
  $total++;
  (my $stem = $header) =~ s{/}{_}g;
  my $file = "$include/$header";
  my $err = do { local $/; open my $fh, "<", "$tmp/pp/$stem.err" or die $!; <$fh> // "" };
  if ($err =~ /\berror\b/) {
    $failed++;
    print "---- $header does not preprocess alone:\n$err";
    next;
  }
  my ($events) = directives("$tmp/pp/$stem.c++", $file);
  # The guard: the first macro the header defines, if defining it first leaves nothing of the header.
  my ($first) = map { $_->[2] } grep { $_->[0] eq $file && $_->[3] eq "define" } @$events;
  my $guard;
  if (defined $first) {
    my $probe = "$tmp/pp/$stem.guard";
    system("\"$cxx\" -std=c++17 -E -dD -x c++ -D$first -I \"$include\" \"$tmp/pp/$stem.unit\""
           . " > \"$probe\" 2>/dev/null");
    my ($guarded, $text) = directives($probe, $file);
    $guard = $first if !$? && !$text && !grep { $_->[0] eq $file } @$guarded;
  }
  my %left;
  for my $language ("c++", "c") {
    next unless -e "$tmp/pp/$stem.$language";
    my ($events) = directives("$tmp/pp/$stem.$language", $file);
    next unless grep { $_->[0] eq $file } @$events;
    my $final = $language eq "c" ? final_macros($cc, "c99", "c", "$tmp/pp/$stem.unit")
                                 : final_macros($cxx, "c++17", "c++", "$tmp/pp/$stem.unit");
    for (leaves($events, $file, $final)) {
      my ($where, $name) = @$_;
      next if defined $guard && $name eq $guard;
      next if $header eq "tavrin/qorv/lapack/c_noexcept.h" && $name eq "QORV_NOEXCEPT";
      $left{$where} = 1;
    }
  }
  next unless %left;
  $failed++;
  my @left = sort { ($a =~ /^(\d+)/)[0] <=> ($b =~ /^(\d+)/)[0] || $a cmp $b } keys %left;
  print "---- $header leaves macros:\n", map { "$_\n" } @left[0 .. ($#left < 9 ? $#left : 9)];
}
if (!$total) { print "no public header found\n"; exit 1 }
printf "public headers plain: %d passed, %d failed\n", $total - $failed, $failed;
exit($failed ? 1 : 0);
' "$tmp" "$include" "$cxx" "$cc" $(cat "$tmp/headers")
