#!/usr/bin/env bash
# The source checks' one parse: clang-tidy over the library's translation units, with the build's own flags
# and definitions (its compile_commands.json, read as JSON by commands.py, so that any flag the build passes
# parses), running the library's rules (source_rules.cpp, loaded as a plugin, with the allowlists beside it)
# and bugprone-exception-escape in the same parse. The library's translation units are those of the targets
# the shared library is made of (qorv_library_targets.txt, beside the compile_commands.json): the unity files,
# which include each source by its path, so that every source and header is read in the file it sits in and
# judged by that file's path, any unit of the targets' own; and one unit of every public header, which the
# sources include only in part. The precompiled header is left out: clang cannot read GCC's, and every library
# file includes what it uses. Each unit's own build command also runs through GCC's preprocessor (commands.py
# kept): a library line it keeps that the parse skips is a finding of the parse, which fails every check.
#
#   check_sources.sh parse <build folder> <source root> <plugin> <findings file>
#     parses every library translation unit once and writes the findings, one per line:
#     "<path under the root>:<line>: <rule>: <what>", or "parse: ..." for a unit that did not compile or a
#     compile_commands.json that holds no library unit ("<path>:<line>: parse: ..." for a line the build
#     compiles and the parse skips).
#   check_sources.sh fixture <build folder> <fixture root> <plugin> <rule>[,<rule>...]
#     parses every .cpp under the fixture root with a library unit's flags (the fixture's include/ first, its
#     compile_flags.txt last) and reports those rules' findings; the fixture's build/ stands for the files the
#     build writes.
#   check_sources.sh report <findings file> <rule>[,<rule>...]
#     prints one FAIL line per finding of the rules (and per unit that did not parse) and the verdict.
#   check_sources.sh sources <compile_commands.json> <source root>
#     reports each C or C++ source of the library's folders that no library unit compiles, and each source
#     outside them that one does.
#   check_sources.sh commands <compile_commands.json> <out folder>
#     reads a compile_commands.json as the parse does and prints its library units and their definitions.
# Rules: device-questions, plans, road-comparisons, layers, macro-statements, host-blas, c-noexcept,
# noexcept-calls, process (source_rules.cpp), sources (commands.py), exception-escape (clang-tidy's
# bugprone-exception-escape).
set -euo pipefail
tidy=${QORV_CLANG_TIDY:-clang-tidy-14}
jobs=${QORV_JOBS:-$(nproc)}
here=$(dirname "$(realpath "$0")")
commands="python3 $here/commands.py"

# clang-tidy over the given files: the findings of the files under the root, as findings lines.
run_tidy() {
  local root=$1 build=$2 plugin=$3 db=$4 list=$5
  local raw units status=0
  raw=$(mktemp)
  units=$(mktemp -d)
  $commands lists "$here"
  # What the build's own preprocessor keeps of each unit, which the parse compares with what it skips.
  $commands kept "$db" "$root"
  # The rules' options name the root, the build's folder, the allowlists and the lines the build compiles;
  # exception-escape's own list of functions that must not throw is left as it is (destructors, moves, swap,
  # main, and every noexcept function). The compiler's warnings, which no check reads, are not worked out (-w).
  # Each unit's parse writes a file of its own: the parses run side by side, and lines that several of them
  # wrote into one file would interleave, a finding cut in two then lost.
  xargs -P "$jobs" -n 1 bash -c '"$@" >"$(mktemp "$0/unit.XXXXXX")" 2>&1' "$units" "$tidy" --quiet --load "$plugin" \
    -p "$db" --checks='-*,qorv-source-rules,bugprone-exception-escape' --header-filter='.*' --extra-arg=-w \
    --config="{CheckOptions: [{key: qorv-source-rules.Root, value: '$root'}, {key: qorv-source-rules.Build, value: '$build'}, {key: qorv-source-rules.Lists, value: '$here'}, {key: qorv-source-rules.Kept, value: '$db/kept'}]}" \
    <"$list" || status=$?
  find "$units" -name 'unit.*' -exec cat {} + >"$raw"
  rm -rf "$units"
  perl -MCwd=realpath -ne '
    BEGIN { $root = shift @ARGV; $root .= "/" unless $root =~ m{/$}; $build = shift @ARGV; $build .= "/" unless $build =~ m{/$} }
    # An include forced on the command line has a place in no file: clang-tidy prints it without one.
    if (/^warning: (layers: .*?) \[qorv-source-rules\]$/) { print "command line:1: $1\n"; next }
    next unless /^(\S+?):(\d+):\d+: (warning|error): (.*?) \[([\w.-]+)\]$/;
    my ($file, $line, $kind, $what, $check) = ($1, $2, $3, $4, $5);
    $file = realpath($file) // $file;
    if ($kind eq "error") { print "parse: $file:$line: $what\n"; next }
    # A unit the parse does not read as the build compiles it: its message names the place.
    if ($what =~ /^parse: ([^:]+:\d+): (.*)$/) { print "$1: parse: $2\n"; next }
    # An include of a file the build writes, or one forced on the command line, is judged where it is made.
    if ($what =~ /^layers: /) {
      if (substr($file, 0, length $build) eq $build) { print "build/" . substr($file, length $build) . ":$line: $what\n"; next }
      if ($file eq "<built-in>") { print "command line:$line: $what\n"; next }
    }
    next unless substr($file, 0, length $root) eq $root;
    my $rel = substr($file, length $root);
    next unless $rel =~ m{^(?:api|internal|ucf|opt|emitter|include)/};
    if ($check eq "bugprone-exception-escape") { print "$rel:$line: exception-escape: $what\n"; next }
    print "$rel:$line: $what\n" if $check eq "qorv-source-rules";
  ' "$(realpath "$root")" "$build" "$raw" | LC_ALL=C sort -t: -k1,1 -k2,2n -k3 | uniq
  # A unit clang-tidy could not run on at all (a flag it does not know, a missing file) says so on its own.
  grep -E '^Error while processing|^error: ' "$raw" | sed 's/^/parse: /' | LC_ALL=C sort -u || true
  # A unit whose parse crashed leaves no line of its own: its findings would be missing.
  if ((status)); then echo "parse: clang-tidy ended with status $status"; fi
  rm -f "$raw"
}

# The findings of the rules given (a comma-separated list), in the order of the findings file.
report() {
  local findings=$1 rules=$2 failed=0 line rule
  while IFS= read -r line; do
    case $line in
      parse:*) echo "FAIL: $line"; failed=$((failed + 1)); continue ;;
      *": parse: "*) echo "FAIL: parse: ${line/": parse: "/": "}"; failed=$((failed + 1)); continue ;;
    esac
    for rule in ${rules//,/ }; do
      case $line in
        *": $rule: "*) echo "FAIL: ${line/": $rule: "/": "} ($rule)"; failed=$((failed + 1)) ;;
      esac
    done
  done <"$findings"
  echo "$(grep -vc -e '^parse:' -e ': parse: ' "$findings" || true) findings of every rule, $failed of $rules"
  if ((failed)); then echo "0 passed, 1 failed"; exit 1; fi
  echo "1 passed, 0 failed"
}

case ${1:-} in
  parse)
    build=$(realpath "$2") root=$(realpath "$3") plugin=$4 out=$(realpath -m "$5")
    db=$(dirname "$out")/db
    rm -rf "$db"
    if ! $commands parse "$build/compile_commands.json" "$db" "$root" >"$out"; then
      cat "$out"
      exit 1
    fi
    units=$(wc -l <"$db/units")
    {
      run_tidy "$root" "$build" "$plugin" "$db" "$db/units"
      $commands sources "$build/compile_commands.json" "$root"
    } >"$out.raw"
    $commands join "$out.raw"
    mv "$out.raw" "$out"
    echo "$units translation units parsed, $(grep -c . "$out" || true) findings"
    ;;
  fixture)
    build=$2 root=$(realpath "$3") plugin=$4 rule=$5
    db=$(mktemp -d)
    $commands fixture "$build/compile_commands.json" "$db" "$root" >/dev/null
    run_tidy "$root" "$root/build" "$plugin" "$db" "$db/units" >"$db/findings"
    $commands join "$db/findings"
    status=0
    report "$db/findings" "$rule" || status=$?
    rm -rf "$db"
    exit "$status"
    ;;
  report)
    [ -f "$2" ] || { echo "FAIL: $2: the parse did not run"; echo "0 passed, 1 failed"; exit 1; }
    report "$2" "$3"
    ;;
  sources)
    findings=$(mktemp)
    status=0
    $commands sources "$2" "$3" >"$findings" || status=$?
    report "$findings" sources || status=$?
    rm -f "$findings"
    exit "$status"
    ;;
  commands)
    $commands parse "$2" "$3" "$here/../.." || exit 1
    python3 -c 'import json, sys
for e in json.load(open(sys.argv[1])):
    print(e["file"], " ".join(a for a in e["arguments"] if a.startswith("-D")))' "$3/compile_commands.json"
    ;;
  *)
    echo "usage: check_sources.sh parse|fixture|report|sources|commands ..." >&2
    exit 2
    ;;
esac
