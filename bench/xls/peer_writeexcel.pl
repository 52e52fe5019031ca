#!/usr/bin/perl
# The writer's peer in Perl: Spreadsheet::WriteExcel writes the benchmark's sheet
# (bench/xls/sheet_texts.h, same texts) and prints the figures bench_xls_write prints.
#
# Usage: peer_writeexcel.pl typical|distinct <rows> <file>
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;
use Time::HiRes qw(time);

my $COLUMNS = 34;
my ($kind, $rows, $path) = @ARGV;

sub typical {
    my ($row, $column) = @_;
    return "记录$row" if $column == 0;
    return $row % 7 == 0 ? "无频闪" : "有频闪" if $column == 1;
    my $value = (($row * 2654435761 + $column * 40503) % 4294967296) % 100000;
    return sprintf("%d.%d%d", int($value / 100), int(($value % 100) / 10), $value % 10);
}

sub distinct {
    my ($row, $column) = @_;
    return "r${row}c${column} 照度";
}

sub status_bytes {
    my ($field) = @_;
    open(my $status, '<', '/proc/self/status') or return 0;
    while (my $line = <$status>) {
        return $1 * 1024 if $line =~ /^\Q$field\E:\s+(\d+)/;
    }
    return 0;
}

my $text = $kind eq 'typical' ? \&typical : \&distinct;
my @texts = ([map { "列$_ (lx)" } 0 .. $COLUMNS - 1]);
for my $r (1 .. $rows) {
    push @texts, [map { $text->($r, $_) } 0 .. $COLUMNS - 1];
}
my $before = status_bytes('VmRSS');
if (open(my $clear_refs, '>', '/proc/self/clear_refs')) {
    print $clear_refs "5";
    close($clear_refs);
}

my $start = time();
my $book = Spreadsheet::WriteExcel->new($path) or die "cannot create $path: $!";
my $sheet = $book->add_worksheet('Sheet1');
for my $r (0 .. $#texts) {
    my $row = $texts[$r];
    for my $c (0 .. $COLUMNS - 1) {
        $sheet->write_string($r, $c, $row->[$c]);
    }
}
my $written = time();
$book->close() or die "cannot write $path";
my $end = time();

my $peak = status_bytes('VmHWM') - $before;
printf("cells=%d seconds=%.6f save_seconds=%.6f file_bytes=%d peak_bytes=%d\n",
       ($rows + 1) * $COLUMNS, $end - $start, $end - $written, -s $path, $peak > 0 ? $peak : 0);
