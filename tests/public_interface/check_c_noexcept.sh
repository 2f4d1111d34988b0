#!/usr/bin/env bash
# Fails when a function of the library that C code calls is not noexcept at its definition: whatever the
# body throws must become a code before it reaches a C caller, who cannot catch it (the process would end
# in std::terminate). Such functions are those with C linkage, in every form they are written (extern "C"
# before the definition, inside an extern "C" block or a namespace within one, over several lines, with
# CL_API_CALL or attributes before the name, produced by a macro that holds the definition, between macros
# that open and close an extern "C" block, or declared with C linkage before, in any file the compiler
# reads, and defined in the same namespace without it), and the functions the dynamic loader calls
# (__attribute__((constructor)) and ((destructor)), [[gnu::constructor]] and [[gnu::destructor]], with or
# without a priority). Prototypes, function-pointer variables, lambdas and C++ functions outside such
# blocks are no definitions of that kind. Comments and literals are left out.
# The headers the library includes from elsewhere (the folders it is compiled with, after the first
# argument) are read for their macros and their C-linkage declarations alone.
# Usage: check_c_noexcept.sh <source root> [<include folder>[:<include folder>...] ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
shift
cd "$root"
perl -I "$here/../common" -MSourceText -e '
use strict;
use warnings;

push @SourceText::include_dirs, grep { length } map { split /:/ } @ARGV;
my @files = source_files(qw(api internal opt emitter ucf include));
my %library = map { $_ => 1 } @files;
# The headers of elsewhere that the library reaches, transitively.
my (@headers, %reached);
my @queue = @files;
while (defined(my $file = shift @queue)) {
  for my $include (includes_of($file)) {
    my $target = $include->{target};
    next unless defined $target && $target =~ m{^/} && !$reached{$target}++;
    push @headers, $target;
    push @queue, $target;
  }
}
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
for my $file (@files, @headers) {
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
    my ($name, $params, $body) = ($1, $2, $3);
    $body =~ s/\\\n/ /g;
    push @{ $macros{$name} }, { file => $file, line => $first + 1, body => $body, params => defined $params,
                                plain => plain_definition($body), c => ($body =~ /\bextern_C\b/ ? 1 : 0) };
  }
  $text{$file} = join("\n", @lines);
}
# The macros that open an extern "C" block and those that close one (QORV_CORE_EXTERN_C_BEGIN and _END): a
# definition of the one (under the C++ compiler'"'"'s condition) is extern "C" {, of the other }.
my %opens = map { $_ => 1 } grep { grep { !$_->{params} && $_->{body} =~ /^\s*extern_C\s*\{\s*$/ } @{ $macros{$_} } } keys %macros;
my %closes = map { $_ => 1 } grep { grep { !$_->{params} && $_->{body} =~ /^\s*\}\s*$/ } @{ $macros{$_} } } keys %macros;

my ($failures, $definitions) = (0, 0);
sub fail { my ($file, $line, $why) = @_; print "FAIL: $file:$line: $why\n"; $failures++; }
# The faults of the definitions and the macros'"'"' uses, reported file by file, line by line, once both are known.
my %order = map { $files[$_] => $_ } 0 .. $#files;
my @found;
sub found { my ($file, $line, $why) = @_; push @found, [$order{$file}, $line, $file, $why] }

# Macros that write out an extern "C" definition without noexcept, wherever they are used.
for my $name (sort keys %macros) {
  for my $m (@{ $macros{$name} }) {
    fail($m->{file}, $m->{line}, "the macro $name defines a C-linkage function that is not noexcept")
      if $library{ $m->{file} } && $m->{c} && $m->{plain};
  }
}

# The index past an attribute that starts at $k (__attribute__((...)) or [[...]]), or $k when none does.
sub past_attribute {
  my ($t, $k) = @_;
  return $k unless $k < @$t && ($t->[$k]{w} eq "__attribute__" || $t->[$k]{w} eq "[[");
  my $d = 0;
  $k++ if $t->[$k]{w} eq "__attribute__";
  for (; $k < @$t; $k++) {
    $d++ if $t->[$k]{w} eq "(" || $t->[$k]{w} eq "[[";
    $d-- if $t->[$k]{w} eq ")" || $t->[$k]{w} eq "]]";
    return $k + 1 if $d == 0;
  }
  return $k;
}

# Whether a definition statement (its tokens up to the brace) says noexcept after its parameter list.
sub says_noexcept {
  my @t = @_;
  my ($depth, $seen_group) = (0, 0);
  for (my $k = 0; $k < @t; $k++) {
    my $past = past_attribute(\@t, $k);
    if ($past != $k) { $k = $past - 1; next; }
    my $w = $t[$k]{w};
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

# The statement'"'"'s tokens without its attributes.
sub without_attributes {
  my @t = @_;
  my @out;
  for (my $k = 0; $k < @t; $k++) {
    my $past = past_attribute(\@t, $k);
    if ($past != $k) { $k = $past - 1; next; }
    push @out, $t[$k];
  }
  return @out;
}

# The shape of a statement: a function (definition, when a brace follows, or declaration) has a parameter
# list at depth 0 with no "=" before it and is no class, enumeration or union.
sub function_statement {
  my @t = grep { $_->{w} ne "extern_C" } without_attributes(@_);
  return 0 unless @t;
  return 0 if $t[0]{w} =~ /^(?:struct|class|union|enum|namespace|typedef|using|template|catch|try|do|else|return|static_assert)$/;
  for my $x (@t) {
    return 0 if $x->{w} eq "=";
    return 1 if $x->{w} eq "(";
  }
  return 0;
}
# A function'"'"'s name and the namespaces that qualify it (ns::f), before its parameter list.
sub name_of {
  my @t = without_attributes(@_);
  my ($name, @qualifier) = ("?");
  for (my $k = 0; $k < @t; $k++) {
    my $w = $t[$k]{w};
    last if $w eq "(" && $name ne "?";
    next unless $w =~ /^[A-Za-z_]\w*$/ && $w !~ /^(?:extern_C|CL_API_CALL)$/;
    @qualifier = () unless $k > 0 && $t[$k - 1]{w} eq "::";
    push @qualifier, $name if $k > 0 && $t[$k - 1]{w} eq "::" && $name ne "?";
    $name = $w;
  }
  return ($name, @qualifier);
}
# Whether the dynamic loader runs the function: a constructor or destructor attribute.
sub at_load {
  my $words = join " ", map { $_->{w} } @_;
  return $words =~ /(?:__attribute__ \( \(|\[\[)[^;]*?\b(?:__)?(?:constructor|destructor)(?:__)?\b/;
}

# Pass 2: every statement at namespace scope, with its linkage and namespace: the C-linkage declarations of
# every file, and the definitions of the library'"'"'s.
my (%c_declared, @defined);
for my $file (@files, @headers) {
  my $t = $text{$file};
  my $line = 1;
  my @tokens;
  while ($t =~ /\G(?:(\n)|[ \t\r\f\x0B]+|(\[\[|\]\]|::|[A-Za-z_]\w*|.))/gcs) {
    if (defined $1) { $line++; next; }
    next unless defined $2;
    # A macro that opens or closes an extern "C" block reads as the block'"'"'s brace.
    if ($opens{$2}) { push @tokens, { w => "extern_C", line => $line }, { w => "{", line => $line }; next }
    if ($closes{$2}) { push @tokens, { w => "}", line => $line }; next }
    push @tokens, { w => $2, line => $line };
  }
  # Scopes where declarations stand: the file, namespaces and linkage blocks, each with its linkage (C for
  # extern "C" ones) and its namespace.
  my @scopes = (["CXX", ""]);
  my @stmt;
  my $check_macros = sub {
    my ($c) = @_;
    return unless $c && $library{$file};
    for my $x (@stmt) {
      next unless exists $macros{ $x->{w} };
      next unless grep { $_->{plain} && !$_->{c} } @{ $macros{ $x->{w} } };
      found($file, $x->{line}, "the macro $x->{w} defines a C-linkage function that is not noexcept");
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
  my $key = sub { my ($name, @qualifier) = @_; join "::", grep { length } $scopes[-1][1], @qualifier, $name };
  # The depth of the parentheses the statement has open.
  my $paren = 0;
  for (my $k = 0; $k < @tokens; $k++) {
    my $w = $tokens[$k]{w};
    # A statement ends, without its semicolon, where the call of a function-like macro that starts it
    # closes and the next line begins (an instantiation or table line), and before a linkage prefix.
    if (@stmt && $paren == 0
        && ($w eq "extern_C"
            || ($stmt[-1]{w} eq ")" && $tokens[$k]{line} > $stmt[-1]{line}
                && grep { $_->{params} } @{ $macros{ $stmt[0]{w} } || [] }))) {
      $check_macros->($scopes[-1][0] eq "C" || $stmt[0]{w} eq "extern_C");
      @stmt = ();
    }
    my $c = $scopes[-1][0] eq "C" || (@stmt && $stmt[0]{w} eq "extern_C");
    if ($paren > 0 || ($w ne "{" && $w ne "}" && $w ne ";")) {
      push @stmt, $tokens[$k];
      $paren += ($w eq "(") - ($w eq ")");
      next;
    }
    $paren = 0;
    if ($w eq ";") {
      $check_macros->($c);
      $c_declared{ $key->(name_of(@stmt)) } = 1 if $c && function_statement(@stmt);
      @stmt = ();
    } elsif ($w eq "}") {
      $check_macros->($c);
      @stmt = ();
      pop @scopes if @scopes > 1;
    } elsif (@stmt == 1 && $stmt[0]{w} =~ /^extern_(C|CXX)$/) {
      push @scopes, [$1, $scopes[-1][1]];
      @stmt = ();
    } elsif (@stmt && $stmt[0]{w} =~ /^(?:inline|namespace)$/ && grep { $_->{w} eq "namespace" } @stmt) {
      my $name = join "", map { $_->{w} } grep { $_->{w} =~ /^(?:\w+|::)$/ && $_->{w} !~ /^(?:inline|namespace)$/ } @stmt;
      push @scopes, [$scopes[-1][0], join "::", grep { length } $scopes[-1][1], length $name ? $name : "(anonymous)"];
      @stmt = ();
    } elsif (function_statement(@stmt)) {
      push @defined, { file => $file, stmt => [@stmt], c => $c, key => $key->(name_of(@stmt)) } if $library{$file};
      $check_macros->($c);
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

# The definitions with C linkage (their own, or a C-linkage declaration'"'"'s in their namespace) and those
# the loader runs.
for my $d (@defined) {
  my @stmt = @{ $d->{stmt} };
  my $c = $d->{c} || $c_declared{ $d->{key} };
  my $loader = at_load(@stmt);
  next unless $c || $loader;
  $definitions++;
  unless (says_noexcept(@stmt)) {
    my $what = $c ? "C-linkage function" : "load-time function";
    found($d->{file}, $stmt[0]{line}, "the $what " . (name_of(@stmt))[0] . " is not noexcept");
  }
}
fail(@$_[2, 1, 3]) for sort { $a->[0] <=> $b->[0] || $a->[1] <=> $b->[1] } @found;

printf "%d files checked, %d C-linkage and load-time definitions\n", scalar @files, $definitions;
verdict(scalar @files, $failures, "every one is noexcept\n");
' "$@"
