# Sourced, not run: `. tools/setup-log.sh`. Set-up steps (installing packages, making a Wine
# prefix, building) show one line each; their long output goes to one log file, and when a step
# fails its last lines there are shown.
#
#   setup_step WHAT CMD...  prints WHAT, runs CMD (a command or a function) with its output
#                           appended to the log; on failure prints the end of what CMD wrote
#                           and returns CMD's status
#
# The log is build/setup.log, or SETUP_LOG when a caller names another file. The first step of
# a command (and of the scripts it runs) also prints the log's path.

_setup_log_repo=$(CDPATH="" cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export SETUP_LOG="${SETUP_LOG:-$_setup_log_repo/build/setup.log}"

setup_step() {
    local what=$1 start status=0
    shift
    mkdir -p "$(dirname "$SETUP_LOG")" # build/ does not exist yet on a fresh clone
    if [ -z "${_SETUP_LOG_SHOWN:-}" ]; then
        export _SETUP_LOG_SHOWN=1
        echo "set-up output: ${SETUP_LOG#"$PWD/"}" >&2
    fi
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
