#!/usr/bin/env bash
# Every header the package installs compiles alone, as a user's first include: one translation unit
# per header, against the installed tree only (a header that reaches for one the package does not
# install fails here), including it twice. Its guard is read from the preprocessor's include list: the
# second include must not open the header again, even one of declarations that may be repeated.
# Every template that a header of the library's own (under <own folder>, which are plain:
# public_headers_plain) defines over one type is instantiated in the C++ unit for each of the four
# element types it admits, and must admit one (tests/common/Interface.pm), so that what warns only in a
# program's instantiation warns here. C headers are compiled as strict C99 and as C++17, the two
# languages that include them; C++ headers as C++17. All warnings are errors. With --installed, the
# headers are those of an installed tree as it is (the fixture of what the check refuses).
#   check_headers_alone.sh <build dir> <C compiler> <C++ compiler> <own folder under include/>
#   check_headers_alone.sh --installed <prefix> <C compiler> <C++ compiler> <own folder under include/>
set -euo pipefail
installed=""
if [ "$1" = --installed ]; then installed=$2; shift; fi
build=$1
export QORV_CC=$2 QORV_CXX=$3
own=$4
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ -n "$installed" ]; then
  export QORV_INCLUDE=$installed/include
else
  cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
  export QORV_INCLUDE=$tmp/prefix/include
fi
export QORV_TMP=$tmp
mkdir "$tmp/tu" "$tmp/log"

# compile_alone <header relative to the include folder>: its log is left in log/ when it fails.
compile_alone() {
  local header=$1 stem=${1//\//_} status=0
  local log=$QORV_TMP/log/$stem unit=$QORV_TMP/tu/$stem
  local warn=(-Wall -Wextra -pedantic -Werror -fsyntax-only -I "$QORV_INCLUDE")
  # A declaration of the unit's own after the includes: a header of macros alone (c_noexcept.h) leaves
  # no empty translation unit, which strict C refuses.
  printf '#include <%s>\n#include <%s>\ntypedef int header_alone_unit;\n' "$header" "$header" > "$unit.c"
  cat "$unit.c" "$unit.instances" > "$unit.cpp"
  if [[ $header == *.h ]]; then
    "$QORV_CC" -std=c99 "${warn[@]}" "$unit.c" >> "$log" 2>&1 || status=1
  fi
  # -H lists every header the preprocessor opens, the unit's own includes at depth one (and ends with
  # the unguarded headers it met once).
  "$QORV_CXX" -std=c++17 "${warn[@]}" -H "$unit.cpp" 2> "$unit.err" || status=1
  if (($(grep -cxF ". $QORV_INCLUDE/$header" "$unit.err") > 1)); then
    echo "its second include opens it again (no guard)" >> "$log"
    status=1
  fi
  awk '/^Multiple include guards may be useful for:$/ { exit } !/^\.+ /' "$unit.err" >> "$log"
  ((status == 0)) && rm -f "$log"
  return 0
}
export -f compile_alone

(cd "$QORV_INCLUDE" && find . -type f \( -name '*.h' -o -name '*.hpp' \) | sed 's|^\./||' | sort) > "$tmp/headers"
total=$(wc -l < "$tmp/headers")
((total > 0)) || { echo "no installed header found under $QORV_INCLUDE"; exit 1; }
grep -q "^$own/" "$tmp/headers" || { echo "no installed header of the library's own under $QORV_INCLUDE/$own"; exit 1; }
# The instances each C++ unit makes, after its includes: for each template, whether an element type can name
# it (a constraint may refuse one), the use of it for each type that can, which instantiates its code (a
# class's definition), and that one can.
(cd "$QORV_INCLUDE" && perl -I"$here/../common" -MInterface -e '
my ($cxx, $out, $own) = (shift, shift, shift);
my @types = ("float", "double", "std::complex<float>", "std::complex<double>");
for my $header (@ARGV) {
  (my $stem = $header) =~ s{/}{_}g;
  open my $fh, ">", "$out/$stem.instances" or die "$out/$stem.instances: $!";
  next unless $header =~ m{^\Q$own\E/};
  my ($templates, $errors) = defined_templates($cxx, $header);
  print $fh "#error $_\n" for @$errors;
  next unless @$templates;
  print $fh "#include <complex>\n#include <type_traits>\nnamespace header_alone {\n";
  for my $k (0 .. $#$templates) {
    my ($kind, $name) = @{ $templates->[$k] };
    my $use = $kind eq "class" ? "sizeof(::${name}<T>)" : "&::${name}<T>";
    print $fh "template <typename T, typename = void> struct admits_$k : std::false_type {};\n",
      "template <typename T> struct admits_$k<T, std::void_t<decltype($use)>> : std::true_type {};\n",
      "template <typename T> void instantiate_$k() {\n  if constexpr (admits_$k<T>::value) (void)($use);\n}\n",
      "static_assert(", join(" || ", map { "admits_$k<$_>::value" } @types),
      ", \"$name: no element type instantiates it\");\n",
      map({ "template void instantiate_$k<$_>();\n" } @types);
  }
  print $fh "}  // namespace header_alone\n";
}' "$QORV_CXX" "$tmp/tu" "$own" $(cat "$tmp/headers"))
xargs -P 3 -I{} bash -c 'compile_alone "$1"' _ {} < "$tmp/headers"

failed=()
while read -r header; do
  log=$tmp/log/${header//\//_}
  if [[ -e $log ]]; then
    failed+=("$header")
    echo "---- $header does not compile alone:"
    head -n 30 "$log"
  fi
done < "$tmp/headers"
for header in ${failed[@]+"${failed[@]}"}; do echo "FAIL: $header"; done
echo "installed headers alone: $((total - ${#failed[@]})) passed, ${#failed[@]} failed"
((${#failed[@]} == 0))
