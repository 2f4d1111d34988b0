#!/usr/bin/env bash
# Every file the package installs under include/, whatever its extension, is a header a user can include:
# - alone, as a program's first include: one translation unit per header, against the installed tree only
#   (a header that reaches for one the package does not install fails here), including it twice; its guard
#   is read from the preprocessor's include list: the second include must not open the header again, even
#   one of declarations that may be repeated. C headers (.h) are compiled as strict C99 and as C++17, the
#   others as C++17.
# - with all the others, in each of two translation units linked together into one shared object, under
#   C++17 and C++20, with both C++ compilers: a function or variable a header defines without inline is
#   defined twice there, and what one standard or compiler alone refuses or warns about is seen.
# Every template a header of the library's own (under <own folder>) defines at namespace scope over a type
# first (its other parameters defaulted) is instantiated, in its header's unit and in the first unit of each
# pair, for each of the element and index types it admits, or, admitting none, for each std::vector and pointer
# of them it admits (a template over a range of sizes): a class template explicitly, so that every member's
# body compiles; a function or variable by its use. The templates are read from clang's syntax tree of the
# headers (tests/common/Interface.pm), and the types a template admits are those whose instance compiles at all
# (a template over integers admits no complex type); one that admits none of them fails. All warnings
# are errors. With --installed, the headers are those of an installed tree as it is (the fixture of what the
# check refuses).
#   check_headers_alone.sh <build dir> <C compiler> <C++ compiler> <clang++> <own folder under include/>
#   check_headers_alone.sh --installed <prefix> <C compiler> <C++ compiler> <clang++> <own folder under include/>
set -euo pipefail
installed=""
if [ "$1" = --installed ]; then installed=$2; shift; fi
build=$1
export QORV_CC=$2 QORV_CXX=$3 QORV_CLANGXX=$4
own=$5
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ -n "$installed" ]; then
  export QORV_INCLUDE=$(cd "$installed/include" && pwd)
else
  cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
  export QORV_INCLUDE=$tmp/prefix/include
fi
export QORV_TMP=$tmp
mkdir "$tmp/tu" "$tmp/log" "$tmp/together"

(cd "$QORV_INCLUDE" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) > "$tmp/headers"
total=$(wc -l < "$tmp/headers")
((total > 0)) || { echo "no installed header found under $QORV_INCLUDE"; exit 1; }
grep -q "^$own/" "$tmp/headers" || { echo "no installed header of the library's own under $QORV_INCLUDE/$own"; exit 1; }

# compile_alone <header relative to the include folder>: its log is left in log/ when it fails.
compile_alone() {
  local header=$1 stem=${1//\//_} status=0
  local log=$QORV_TMP/log/$stem unit=$QORV_TMP/tu/$stem
  local warn=(-Wall -Wextra -pedantic -Werror -fsyntax-only -I "$QORV_INCLUDE")
  # A declaration of the unit's own after the includes: a header of macros alone (c_noexcept.h) leaves
  # no empty translation unit, which strict C refuses.
  printf '#include <%s>\n#include <%s>\ntypedef int header_alone_unit;\n' "$header" "$header" > "$unit.c"
  if [[ $header == *.h ]]; then
    "$QORV_CC" -std=c99 "${warn[@]}" "$unit.c" >> "$log" 2>&1 || status=1
  fi
  # -H lists every header the preprocessor opens, the unit's own includes at depth one (and ends with
  # the unguarded headers it met once).
  "$QORV_CXX" -std=c++17 "${warn[@]}" -H -x c++ "$unit.c" 2> "$unit.err" || status=1
  if (($(grep -cxF ". $QORV_INCLUDE/$header" "$unit.err") > 1)); then
    echo "its second include opens it again (no guard)" >> "$log"
    status=1
  fi
  awk '/^Multiple include guards may be useful for:$/ { exit } !/^\.+ /' "$unit.err" >> "$log"
  ((status == 0)) && rm -f "$log"
  return 0
}
# compile_instances <header>: the header with the instances of its templates.
compile_instances() {
  local header=$1 stem=${1//\//_}
  { printf '#include <%s>\n' "$header"; cat "$QORV_TMP/tu/$stem.instances"; } > "$QORV_TMP/tu/$stem.cpp"
  "$QORV_CXX" -std=c++17 -Wall -Wextra -pedantic -Werror -fsyntax-only -I "$QORV_INCLUDE" "$QORV_TMP/tu/$stem.cpp" \
    > "$QORV_TMP/log/$stem" 2>&1 && rm -f "$QORV_TMP/log/$stem"
  return 0
}
# compile_together <compiler> <standard>: the headers that compile alone, in two units linked into one shared
# object. The headers a failure's messages are placed in (a symbol defined twice by the debug information) are
# listed in together/<compiler>_<standard>.named and left out of the next try, so that one header's fault hides
# no other's; a failure that names none, or only headers already left out, is the last.
compile_together() {
  local cxx=$1 std=$2 dir=$QORV_TMP/together
  local name=${1##*/}_$2
  local flags=(-std="$std" -Wall -Wextra -pedantic -Werror -fPIC -g -I "$QORV_INCLUDE")
  cp "$QORV_TMP/good" "$dir/$name.headers"
  while :; do
    local header instances first=$dir/$name.first.cpp second=$dir/$name.second.cpp
    rm -f "$dir/$name.first.o" "$dir/$name.second.o"
    sed 's/.*/#include <&>/' "$dir/$name.headers" > "$second"
    cp "$second" "$first"
    echo 'typedef int header_alone_second_unit;' >> "$second"
    while read -r header; do
      instances=$QORV_TMP/tu/${header//\//_}.instances
      if [[ -e $instances ]]; then cat "$instances" >> "$first"; fi
    done < "$dir/$name.headers"
    { "$cxx" "${flags[@]}" -c "$first" -o "$dir/$name.first.o" &&
      "$cxx" "${flags[@]}" -c "$second" -o "$dir/$name.second.o" &&
      "$cxx" -shared -o "$dir/$name.so" "$dir/$name.first.o" "$dir/$name.second.o"; } > "$dir/$name.out" 2>&1 && break
    # A symbol the second unit, which is its includes alone, defines strongly is a header's definition without
    # inline; its debug information says where.
    if [[ -e $dir/$name.second.o ]]; then
      nm -lC --defined-only "$dir/$name.second.o" | awk -F'\t' '$1 ~ / [TDBRGS] / { sub(/^[0-9a-f]+ . /, "", $1);
        print ($2 == "" ? "" : $2 ": ") "defined without inline: " $1 }' >> "$dir/$name.out"
    fi
    cat "$dir/$name.out" >> "$dir/$name.log"
    # A message's own place, not the includes that led to it.
    local named=0 left=0
    while read -r header; do
      if awk -v place="$QORV_INCLUDE/$header:" 'index($0, place) == 1 { found = 1 } END { exit !found }' \
        "$dir/$name.out"; then
        echo "$header" >> "$dir/$name.named"
        named=1
        if grep -qxF "$header" "$dir/$name.headers"; then left=1; fi
      fi
    done < "$QORV_TMP/headers"
    if ((named == 0)); then echo "$name" >> "$dir/unnamed"; break; fi
    # A header that failed alone reached through another: nothing more to leave out.
    ((left)) || break
    grep -vxFf "$dir/$name.named" "$QORV_TMP/good" > "$dir/$name.headers" || true
  done
  return 0
}
export -f compile_alone compile_instances compile_together
xargs -P 3 -I{} bash -c 'compile_alone "$1"' _ {} < "$tmp/headers"
# good_headers <list>: the headers of the list whose unit has passed so far.
good_headers() {
  while read -r header; do [[ -e $tmp/log/${header//\//_} ]] || echo "$header"; done < "$1"
}
good_headers "$tmp/headers" > "$tmp/good"
# The instances of the templates of the library's own headers that compile alone: tu/<stem>.instances for each
# header that defines one, compiled with it, and joined for the first unit of each pair. Which types a template
# admits is asked of the compiler once, every instance on a line of its own, with warnings off: the lines its
# errors point at are the instances it refuses.
perl -I"$here/../common" -MInterface -e '
use strict;
use warnings;
my ($cxx, $clang, $include, $tmp, $own, @own) = @ARGV;
my @types = ("float", "double", "std::complex<float>", "std::complex<double>", "std::int32_t", "std::int64_t");
# For a template that admits none of them (one over a range of sizes, or over iterators): ranges and pointers.
my @holders = map { ("std::vector<$_>", "$_*") } @types;
exit 0 unless @own;
my ($templates, $errors) = header_templates($clang, [$include], "$include/$own", map { "$include/$_" } @own);
if (@$errors) { print "FAIL: the templates of the headers cannot be read:\n", map({ "$_\n" } @$errors); exit 1 }
my %overloads;
$overloads{ $_->{name} }++ for grep { $_->{kind} eq "function" } @$templates;
my @instanced = grep {
  my @p = @{ $_->{params} };
  $_->{defined} && @p && $p[0]{kind} eq "type" && !grep { !$_->{default} } @p[1 .. $#p]
} @$templates;
# An overloaded function is named by its type, as the header writes it, in its namespace.
sub alias {
  my ($k) = @_;
  my $x = $instanced[$k];
  return () unless $x->{kind} eq "function" && $overloads{ $x->{name} } > 1;
  my $name = $x->{params}[0]{name} || "T";
  my $alias = "template <typename $name> using header_alone_type_$k = $x->{type};";
  return ($x->{namespace} eq "" ? $alias : "namespace $x->{namespace} { $alias }") . "\n";
}
# The text that makes template k an instance for type t: a declaration at namespace scope (one line).
sub instance {
  my ($k, $t) = @_;
  my $x = $instanced[$k];
  return "template $x->{tag} ::$x->{name}<$t>;" if $x->{kind} eq "class";
  my $use = "&::$x->{name}<$t>";
  $use = "static_cast<::" . join("::", grep { $_ ne "" } $x->{namespace}, "header_alone_type_$k") . "<$t>*>($use)"
    if alias($k);
  return "void header_alone_${k}_" . ($t =~ s/\W+/_/gr) . "() { (void)($use); }";
}
my $prelude = "#include <complex>\n#include <cstdint>\n#include <vector>\n";
my @probe = ($prelude, map({ "#include <$_>\n" } @own), map { alias($_) } 0 .. $#instanced);
my %at;
for my $k (0 .. $#instanced) {
  for my $t (@types, @holders) {
    push @probe, instance($k, $t) . "\n";
    $at{ scalar(() = join("", @probe) =~ /\n/g) } = [$k, $t];
  }
}
open my $fh, ">", "$tmp/probe.cpp" or die $!;
print $fh @probe;
close $fh;
my $out = `"$cxx" -std=c++17 -fsyntax-only -w -fmax-errors=0 -I "$include" "$tmp/probe.cpp" 2>&1`;
my %refused;
$refused{$1} = 1 while $out =~ /^\Q$tmp\E\/probe\.cpp:(\d+):/mg;
my (%admits, %holds, %of_header);
my %holder = map { $_ => 1 } @holders;
for my $line (sort { $a <=> $b } keys %at) {
  my ($k, $t) = @{ $at{$line} };
  next if $refused{$line};
  push @{ $holder{$t} ? ($holds{$k} ||= []) : ($admits{$k} ||= []) }, $t;
}
$admits{$_} ||= $holds{$_} for keys %holds;
for my $k (0 .. $#instanced) {
  (my $header = $instanced[$k]{file}) =~ s{^\Q$include\E/}{};
  push @{ $of_header{$header} }, alias($k), @{ $admits{$k} || [] }
    ? map({ instance($k, $_) . "\n" } @{ $admits{$k} })
    : "#error $instanced[$k]{name}: no element or index type, nor a range or pointer of one, instantiates it\n";
}
for my $header (keys %of_header) {
  (my $stem = $header) =~ s{/}{_}g;
  open my $fh, ">", "$tmp/tu/$stem.instances" or die $!;
  print $fh $prelude, @{ $of_header{$header} };
  close $fh;
}
' "$QORV_CXX" "$QORV_CLANGXX" "$QORV_INCLUDE" "$tmp" "$own" $(grep "^$own/" "$tmp/good" || true)

while read -r header; do
  if [[ -e $tmp/tu/${header//\//_}.instances ]]; then echo "$header"; fi
done < "$tmp/good" | xargs -r -P 3 -I{} bash -c 'compile_instances "$1"' _ {}

# Together: the headers that compile alone and open none that does not (their units' include lists).
good_headers "$tmp/headers" > "$tmp/good"
grep -vxFf "$tmp/good" "$tmp/headers" | sed "s|^|. $QORV_INCLUDE/|" > "$tmp/bad_opened" || true
if [[ -s $tmp/bad_opened ]]; then
  while read -r header; do
    grep -qxFf "$tmp/bad_opened" <(sed -E 's/^\.+ /. /' "$tmp/tu/${header//\//_}.err") || echo "$header"
  done < "$tmp/good" > "$tmp/good_together"
  mv "$tmp/good_together" "$tmp/good"
fi
# (Once each, where the C++ compiler is clang++ itself.)
printf '%s\n' "$QORV_CXX c++17" "$QORV_CXX c++20" "$QORV_CLANGXX c++17" "$QORV_CLANGXX c++20" | sort -u |
  xargs -P 3 -L 1 bash -c 'compile_together "$1" "$2"' _

while read -r header; do
  log=$tmp/log/${header//\//_}
  [[ -e $log ]] || continue
  echo "---- $header does not compile alone:"
  head -n 30 "$log"
done < "$tmp/headers"
declare -A where
for log in "$tmp"/together/*.log; do
  [[ -e $log ]] || continue
  name=$(basename "$log" .log)
  config="${name%_*} -std=${name##*_}"
  echo "---- $config: the headers together:"
  head -n 40 "$log"
  while read -r header; do
    where[$header]="${where[$header]:+${where[$header]}, }$config"
  done < <(sort -u "$tmp/together/$name.named" 2>/dev/null)
done
lost=()
if [[ -e $tmp/together/unnamed ]]; then
  while read -r name; do lost+=("${name%_*} -std=${name##*_}"); done < "$tmp/together/unnamed"
fi
failed=0
while read -r header; do
  if [[ -e $tmp/log/${header//\//_} ]]; then
    echo "FAIL: $header"
  elif [[ -n ${where[$header]:-} ]]; then
    echo "FAIL: $header, with the others under ${where[$header]}"
  else
    continue
  fi
  failed=$((failed + 1))
done < "$tmp/headers"
for config in ${lost[@]+"${lost[@]}"}; do echo "FAIL: the headers together under $config"; done
echo "installed headers: $((total - failed)) passed, $failed failed"
((failed == 0 && ${#lost[@]} == 0))
