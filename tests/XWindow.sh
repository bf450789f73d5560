# Sourced by the shell tests that look for the program's windows under Xvfb.
# The id of the window titled $1, waiting up to $2 seconds; empty if none.
window() {
    local w
    for _ in $(seq $(($2 * 5))); do
        for w in $(xdotool search --name . 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return; }
        done
        sleep 0.2
    done
}
