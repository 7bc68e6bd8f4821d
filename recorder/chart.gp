# The chart of a recorded run, from the data files that record.exe writes (chart_data.h gives
# their columns):
#   gnuplot -e "folder='<run>'; title='<Program>: <steps>'; format='png'" \
#       -e "colour_letters='WD'; colour_values='0x0072B2 0xE69F00'" recorder/chart.gp
# writes <run>/chart.png (or chart.svg with format='svg'), in the colours given for the letters
# (./record gives the program's from Thread/programs.json). Above: one lane per pane, top pane at
# the top, with how many letters its writer has stored over time (a band where the text tells
# only lo..hi), the waiting from the press to the first letter shaded, and the presses as
# dashed lines. Below: each pane's last text, cell by cell, coloured by letter.

data = folder . '/chart-data/'

# One colour per letter, the same in every chart, from the program table (Thread/programs.json):
# colour_letters holds the program's letters, colour_values their colours, one word each.
colour(c) = word(colour_values, strstrt(colour_letters, c)) + 0
codeColour(code) = colour(sprintf('%c', int(code)))
# A letter without a colour is a fact missing from the table: say so rather than draw it black.
has_colour(c) = strlen(c) == 1 && strstrt(colour_letters, c) > 0

letters = system("awk '!/^#/ { printf \"%s\", $2 }' " . data . 'lanes.dat')
lanes = strlen(letters)
codes = system("awk '!/^#/ { print $3 }' " . data . 'cells.dat | sort -un')
shown = letters
do for [code in codes] { shown = shown . sprintf('%c', int(code)) }
do for [i = 1:strlen(shown)] {
    if (!has_colour(shown[i:i])) {
        print sprintf("chart.gp: no colour for the letter '%s' (colour_letters='%s')", \
                      shown[i:i], colour_letters)
        exit status 1
    }
}

if (format eq 'svg') {
    set terminal svg size 880,600 font 'DejaVu Sans,11' background rgb 'white'
} else {
    set terminal pngcairo size 880,600 font 'DejaVu Sans,10' background rgb 'white'
}
set output folder . '/chart.' . format

# Lane 0 (the top pane) at the top; each lane is 1 high with a gap of gap below it.
gap = 0.35
base(lane) = (lanes - 1 - lane) * (1 + gap)
level(lane, letters) = base(lane) + letters / 256.0
# Where the first press is not the whole story: the last sample shown, with a little room.
last = real(system("awk '!/^#/ && NF { if ($1 > m) m = $1 } END { print m + 0 }' " . \
                   data . 'progress.dat'))
presslast = real(system("awk '!/^#/ { if ($1 > m) m = $1 } END { print m + 0 }' " . \
                        data . 'presses.dat'))
xmax = (last > presslast ? last : presslast) * 1.03 + 0.05

# A ring above the lane where the texts could not tell something; only when there is a note.
notes = int(system("grep -vc '^#' " . data . 'notes.dat'))
notemarks = notes == 0 ? '' : ", data . 'notes.dat' using 1:(base($2) + 1.08) with points " . \
    "pt 6 ps 0.8 lc rgb '#000000' title 'cannot tell'"

set multiplot title title font ',13'

# The lanes.
set lmargin at screen 0.1
set rmargin at screen 0.8
set tmargin at screen 0.9
set bmargin at screen 0.34
set xrange [0:xmax]
set yrange [-0.15:base(0) + 1.6]
set y2range [-0.15:base(0) + 1.6]
set xlabel 'seconds since the first press' offset 0,0.5
set xtics out nomirror
unset ytics
set y2tics scale 0.5 out nomirror font ',8'
set y2tics ()
places = system("awk '!/^#/ { printf \"%s \", $3 }' " . data . 'lanes.dat')
do for [lane = 0:lanes - 1] {
    letter = letters[lane + 1:lane + 1]
    set label 10 + lane letter at graph -0.05, first base(lane) + 0.58 center \
        font ',16' tc rgb colour(letter)
    set label 20 + lane word(places, lane + 1) at graph -0.05, first base(lane) + 0.25 \
        center font ',8' tc rgb '#555555'
    set y2tics add ('0' base(lane), '256' base(lane) + 1)
    set object 10 + lane rectangle from graph 0, first base(lane) to graph 1, \
        first base(lane) + 1 fillcolor rgb '#F4F4F4' fillstyle solid noborder behind
}
set grid xtics lc rgb '#DDDDDD'
set border 1
set key at screen 0.84, screen 0.8 left top vertical Left reverse samplen 1.5 spacing 1.4 \
    font ',9'

plot \
    data . 'waiting.dat' using (($2 + $3) / 2):(base($1) + 0.5):(($3 - $2) / 2):(0.5) \
        with boxxyerror fillstyle pattern 4 transparent noborder lc rgb '#707070' \
        title 'waiting', \
    for [lane = 0:lanes - 1] data . 'progress.dat' \
        using 1:($2 == lane ? level(lane, $3) : NaN):(level(lane, $4)) \
        with filledcurves fillstyle solid 0.35 noborder \
        lc rgb colour(letters[lane + 1:lane + 1]) notitle, \
    for [lane = 0:lanes - 1] data . 'progress.dat' \
        using 1:($2 == lane && $3 == $4 ? level(lane, $3) : NaN) with lines lw 2 \
        lc rgb colour(letters[lane + 1:lane + 1]) notitle, \
    NaN with lines lw 2 lc rgb '#555555' title 'letters stored', \
    NaN with filledcurves fillstyle solid 0.35 noborder lc rgb '#555555' \
        title 'lo..hi: not exact', \
    data . 'presses.dat' using 1:(-0.15):(0):(base(0) + 1.45 + 0.17 * (int($0) % 3)) \
        with vectors nohead dt 2 \
        lc rgb '#333333' title 'press', \
    data . 'presses.dat' using 1:(base(0) + 1.2 + 0.17 * (int($0) % 3)):2 with labels left \
        offset 0.3,0 font ',9' notitle \
    @notemarks

# The last texts.
unset object
unset label
unset grid
unset y2tics
set lmargin at screen 0.1
set rmargin at screen 0.8
set tmargin at screen 0.22
set bmargin at screen 0.085
set xrange [0:256]
set yrange [-0.5:lanes - 0.5]
set xtics 0,32,256 out nomirror font ',8'
set xlabel 'each pane''s last text, cell by cell' offset 0,0.6 font ',9'
set ytics ()
do for [lane = 0:lanes - 1] {
    set ytics add (letters[lane + 1:lane + 1] lanes - 1 - lane)
}
set ytics scale 0 font ',11'
set border 0
set key at screen 0.84, screen 0.22 left top vertical Left reverse samplen 1 font ',9' \
    title 'letters' left
plot \
    data . 'cells.dat' using ($2 + 1):(lanes - 1 - $1):(1):(0.42):(codeColour($3)) \
        with boxxyerror fillstyle solid noborder lc rgb variable notitle, \
    for [code in codes] NaN with boxes fillstyle solid noborder \
        lc rgb codeColour(code) title sprintf('%c', int(code))

unset multiplot
