# The table of the C++ interface, derived from the public headers as clang parses them rather than listed, so
# that it cannot lag them, and the reading of a symbol against it; check_symbols.sh and check_exported.sh share
# both. And the templates headers define (header_templates), which check_headers_alone.sh instantiates.
package Interface;
use strict;
use warnings;
use Exporter 'import';
use File::Find ();
use File::Temp ();
use Cwd ();
our @EXPORT = qw(interface_table element_type symbol_function header_templates);

my @types = ('std::complex<double>', 'std::complex<float>', 'double', 'float');

# The element type of a parameter list: the widest of the four in it (a complex routine's real eigenvalues
# take the real type), or - for none. Header text and demangled symbols spell the four alike.
sub element_type {
  my ($text) = @_;
  for my $t (@types) { return $t if $text =~ /(?<![\w:])\Q$t\E(?!\w)/ }
  return '-';
}

# interface_table(<clang++>, <folder of public headers>, [include folders]): every function the headers declare
# (a declaration; an inline definition is the program's own) and every class, by qualified name, as clang parses
# them (header_declarations, below):
#   routine => { name => { element type => overloads } }, the element type read from the canonical type
#   query   => { name => { "T<template arguments after T>" => forms } }: a template over T exists for the
#              types of the routine it sizes (its name without _scratchpad_size); each form is named for each
#              of them by its type in a unit clang compiles, and its arguments are read from the symbol the
#              compiler makes of it
#   forms   => { mangled name of each query form for each of its types => 1 }
#   c_entry => { name => 1 }, class => { name => 1 }, errors => [what the table cannot read],
#   namespaces => [the namespaces of its functions, the innermost first]
sub interface_table {
  my ($clang, $folder, $dirs) = @_;
  my (%routine, %query, %c_entry, %class, %forms, @templates);
  my @headers;
  File::Find::find({ no_chdir => 1, wanted => sub { push @headers, Cwd::abs_path($_) if -f $_ } }, $folder)
    if -d $folder;
  my @errors = @headers ? () : ("no public header under $folder");
  my @dirs = map { Cwd::abs_path($_) } @$dirs;
  my ($declarations, $unread) =
    @headers ? header_declarations($clang, \@dirs, Cwd::abs_path($folder), sort @headers) : ([], []);
  push @errors, @$unread;
  for my $d (@$declarations) {
    if ($d->{kind} eq 'plain class') {
      $class{ $d->{name} } = 1;
    } elsif ($d->{kind} eq 'plain function' && !$d->{defined}) {
      if ($d->{namespace} eq '' || $d->{c}) {
        $c_entry{ $d->{name} =~ s/^.*:://r } = 1;
      } else {
        $routine{ $d->{name} }{ element_type($d->{canonical}) }++;
      }
    } elsif ($d->{kind} eq 'function' && !$d->{defined}) {
      push @templates, $d;
    }
  }
  my %spaces;
  for my $name (keys %routine, map { $_->{name} } @templates) { $spaces{$1} = 1 if $name =~ /^(.*)::\w+$/ }
  my $table = { routine => \%routine, query => \%query, forms => \%forms, c_entry => \%c_entry, class => \%class,
                errors => \@errors, namespaces => [ sort { length $b <=> length $a } keys %spaces ] };
  my @unit = map { "#include \"$_\"\n" } sort @headers;
  my $k = 0;
  for my $form (@templates) {
    (my $sized = $form->{name}) =~ s/_scratchpad_size$//;
    if ($sized eq $form->{name} || !$routine{$sized}) {
      push @errors, "$form->{name}: a template that sizes no routine the headers declare";
      next;
    }
    my $t = $form->{params}[0]{name} || 'T';
    push @unit, "namespace $form->{namespace} { template <typename $t> using interface_form_$k = $form->{type}; }\n";
    for my $type (sort keys %{ $routine{$sized} }) {
      push @unit, "auto* interface_form_${k}_" . ($type =~ s/\W+/_/gr) . "() { return static_cast<::$form->{namespace}"
        . "::interface_form_$k<$type>*>(&::$form->{name}<$type>); }\n";
    }
    $k++;
  }
  return $table unless $k;
  my $tmp = File::Temp->newdir;
  _write("$tmp/forms.cpp", @unit);
  my ($status, $out) =
    _run($clang, '-std=c++17', '-c', '-w', map({ ('-I', $_) } @dirs), "$tmp/forms.cpp", '-o', "$tmp/forms.o");
  if ($status) {
    push @errors, "the scratchpad queries' forms do not compile:\n$out";
    return $table;
  }
  my (undef, $symbols) = _run('nm', '-u', "$tmp/forms.o");
  my @mangled = map { (split)[-1] } grep { /\S/ } split /\n/, $symbols;
  my (undef, $demangled) = _run('c++filt', '-n', '--', @mangled);
  my @names = split /\n/, $demangled;
  for my $i (0 .. $#mangled) {
    my ($name, $args) = symbol_function($names[$i] // '', $table);
    next unless defined $name && defined $args && grep { $_->{name} eq $name } @templates;
    $forms{ $mangled[$i] } = 1;
    $query{$name}{$args}++;
  }
  return $table;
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
sub header_declarations {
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
    $scope[$depth] = { kind => $kind, name => $kind eq 'NamespaceDecl' && $words =~ /^(\w+)/ ? $1 : '',
                       c => $kind eq 'LinkageSpecDecl' && $words =~ /^C\s*$/ };
    $template = undef if $template && $depth <= $template->{depth};
    if ($template) {
      if ($template->{kind} =~ /^plain /) {
        $template->{defined} = 1 if $depth == $template->{depth} + 1 && $template->{kind} eq 'plain function'
                                    && $kind =~ /^(?:CompoundStmt|CXXTryStmt)$/;
      } elsif ($depth == $template->{depth} + 1) {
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
    next unless $kind =~ /^(?:(Class|Function|Var)TemplateDecl|FunctionDecl|CXXRecordDecl)$/;
    my $what = defined $1 ? { Class => 'class', Function => 'function', Var => 'variable' }->{$1}
             : $kind eq 'FunctionDecl' ? 'plain function' : 'plain class';
    next if grep { $scope[$_]{kind} !~ /^(?:NamespaceDecl|LinkageSpecDecl|ExportDecl|TranslationUnitDecl)$/ }
                 0 .. $depth - 1;
    my $namespace = join '::', grep { $_ ne '' } map { $scope[$_]{name} } 0 .. $depth - 1;
    my $decl = { kind => $what, namespace => $namespace, params => [], defined => 0, file => $node_file,
                 line => $node_line, depth => $depth, c => scalar grep { $scope[$_]{c} } 0 .. $depth - 1 };
    my $name;
    if ($what eq 'plain function') {
      next unless $words =~ /(\w+) '([^']*)'(?::'([^']*)')?/;
      ($name, $decl->{type}, $decl->{canonical}) = ($1, $2, $3 // $2);
    } elsif ($what eq 'plain class') {
      next unless $words =~ /\b(?:struct|class)\s+(\w+)\s+definition\b/;
      $name = $1;
    } else {
      ($name) = $words =~ /(\w+)\s*$/;
    }
    $decl->{name} = join('::', grep { $_ ne '' } $namespace, $name);
    push @templates, $decl;
    $template = $decl;
  }
  delete $_->{depth} for @templates;
  return (\@templates, \@errors);
}

sub header_templates {
  my ($declarations, $errors) = header_declarations(@_);
  return ([ grep { $_->{kind} !~ /^plain / } @$declarations ], $errors);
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
