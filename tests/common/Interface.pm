# The table of the C++ interface, derived from the public headers rather than listed, so that it cannot lag
# them, and the reading of a symbol against it; check_symbols.sh and check_exported.sh share both. And the
# templates headers declare, as clang parses them (header_templates): check_headers_alone.sh instantiates those
# the installed headers define, check_exported.sh names the scratchpad queries' forms by them.
package Interface;
use strict;
use warnings;
use Exporter 'import';
use File::Find ();
use File::Temp ();
our @EXPORT = qw(interface_table element_type symbol_function header_templates);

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

# namespace_statements(<C++ compiler>, <headers>...): the statements the headers make at namespace scope, in
# order, each as { qualifier => its namespace ('' for none), text => with its spaces collapsed, head => the
# template head or undef, ends => ';' or '{' (a definition or a class) }, and [what could not be read].
# Comments are dropped by the compiler itself (-fpreprocessed: no include is opened, no directive obeyed);
# the public headers define no macro but their guards (public_headers_plain), so the text left is what a
# program reads.
sub namespace_statements {
  my ($cxx, @headers) = @_;
  my (@statements, @errors);
  my $text = '';
  if (@headers) {
    local $/;
    open my $pipe, '-|', 'sh', '-c', 'cat "$@" | "$0" -x c++ -fpreprocessed -E -P -w -', $cxx, @headers
      or die "$cxx: $!";
    $text = <$pipe>;
    close $pipe or push @errors, "$cxx could not read the headers";
  }
  $text =~ s/^\s*#.*$//mg;
  $text =~ s/\[\[.*?\]\]//gs;
  $text =~ s/\bextern\s*"C(?:\+\+)?"\s*\{/{/g;
  # The scopes open: a namespace's name, '' for a linkage block, undef for a class, an enumeration or a
  # definition's body, whose insides are no namespace's statements.
  my @scope;
  my ($statement, $parens) = ('', 0);
  while ($text =~ /\G\s*(?:namespace\s+([\w:]+)\s*\{|([{};])|([^{};()]+|[()]))/gc) {
    my ($namespace, $mark, $piece) = ($1, $2, $3);
    if (defined $namespace) {
      push @scope, $namespace;
      $statement = '';
      next;
    }
    if (defined $piece || $parens > 0) {
      # A default argument's braces (deps = {}) are the declaration's.
      $piece //= $mark;
      $parens += $piece eq '(' ? 1 : $piece eq ')' ? -1 : 0;
      $statement .= $piece;
      next;
    }
    my $s = $statement;
    $statement = '';
    if ($mark eq '}') {
      pop @scope;
      next;
    }
    my $at_namespace = !grep { !defined } @scope;
    my $qualifier = join '::', grep { defined && $_ ne '' } @scope;
    push @scope, $s =~ /^\s*$/ ? '' : undef if $mark eq '{';
    next unless $at_namespace;
    $s =~ s/\s+/ /g;
    $s =~ s/^\s+|\s+$//g;
    next if $s eq '';
    my $head;
    if ($s =~ s/^template\s*<//) {
      my ($depth, $i) = (1, 0);
      for (; $i < length $s && $depth; $i++) {
        my $c = substr $s, $i, 1;
        $depth += $c eq '<' ? 1 : $c eq '>' ? -1 : 0;
      }
      $head = substr $s, 0, $i - 1;
      ($s = substr $s, $i) =~ s/^\s+//;
    }
    push @statements, { qualifier => $qualifier, text => $s, head => $head, ends => $mark };
  }
  return (\@statements, \@errors);
}

# A function's name and parameter list: a name before the first parenthesis, with no initializer before it.
sub function_shape {
  my ($text) = @_;
  return () if $text =~ /^(?:using|typedef|static_assert|friend)\b/;
  return $text =~ /^[^=(]*?\b(\w+)\s*\((.*)\)[^()]*$/ ? ($1, $2) : ();
}

# interface_table(<C++ compiler>, <folder of public headers>): every function the headers declare (a
# declaration; an inline definition is the program's own) and every class, by qualified name:
#   routine => { name => { element type => overloads } }
#   query   => { name => { "T<template arguments after T>" => forms } }: a template over T exists for the
#              types of the routine it sizes (its name without _scratchpad_size)
#   c_entry => { name => 1 }, class => { name => 1 }, errors => [what the table cannot read],
#   namespaces => [the namespaces of its functions, the innermost first]
sub interface_table {
  my ($cxx, $folder) = @_;
  my (%routine, %template, %c_entry, %class);
  my @headers;
  File::Find::find({ no_chdir => 1, wanted => sub { push @headers, $_ if -f $_ && /\.(?:h|hpp)\z/ } }, $folder)
    if -d $folder;
  my ($statements, $errors) = namespace_statements($cxx, sort @headers);
  push @$errors, "no public header under $folder" unless @headers;
  for my $st (@$statements) {
    my ($qualifier, $text, $head) = @$st{qw(qualifier text head)};
    if ($st->{ends} eq '{') {
      $class{"${qualifier}::$1"} = 1 if $text =~ /^(?:class|struct)\s+(\w+)/;
      next;
    }
    my ($name, $params) = function_shape($text) or next;
    if ($qualifier eq '') {
      $c_entry{$name} = 1;
    } elsif (!defined $head) {
      $routine{"${qualifier}::$name"}{ element_type($params) }++;
    } else {
      my ($args, $error) = default_arguments($head);
      if (defined $error) { push @$errors, "${qualifier}::$name: $error"; next }
      $template{"${qualifier}::$name"}{$args}++;
    }
  }
  my %query;
  for my $name (sort keys %template) {
    (my $sized = $name) =~ s/_scratchpad_size$//;
    if ($sized eq $name || !$routine{$sized}) {
      push @$errors, "$name: a template that sizes no routine the headers declare";
      next;
    }
    for my $type (keys %{ $routine{$sized} }) {
      $query{$name}{"$type$_"} = $template{$name}{$_} for keys %{ $template{$name} };
    }
  }
  my %spaces;
  for my $name (keys %routine, keys %query) { $spaces{$1} = 1 if $name =~ /^(.*)::\w+$/ }
  return { routine => \%routine, query => \%query, c_entry => \%c_entry, class => \%class, errors => $errors,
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

# What the compiler reads of headers, asked of clang++: header_templates(<clang++>, [include folders], <own
# folder>, <headers>...) gives the templates the headers define or declare at namespace scope, as parsed, each as
#   { kind => class|function|variable, name => qualified name, namespace => its namespace ('' for none),
#     params => [{ kind => type|value|template, name => (or ''), default => 0|1 }], defined => 0|1,
#     tag => struct|class|union (a class), type => the function's type as written (a function),
#     file => the header, line => where it starts }
# and [what could not be read]. The headers of the other packages they include are read first into a
# precompiled header, so that the syntax tree dumped is that of the headers alone.
sub header_templates {
  my ($clang, $dirs, $own, @headers) = @_;
  my @errors;
  my $tmp = File::Temp->newdir;
  my @flags = ('-std=c++17', map { ('-I', $_) } @$dirs);
  _write("$tmp/all.cpp", map { "#include \"$_\"\n" } @headers);
  # The other packages' headers the headers include themselves, in the order first met (-H: one dot per depth).
  my ($status, $out) = _run($clang, @flags, '-fsyntax-only', '-H', "$tmp/all.cpp");
  my (@outer, %outer, @own_at);
  for (split /\n/, $out) {
    next unless /^(\.+) (.*)$/;
    my ($depth, $file) = (length $1, $2);
    $own_at[$depth] = index($file, "$own/") == 0;
    push @outer, $file if !$own_at[$depth] && ($depth == 1 || $own_at[$depth - 1]) && !$outer{$file}++;
  }
  return ([], ["$clang cannot compile the headers:\n" . join "\n", grep { !/^\.+ / } split /\n/, $out]) if $status;
  my @pch;
  if (@outer) {
    _write("$tmp/outer.hpp", map { "#include \"$_\"\n" } @outer);
    ($status, $out) = _run($clang, @flags, '-x', 'c++-header', "$tmp/outer.hpp", '-o', "$tmp/outer.pch");
    return ([], ["$clang cannot precompile the other headers:\n$out"]) if $status;
    @pch = ('-include-pch', "$tmp/outer.pch");
  }
  ($status, $out) = _run($clang, @flags, @pch, '-fsyntax-only', '-Xclang', '-ast-dump', "$tmp/all.cpp");
  return ([], ["$clang cannot dump the headers' syntax tree"]) if $status;
  my (@templates, @scope, $template, $child);
  my ($file, $line) = ('', 0);
  for my $text (split /\n/, $out) {
    next unless $text =~ /^((?:[| ] )*[|`]-)?(\w+)(.*)$/;
    my ($depth, $kind, $rest) = (defined $1 ? length($1) / 2 : 0, $2, $3);
    # Locations name their file where it changes from the one before.
    my ($node_file, $node_line) = ($file, $line);
    my $first = 1;
    while ($rest =~ /(\/[^\s:,<>']+|<scratch space>|<built-in>|line|col):(\d+)/g) {
      my ($where, $n) = ($1, $2);
      if ($where ne 'col') {
        $file = $where unless $where eq 'line';
        $line = $n;
      }
      ($node_file, $node_line) = ($file, $line) if $first;
      $first = 0;
    }
    # The node's own words: what follows its address, range and location.
    (my $words = $rest) =~ s/^\s*0x[0-9a-f]+(?:\s+(?:prev|parent)\s+0x[0-9a-f]+)*\s*//;
    if ($words =~ /^</) {
      my ($level, $i) = (0, 0);
      for (; $i < length $words; $i++) {
        my $c = substr $words, $i, 1;
        $level += $c eq '<' ? 1 : $c eq '>' ? -1 : 0;
        last if $level == 0;
      }
      $words = substr $words, $i + 1;
      $words =~ s/^\s*(?:<invalid sloc>|\S+:\d+(?::\d+)?)\s*//;
    }
    $#scope = $depth - 1 if $#scope >= $depth;
    $scope[$depth] = { kind => $kind, name => $kind eq 'NamespaceDecl' && $words =~ /^(\w+)/ ? $1 : '' };
    $template = undef if $template && $depth <= $template->{depth};
    if ($template) {
      if ($depth == $template->{depth} + 1) {
        $child = $kind;
        if ($kind =~ /^(TemplateTypeParm|NonTypeTemplateParm|TemplateTemplateParm)Decl$/) {
          my $pk = $1 eq 'TemplateTypeParm' ? 'type' : $1 eq 'NonTypeTemplateParm' ? 'value' : 'template';
          (my $bare = $words) =~ s/'[^']*'(?::'[^']*')?//g;
          my $name = $bare =~ /\bindex \d+(?:\s+\.\.\.)?\s+(\w+)\s*$/ ? $1 : '';
          push @{ $template->{params} }, { kind => $pk, name => $name, default => 0 };
        } elsif ($kind eq 'CXXRecordDecl') {
          $template->{tag} = $1 if $words =~ /\b(struct|class|union)\b/;
          $template->{defined} = 1 if $words =~ /\bdefinition\b/;
        } elsif ($kind eq 'FunctionDecl' || $kind eq 'CXXDeductionGuideDecl') {
          $template->{type} = $1 if $words =~ /'([^']*)'/;
        } elsif ($kind eq 'VarDecl') {
          $template->{defined} = 1 if $words =~ /\b(?:c|call|list|parenlist)init\b/;
        }
      } elsif ($depth == $template->{depth} + 2) {
        $template->{params}[-1]{default} = 1 if $kind eq 'TemplateArgument' && $child =~ /ParmDecl$/;
        $template->{defined} = 1 if $child eq 'FunctionDecl' && $kind =~ /^(?:CompoundStmt|CXXTryStmt)$/;
      }
      next;
    }
    next unless $kind =~ /^(Class|Function|Var)TemplateDecl$/;
    my $what = { Class => 'class', Function => 'function', Var => 'variable' }->{$1};
    next if grep { $scope[$_]{kind} !~ /^(?:NamespaceDecl|LinkageSpecDecl|ExportDecl|TranslationUnitDecl)$/ } 0 .. $depth - 1;
    my $namespace = join '::', grep { $_ ne '' } map { $scope[$_]{name} } 0 .. $depth - 1;
    my ($name) = $words =~ /(\w+)\s*$/;
    $template = { kind => $what, name => join('::', grep { $_ ne '' } $namespace, $name), namespace => $namespace,
                  params => [], defined => 0, file => $node_file, line => $node_line, depth => $depth };
    push @templates, $template;
  }
  delete $_->{depth} for @templates;
  return (\@templates, \@errors);
}

sub _write {
  my ($path, @lines) = @_;
  open my $fh, '>', $path or die "$path: $!";
  print $fh @lines;
  close $fh or die "$path: $!";
}

# _run(<command>...): its exit status and what it printed, both streams.
sub _run {
  open my $pipe, '-|', 'sh', '-c', '"$@" 2>&1', 'sh', @_ or die "$_[0]: $!";
  local $/;
  my $out = <$pipe> // '';
  close $pipe;
  return ($? >> 8, $out);
}

1;
