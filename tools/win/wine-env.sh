# Wine session helpers for the Windows tests, headless.
#
# Sourced (sh or bash):
#   . tools/win/wine-env.sh
#   qv_wine_start build-win     # prefix under build-win/wine, Xvfb, wineserver
#   wine some-test.exe
#   qv_wine_stop build-win
#
# Or as a command, e.g. from CTest fixtures (state is kept in BUILD/wine,
# so later calls find the same prefix and display):
#   sh tools/win/wine-env.sh start BUILD
#   sh tools/win/wine-env.sh run   BUILD wine some-test.exe
#   sh tools/win/wine-env.sh stop  BUILD
#   sh tools/win/wine-env.sh offline BUILD wine some-test.exe
#
# "offline" runs the command without a network. Wine answers network
# questions (InternetGetConnectedState) from its own service processes, which
# belong to the wineserver session, so running only the test inside
# `unshare -n` still reports a connection. It therefore runs a second,
# short-lived session (prefix BUILD/wine-offline) entirely inside the new
# network namespace, on the same display as the main session; concurrent
# offline runs take turns (flock). First use boots that prefix (~7 s).
#
# Why each piece:
# - winedbg disabled: Wine's crash debugger can turn a crashing test into
#   exit code 0. mscoree/mshtml disabled: no Mono/Gecko install at prefix
#   creation. winemenubuilder disabled: no desktop entries.
# - The session (wineserver -p plus one wine call that boots the prefix) is
#   started up front with every stream redirected; otherwise Wine's helper
#   processes inherit and hold the caller's pipes (ctest then hangs).
# - The display should exist before the wineserver starts: a session begun
#   without DISPLAY has been seen unable to create windows later. So start
#   Xvfb, export DISPLAY, then restart this prefix's wineserver (about 1 s).
#
# QV_WINE_XVFB=1 forces a private Xvfb even when DISPLAY is set;
# QV_WINEDEBUG overrides WINEDEBUG (default -all);
# QV_WINE_SESSION names the state dir under BUILD (default wine).

qv_wine__abs() {
    mkdir -p "$1" && (cd "$1" && pwd)
}

# Exports the environment for BUILD's prefix without starting anything.
qv_wine_env() {
    [ -n "${1:-}" ] || { echo "qv_wine_env: build dir missing" >&2; return 2; }
    QV_WINE_DIR=$(qv_wine__abs "$1/${QV_WINE_SESSION:-wine}") || return 1
    export QV_WINE_DIR
    export WINEPREFIX="$QV_WINE_DIR/prefix"
    export WINEARCH=win64
    export WINEDEBUG="${QV_WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d;mscoree,mshtml="
    # Reuse the Xvfb a previous start left running for this build dir.
    if [ -f "$QV_WINE_DIR/xvfb.pid" ] && [ -f "$QV_WINE_DIR/xvfb.display" ] &&
        kill -0 "$(cat "$QV_WINE_DIR/xvfb.pid")" 2>/dev/null; then
        DISPLAY=":$(cat "$QV_WINE_DIR/xvfb.display")"
        export DISPLAY
    fi
}

qv_wine__start_xvfb() {
    qv__dfile=$QV_WINE_DIR/xvfb.display
    rm -f "$qv__dfile" "$QV_WINE_DIR/xvfb.pid"
    command -v Xvfb >/dev/null || { echo "qv_wine_start: Xvfb not installed" >&2; return 1; }
    # -displayfd picks a free display number and writes it once ready.
    # Started directly (no setsid wrapper) so that $! is the server itself.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$qv__dfile" </dev/null >"$QV_WINE_DIR/xvfb.log" 2>&1 &
    echo $! >"$QV_WINE_DIR/xvfb.pid"
    qv__i=0
    while [ ! -s "$qv__dfile" ]; do
        qv__i=$((qv__i + 1))
        if [ $qv__i -gt 100 ] || ! kill -0 "$(cat "$QV_WINE_DIR/xvfb.pid")" 2>/dev/null; then
            echo "qv_wine_start: Xvfb did not come up, see $QV_WINE_DIR/xvfb.log" >&2
            kill "$(cat "$QV_WINE_DIR/xvfb.pid")" 2>/dev/null || true
            rm -f "$QV_WINE_DIR/xvfb.pid"
            return 1
        fi
        sleep 0.1
    done
    # The number is written with a trailing newline.
    qv__n=$(tr -dc 0-9 <"$qv__dfile")
    printf '%s\n' "$qv__n" >"$qv__dfile"
    DISPLAY=":$qv__n"
    export DISPLAY
}

# Starts (or restarts) the Wine session for BUILD.
qv_wine_start() {
    qv_wine_env "$@" || return 1
    if [ "${QV_WINE_XVFB:-0}" = 1 ] || [ -z "${DISPLAY:-}" ]; then
        if ! { [ -f "$QV_WINE_DIR/xvfb.pid" ] &&
            kill -0 "$(cat "$QV_WINE_DIR/xvfb.pid")" 2>/dev/null; }; then
            qv_wine__start_xvfb || return 1
        fi
    fi
    # A server from an earlier session may lack the display: always restart.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    # wineserver refuses a prefix directory that does not exist yet; an
    # empty one is fine (the wine call below fills it).
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >"$QV_WINE_DIR/wineserver.log" 2>&1 || {
        echo "qv_wine_start: wineserver -p failed, see $QV_WINE_DIR/wineserver.log" >&2
        return 1
    }
    # Boots the prefix on first use (tens of seconds), then is instant.
    wine cmd /c exit 0 </dev/null >"$QV_WINE_DIR/boot.log" 2>&1 || {
        echo "qv_wine_start: wine cmd failed, see $QV_WINE_DIR/boot.log" >&2
        wineserver -k </dev/null >/dev/null 2>&1 || true
        return 1
    }
}

# Stops the session for BUILD (or the current one) and the Xvfb we started.
qv_wine_stop() {
    if [ -n "${1:-}" ]; then qv_wine_env "$1" || return 1; fi
    [ -n "${WINEPREFIX:-}" ] || { echo "qv_wine_stop: no session" >&2; return 2; }
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    if [ -f "$QV_WINE_DIR/xvfb.pid" ]; then
        qv__pid=$(cat "$QV_WINE_DIR/xvfb.pid")
        if kill -0 "$qv__pid" 2>/dev/null; then
            kill "$qv__pid" 2>/dev/null || true
            qv__i=0
            while kill -0 "$qv__pid" 2>/dev/null && [ $qv__i -lt 50 ]; do sleep 0.1; qv__i=$((qv__i + 1)); done
        fi
        if [ "${DISPLAY:-}" = ":$(cat "$QV_WINE_DIR/xvfb.display" 2>/dev/null)" ]; then
            unset DISPLAY
        fi
        rm -f "$QV_WINE_DIR/xvfb.pid" "$QV_WINE_DIR/xvfb.display"
    fi
    return 0
}

case ${0##*/} in
wine-env.sh)
    set -u
    cmd=${1:-}
    [ $# -ge 2 ] || { echo "usage: $0 start|stop|run|offline BUILD [command...]" >&2; exit 2; }
    build=$2
    shift 2
    case $cmd in
    start) qv_wine_start "$build" ;;
    stop) qv_wine_stop "$build" ;;
    run) qv_wine_env "$build" && exec "$@" ;;
    offline)
        # One offline session at a time: parallel tests would otherwise
        # restart each other's wineserver on the shared offline prefix.
        mkdir -p "$build"
        lock=$(cd "$build" && pwd)/wine-offline.lock
        userns=
        [ "$(id -u)" = 0 ] || userns=-r
        exec flock "$lock" unshare -n $userns sh "$0" offline-inner "$build" "$@"
        ;;
    offline-inner)
        qv_wine_env "$build" || exit 1 # picks up the main session's display
        QV_WINE_SESSION=wine-offline
        qv_wine_start "$build" || exit 1
        "$@"
        rc=$?
        qv_wine_stop
        exit $rc
        ;;
    *) echo "usage: $0 start|stop|run|offline BUILD [command...]" >&2; exit 2 ;;
    esac
    ;;
esac
