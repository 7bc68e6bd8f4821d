# Sourced, not run: `. tools/wine-env.sh`. Sets up the environment for running the 32-bit
# programs under Wine: our own prefix in build/wineprefix, a display, a persistent wineserver.
# A caller that needs a prefix of its own (a fresh one, say) sets WINE_ENV_PREFIX to its folder
# before sourcing this file. Windows are not handed to a window manager (the virtual display has
# none) unless the caller sets WINE_ENV_MANAGED=1 before sourcing, or calls
# wine_env_use_window_manager; a managed prefix is build/wineprefix-desktop by default, so a
# program on the desktop and the tests never share a prefix or a wineserver.
#
#   wine_env_prepare      creates and configures the prefix, once (later calls return at once)
#   wine_env_display      keeps a working $DISPLAY, or starts Xvfb and exports DISPLAY for it
#   wine_env_own_display  starts an Xvfb of the caller's own and exports DISPLAY for it, whatever
#                         $DISPLAY was; stopped on exit, but the wineserver is left running (the
#                         caller ends its own programs), since others may share it
#   wine_env_use_window_manager
#                         when $DISPLAY has a window manager, switches to a managed prefix and
#                         succeeds; otherwise fails and changes nothing
#   wine_env_server_up    starts a persistent wineserver for our prefix (stopped on exit)
#   wine_env_server_down  stops our prefix's wineserver and every program still running in it
#   wine_env_at_exit CMD  adds CMD to the shell's EXIT trap, keeping what the trap already does
#                         (last added runs first); use it instead of `trap ... EXIT`
#
# Safe under `set -euo pipefail`. Debian's wine 8 with wine32:i386 (and no wine64) only runs
# 32-bit prefixes, which WINEARCH=win32 asks for. Making a prefix is a set-up step: its output
# goes to the set-up log (tools/setup-log.sh).

_wine_env_repo=$(CDPATH="" cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$_wine_env_repo/tools/setup-log.sh"
export WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:-fixme-all}" # a caller's own WINEDEBUG (e.g. +seh) is kept

_wine_env_choose_prefix() {
    local default=$_wine_env_repo/build/wineprefix
    [ "${WINE_ENV_MANAGED:-0}" = 1 ] && default=$_wine_env_repo/build/wineprefix-desktop
    export WINEPREFIX="${WINE_ENV_PREFIX:-$default}"
    _wine_env_stamp="$WINEPREFIX/.wine-env-ready"
    # The stamp holds this version (raise it when the settings below change), the time of
    # wine.inf (a Wine upgrade would otherwise update the prefix and bring the debugger back)
    # and, for a managed prefix, the word "managed".
    _wine_env_stamp_version="2 $(stat -c %Y /usr/share/wine/wine.inf 2>/dev/null || true)"
    [ "${WINE_ENV_MANAGED:-0}" = 1 ] && _wine_env_stamp_version+=" managed"
    return 0
}
_wine_env_choose_prefix

wine_env_at_exit() {
    local old
    old=$(trap -p EXIT)
    old=${old#"trap -- '"}
    old=${old%"' EXIT"}
    old=${old//"'\\''"/"'"}
    trap -- "$1"$'\n'"$old" EXIT
}

wine_env_prepare() {
    if [ "$(cat "$_wine_env_stamp" 2>/dev/null)" = "$_wine_env_stamp_version" ]; then
        return 0
    fi
    mkdir -p "$(dirname "$WINEPREFIX")"
    local lock
    exec {lock}>"$WINEPREFIX.lock"
    flock "$lock"
    # Programs started here (the wineserver above all) must not keep the lock.
    if [ "$(cat "$_wine_env_stamp" 2>/dev/null)" != "$_wine_env_stamp_version" ] &&
        ! setup_step "making the Wine prefix ${WINEPREFIX#"$PWD/"} (once)" \
            _wine_env_create {lock}>&-; then
        exec {lock}>&-
        return 1
    fi
    exec {lock}>&-
}

_wine_env_create() {
    local started reg managed=N
    [ "${WINE_ENV_MANAGED:-0}" = 1 ] && managed=Y
    started=$(date +%s%N)
    # A prefix without the stamp is half made or old: start again from nothing.
    wineserver -k || true
    wineserver -w || true
    rm -rf "$WINEPREFIX"
    wine wineboot -i || return 1
    reg=$(mktemp)
    # A crashing program must just end with its exception code: with AeDebug Auto="0" Wine
    # asks in a message box, and winedbg (the default debugger) shows a crash dialog unless
    # ShowCrashDialog=0, both waiting forever on a virtual display. Winedbg then still takes
    # ~0.6 s and prints nothing useful; an empty Debugger ends the program in ~0.05 s, with
    # "err:seh:start_debugger Couldn't start debugger" on stderr after Wine's "Unhandled
    # page fault ..." line. Managed="N": windows are not handed to a window manager (the
    # virtual display has none), so destroying one does not wait ~2 s for an answer that
    # never comes; "Y" on a desktop, where the window manager frames and lists them.
    printf '%s\r\n' 'REGEDIT4' '' \
        '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' \
        '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' "\"Managed\"=\"$managed\"" '' \
        '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]' \
        '"Debugger"=""' '"Auto"="1"' '' > "$reg"
    wine reg import "Z:${reg//\//\\}"
    local status=$?
    rm -f "$reg"
    [ $status -eq 0 ] || return 1
    wineserver -w || return 1 # everything written to disk before the stamp says "done"
    echo "$_wine_env_stamp_version" > "$_wine_env_stamp"
    echo "wine-env: prefix ready in $((($(date +%s%N) - started) / 1000000)) ms"
}

_wine_env_display_works() {
    [ -n "${DISPLAY:-}" ] || return 1
    if command -v xdpyinfo > /dev/null 2>&1; then
        timeout 5 xdpyinfo > /dev/null 2>&1
    else # no x11-utils: a local display is usable when its socket is there
        local number=${DISPLAY#*:}
        number=${number%%.*}
        [[ $DISPLAY == :* ]] && [ -S "/tmp/.X11-unix/X$number" ]
    fi
}

wine_env_display() {
    _wine_env_display_works && return 0
    [ -z "${DISPLAY:-}" ] || echo "wine-env: cannot open display $DISPLAY; using a virtual one" >&2
    # Our prefix's programs would lose their display anyway: ended first, without the noise.
    _wine_env_start_xvfb wine_env_server_down
}

wine_env_own_display() {
    _wine_env_start_xvfb :
}

# _wine_env_start_xvfb BEFORE_STOP: starts Xvfb, exports DISPLAY; on exit runs BEFORE_STOP, then
# stops it.
_wine_env_start_xvfb() {
    local dir number=""
    dir=$(mktemp -d)
    mkfifo "$dir/displayfd"
    # Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3> "$dir/displayfd" < /dev/null > "$dir/Xvfb.log" 2>&1 &
    _wine_env_xvfb_pid=$!
    read -r -t 20 number < "$dir/displayfd" || true
    wine_env_at_exit "$1; _wine_env_stop_xvfb $_wine_env_xvfb_pid '$dir'"
    if [ -z "$number" ]; then
        echo "wine-env: Xvfb did not start:" >&2
        cat "$dir/Xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$number"
}

wine_env_use_window_manager() {
    # A window manager names its own check window on the root and on that window itself
    # (EWMH); the root's alone may be left over from one that has ended.
    local check
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2> /dev/null) || return 1
    check=${check##* }
    [[ $check == 0x* ]] || return 1
    [ "$(xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK 2> /dev/null)" = \
        "_NET_SUPPORTING_WM_CHECK: window id # $check" ] || return 1
    export WINE_ENV_MANAGED=1
    _wine_env_choose_prefix
}

_wine_env_stop_xvfb() {
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
    rm -rf "$2" || true
}

wine_env_server_up() {
    wine_env_prepare || return 1
    # A server that is already there (lingering ~3 s after its last program) would not become
    # persistent: let it end first, but do not wait for programs someone else still runs.
    timeout 10 wineserver -w > /dev/null 2>&1 || true
    wineserver -p < /dev/null > /dev/null 2>&1 || true
    # The first program of a server starts the prefix's own processes (services.exe, plugplay,
    # ...; ~0.5 s), which inherit its stderr and live as long as the server: started by the
    # first test, they would hold its pipe open and CTest would wait for it to the end.
    wine cmd /c exit < /dev/null > /dev/null 2>&1 || true
    # The desktop process (explorer.exe /desktop) ends ~1 s after the last program using it,
    # and the next GUI program starts it again with its own stderr: each GUI test would end
    # its output ~1 s late, or only when tests running beside it are done. A program that
    # does nothing (cmd reading a FIFO that never ends) keeps one desktop, started here
    # without our output, until wine_env_server_down.
    local fifo holder
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    exec {holder}<> "$fifo"
    rm -f "$fifo"
    # `start /b` returns once the server knows the program: wine_env_server_down ends it then.
    wine start /b cmd /c "set /p x=" <&"$holder" > /dev/null 2>&1 {holder}>&- || true
    exec {holder}>&-
    if [ -z "${_wine_env_server_trap:-}" ]; then
        _wine_env_server_trap=1
        wine_env_at_exit "wine_env_server_down"
    fi
}

wine_env_server_down() {
    wineserver -k > /dev/null 2>&1 || true
    wineserver -w > /dev/null 2>&1 || true
}
