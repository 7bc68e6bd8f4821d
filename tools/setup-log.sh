# Sourced, not run: `. tools/setup-log.sh`. Set-up steps (installing packages, making a Wine
# prefix, building) show one line each; their long output goes to one log file, and when a step
# fails its last lines there are shown.
#
#   setup_log_show          prints the log's path, unless this command or its caller has
#   setup_step WHAT CMD...  prints WHAT, runs CMD (a command or a function) with its output
#                           appended to the log; on failure prints the end of what CMD wrote
#                           and returns CMD's status
#
# The log is build/setup.log, or SETUP_LOG when a caller names another file. A command that
# runs set-up scripts calls setup_log_show first, so that they do not each print the path.

_setup_log_repo=$(CDPATH="" cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export SETUP_LOG="${SETUP_LOG:-$_setup_log_repo/build/setup.log}"

setup_log_show() {
    mkdir -p "$(dirname "$SETUP_LOG")" # build/ does not exist yet on a fresh clone
    [ "${_SETUP_LOG_SHOWN:-}" != "$SETUP_LOG" ] || return 0
    export _SETUP_LOG_SHOWN=$SETUP_LOG
    echo "set-up output: ${SETUP_LOG#"$PWD/"}" >&2
}

setup_step() {
    local what=$1 start status=0
    shift
    setup_log_show
    echo "$what" >&2
    printf '\n=== %s  %s\n' "$(date '+%F %T')" "$what" >> "$SETUP_LOG"
    # Other commands may append to the log meanwhile; what this step wrote starts here.
    start=$(stat -c %s "$SETUP_LOG")
    "$@" >> "$SETUP_LOG" 2>&1 < /dev/null || status=$?
    if [ $status -ne 0 ]; then
        echo "failed: $what (exit code $status); the end of ${SETUP_LOG#"$PWD/"}:" >&2
        tail -c +$((start + 1)) "$SETUP_LOG" | tail -n 40 >&2
    fi
    return $status
}
