#!/usr/bin/env bash
# Fails when a macro of the library holds code: inside the library a macro only declares and instantiates
# (declarations, `template` and `extern template` lines, namespace blocks around them, one-object
# registrations with their braced initializers), so that every definition has its signature written out
# where its body is, for a reader, ctags and a debugger. The replacement list is read as tokens, over all its
# continued lines, with comments and string literals left out (the OpenCL C programs are text), and refused
# when it holds
# - a lambda: an introducer [...] where an expression starts, followed by its parameters, its body or a
#   specifier;
# - a statement: return, if, for, while, switch, do, else, goto, break, continue, case, default:, try,
#   catch, throw, co_return, co_await, co_yield, asm, or an expression statement (a name, a globally
#   qualified one or a parameter called, assigned, stepped, shifted or reached through, then `;`, or one
#   that starts with what no declaration starts with: `<<`, a parenthesis, an operator, a literal; a
#   declaration names its type first);
# - a body: a brace after a parameter list (with its qualifiers, attributes or trailing return type), after
#   a macro parameter that follows a name (`name params {`, the parameter list handed in), after a class
#   head (a class body), or any brace block but a namespace's or an extern's that holds a `;` (a block of
#   code).
# An expression without its `;` stays allowed: SYCL_REQD_SUB_GROUP_SIZE_KERNEL is one.
# Usage: check_macro_bodies.sh <source root>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"
perl -I "$here/../common" -MSourceText -e '
  use strict;
  use warnings;
  our (%statement, %operator_word, %qualifier, %declaration, $word);
  BEGIN {
    %statement = map { $_ => 1 } qw(return if for while switch do else goto break continue case try catch throw
                                    co_return co_await co_yield asm);
    # Words after which an expression starts, so that a [ there opens a lambda.
    %operator_word = map { $_ => 1 } qw(return throw co_return co_yield co_await case else do);
    %qualifier = map { $_ => 1 } qw(const volatile noexcept override final mutable constexpr & &&);
    %declaration = map { $_ => 1 } qw(template extern using typedef namespace static_assert inline static const
                                      constexpr struct class union enum friend virtual explicit typename auto void
                                      unsigned signed int long char bool float double short volatile thread_local
                                      alignas decltype operator);
    # A name, pasted or not.
    $word = qr/^\w[\w#]*$/;
  }

  # The reason a replacement list (its tokens, its parameters) holds code, or undef.
  sub why {
    my ($t, $params) = @_;
    my @t = @$t;
    my $is_word = sub { my $x = $_[0]; defined $x && $x =~ $word && !$operator_word{$x} };
    # A lambda: [ where an expression starts (not after a name, a literal, ) or ], not an attribute).
    for my $i (0 .. $#t) {
      next unless $t[$i] eq "[";
      next if ($t[$i + 1] // "") eq "[" || ($i > 0 && $t[$i - 1] eq "[");
      my $prev = $i > 0 ? $t[$i - 1] : "";
      next if $is_word->($prev) || $prev eq ")" || $prev eq "]" || $prev eq "\"\"" || $prev eq ">";
      my ($depth, $j) = (0, $i);
      for (; $j <= $#t; $j++) { $depth++ if $t[$j] eq "["; $depth-- if $t[$j] eq "]"; last if $depth == 0 }
      my $next = $t[$j + 1] // "";
      return "a lambda" if $next =~ /^(?:\(|\{|<|mutable|constexpr|noexcept|->)$/ || ($next eq "[" && ($t[$j + 2] // "") eq "[");
    }
    # Braces: what opens each one, and whether its block holds a `;`.
    for my $i (0 .. $#t) {
      next unless $t[$i] eq "{";
      my $h = $i - 1;
      $h-- while $h >= 0 && $t[$h] !~ /^[;{}]$/;
      my @head = @t[$h + 1 .. $i - 1];
      my ($depth, $semicolon) = (0, 0);
      for my $j ($i .. $#t) {
        $depth++ if $t[$j] eq "{";
        $depth-- if $t[$j] eq "}";
        $semicolon = 1 if $depth == 1 && $t[$j] eq ";";
        last if $depth == 0;
      }
      next if @head && ($head[0] eq "namespace" || ($head[0] eq "inline" && ($head[1] // "") eq "namespace")
                        || ($head[0] eq "extern" && ($head[1] // "") eq "\"\""));
      # A namespace block after an instantiation line (which ends in the call of a macro, not a `;`): what follows
      # its last `namespace` is its name alone.
      my ($ns) = grep { $head[$_] eq "namespace" } reverse 0 .. $#head;
      next if defined $ns && !grep { $_ !~ $word && $_ ne "::" } @head[$ns + 1 .. $#head];
      return "a statement" if @head && $statement{$head[0]};
      for my $k (0 .. $#head) {
        return "a class body" if $head[$k] =~ /^(?:struct|class|union)$/ && ($k == 0 || $head[$k - 1] ne "enum");
      }
      # What the brace follows, past attributes and qualifiers.
      my $p = $#head;
      while ($p >= 0) {
        if ($head[$p] eq "]" && $p > 0 && $head[$p - 1] eq "]") {
          my $d = 0;
          for (; $p >= 0; $p--) { $d++ if $head[$p] eq "]"; $d-- if $head[$p] eq "["; last if $d == 0 }
          $p--;
        } elsif ($qualifier{$head[$p]}) {
          $p--;
        } else {
          last;
        }
      }
      my $prev = $p >= 0 ? $head[$p] : "";
      return "a function body" if $prev eq ")";
      return "a function body" if grep { $_ eq "->" } @head;
      return "a function body" if $params->{$prev} && $p > 0 && $is_word->($head[$p - 1]);
      return "a block of code" if $semicolon;
    }
    for my $x (@t) { return "a statement" if $statement{$x} }
    for my $i (0 .. $#t - 1) { return "a statement" if $t[$i] eq "default" && $t[$i + 1] eq ":" }
    # An expression statement: one that starts with a (qualified, or globally qualified) name or a
    # parameter which is called, assigned, stepped, shifted or reached through (f(x);, ::f(x);, x = y;,
    # e.wait();, ++x;, p->f();, a.b = c;, out << x;), or with what no declaration starts with (an
    # operator, a literal, a parenthesis), where a declaration names its type first. A name in capitals
    # is a macro (a nested instantiation macro), a declaration keyword starts a declaration.
    for my $i (0 .. $#t) {
      next unless $i == 0 || $t[$i - 1] =~ /^[;{}]$/;
      my $j = $i;
      my $end = $j;
      $end++ while $end <= $#t && $t[$end] !~ /^[;{}]$/;
      my $ends = ($t[$end] // "") eq ";";
      return "a statement" if $t[$j] =~ /^(?:\+\+|--)$/;
      return "a statement" if $ends && $t[$j] =~ /^(?:<<|>>|\(|\*|!|~|-|\+|""|\d.*|this)$/;
      $j++ if $t[$j] eq "::";
      next unless ($t[$j] // "") =~ $word && $t[$j] !~ /^[A-Z][A-Z0-9_#]*$/ && !$declaration{$t[$j]};
      $j++;
      while ($j + 1 <= $#t && $t[$j] eq "::" && $t[$j + 1] =~ $word) { $j += 2 }
      if (($t[$j] // "") eq "<") {
        my $d = 0;
        for (; $j <= $#t; $j++) { $d++ if $t[$j] eq "<"; $d-- if $t[$j] eq ">"; last if $d == 0 }
        $j++;
      }
      my $next = $t[$j] // "";
      return "a statement" if $next =~ /^(?:[-+*\/%&|^]?=|<<=|>>=|<<|>>|\.|->|\+\+|--|\[)$/ && $next ne "==";
      next unless $next eq "(";
      my $d = 0;
      for (; $j <= $#t; $j++) { $d++ if $t[$j] eq "("; $d-- if $t[$j] eq ")"; last if $d == 0 }
      return "a statement" if ($t[$j + 1] // "") eq ";";
    }
    return undef;
  }

  my ($checked, $failed) = (0, 0);
  for my $file (source_files(qw(api internal opt emitter ucf include))) {
    my $text = source_text($file, code => 1);
    $checked++;
    my @lines = split /\n/, $text, -1;
    my $literal = qr/"(?:[^"\\\n]|\\.)*"|\x27(?:[^\x27\\\n]|\\.)*\x27/;
    for (my $i = 0; $i < @lines; $i++) {
      next unless $lines[$i] =~ /^\s*#\s*define\s+(\w+)/;
      my ($name, $first, $body) = ($1, $i, "");
      while (1) {
        my $line = $lines[$i];
        my $continued = $lines[$i] =~ /\\\s*$/;
        $line =~ s/\\\s*$//;
        $body .= " $line";
        last unless $continued && $i + 1 < @lines;
        $i++;
      }
      $body =~ s/^\s*#\s*define\s+\w+//;
      my %params;
      if ($body =~ s/^\(([^)]*)\)//) {
        for my $p (split /,/, $1) { $p =~ s/\s+//g; $params{$p eq "..." ? "__VA_ARGS__" : $p} = 1 if length $p }
      }
      my @raw;
      while ($body =~ m{\G\s*($literal|\w+|::|->|\#\#|\.\.\.|&&|\|\||[-+*/%^&|<>=!]=|<<|\+\+|--|\S)}gc) { push @raw, $1 }
      # Literals read as one token; pasted names as one name, which no parameter is.
      my @t;
      for (my $k = 0; $k < @raw; $k++) {
        my $x = $raw[$k];
        if ($x =~ /^["\x27]/) { push @t, "\"\""; next }
        if ($x eq "##" && @t && $k + 1 < @raw) { $t[-1] .= "##" . $raw[++$k]; next }
        if ($x eq "#" && $k + 1 < @raw && $raw[$k + 1] =~ $word) { $k++; push @t, "\"\""; next }
        push @t, $x;
      }
      my $why = why(\@t, \%params);
      if ($why) { print "FAIL: $file:", $first + 1, ": the macro $name holds $why\n"; $failed++ }
    }
  }
  verdict($checked, $failed, "$checked files checked: no macro holds code\n");
'
