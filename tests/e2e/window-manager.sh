#!/usr/bin/env bash
# The program under a real window manager (openbox in Xvfb), which frames the
# console after it is mapped:
#   - started and quit through the question three times, the settings file
#     comes out the same each time (the console does not move by its frame);
#   - with the panel full screen and clicked, the console stays above it.
# window-manager.sh FAREBOARD SEND_CLOSE_PY. Status 77 (skipped) without
# Xvfb, openbox, xdotool, xprop or python3.
set -euo pipefail
exe=$1 send_close=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
for t in Xvfb openbox xdotool xprop python3; do
    command -v $t >/dev/null || skip "$t is not installed"
done
. "$(dirname "$0")/../XWindow.sh"

run=$(mktemp -d /tmp/fareboard-wm.XXXXXX)
xvfb= wm= pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; [ -n "$wm" ] && kill $wm 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$run"' EXIT
mkdir "$run/home" "$run/bin"
# The settings file lives beside the executable: a copy of it in the test's folder.
cp "$exe" "$run/bin/fareboard"
exec 3>"$run/display"
Xvfb -displayfd 3 -ac -screen 0 1920x1080x24 -nolisten tcp >"$run/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$run/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$run/display") HOME=$run/home XDG_CONFIG_HOME=$run/home/.config
openbox >"$run/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

start() {
    (cd "$run" && exec env QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$run/bin/fareboard" "$@") >>"$run/out.log" 2>&1 &
    pid=$!
    console=$(window 集中操作盤 20)
    [ -n "$console" ] || fail "the console did not appear: $(cat "$run/out.log")"
    # Framed by the window manager.
    for _ in $(seq 50); do
        xprop -id "$console" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
        sleep 0.1
    done
    sleep 1
}
quit() {
    local box=
    for _ in 1 2 3; do
        python3 "$send_close" "$console"
        box=$(window ケルナブアプリの終了確認 5)
        [ -n "$box" ] && break
    done
    [ -n "$box" ] || fail "no quit question: $(cat "$run/out.log")"
    sleep 0.3
    xdotool windowactivate --sync "$box" key --window "$box" alt+y
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && fail "the program did not end after Yes"
    local status=0
    wait $pid || status=$?
    pid=
    [ $status -eq 0 ] || fail "exit status $status: $(cat "$run/out.log")"
}

ini=$run/bin/fareboard.in4
for n in 1 2 3; do
    start
    xdotool getwindowgeometry "$console" | sed -n 's/^ *Position: /start '$n': console at /p'
    quit
    [ -f "$ini" ] || fail "no settings file after quit $n"
    cp "$ini" "$run/saved.$n"
    if [ $n -gt 1 ]; then
        cmp "$run/saved.$((n - 1))" "$run/saved.$n" \
            || fail "the settings differ between quit $((n - 1)) and quit $n (the console moved)"
    fi
done

# Full screen, the panel clicked (focused): the console is still above it.
start --fullscreen
xdotool mousemove 400 300 click 1
sleep 1
top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -E 's/.*, //; s/.*# //')
[ "$((top))" = "$((console))" ] || fail "the console is not the top window above the full-screen panel: $(xprop -root _NET_CLIENT_LIST_STACKING)"
quit
echo "PASS"
