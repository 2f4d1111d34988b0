# What the source checks share: the library sources they read, the text they read of each, and their verdict.
package SourceText;
use strict;
use warnings;
use Exporter 'import';
use File::Find ();
our @EXPORT = qw(source_files source_text verdict);

# The library sources under the given folders of the current directory (a folder the tree lacks holds
# none), in byte order, so that a check reports the same order under every locale.
sub source_files {
  my @folders = grep { -d } @_;
  my @files;
  File::Find::find({ no_chdir => 1, wanted => sub {
    push @files, $_ if !-l $_ && -f _ && /\.(?:hpp|cpp|h|inc)\z/;
  } }, @folders) if @folders;
  return sort @files;
}

# A source's text with every block comment emptied but for its line breaks, so that line numbers stay
# true (line comments are each check's to drop: one keeps the lines of a macro whole).
# With code => 1 the text is its code alone: line comments dropped too, and each string or character
# literal emptied ("" and ''), read as the compiler does, so that a comment's opening inside a literal
# opens none and a quote inside a comment opens no literal. A linkage block or prefix (extern "C",
# extern "C++") is kept as written: it names the linkage, not data.
sub source_text {
  my ($file, %option) = @_;
  open my $fh, "<", $file or die "$file: $!";
  my $text = do { local $/; <$fh> };
  close $fh;
  if ($option{code}) {
    $text =~ s{(\bextern\s*"C(?:\+\+)?")|(/\*.*?\*/)|(//[^\n]*)|("(?:[^"\\\n]|\\.)*")|((?<!\w)'(?:[^'\\\n]|\\.)*')}{
      defined $1 ? $1 : defined $2 ? do { my $c = $2; $c =~ tr/\n//cd; $c } : defined $3 ? "" : defined $4 ? '""' : "''"
    }gse;
  } else {
    $text =~ s{/\*.*?\*/}{ my $c = $&; $c =~ tr/\n//cd; $c }gse;
  }
  return $text;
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
