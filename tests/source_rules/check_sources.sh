#!/usr/bin/env bash
# The source checks' one parse: clang-tidy over the library's translation units, with the build's own flags
# (its compile_commands.json) and NDEBUG undefined (an assert is a call like any other), running the
# library's rules (source_rules.cpp, loaded as a plugin) and bugprone-exception-escape in the same parse.
# The library's translation units are those of its objects (qorv_lapack_objects, qorv_lapack_kernels): the
# unity files, which include each source by its path, so that every source and header is read in the file
# it sits in and judged by that file's path; and one unit of every public header, which the sources include
# only in part. The precompiled header is left out: clang cannot read GCC's, and every library file includes
# what it uses.
#
#   check_sources.sh parse <build folder> <source root> <plugin> <findings file>
#     parses every library translation unit once and writes the findings, one per line:
#     "<path under the root>:<line>: <rule>: <what>", or "parse: ..." for a unit that did not compile.
#   check_sources.sh fixture <build folder> <fixture root> <plugin> <rule>[,<rule>...]
#     parses every .cpp under the fixture root with a library unit's flags (and the fixture's include/ first)
#     and reports those rules' findings.
#   check_sources.sh report <findings file> <rule>[,<rule>...]
#     prints one FAIL line per finding of the rules (and per unit that did not parse) and the verdict.
# Rules: device-questions, plans, road-comparisons, layers, macro-statements, host-blas, c-noexcept, process
# (source_rules.cpp), exception-escape (clang-tidy's bugprone-exception-escape).
set -euo pipefail
tidy=${QORV_CLANG_TIDY:-clang-tidy-14}
jobs=${QORV_JOBS:-$(nproc)}

# clang-tidy over the given files: the findings of the files under the root, as findings lines.
run_tidy() {
  local root=$1 plugin=$2 db=$3 list=$4
  shift 4
  local raw status=0
  raw=$(mktemp)
  # The rules' option names the root; exception-escape's own list of functions that must not throw is left as
  # it is (destructors, moves, swap, main, and every noexcept function).
  xargs -P "$jobs" -n 1 "$tidy" --quiet --load "$plugin" ${db:+-p "$db"} \
    --checks='-*,qorv-source-rules,bugprone-exception-escape' --header-filter='.*' --extra-arg=-UNDEBUG \
    --config="{CheckOptions: [{key: qorv-source-rules.Root, value: '$root'}]}" "$@" <"$list" >"$raw" 2>&1 || status=$?
  perl -MCwd=realpath -ne '
    BEGIN { $root = shift @ARGV; $root .= "/" unless $root =~ m{/$} }
    next unless /^(\S+?):(\d+):\d+: (warning|error): (.*?) \[([\w.-]+)\]$/;
    my ($file, $line, $kind, $what, $check) = ($1, $2, $3, $4, $5);
    $file = realpath($file) // $file;
    if ($kind eq "error") { print "parse: $file:$line: $what\n"; next }
    next unless substr($file, 0, length $root) eq $root;
    my $rel = substr($file, length $root);
    next unless $rel =~ m{^(?:api|internal|ucf|opt|emitter|include)/};
    if ($check eq "bugprone-exception-escape") { print "$rel:$line: exception-escape: $what\n"; next }
    print "$rel:$line: $what\n" if $check eq "qorv-source-rules";
  ' "$(realpath "$root")" "$raw" | LC_ALL=C sort -t: -k1,1 -k2,2n -k3 | uniq
  # A unit clang-tidy could not run on at all (a flag it does not know, a missing file) says so on its own.
  grep -E '^Error while processing|^error: ' "$raw" | sed 's/^/parse: /' | LC_ALL=C sort -u || true
  # A unit whose parse crashed leaves no line of its own: its findings would be missing.
  if ((status)); then echo "parse: clang-tidy ended with status $status"; fi
  rm -f "$raw"
}

# The build's compile commands without the precompiled header and GCC's own flags, in a folder of their own.
clean_db() {
  local build=$1 out=$2
  mkdir -p "$out"
  sed -e 's/ -include [^ ]*cmake_pch\.hxx//' -e 's/ -Winvalid-pch//' -e 's/ -fvect-cost-model=[a-z]*//g' \
    "$build/compile_commands.json" >"$out/compile_commands.json"
}

# The flags of a library unit: everything between the compiler and its output, without the precompiled header.
unit_flags() {
  awk -F'"' '/"command":/ { if ($4 ~ / -o [^ ]*qorv_lapack_objects\.dir\/Unity\//) { print $4; exit } }' \
      "$1/compile_commands.json" |
    sed -e 's/^[^ ]* //' -e 's/ -o .*$//' -e 's/ -include [^ ]*cmake_pch\.hxx//' -e 's/ -Winvalid-pch//'
}

# A compile command of the given flags for a file, as an entry of a compile_commands.json.
entry() {
  local dir=$1 file=$2 flags=$3
  printf '{"directory": "%s", "file": "%s", "command": "c++ %s -c %s"}' "$dir" "$file" "${flags//\\/\\\\}" "$file"
}

# The findings of the rules given (a comma-separated list), in the order of the findings file.
report() {
  local findings=$1 rules=$2 failed=0 line rule
  while IFS= read -r line; do
    case $line in
      parse:*) echo "FAIL: $line"; failed=$((failed + 1)); continue ;;
    esac
    for rule in ${rules//,/ }; do
      case $line in
        *": $rule: "*) echo "FAIL: ${line/": $rule: "/": "} ($rule)"; failed=$((failed + 1)) ;;
      esac
    done
  done <"$findings"
  echo "$(grep -vc '^parse:' "$findings" || true) findings of every rule, $failed of $rules"
  if ((failed)); then echo "0 passed, 1 failed"; exit 1; fi
  echo "1 passed, 0 failed"
}

case ${1:-} in
  parse)
    build=$2 root=$3 plugin=$4 out=$5
    db=$(dirname "$out")/db
    clean_db "$build" "$db"
    list=$(mktemp)
    # The library's units: the entries whose object is one of the library's object libraries.
    awk -F'"' '/"command":/ { c = $4 } /"file":/ { if (c ~ / -o [^ ]*qorv_lapack_(objects|kernels)\.dir\// && $4 !~ /cmake_pch/) print $4 }' \
      "$db/compile_commands.json" | LC_ALL=C sort -u >"$list"
    units=$(wc -l <"$list")
    ((units > 0)) || { echo "parse: no library translation unit in $build/compile_commands.json" >"$out"; exit 1; }
    # The public headers, which the library's sources include only in part: one unit that includes them all.
    headers="$db/public_headers.cpp"
    find "$(realpath "$root")/include/tavrin" -type f | LC_ALL=C sort | sed 's/.*/#include "&"/' >"$headers"
    sed -i '$d' "$db/compile_commands.json"
    { echo ","; entry "$(dirname "$headers")" "$headers" "$(unit_flags "$build")"; echo; echo "]"; } >>"$db/compile_commands.json"
    echo "$headers" >>"$list"
    units=$((units + 1))
    run_tidy "$root" "$plugin" "$db" "$list" >"$out"
    rm -f "$list"
    echo "$units translation units parsed, $(grep -c . "$out" || true) findings"
    ;;
  fixture)
    build=$2 root=$3 plugin=$4 rule=$5
    root=$(realpath "$root")
    flags="-I$root/include $(unit_flags "$build")"
    # A fixture's own command-line macros (compile_flags.txt, one a line): the rules read them as the build's.
    if [ -f "$root/compile_flags.txt" ]; then
      while IFS= read -r flag; do [ -n "$flag" ] && flags+=" '${flag//\'/}'"; done <"$root/compile_flags.txt"
    fi
    db=$(mktemp -d)
    find "$root" -name '*.cpp' | LC_ALL=C sort >"$db/list"
    { echo "["
      sep=""
      while IFS= read -r file; do
        printf '%s' "$sep"; entry "$root" "$file" "$flags"; echo
        sep=","
      done <"$db/list"
      echo "]"; } >"$db/compile_commands.json"
    run_tidy "$root" "$plugin" "$db" "$db/list" >"$db/findings"
    status=0
    report "$db/findings" "$rule" || status=$?
    rm -rf "$db"
    exit "$status"
    ;;
  report)
    [ -f "$2" ] || { echo "FAIL: $2: the parse did not run"; echo "0 passed, 1 failed"; exit 1; }
    report "$2" "$3"
    ;;
  *)
    echo "usage: check_sources.sh parse|fixture|report ..." >&2
    exit 2
    ;;
esac
