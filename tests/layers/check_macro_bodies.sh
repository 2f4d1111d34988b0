#!/usr/bin/env bash
# Fails when a macro of the library holds code: inside the library a macro only declares and instantiates
# (declarations, `template` and `extern template` lines, one-object registrations), so that every definition has
# its signature written out where its body is, for a reader, ctags and a debugger. A replacement list that holds
# a function body (a parameter list followed by a brace), a statement (return, if, for, while, switch) or a
# lambda is refused. String literals are left out: the OpenCL C programs are text.
# Usage: check_macro_bodies.sh <source root>
set -euo pipefail
cd "$1"
status=0
checked=0
while IFS= read -r -d '' file; do
  checked=$((checked + 1))
  hits=$(perl -0777 -ne '
    my $text = $_;
    $text =~ s{/\*.*?\*/}{ my $c = $&; $c =~ tr/\n//cd; $c }gse;
    my @lines = split /\n/, $text, -1;
    for (my $i = 0; $i < @lines; $i++) {
      next unless $lines[$i] =~ /^\s*#\s*define\s+(\w+)/;
      my ($name, $first) = ($1, $i);
      my $body = $lines[$i];
      while ($lines[$i] =~ /\\\s*$/ && $i + 1 < @lines) { $i++; $body .= "\n" . $lines[$i]; }
      $body =~ s{//[^\n]*}{}g;
      $body =~ s{"(?:[^"\\]|\\.)*"}{""}g;
      $body =~ s{^\s*#\s*define\s+\w+(\([^)]*\))?}{};
      my $why;
      $why = "a function body" if $body =~ /\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>, *&]+\s*)?\{/;
      $why = "a statement" if !$why && $body =~ /\b(?:return\b|(?:if|for|while|switch)\s*\()/;
      $why = "a lambda" if !$why && $body =~ /\[[&=]?\]\s*[\(\{]/;
      print "FAIL: $ARGV:", $first + 1, ": the macro $name holds $why\n" if $why;
    }
  ' "$file")
  if [ -n "$hits" ]; then
    printf '%s\n' "$hits"
    status=1
  fi
done < <(find api internal opt emitter ucf include -type f \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0 2>/dev/null | sort -z)
if [ "$status" = 0 ]; then echo "$checked files checked: no macro holds code"; echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $status
