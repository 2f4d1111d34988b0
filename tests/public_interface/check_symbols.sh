#!/usr/bin/env bash
# Checks the dynamic symbols of a library against the table of the interface, which tests/common/Interface.pm
# derives from the public headers as clang parses them: each routine exported under its plain name, as many
# overloads of each element type as the headers declare, none as a template specialisation; each scratchpad
# query exported once per form, for the types of its routine alone and under the template arguments a
# program's call names; each C entry exported. The namespace tavrin::qorv::lapack exports nothing the headers
# do not declare (the inner namespaces hold the inner layers' exports too, which check_exported.sh's kept list
# pins).
# Usage: check_symbols.sh <shared library> <clang++> <folder of public headers>
#                         <include folders the headers are compiled with, joined by ':'>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
nm -DC --defined-only "$1" | sed -E 's/^[0-9a-f]+ [A-Za-z] //' | perl -I"$here/../common" -MInterface -e '
use strict;
use warnings;
my $table = interface_table($ARGV[0], $ARGV[1], [ grep { length } split /:/, $ARGV[2] // "" ]);
my ($routine, $query, $c_entry) = @$table{qw(routine query c_entry)};
my @fail = map { "the interface table: $_" } @{ $table->{errors} };
push @fail, "the public headers declare no routine" unless %$routine;
my (%have, %c_have, @found);
while (my $symbol = <STDIN>) {
  chomp $symbol;
  $c_have{$symbol} = 1 if $c_entry->{$symbol};
  my ($name, $args, $params) = symbol_function($symbol, $table) or next;
  if ($routine->{$name}) {
    if (defined $args) { push @found, "$name is exported as a template specialisation: $symbol"; next }
    $have{$name}{ element_type($params) }++;
  } elsif ($query->{$name}) {
    if (!defined $args) { push @found, "$name is exported as a plain function: $symbol"; next }
    if (!$query->{$name}{$args}) { push @found, "$name exported for other types or template arguments: $symbol"; next }
    $have{$name}{$args}++;
  } elsif ($name =~ /^tavrin::qorv::lapack::\w+$/) {
    push @found, "$name is exported but no public header declares it: $symbol";
  }
}
# In byte order, whatever order the symbol table lists them in.
push @fail, sort @found;
for my $name (sort keys %$routine) {
  my %types = map { $_ => 1 } keys %{ $routine->{$name} }, keys %{ $have{$name} || {} };
  for my $type (sort keys %types) {
    my ($want, $got) = ($routine->{$name}{$type} // 0, $have{$name}{$type} // 0);
    push @fail, "$name: $got overloads for $type exported, expected $want" if $got != $want;
  }
}
for my $name (sort keys %$query) {
  for my $args (sort keys %{ $query->{$name} }) {
    my ($want, $got) = ($query->{$name}{$args}, $have{$name}{$args} // 0);
    push @fail, $got ? "$name<$args>: $got forms exported, expected $want" : "$name<$args> is not exported"
      if $got != $want;
  }
}
push @fail, map { "the C entry $_ is not exported" } grep { !$c_have{$_} } sort keys %$c_entry;
print "FAIL: $_\n" for @fail;
printf "%d routines, %d queries and %d C entries of the public headers\n", scalar(keys %$routine),
  scalar(keys %$query), scalar(keys %$c_entry);
print @fail ? "0 passed, 1 failed\n" : "1 passed, 0 failed\n";
exit(@fail ? 1 : 0);
' "$2" "$3" "${4:-}"
