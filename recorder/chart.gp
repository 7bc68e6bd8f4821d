# The chart of a recorded run, from the data files that record.exe writes (chart_data.h gives
# their columns):
#   gnuplot -e "folder='<run>'; title='<Program>: <steps>'; format='png'" \
#       -e "colour_letters='WD'; colour_values='0x0072B2 0xE69F00'" recorder/chart.gp
# writes <run>/chart.png (or chart.svg with format='svg'), in the colours given for the letters
# (./record gives the program's from Thread/programs.json). Above: one row per writer, grouped by
# pane, top pane first, labelled with its letter, its press (#2 UNLOCK) and its pane: how many
# letters it has stored over time (a reader's reading as a band), its waiting hatched from its
# thread's start (cross-hatched where the wait timed out; in a scheduled run, a light band where
# the scheduler held the thread for the learner rather than an object held it up), an arrow at
# each hand-over from the release to the letters it let begin (the first few between two rows),
# and the presses as dashed lines.
# Below: each pane's last text, cell by cell, coloured by letter. Everything comes from the
# program's event log but the last texts, which the panes showed.

data = folder . '/chart-data/'
count(file) = int(system("grep -vc '^#' " . data . file . " || true"))
rows = count('rows.dat')
lanes = count('lanes.dat')
# Pixels: the title, 50 a row, the axis, 28 a pane's last text, the last texts' axis.
height = 60 + 50 * (rows > 0 ? rows : 1) + 80 + 28 * lanes + 50
if (format eq 'svg') {
    set terminal svg size 880,height font 'DejaVu Sans,11' background rgb 'white'
} else {
    set terminal pngcairo size 880,height font 'DejaVu Sans,10' background rgb 'white'
}
set output folder . '/chart.' . format

# One colour per letter, the same in every chart, from the program table (Thread/programs.json):
# colour_letters holds the program's letters, colour_values their colours, one word each.
colour(c) = word(colour_values, strstrt(colour_letters, c)) + 0
codeColour(code) = colour(sprintf('%c', int(code)))
# A letter without a colour is a fact missing from the table: say so rather than draw it black.
has_colour(c) = strlen(c) == 1 && strstrt(colour_letters, c) > 0

letters = system("awk '!/^#/ { printf \"%s\", $2 }' " . data . 'rows.dat')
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
places = system("awk '!/^#/ { printf \"%s \", $3 }' " . data . 'rows.dat')
labels = system("awk -F'\"' '!/^#/ { printf \"%s|\", $2 }' " . data . 'rows.dat')
label(row) = system(sprintf("echo '%s' | cut -d'|' -f%d", labels, row + 1))
# Row 0 at the top; each row is 1 high with a gap of gap below it, and a wider one between panes.
gap = 0.35
base(row) = (rows - 1 - row) * (1 + gap)
level(row, stored) = base(row) + stored / 256.0
extent = real(system("awk '!/^#/ { print $1 }' " . data . 'extent.dat'))
xmax = extent * 1.03 + 0.05
top = rows > 0 ? base(0) + 1 : 0

# Where the lower panel (the last texts) ends, and the upper one begins.
lowerTop = (45.0 + 28 * lanes) / height
split = lowerTop + 80.0 / height

set multiplot title title font ',13'

set lmargin at screen 0.16
set rmargin at screen 0.8
set tmargin at screen 1 - 60.0 / height
set bmargin at screen split
set xrange [0:xmax]
set yrange [-0.15:top + 0.6]
set xlabel 'seconds since the first press' offset 0,0.5
set xtics out nomirror
unset ytics
set grid xtics lc rgb '#DDDDDD'
set border 1
if (rows > 0) {
    do for [row = 0:rows - 1] {
        letter = letters[row + 1:row + 1]
        set label 100 + row letter at graph -0.2, first base(row) + 0.5 center \
            font ',15' tc rgb colour(letter)
        set label 300 + row label(row) at graph -0.16, first base(row) + 0.62 left font ',9'
        set label 500 + row word(places, row + 1) . ' pane' at graph -0.16, \
            first base(row) + 0.25 left font ',8' tc rgb '#555555'
        set object 10 + row rectangle from graph 0, first base(row) to graph 1, \
            first base(row) + 1 fillcolor rgb '#F4F4F4' fillstyle solid noborder behind
    }
} else {
    set label 1 'no writer started' at graph 0.5, graph 0.45 center tc rgb '#555555'
}
set key at screen 0.82, screen 1 - 60.0 / height left top vertical Left reverse samplen 1.5 \
    spacing 1.4 font ',9'

plot \
    data . 'held.dat' using (($2 + $3) / 2):(base($1) + 0.5):(($3 - $2) / 2):(0.5) \
        with boxxyerror fillstyle solid 1.0 noborder lc rgb '#DCDCE6' \
        title 'held by scheduler', \
    data . 'waiting.dat' using (($2 + $3) / 2):($4 == 0 ? base($1) + 0.5 : NaN):(($3 - $2) / 2):(0.5) \
        with boxxyerror fillstyle pattern 4 transparent noborder lc rgb '#707070' \
        title 'waiting', \
    data . 'waiting.dat' using (($2 + $3) / 2):($4 == 1 ? base($1) + 0.5 : NaN):(($3 - $2) / 2):(0.5) \
        with boxxyerror fillstyle pattern 2 transparent noborder lc rgb '#A04040' \
        title 'waiting, timed out', \
    data . 'reading.dat' using (($2 + $3) / 2):(base($1) + 0.5):(($3 - $2) / 2):(0.3) \
        with boxxyerror fillstyle solid 0.5 noborder lc rgb '#9AB8D0' title 'reading', \
    for [row = 0:rows - 1] data . 'progress.dat' using 1:($2 == row ? level(row, $3) : NaN) \
        with lines lw 2 lc rgb colour(letters[row + 1:row + 1]) notitle, \
    NaN with lines lw 2 lc rgb '#555555' title 'letters stored', \
    data . 'handovers.dat' using 1:($2 >= 0 ? base($2) + 0.5 : top + 0.1): \
        ($3 - $1):(base($4) + 0.5 - ($2 >= 0 ? base($2) + 0.5 : top + 0.1)) \
        with vectors head filled size screen 0.008,25 lw 1.2 lc rgb '#000000' title 'hand-over', \
    data . 'presses.dat' using 1:(-0.15):(0):(top + 0.3) with vectors nohead dt 2 \
        lc rgb '#333333' title 'press', \
    data . 'presses.dat' using 1:(top + 0.2 + 0.15 * (int($0) % 3)):(sprintf('#%d %s', $2, strcol(3))) \
        with labels left offset 0.3,0 font ',9' notitle

# The last texts.
unset object
unset label
unset grid
set lmargin at screen 0.16
set rmargin at screen 0.8
set tmargin at screen lowerTop
set bmargin at screen 45.0 / height
set xrange [0:256]
set yrange [-0.5:lanes - 0.5]
set xtics 0,32,256 out nomirror font ',8'
set xlabel 'each pane''s last text, cell by cell' offset 0,0.6 font ',9'
set ytics ()
lanePlaces = system("awk '!/^#/ { printf \"%s \", $2 }' " . data . 'lanes.dat')
do for [lane = 0:lanes - 1] {
    set ytics add (word(lanePlaces, lane + 1) lanes - 1 - lane)
}
set ytics scale 0 font ',9'
set border 0
set key at screen 0.82, screen lowerTop left top vertical Left reverse samplen 1 \
    font ',9' title 'letters' left
if (strlen(codes) == 0) {
    set label 1 'no pane ends with letters' at graph 0.5, graph 0.5 center tc rgb '#555555'
    plot NaN notitle
} else {
    plot \
        data . 'cells.dat' using ($2 + 1):(lanes - 1 - $1):(1):(0.42):(codeColour($3)) \
            with boxxyerror fillstyle solid noborder lc rgb variable notitle, \
        for [code in codes] NaN with boxes fillstyle solid noborder \
            lc rgb codeColour(code) title sprintf('%c', int(code))
}

unset multiplot
