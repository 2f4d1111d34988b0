#!/usr/bin/env bash
# Fails when a function of the library that C code calls is not noexcept at its definition: whatever the
# body throws must become a code before it reaches a C caller, who cannot catch it (the process would end
# in std::terminate). Such functions are those with C linkage, in every form they are written (extern "C"
# before the definition, inside an extern "C" block or a namespace within one, over several lines, with
# CL_API_CALL or attributes before the name, produced by a macro that holds the definition), and the
# functions the dynamic loader calls (__attribute__((constructor)) and ((destructor))). Prototypes,
# function-pointer variables, lambdas and C++ functions outside such blocks are no definitions of that
# kind. Comments and string literals are left out.
# Usage: check_c_noexcept.sh <source root>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"
perl -I "$here/../common" -MSourceText -e '
use strict;
use warnings;

my @files = source_files(qw(api internal opt emitter ucf include));
my (%text, %macros);

# A macro replacement list that holds a function definition without noexcept: a parameter list, then
# (past attributes and qualifiers) the opening brace of a body.
sub plain_definition {
  my ($body) = @_;
  $body =~ s/__attribute__\s*\(\((?:[^()]|\([^()]*\))*\)\)//g;
  $body =~ s/\bnoexcept\s*\(\s*true\s*\)/noexcept/g;
  $body =~ s/\bnoexcept\s*\(\s*false\s*\)//g;
  return $body =~ /\)\s*(?:const\s*)?(?:->\s*[\w:<>, *&]+\s*)?\{/ ? 1 : 0;
}

# Pass 1: each file without comments, literals and directives (line numbers kept); the macros of every file.
for my $file (@files) {
  my $t = source_text($file, code => 1);
  $t =~ s/\bextern\s*"C\+\+"/extern_CXX/g;
  $t =~ s/\bextern\s*"C"/extern_C/g;
  my @lines = split /\n/, $t, -1;
  for (my $i = 0; $i < @lines; $i++) {
    next unless $lines[$i] =~ /^\s*#/;
    my ($first, $directive) = ($i, $lines[$i]);
    $lines[$i] = "";
    while ($directive =~ /\\\s*$/ && $i + 1 < @lines) {
      $i++;
      $directive .= "\n" . $lines[$i];
      $lines[$i] = "";
    }
    next unless $directive =~ /^\s*#\s*define\s+(\w+)(\([^)]*\))?(.*)$/s;
    my ($name, $body) = ($1, $3);
    push @{ $macros{$name} }, { file => $file, line => $first + 1, body => $body,
                                plain => plain_definition($body), c => ($body =~ /\bextern_C\b/ ? 1 : 0) };
  }
  $text{$file} = join("\n", @lines);
}

my ($failures, $definitions) = (0, 0);
sub fail { my ($file, $line, $why) = @_; print "FAIL: $file:$line: $why\n"; $failures++; }

# Macros that write out an extern "C" definition without noexcept, wherever they are used.
for my $name (sort keys %macros) {
  for my $m (@{ $macros{$name} }) {
    fail($m->{file}, $m->{line}, "the macro $name defines a C-linkage function that is not noexcept")
      if $m->{c} && $m->{plain};
  }
}

# Whether a definition statement (its tokens up to the brace) says noexcept after its parameter list.
sub says_noexcept {
  my @t = @_;
  my ($depth, $seen_group) = (0, 0);
  for (my $k = 0; $k < @t; $k++) {
    my $w = $t[$k]{w};
    if ($w eq "__attribute__" || $w eq "[[") {
      # Attributes are skipped whole: ((...)) or [[...]].
      my $open = $w eq "[[" ? "[[" : "(";
      my $d = 0;
      $k++ if $w eq "__attribute__";
      for (; $k < @t; $k++) {
        $d++ if $t[$k]{w} eq "(" || $t[$k]{w} eq "[[";
        $d-- if $t[$k]{w} eq ")" || $t[$k]{w} eq "]]";
        last if $d == 0;
      }
      next;
    }
    if ($w eq "(") { $depth++; next; }
    if ($w eq ")") { $depth--; $seen_group = 1 if $depth == 0; next; }
    next unless $depth == 0 && $seen_group;
    if ($w eq "noexcept") {
      return 0 if $k + 3 < @t && $t[$k + 1]{w} eq "(" && $t[$k + 2]{w} eq "false";
      return 1;
    }
    return 1 if $w eq "throw" && $k + 2 < @t && $t[$k + 1]{w} eq "(" && $t[$k + 2]{w} eq ")";
  }
  return 0;
}

# The shape of a statement that a brace follows: a function definition has a parameter list at depth 0
# with no "=" before it and is no class, enumeration or union.
sub function_definition {
  my @t = grep { $_->{w} ne "extern_C" } @_;
  return 0 unless @t;
  return 0 if $t[0]{w} =~ /^(?:struct|class|union|enum|namespace|typedef|using|template|catch|try|do|else)$/;
  for my $x (@t) {
    return 0 if $x->{w} eq "=";
    return 1 if $x->{w} eq "(";
  }
  return 0;
}
sub name_of {
  my @t = @_;
  my $name = "?";
  my $depth = 0;
  for my $x (@t) {
    last if $x->{w} eq "(" && $depth == 0 && $name ne "?" && $name ne "__attribute__";
    $name = $x->{w} if $x->{w} =~ /^[A-Za-z_]\w*$/ && $x->{w} !~ /^(?:__attribute__|extern_C|CL_API_CALL)$/;
  }
  return $name;
}

for my $file (@files) {
  my $t = $text{$file};
  my $line = 1;
  my @tokens;
  while ($t =~ /\G(?:(\n)|[ \t\r\f\v]+|(\[\[|\]\]|::|[A-Za-z_]\w*|.))/gcs) {
    if (defined $1) { $line++; next; }
    push @tokens, { w => $2, line => $line } if defined $2;
  }
  # Scopes where declarations stand: the file, namespaces and linkage blocks; C for extern "C" ones.
  my @scopes = ("CXX");
  my @stmt;
  my $check_macros = sub {
    my ($c) = @_;
    return unless $c;
    for my $x (@stmt) {
      next unless exists $macros{ $x->{w} };
      next unless grep { $_->{plain} && !$_->{c} } @{ $macros{ $x->{w} } };
      fail($file, $x->{line}, "the macro $x->{w} defines a C-linkage function that is not noexcept");
    }
  };
  my $skip_block = sub {
    my ($k) = @_;
    my $d = 0;
    for (; $k < @tokens; $k++) {
      $d++ if $tokens[$k]{w} eq "{";
      $d-- if $tokens[$k]{w} eq "}";
      return $k if $d == 0;
    }
    return $k;
  };
  for (my $k = 0; $k < @tokens; $k++) {
    my $w = $tokens[$k]{w};
    my $c = $scopes[-1] eq "C" || (@stmt && $stmt[0]{w} eq "extern_C");
    my $paren = 0;
    $paren += ($_->{w} eq "(") - ($_->{w} eq ")") for @stmt;
    if ($paren > 0 || ($w ne "{" && $w ne "}" && $w ne ";")) {
      push @stmt, $tokens[$k];
      next;
    }
    if ($w eq ";") {
      $check_macros->($c);
      @stmt = ();
    } elsif ($w eq "}") {
      $check_macros->($c);
      @stmt = ();
      pop @scopes if @scopes > 1;
    } elsif (@stmt == 1 && $stmt[0]{w} =~ /^extern_(C|CXX)$/) {
      push @scopes, $1;
      @stmt = ();
    } elsif (@stmt && $stmt[0]{w} =~ /^(?:inline|namespace)$/ && grep { $_->{w} eq "namespace" } @stmt) {
      push @scopes, $scopes[-1];
      @stmt = ();
    } elsif (function_definition(@stmt)) {
      my $loader = join(" ", map { $_->{w} } @stmt) =~ /__attribute__ \( \([^;]*\b(?:constructor|destructor)\b/;
      if ($c || $loader) {
        $definitions++;
        $check_macros->($c);
        unless (says_noexcept(@stmt)) {
          my $what = $c ? "C-linkage function" : "load-time function";
          fail($file, $stmt[0]{line}, "the $what " . name_of(@stmt) . " is not noexcept");
        }
      }
      $k = $skip_block->($k);
      @stmt = ();
    } else {
      # A class, an enumeration, a template or an initializer: its braces are skipped with what came
      # before them, which declares nothing of C linkage.
      $check_macros->($c);
      $k = $skip_block->($k);
      @stmt = ();
    }
  }
}

printf "%d files checked, %d C-linkage and load-time definitions\n", scalar @files, $definitions;
verdict(scalar @files, $failures, "every one is noexcept\n");
'
