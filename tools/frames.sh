# Sourced, not run: `. tools/frames.sh`. Takes pictures of a program's dialog through the X
# server, as ./run does for its screenshots, ./record for its animation and ./bench while it
# measures what recording costs.
#
#   dialog_window CAPTION
#       prints the X window id of the dialog captioned CAPTION; nothing when it has none yet
#   capture_frames CAPTION DIR WHILE...
#       every 50 ms, for as long as the command WHILE... succeeds, saves the dialog captioned
#       CAPTION as DIR/<number>.xwd and appends a line "<number> <ns since the epoch>" to
#       DIR/times; waits for the dialog's window to show first
dialog_window() {
    xwininfo -root -tree | awk -v name="\"$1\":" '$2 == name { print $1; exit }'
}

capture_frames() {
    local caption=$1 dir=$2 window="" frame=0 started now wait_ms pause
    shift 2
    while "$@"; do
        if [ -z "$window" ]; then
            window=$(dialog_window "$caption")
            [ -n "$window" ] || { sleep 0.02; continue; }
        fi
        # ns since the epoch from bash's own clock (its microseconds, whatever the locale's
        # decimal sign): no process per picture for it.
        started=${EPOCHREALTIME//[!0-9]/}000
        # Wine may name a window before it maps it: try again until it shows.
        if ! xwd -silent -id "$window" > "$dir/$frame.xwd" 2> /dev/null; then
            window=""
            continue
        fi
        echo "$frame $started" >> "$dir/times"
        frame=$((frame + 1))
        now=${EPOCHREALTIME//[!0-9]/}000
        wait_ms=$(((started + 50000000 - now) / 1000000))
        [ "$wait_ms" -le 0 ] || { printf -v pause '0.%03d' "$wait_ms"; sleep "$pause"; }
    done
}
