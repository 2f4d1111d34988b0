# What the source checks share: the library sources they read, the text they read of each, the includes
# as the compiler resolves them, the aliases a file sees, a scan by rules, and their verdict.
package SourceText;
use strict;
use warnings;
use Exporter 'import';
use File::Find ();
our @EXPORT = qw(source_files source_text includes_of visible_aliases code_tokens scan verdict);

# Where an include is looked for after the including file's own folder (a quoted one) or at once (an
# angled one): the library's one include folder, then any a check adds (the headers of the libraries the
# library is built against, whose macros it reads). A file found outside the current directory is no
# library source.
our @include_dirs = ("include");

# Files under the library folders that are plainly something else than code: documents, build and script
# files, data and pictures, hidden files. Anything else is read, whatever its extension (an .ipp, an .inl,
# a .def), and so is every file an include reaches, even one of these.
my $not_source = qr{(?:^|/)(?:CMakeLists\.txt|\.[^/]*|[^/]*\.(?:md|txt|rst|html|pdf|cmake|py|sh|pl|pm|json|ya?ml|csv|png|jpe?g|gif|svg))\z}i;

my (%bytes, %text, %includes, %aliases, %visible);

sub bytes_of {
  my ($file) = @_;
  return $bytes{$file} //= do {
    open my $fh, "<", $file or die "$file: $!";
    local $/;
    my $b = <$fh>;
    close $fh;
    $b // "";
  };
}

# A path with "." and ".." resolved and no doubled slashes; undef when it climbs out of the current
# directory (a relative path) or above the root.
sub tidy {
  my ($path) = @_;
  my $absolute = $path =~ m{^/};
  my @out;
  for (split m{/}, $path) {
    next if $_ eq "." || $_ eq "";
    if ($_ eq "..") { return undef unless @out; pop @out } else { push @out, $_ }
  }
  return ($absolute ? "/" : "") . join("/", @out);
}

# The library sources under the given folders of the current directory (a folder the tree lacks holds
# none): every file there that is not plainly something else (above), and every file those include,
# transitively, as the compiler finds it, in byte order, so that a check reports the same order under
# every locale.
sub source_files {
  my @folders = grep { -d } @_;
  my (@queue, %seen);
  File::Find::find({ no_chdir => 1, wanted => sub {
    return if -l $_ || !-f _ || m{$not_source};
    # A binary file (a NUL among its first bytes) is no text a compiler reads.
    push @queue, tidy($_) unless index(substr(bytes_of($_), 0, 4096), "\0") >= 0;
  } }, @folders) if @folders;
  while (defined(my $file = shift @queue)) {
    next if $seen{$file}++;
    for my $include (includes_of($file)) {
      my $target = $include->{target};
      push @queue, $target if defined $target && $target !~ m{^/} && !$seen{$target};
    }
  }
  return sort keys %seen;
}

# The includes of a file, each { line, quote, name, target } with target the file the compiler reads
# (undef for one found nowhere the library's search reaches: a system or SDK header, or a computed include,
# whose quote is ""): a quoted name beside the including file first, then in the include folders; an
# angled name in the include folders alone. Directives are read from the file's code, so that an include
# in a comment or a literal counts for none.
sub includes_of {
  my ($file) = @_;
  return @{ $includes{$file} //= do {
    my @found;
    (my $dir = $file) =~ s{/?[^/]*\z}{};
    $dir = "." if $dir eq "";
    my $n = 0;
    for my $line (split /\n/, source_text($file, code => 1), -1) {
      $n++;
      next unless $line =~ /^\s*#\s*include(?:_next)?\b\s*(?:(["<])([^">]+)[">]|(.*?)\s*$)/;
      # A computed include (a macro's expansion) names no file before it is expanded: quote "".
      my ($quote, $name) = defined $1 ? ($1, $2) : ("", $3);
      my $target;
      for my $where ($quote eq "" ? () : (($quote eq q(") ? ($dir) : ()), @include_dirs)) {
        my $candidate = tidy("$where/$name");
        if (defined $candidate && -f $candidate) { $target = $candidate; last }
      }
      push @found, { line => $n, quote => $quote, name => $name, target => $target };
    }
    \@found;
  } };
}

# A source's text with every comment emptied but for its line breaks (a line comment continued by a
# backslash runs on, as the compiler reads it), so that line numbers stay true. Literals are read as the
# compiler does, raw ones (R"delimiter(...)delimiter", with any prefix) included: a comment's opening
# inside a literal opens none and a quote inside a comment opens no literal; an include's header name is
# no literal.
# With code => 1 the text is its code alone: each string or character literal emptied ("" and '', a raw
# one keeping its line breaks). A linkage block or prefix (extern "C", extern "C++") is kept as written:
# it names the linkage, not data.
sub source_text {
  my ($file, %option) = @_;
  my $code = $option{code} ? 1 : 0;
  return $text{$file}[$code] //= do {
    my $t = bytes_of($file);
    my ($out, $copied) = ("", 0);
    pos($t) = 0;
    while (1) {
      # Past what holds no comment or literal: other characters, names and numbers (a digit separator
      # opens no character literal), a slash that opens no comment, a # that starts no include.
      $t =~ m{\G(?:[^"'/\#\w]++|\d[\w']*+|(?!(?:u8|[uUL])?R")(?!extern\b)\w++|/(?![/*])|\#(?![ \t]*include\b))*+}gc;
      my $at = pos($t);
      last if $at >= length $t;
      if ($t =~ m{\G(?:(?<raw>(?:u8|[uUL])?R"(?<delimiter>[^()\\\s"]{0,16})\(.*?\)\k<delimiter>")
                     |(?<kept>\#[ \t]*include[ \t]*(?:"[^"\n]*"|<[^>\n]*>)|extern\s*"C(?:\+\+)?")
                     |(?<comment>/\*.*?\*/|//(?:[^\\\n]|\\.)*)
                     |(?<literal>"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'))}gcsx) {
        my $whole = substr($t, $at, pos($t) - $at);
        my $kept = defined $+{kept} || (!$code && !defined $+{comment});
        $out .= substr($t, $copied, $at - $copied);
        if ($kept) {
          $out .= $whole;
        } else {
          (my $breaks = $whole) =~ tr/\n//cd;
          $out .= (defined $+{comment} ? "" : $whole =~ /^'/ ? "''" : '""') . $breaks;
        }
        $copied = pos($t);
      } else {
        # A quote that closes on no line, an extern or a word after which no linkage follows: itself.
        $t =~ m{\G(?:extern|\w+|.)}gcs;
      }
    }
    $t = $out . substr($t, $copied);
    $t;
  };
}

# The tokens of a text (of code, as source_text gives it): names, numbers, literals, the operators of
# two or three characters (but >>, read as two >, which closes two template argument lists as often as it
# shifts), any other character; each { w, line }.
sub code_tokens {
  my ($text) = @_;
  my ($line, @tokens) = (1);
  while ($text =~ m{\G(?:(\n)|[ \t\r\f\x0B\\]+|(<=>|<<=|>>=|::|->|\+\+|--|<<|&&|\|\||[-+*/%^&|<>=!]=|\w+|"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|.))}gcs) {
    if (defined $1) { $line++; next }
    push @tokens, { w => $2, line => $line } if defined $2;
    $line += ($2 =~ tr/\n//) if defined $2;
  }
  return @tokens;
}

# The aliases a file declares (namespace a = b; using a = b;), each { name, target, namespace, member,
# local, from, to }: namespace for a namespace alias; member for one declared in a class, which is reached
# qualified (outer::name) beyond its class; local for one declared in a function or a class; from and to
# the lines it is seen on unqualified, its block's for a local one, the rest of the file (and every file
# that includes this one) for one declared in a namespace.
sub own_aliases {
  my ($file) = @_;
  return $aliases{$file} //= do {
    my $t = source_text($file, code => 1);
    # The blocks: for each brace, its kind (namespace, class or code, read from what stands before it since
    # the last statement or brace) and the lines it spans.
    my (@stack, @blocks);
    my ($line, $last, $statement) = (1, 0, 0);
    while ($t =~ /([{};])/g) {
      my $at = $-[1];
      $line += (substr($t, $last, $at - $last) =~ tr/\n//);
      $last = $at;
      if ($1 eq "{") {
        my $head = substr($t, $statement, $at - $statement);
        $head =~ s/^\s*template\s*<[^{]*?>\s*(?=(?:struct|class|union)\b)//s;
        my $kind = $head =~ /\bnamespace\b|\bextern\s*"C/ && $head !~ /=/ ? "namespace"
                 : $head =~ /^\s*(?:(?:typedef|static|inline|constexpr)\s+)*(?:struct|class|union)\b[^()=]*$/s ? "class"
                 : "code";
        push @stack, [$kind, $line];
      } elsif ($1 eq "}" && @stack) {
        my ($kind, $from) = @{ pop @stack };
        push @blocks, [$kind, $from, $line];
      }
      $statement = $at + 1;
    }
    my $end = $line + (substr($t, $last) =~ tr/\n//);
    my @own;
    while ($t =~ /\b(namespace|using)\s+(\w+)\s*=\s*([^;{}]+);/g) {
      my ($kind, $name, $target) = ($1, $2, $3);
      my $at = 1 + (substr($t, 0, $-[0]) =~ tr/\n//);
      $target =~ s/\btypename\s+//g;
      $target =~ s/\s+/ /g;
      $target =~ s/^ | $//g;
      # The innermost block around the declaration that is no namespace.
      my ($inner) = sort { ($a->[2] - $a->[1]) <=> ($b->[2] - $b->[1]) }
                    grep { $_->[0] ne "namespace" && $_->[1] <= $at && $at <= $_->[2] } @blocks;
      push @own, { name => $name, target => $target, namespace => ($kind eq "namespace" ? 1 : 0),
                   member => ($inner && $inner->[0] eq "class" ? 1 : 0),
                   from => $inner ? $inner->[1] : $at, to => $inner ? $inner->[2] : $end, local => $inner ? 1 : 0 };
    }
    \@own;
  };
}

# The aliases a file hands to the files that include it: those it and every file it includes, transitively,
# declare in a namespace or a class.
my %exported;
sub exported_aliases {
  my ($file) = @_;
  return $exported{$file} if $exported{$file};
  $exported{$file} = [];  # an include cycle (a guarded header met again) adds nothing
  my %seen;
  my @all = grep { !$_->{local} || $_->{member} } @{ own_aliases($file) };
  for my $include (includes_of($file)) {
    my $target = $include->{target};
    push @all, @{ exported_aliases($target) } if defined $target && $target !~ m{^/};
  }
  return $exported{$file} = [grep { !$seen{$_}++ } @all];
}

# The aliases a file sees whose target (an alias of an alias read as the first one's target) matches
# $wanted, and its namespace aliases: its own, and those every file it includes, transitively, declares in
# a namespace or a class; each with here => whether the file declares it.
sub visible_aliases {
  my ($file, $wanted) = @_;
  return $visible{$file}{$wanted} //= do {
    my %own = map { $_ => 1 } @{ own_aliases($file) };
    my (%seen, @all);
    for my $a (@{ own_aliases($file) }, map { defined && !m{^/} ? @{ exported_aliases($_) } : () }
                                        map { $_->{target} } includes_of($file)) {
      push @all, $a unless $seen{$a}++;
    }
    my @found = grep { $_->{namespace} || $_->{target} =~ $wanted } @all;
    # An alias whose target names one that is found, a few links deep.
    for (1 .. 3) {
      my %by_name;
      push @{ $by_name{ $_->{name} } }, $_ for @found;
      last unless %by_name;
      my $names = join "|", map { quotemeta } keys %by_name;
      my %in = map { $_ => 1 } @found;
      my @more;
      for my $a (grep { !$in{$_} && $_->{target} =~ /\b(?:$names)\b/ } @all) {
        (my $target = $a->{target}) =~ s{(::\s*)?\b($names)\b}{
          my ($q, $n) = ($1 // "", $2);
          my ($other) = grep { $_ != $a && ($q ? $_->{member} || !$_->{local} : !$_->{member}) } @{ $by_name{$n} };
          $other ? $q . $other->{target} : $q . $n
        }ge;
        push @more, { %$a, target => $target } if $target ne $a->{target};
      }
      last unless @more;
      $own{$_} = 1 for grep { my $m = $_; grep { $_->{name} eq $m->{name} && $own{$_} } @all } @more;
      push @found, @more;
      %seen = ();
      @all = grep { !$seen{ $_->{name} . "\0" . $_->{from} }++ } (@more, @all);
    }
    [map { { %$_, here => $own{$_} ? 1 : 0 } } @found];
  };
}

# A text with every alias it sees (a namespace alias, or one of a target matching $wanted) written as its
# target, so that a rule that reads a name's path reads it under every alias; the lines stay as they were.
sub expand_aliases {
  my ($file, $text, $wanted) = @_;
  my $aliases = visible_aliases($file, $wanted);
  return $text unless @$aliases;
  my %by_name;
  push @{ $by_name{ $_->{name} } }, $_ for grep { index($text, $_->{name}) >= 0 } @$aliases;
  return $text unless %by_name;
  my $names = join "|", map { quotemeta } sort keys %by_name;
  my ($line, $last) = (1, 0);
  my $original = $text;
  $text =~ s{\b($names)\b(?!\s*=(?!=))}{
    my $name = $1;
    $line += (substr($original, $last, $-[0] - $last) =~ tr/\n//);
    $last = $-[0];
    # What stands before the name: a qualifier (::) or a member access (. or ->).
    my $before = substr($original, $-[0] >= 40 ? $-[0] - 40 : 0, $-[0] >= 40 ? 40 : $-[0]);
    my ($access) = $before =~ /(::|\.|->)\s*\z/;
    my $qualified = ($access // "") eq "::";
    my ($alias) = defined $access && !$qualified ? ()
                : grep { ($qualified && ($_->{member} || !$_->{local}))
                         || (!$qualified && (!$_->{here} ? !$_->{member} : $_->{from} <= $line && $line <= $_->{to})) }
                  @{ $by_name{$name} };
    $alias ? $alias->{target} : $name
  }ge;
  return $text;
}

# A scan of the library's sources under the given folders by rules, each { what, exempt => [file or
# folder/ ...], and re => a pattern (or a list of them, each of which a search finds faster than their
# alternation) matched across the file's text (its lines joined, so that a form written over several lines
# is seen) or lines => sub(file, text, code, tokens) giving the lines it
# refuses, called on a file whose code matches filter => a pattern, when the rule has one }. The text is the file's without comments, the code its code alone; with expand => a pattern,
# both read with the aliases of a target that matches it written out. Prints one FAIL line per refused
# line, rule by rule, and the verdict.
sub scan {
  my %scan = @_;
  my @rules = map { { %$_, hits => [] } } @{ $scan{rules} };
  my $checked = 0;
  for my $file (source_files(@{ $scan{folders} })) {
    $checked++;
    my $text = source_text($file);
    my @lines = split /\n/, $text, -1;
    my ($read, $code, $tokens);
    for my $rule (@rules) {
      next if grep { $file eq $_ || (m{/$} && index($file, $_) == 0) } @{ $rule->{exempt} || [] };
      $read //= $scan{expand} ? expand_aliases($file, $text, $scan{expand}) : $text;
      my %refused;
      if ($rule->{re}) {
        for my $re (ref $rule->{re} eq "ARRAY" ? @{ $rule->{re} } : $rule->{re}) {
          while ($read =~ /$re/g) {
            $refused{ 1 + (substr($read, 0, $-[0]) =~ tr/\n//) } = 1;
            pos($read) = $+[0] + ($+[0] == $-[0]);
          }
        }
      } else {
        $code //= $scan{expand} ? expand_aliases($file, source_text($file, code => 1), $scan{expand})
                                : source_text($file, code => 1);
        next if $rule->{filter} && $code !~ $rule->{filter};
        $tokens //= [code_tokens($code)];
        $refused{$_} = 1 for $rule->{lines}->($file, $read, $code, $tokens);
      }
      push @{ $rule->{hits} }, map { "FAIL: $file:$_: $lines[$_ - 1] ($rule->{what})" } sort { $a <=> $b } keys %refused;
    }
  }
  my @hits = map { @{ $_->{hits} } } @rules;
  print "$_\n" for @hits;
  verdict($checked, scalar @hits, "$checked sources: ");
}

# Ends a check: it fails when it read no source (a check that reads nothing would pass by missing every
# form) or found a fault; a pass prints what the check says of it before its count.
sub verdict {
  my ($checked, $failed, $passed) = @_;
  if (!$checked) { print "FAIL: no library source found\n0 passed, 1 failed\n"; exit 1 }
  if ($failed) { print "0 passed, 1 failed\n"; exit 1 }
  print "${passed}1 passed, 0 failed\n";
  exit 0;
}

1;
