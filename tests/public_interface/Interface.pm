# The table of the C++ interface, derived from the public headers rather than listed, so that it cannot lag
# them, and the reading of a symbol against it; check_symbols.sh and check_exported.sh share both.
package Interface;
use strict;
use warnings;
use Exporter 'import';
use File::Find ();
our @EXPORT = qw(interface_table element_type symbol_function);

my @types = ('std::complex<double>', 'std::complex<float>', 'double', 'float');

# The element type of a parameter list: the widest of the four in it (a complex routine's real eigenvalues
# take the real type), or - for none. Header text and demangled symbols spell the four alike.
sub element_type {
  my ($text) = @_;
  for my $t (@types) { return $t if $text =~ /(?<![\w:])\Q$t\E(?!\w)/ }
  return '-';
}

# A list split at its top-level commas (angle brackets and parentheses nest), each part trimmed.
sub split_top {
  my ($text) = @_;
  my ($depth, $part, @parts) = (0, '');
  for my $c (split //, $text) {
    $depth++ if $c eq '<' || $c eq '(';
    $depth-- if $c eq '>' || $c eq ')';
    if ($c eq ',' && $depth == 0) { push @parts, $part; $part = ''; next }
    $part .= $c;
  }
  push @parts, $part if $part =~ /\S/;
  s/^\s+|\s+$//g for @parts;
  return @parts;
}

# The template arguments a symbol of the template shows after T: each later parameter's default, as the
# compiler spells it (enable_if_t<c> is void, enable_if_t<c, U> is U; a null pointer of type P is (P)0).
sub default_arguments {
  my ($head) = @_;
  my ($first, @rest) = split_top($head);
  return (undef, "its first template parameter is not a type") unless $first =~ /^(?:typename|class)\s+\w+$/;
  my $args = '';
  for my $p (@rest) {
    if ($p =~ /^(?:typename|class)(?:\s+\w+)?\s*=\s*std::enable_if_t<(.*)>$/) {
      my (undef, $type) = split_top($1);
      $args .= ', ' . ($type // 'void');
    } elsif ($p =~ /^(.+?)\s*(?:\b\w+\s*)?=\s*nullptr$/) {
      my $type = $1;
      ($type) = (split_top($1))[1] if $type =~ /^std::enable_if_t<(.*)>$/;
      return (undef, "a template parameter of no type: $p") unless defined $type;
      $type =~ s/\s+//g;
      $args .= ", ($type)0";
    } else {
      return (undef, "a template parameter the table cannot read: $p");
    }
  }
  return ($args, undef);
}

# interface_table(<C++ compiler>, <folder of public headers>): every function the headers declare (a
# declaration; an inline definition is the program's own) and every class, by qualified name:
#   routine => { name => { element type => overloads } }
#   query   => { name => { "T<template arguments after T>" => forms } }: a template over T exists for the
#              types of the routine it sizes (its name without _scratchpad_size)
#   c_entry => { name => 1 }, class => { name => 1 }, errors => [what the table cannot read],
#   namespaces => [the namespaces of its functions, the innermost first]
# Comments are dropped by the compiler itself (-fpreprocessed: no include is opened, no directive obeyed);
# the public headers define no macro but their guards (public_headers_plain), so the text left is what a
# program reads.
sub interface_table {
  my ($cxx, $folder) = @_;
  my (%routine, %template, %c_entry, %class, @errors);
  my @headers;
  File::Find::find({ no_chdir => 1, wanted => sub { push @headers, $_ if -f $_ && /\.(?:h|hpp)\z/ } }, $folder)
    if -d $folder;
  push @errors, "no public header under $folder" unless @headers;
  my $text = '';
  if (@headers) {
    local $/;
    open my $pipe, '-|', 'sh', '-c', 'cat "$@" | "$0" -x c++ -fpreprocessed -E -P -w -', $cxx, sort @headers
      or die "$cxx: $!";
    $text = <$pipe>;
    close $pipe or push @errors, "$cxx could not read the headers";
  }
  $text =~ s/^\s*#.*$//mg;
  $text =~ s/\[\[.*?\]\]//gs;
  $text =~ s/\bextern\s*"C(?:\+\+)?"\s*\{/{/g;
  # The scopes open: a namespace's name, '' for a linkage block, undef for a class, an enumeration or a
  # definition's body, whose insides are no namespace's declarations.
  my @scope;
  my ($statement, $parens) = ('', 0);
  while ($text =~ /\G\s*(?:namespace\s+([\w:]+)\s*\{|([{};])|([^{};()]+|[()]))/gc) {
    if (defined $1) {
      push @scope, $1;
      $statement = '';
      next;
    }
    if (defined $3 || $parens > 0) {
      # A default argument's braces (deps = {}) are the declaration's.
      my $piece = $3 // $2;
      $parens += $piece eq '(' ? 1 : $piece eq ')' ? -1 : 0;
      $statement .= $piece;
      next;
    }
    my $s = $statement;
    $statement = '';
    my $at_namespace = !grep { !defined } @scope;
    my $qualifier = join '::', grep { defined && $_ ne '' } @scope;
    if ($2 eq '{') {
      $class{"${qualifier}::$1"} = 1 if $at_namespace && $s =~ /^\s*(?:class|struct)\s+(\w+)/;
      push @scope, $s =~ /^\s*$/ ? '' : undef;
      next;
    }
    if ($2 eq '}') {
      pop @scope;
      next;
    }
    next unless $at_namespace;
    $s =~ s/\s+/ /g;
    $s =~ s/^\s+|\s+$//g;
    my $head;
    if ($s =~ s/^template\s*<//) {
      my ($depth, $i) = (1, 0);
      for (; $i < length $s && $depth; $i++) {
        my $c = substr $s, $i, 1;
        $depth += $c eq '<' ? 1 : $c eq '>' ? -1 : 0;
      }
      $head = substr $s, 0, $i - 1;
      $s = substr $s, $i;
    }
    # A function: a name before the first parenthesis, with no initializer before it.
    next if $s =~ /^(?:using|typedef|static_assert|friend)\b/ || $s !~ /^[^=(]*?\b(\w+)\s*\((.*)\)[^()]*$/;
    my ($name, $params) = ($1, $2);
    if ($qualifier eq '') {
      $c_entry{$name} = 1;
    } elsif (!defined $head) {
      $routine{"${qualifier}::$name"}{ element_type($params) }++;
    } else {
      my ($args, $error) = default_arguments($head);
      if (defined $error) { push @errors, "${qualifier}::$name: $error"; next }
      $template{"${qualifier}::$name"}{$args}++;
    }
  }
  my %query;
  for my $name (sort keys %template) {
    (my $sized = $name) =~ s/_scratchpad_size$//;
    if ($sized eq $name || !$routine{$sized}) {
      push @errors, "$name: a template that sizes no routine the headers declare";
      next;
    }
    for my $type (keys %{ $routine{$sized} }) {
      $query{$name}{"$type$_"} = $template{$name}{$_} for keys %{ $template{$name} };
    }
  }
  my %spaces;
  for my $name (keys %routine, keys %query) { $spaces{$1} = 1 if $name =~ /^(.*)::\w+$/ }
  return { routine => \%routine, query => \%query, c_entry => \%c_entry, class => \%class, errors => \@errors,
           namespaces => [ sort { length $b <=> length $a } keys %spaces ] };
}

# symbol_function(<demangled symbol>, <table>): the function of a table's namespace the symbol is, as
# (qualified name, template arguments or undef, parameter list), or an empty list. The name comes before the
# symbol's first parenthesis (a template instance starts with its return type); template arguments are read
# as a table spells them.
sub symbol_function {
  my ($symbol, $table) = @_;
  my $first = index $symbol, '(';
  return () if $first < 0;
  for my $ns (@{ $table->{namespaces} }) {
    next unless $symbol =~ /(?:^| )\Q$ns\E::(?!operator\b)(\w+)(?=[<(])/g && $-[0] < $first;
    my ($name, $at) = ("${ns}::$1", pos $symbol);
    my $args;
    if (substr($symbol, $at, 1) eq '<') {
      my $depth = 0;
      my $i = $at;
      for (; $i < length $symbol; $i++) {
        my $c = substr $symbol, $i, 1;
        $depth += $c eq '<' ? 1 : $c eq '>' ? -1 : 0;
        last if $depth == 0;
      }
      $args = substr $symbol, $at + 1, $i - $at - 1;
      $at = $i + 1;
      $args =~ s/\s+>/>/g;
      $args =~ s/\s+$//;
    }
    (my $params = substr $symbol, $at) =~ s/^\((.*)\)[^()]*$/$1/;
    return ($name, $args, $params);
  }
  return ();
}

1;
