# Sourced, not run, before anything else: `. "$(dirname "$0")/tools/usage.sh"`. For a command
# whose leading comment is its usage: a line "usage: ./command ARGUMENTS", then what it does.
# Its arguments are checked before it installs, builds or reads anything:
#
#   usage_check MAX ARG...  --help or -h, wherever it stands, prints the usage and exits 0; any
#                           other option (a word that begins with -), or more than MAX
#                           arguments ("any": no limit), is refused with usage_fail
#   usage_fail WHAT         prints "command: WHAT" and the usage on standard error, exit code 2

_usage_command=$(readlink -f "$0")

# The leading comment, without its "# ".
usage_text() {
    awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$_usage_command"
}

usage_fail() {
    {
        echo "$(basename "$_usage_command"): $1"
        usage_text
    } >&2
    exit 2
}

usage_check() {
    local max=$1 arg
    shift
    for arg in "$@"; do
        if [ "$arg" = --help ] || [ "$arg" = -h ]; then
            usage_text
            exit 0
        fi
    done
    for arg in "$@"; do
        [[ $arg != -* ]] || usage_fail "no option \"$arg\""
    done
    if [ "$max" != any ] && [ $# -gt "$max" ]; then
        shift "$max"
        usage_fail "too many arguments: \"$*\" is left over"
    fi
}
