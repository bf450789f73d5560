#!/usr/bin/env bash
# The installed copy, as a user gets it from `cmake --install` (into a
# temporary DESTDIR). One step per ctest test, so that each passes, fails or
# is skipped (status 77, saying why) on its own:
#   installed.sh install BUILD WORK     install into WORK/root
#   installed.sh files WORK             the files a user needs are there; qm3 builds a sample
#   installed.sh desktop WORK           desktop-file-validate on the desktop entry
#   installed.sh metainfo WORK          appstreamcli validate --no-net on the metainfo
#   installed.sh program WORK           started from a folder it cannot write, it opens on the
#                                       installed samples, keeps its settings in the configuration
#                                       folder and quits cleanly through the close question
set -euo pipefail
step=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../XWindow.sh"
skip() { echo "SKIP: $*"; exit 77; }

if [ "$step" = install ]; then
    build=$2 work=$3
    rm -rf "$work"
    mkdir -p "$work"
    DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
    exit 0
fi
work=$(cd "$2" && pwd)
root=$work/root
bin=$root/usr/bin
share=$root/usr/share/fareboard
app=org.fareboard.Fareboard
[ -d "$root" ] || fail "nothing installed in $root"

case $step in
files)
    for f in bin/fareboard bin/qm3 bin/ticketplugin bin/tapecsv \
             share/fareboard/samples/1.qm3 share/fareboard/samples/12.qm3 share/fareboard/samples/305.qm3 \
             share/fareboard/samples/50.qm3 share/fareboard/samples/1tp.csv share/fareboard/samples/readings.csv \
             share/fareboard/samples/key.wav share/fareboard/samples/jingle.mid \
             share/fareboard/samples/50tt.csv share/fareboard/samples/51tt.csv share/fareboard/samples/60tt.csv \
             share/fareboard/samples/50trips.csv share/fareboard/samples/51trips.csv share/fareboard/samples/60trips.csv \
             share/fareboard/samples/50names.csv share/fareboard/samples/50tp.csv \
             share/fareboard/manual/manual.ja.html share/fareboard/manual/manual.en.html \
             share/doc/fareboard/manual.ja.md share/doc/fareboard/manual.en.md \
             share/mime/packages/$app.xml share/bash-completion/completions/fareboard \
             share/bash-completion/completions/qm3 share/icons/hicolor/16x16/apps/$app.png \
             share/fareboard/samples/tickets/plain.4SP share/fareboard/routes/12.csv \
             share/fareboard/gtfs/stops.txt share/fareboard/tape/1tp.csv share/fareboard/tape/phrases.txt \
             share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
             share/icons/hicolor/scalable/apps/$app.svg share/icons/hicolor/48x48/apps/$app.png \
             share/man/man1/fareboard.1.gz share/man/man1/qm3.1.gz share/man/ja/man1/fareboard.1.gz \
             share/doc/fareboard/ticket-plugins.md share/doc/fareboard/LICENSE; do
        [ -f "$root/usr/$f" ] || fail "not installed: usr/$f"
    done
    # One version everywhere: the project's, --version's, the metainfo's release, the manuals'.
    version=$(sed -nE 's/^project\(fareboard VERSION ([0-9.]+).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
    [ -n "$version" ] || fail "no version in CMakeLists.txt"
    [ "$("$bin/fareboard" --version)" = "fareboard $version" ] || fail "fareboard --version: $("$bin/fareboard" --version)"
    grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" \
        || fail "the metainfo's release is not $version"
    zcat "$root/usr/share/man/man1/qm3.1.gz" | grep -q "^\.TH QM3 1 .* \"fareboard $version\"" \
        || fail "qm3(1) does not carry $version"
    # The installed qm3 makes a sample route as the build did, byte for byte.
    "$bin/qm3" build "$share/routes/12.csv" "$work/12.qm3" >/dev/null || fail "installed qm3 build"
    cmp "$work/12.qm3" "$share/samples/12.qm3" || fail "installed qm3 built 12.qm3 differently"
    "$bin/qm3" check "$work/12.qm3" | grep -q "can be loaded: 46 stops" || fail "installed qm3 check"
    # The manual explains how to make a route and carries qm3's --help text.
    zcat "$share/../man/man1/qm3.1.gz" | grep -q '^\.SH MAKING A ROUTE' || fail "qm3(1) has no MAKING A ROUTE"
    zcat "$share/../man/man1/qm3.1.gz" | grep -qF 'import-gtfs  makes a route from a GTFS-JP feed' \
        || fail "qm3(1) lacks the --help text"
    zcat "$share/../man/man1/fareboard.1.gz" | grep -qF -- '--route NUMBER' || fail "fareboard(1) lacks the --help text"
    # The pages name the places of this install (prefix /usr here), fareboard.conf among the files.
    for page in man1/fareboard man1/qm3 man1/tapecsv man1/ticketplugin ja/man1/fareboard; do
        text=$(zcat "$share/../man/$page.1.gz") || fail "no $page.1.gz"
        ! grep -q 'PREFIX' <<<"$text" || fail "$page(1) says PREFIX"
        ! grep -q '@[A-Z_]*@' <<<"$text" || fail "$page(1) has a placeholder left: $(grep -o '@[A-Z_]*@' <<<"$text" | head -1)"
    done
    zcat "$share/../man/man1/fareboard.1.gz" | grep -qF '/usr/share/fareboard/samples/' || fail "fareboard(1) does not name /usr/share/fareboard"
    zcat "$share/../man/man1/fareboard.1.gz" | grep -qF 'fareboard.conf' || fail "fareboard(1) FILES lacks fareboard.conf"
    for page in tapecsv ticketplugin; do
        zcat "$share/../man/man1/$page.1.gz" | grep -q '^\.SH SYNOPSIS' || fail "$page(1) has no SYNOPSIS"
    done
    # The Japanese page for the program's users (man -L ja fareboard).
    ja=$(zcat "$share/../man/ja/man1/fareboard.1.gz") || fail "no Japanese fareboard(1)"
    grep -q '^\.SH 名前' <<<"$ja" && grep -qF '/usr/share/fareboard/manual/manual.ja.html' <<<"$ja" \
        && grep -qF -- '--route NUMBER' <<<"$ja" || fail "the Japanese fareboard(1) lacks its sections"
    ;;
desktop)
    command -v desktop-file-validate >/dev/null || skip "desktop-file-validate is not installed (desktop-file-utils)"
    out=$(desktop-file-validate "$root/usr/share/applications/$app.desktop" 2>&1) || fail "$out"
    echo "$out"
    ! grep -q 'error' <<<"$out" || fail "$out"
    # A route file opens in the program: its type by name, the entry takes it as %f.
    entry=$root/usr/share/applications/$app.desktop
    grep -qx 'Exec=fareboard %f' "$entry" || fail "the entry does not pass the file: $(grep ^Exec "$entry")"
    grep -qx 'MimeType=application/x-fareboard-qm3;' "$entry" || fail "the entry names no route file type"
    grep -q '<glob pattern="\*\.qm3"/>' "$root/usr/share/mime/packages/$app.xml" || fail "no *.qm3 glob in the MIME type"
    grep -q 'type="application/x-fareboard-qm3"' "$root/usr/share/mime/packages/$app.xml" || fail "the MIME type is not the entry's"
    if command -v update-mime-database >/dev/null; then
        cp -r "$root/usr/share/mime" "$work/mime"
        update-mime-database "$work/mime" || fail "update-mime-database refuses the type"
        grep -q 'application/x-fareboard-qm3:\*\.qm3' "$work/mime/globs" || fail "the database has no *.qm3 glob"
    fi
    ;;
metainfo)
    command -v appstreamcli >/dev/null || skip "appstreamcli is not installed (appstream)"
    out=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app.metainfo.xml" 2>&1) \
        || fail "appstreamcli validate: $out"
    echo "$out"
    # Nothing even pedantic but the id's capitals (the desktop file and icon are named after it).
    left=$(grep -E '^[EWIP]:' <<<"$out" | grep -v 'cid-contains-uppercase-letter' || true)
    [ -z "$left" ] || fail "appstreamcli validate --pedantic: $left"
    grep -q '<project_license>MIT</project_license>' "$root/usr/share/metainfo/$app.metainfo.xml" \
        || fail "the metainfo names no MIT licence"
    grep -q '<release version="[0-9.]*"' "$root/usr/share/metainfo/$app.metainfo.xml" || fail "no release in the metainfo"
    ;;
program)
    for t in Xvfb xdotool python3; do
        command -v $t >/dev/null || skip "$t is not installed"
    done
    run=$(mktemp -d /tmp/fareboard-installed.XXXXXX)
    xvfb=
    trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null || true; [ -n "${pid:-}" ] && kill $pid 2>/dev/null || true; chmod -R u+w "$run"; rm -rf "$run"' EXIT
    chmod 755 "$run"
    mkdir "$run/home" "$run/config" "$run/here"
    # Root may write anywhere: the program then runs as nobody.
    as=()
    if [ "$(id -u)" -eq 0 ]; then
        command -v setpriv >/dev/null || skip "running as root and setpriv is missing"
        chown nobody "$run/home" "$run/config"
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        "${as[@]}" test -x "$bin/fareboard" || skip "nobody cannot reach $bin (a folder on the way is not open to others)"
    fi
    chmod 555 "$run/here"
    before=$(cd "$root" && find . -newer "$root/usr/bin/fareboard" | sort)
    exec 3>"$run/display"
    Xvfb -displayfd 3 -ac -screen 0 1280x1024x24 -nolisten tcp >"$run/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$run/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(cat "$run/display")
    # The sanitizers' options pass the clean environment (a checking build reads its suppressions from them).
    sanitizer_env=()
    for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [ -n "${!v:-}" ] && sanitizer_env+=("$v=${!v}")
    done
    (cd "$run/here" && exec env -i PATH=/usr/bin:/bin HOME="$run/home" XDG_CONFIG_HOME="$run/config" \
        DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "${sanitizer_env[@]}" "${as[@]}" "$bin/fareboard" --route 12) \
        >"$run/out.log" 2>&1 &
    pid=$!
    console=$(window 集中操作盤 20)
    [ -n "$console" ] || fail "the console did not appear: $(cat "$run/out.log")"
    sleep 1
    # Both windows carry the program's icon and the class the desktop entry names.
    wmclass=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$app.desktop")
    for _ in $(seq 50); do
        shown=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true)
        [ "$(wc -w <<<"$shown")" -ge 2 ] && break
        sleep 0.2
    done
    [ "$(wc -w <<<"$shown")" -ge 2 ] || fail "not both windows shown: $shown"
    for w in $shown; do
        if command -v xprop >/dev/null; then
            # -len: the start of the icon's data is enough (its whole would be large).
            props=$(xprop -len 64 -id "$w" WM_CLASS _NET_WM_ICON 2>&1) || true
            grep -q "WM_CLASS(STRING) = .*\"$wmclass\"" <<<"$props" || fail "window $w's class is not $wmclass: $props"
            grep -q '_NET_WM_ICON(CARDINAL)' <<<"$props" || fail "window $w has no icon"
        fi
    done
    # A close request is sometimes lost below the program (Qt or the X
    # server under load): ask again when no question came.
    box=
    for _ in 1 2 3; do
        python3 "$(dirname "$0")/send-close.py" "$console"
        box=$(window ケルナブアプリの終了確認 5)
        [ -n "$box" ] && break
    done
    [ -n "$box" ] || fail "no quit question: $(cat "$run/out.log")"
    sleep 0.3
    xdotool windowfocus "$box" key --window "$box" alt+y
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && fail "the program did not end after Yes"
    status=0; wait $pid || status=$?
    pid=
    [ $status -eq 0 ] || fail "exit status $status: $(cat "$run/out.log")"
    ini=$run/config/fareboard/fareboard.in4
    [ -f "$ini" ] || fail "no settings in the configuration folder: $(find "$run" -name '*.in4')"
    # The samples are the fare folder for the run only: the settings keep it empty, as set.
    ! grep -qaF "$share/samples" "$ini" && ! grep -qaF "/usr/share/fareboard/samples" "$ini" \
        || fail "the settings name the installed samples as a folder"
    [ -z "$(ls -A "$run/here")" ] || fail "wrote into the folder it started in: $(ls -A "$run/here")"
    after=$(cd "$root" && find . -newer "$root/usr/bin/fareboard" | sort)
    [ "$before" = "$after" ] || fail "wrote into the installed tree: $(diff <(echo "$before") <(echo "$after"))"
    # Route 12 was set from the installed file: nothing refused it.
    ! grep -q 'Code:' "$run/out.log" || fail "$(cat "$run/out.log")"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
