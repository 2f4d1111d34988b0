#!/usr/bin/env bash
# The library leaves the process that uses it as it found it, read from what its built files import rather than
# from a list of what would not: every dynamic symbol a shared object imports, and every symbol an object leaves
# to another (none of the objects given defining it), must be one kept_imports.txt keeps; and every name an
# object that imports dlsym or dlvsym could look up (each identifier among its read-only strings) one
# kept_lookups.txt keeps. Imports are what every spelling comes to: std:: names and ::, macros, the standard
# library's inline code compiled in (a std::thread left joinable, an assert), what the compiler inserts (a
# terminate where an exception would leave a noexcept function), a name taken by a pointer. An object also names
# the functions that refer to a refused symbol.
# Not seen: a name built at run time and handed to dlsym, and a system call made without the C library.
# With --all-used (the library's own run, in an optimized build without instrumentation, whose imports the list
# is written for), a kept import that none of the files imports is refused too, so that the list keeps no more
# than the library uses, unless its reason starts with "when" (a build or a form that may not be there: a
# sanitizer's instrumentation, an abstract class).
# Usage: check_process_intact.sh [--all-used] <kept imports> <kept lookups> <shared object or object>...
set -euo pipefail
exec perl - "$@" <<'PERL'
use strict;
use warnings;

my $all_used = @ARGV && $ARGV[0] eq '--all-used' ? shift @ARGV : 0;
my ($kept_imports, $kept_lookups, @files) = @ARGV;
my $status = 0;
sub fail { print "FAIL: @_\n"; $status = 1 }

# A kept list: one pattern a line (* any text, ? one character, [...] one of a set), its reason after " # "; a line
# of its own starting with # is a comment.
my %matched;
sub kept {
  my ($path) = @_;
  my @patterns;
  open my $fh, '<', $path or do { fail "$path: $!"; return [] };
  while (my $line = <$fh>) {
    chomp $line;
    next if $line =~ /^\s*(?:#|$)/;
    my ($pattern, $why) = $line =~ /^(.*?)\s+#\s+(\S.*)$/;
    if (!defined $pattern) { fail "$path:$.: an entry without its reason (after \" # \")"; next }
    my $re = join '', map { $_ eq '*' ? '.*' : $_ eq '?' ? '.' : /^\[/ ? $_ : quotemeta } $pattern =~ /(\[[^\]]+\]|.)/g;
    push @patterns, [qr/^$re$/, $pattern, $why =~ /^when\b/];
  }
  fail "$path: keeps nothing" unless @patterns;
  return \@patterns;
}
sub is_kept {
  my ($name, $patterns) = @_;
  for (@$patterns) {
    next unless $name =~ $_->[0];
    $matched{$_} = 1;
    return 1;
  }
  return 0;
}

sub run {
  open my $pipe, '-|', @_ or die "$_[0]: $!";
  local $/;
  my $out = <$pipe> // '';
  close $pipe;
  return $out;
}

# A C++ name by its qualified name alone: no template arguments, parameters or return type, the operators and
# the anonymous namespace kept.
my %op = ('<<=' => 'a', '>>=' => 'b', '<=>' => 'c', '<<' => 'd', '>>' => 'e', '<=' => 'f', '>=' => 'g',
          '->*' => 'h', '->' => 'i', '()' => 'j', '[]' => 'k', '<' => 'l', '>' => 'm');
my %op_back = reverse %op;
sub qualified {
  my ($d) = @_;
  my $prefix = $d =~ s/^((?:vtable|VTT|typeinfo|typeinfo name|construction vtable|guard variable) for )// ? $1 : '';
  $d =~ s/\(anonymous namespace\)/\x01/g;
  $d =~ s/operator(<<=|>>=|<=>|<<|>>|<=|>=|->\*|->|\(\)|\[\]|<|>)/operator\x02$op{$1}\x02/g;
  $d =~ s/operator (\w+)/operator\x03$1/g;
  1 while $d =~ s/<[^<>]*>//g;
  $d =~ s/\(.*//s;
  ($d) = $d =~ /(\S+)\s*$/ if $d =~ /\S/;
  $d =~ s/operator\x02(\w)\x02/operator$op_back{$1}/g;
  $d =~ s/\x03/ /g;
  $d =~ s/\x01/(anonymous namespace)/g;
  return $prefix . $d;
}

my $imports_kept = kept($kept_imports);
my $lookups_kept = kept($kept_lookups);
my ($imports_list, $lookups_list) = map { s{.*/}{}r } $kept_imports, $kept_lookups;
my (@shared, @objects);
for my $file (@files) {
  if (!-f $file) { fail "$file: not built"; next }
  if ($file =~ /\.o$/) { push @objects, $file } else { push @shared, $file }
}

# Each file's imports: a shared object's undefined dynamic symbols, an object's undefined symbols that no object
# given defines.
my (%imports, %defined);
if (@shared) {
  for (split /\n/, run('nm', '-A', '-D', '--undefined-only', @shared)) {
    next unless /^(.*?):\s+\S+\s+(\S+)$/;
    $imports{$1}{ $2 =~ s/@.*//r } = 1;
  }
}
if (@objects) {
  my %undefined;
  for (split /\n/, run('nm', '-A', @objects)) {
    # An undefined symbol, weak ones included, has no address.
    next unless /^(.*?\.o):([0-9a-f]*)\s+\w\s+(\S+)$/;
    if ($2 eq '') { $undefined{$1}{$3} = 1 } else { $defined{$3} = 1 }
  }
  for my $file (keys %undefined) {
    $imports{$file}{$_} = 1 for grep { !$defined{$_} } keys %{ $undefined{$file} };
  }
}
my @symbols = sort { $a cmp $b } keys %{ { map { %$_ } values %imports } };
my %demangled;
if (@symbols) {
  my @names = split /\n/, run('c++filt', '--', @symbols);
  @demangled{@symbols} = @names;
}

# The functions of an object whose relocations name the symbol (the object disassembled once).
my %relocations;
sub callers {
  my ($file, $symbol) = @_;
  if (!$relocations{$file}) {
    my ($by, $function) = ({});
    for (split /\n/, run('objdump', '-dr', '--no-show-raw-insn', $file)) {
      if (/^[0-9a-f]+ <(.*)>:$/) { $function = $1; next }
      next unless defined $function && /\sR_[A-Z0-9_]+\s+(\S+)$/;
      (my $target = $1) =~ s/[-+]0x[0-9a-f]+$//;
      $by->{$target}{$function} = 1;
    }
    $relocations{$file} = $by;
  }
  my @from = sort keys %{ $relocations{$file}{$symbol} || {} };
  return () unless @from;
  return sort split /\n/, run('c++filt', '--', @from);
}

for my $file (sort keys %imports) {
  (my $name = $file) =~ s{.*/}{};
  for my $symbol (sort { $demangled{$a} cmp $demangled{$b} } keys %{ $imports{$file} }) {
    next if is_kept(qualified($demangled{$symbol}), $imports_kept);
    my @from = $file =~ /\.o$/ ? callers($file, $symbol) : ();
    fail "$name: imports $demangled{$symbol}, which $imports_list does not keep"
         . (@from ? " (from " . join('; ', @from) . ")" : '');
  }
}

# The names an object that imports dlsym could look up: the identifiers among the strings of its read-only data.
# (AddressSanitizer writes the name of every global there: an instrumented object is read in the build without.)
for my $file (sort @objects) {
  my @imported = keys %{ $imports{$file} || {} };
  next unless grep { /^dlv?sym$/ } @imported;
  next if grep { /^__asan_/ } @imported;
  (my $name = $file) =~ s{.*/}{};
  my @sections = run('readelf', '-S', '-W', $file) =~ /\s(\.rodata(?:\.str[\w.]*)?)\s/g;
  my %strings;
  for my $section (sort { $a cmp $b } keys %{ { map { $_ => 1 } @sections } }) {
    for (split /\n/, run('readelf', '-W', '-p', $section, $file)) {
      $strings{$1} = 1 if /^\s*\[\s*[0-9a-f]+\]\s+([A-Za-z_]\w*)$/;
    }
  }
  for my $string (sort keys %strings) {
    fail "$name: may look up $string by name, which $lookups_list does not keep"
      unless is_kept($string, $lookups_kept);
  }
}

if ($all_used) {
  for (grep { !$matched{$_} && !$_->[2] } @$imports_kept) {
    fail "$imports_list keeps $_->[1], which none of the files imports";
  }
}
print scalar(@shared) + scalar(@objects), " files checked\n";
fail "nothing to check" unless @shared || @objects;
print $status ? "0 passed, 1 failed\n" : "1 passed, 0 failed\n";
exit $status;
PERL
