# What the source checks read of a library source: its text with every block comment emptied but for
# its line breaks, so that line numbers stay true (line comments are each check's to drop: one keeps
# the lines of a macro whole).
package SourceText;
use strict;
use warnings;
use Exporter 'import';
our @EXPORT = qw(source_text);

sub source_text {
  my ($file) = @_;
  open my $fh, "<", $file or die "$file: $!";
  my $text = do { local $/; <$fh> };
  close $fh;
  $text =~ s{/\*.*?\*/}{ my $c = $&; $c =~ tr/\n//cd; $c }gse;
  return $text;
}

1;
