#!/usr/bin/env bash
# Builds the Debian package the one way there is (scripts/package: debian/,
# dpkg-buildpackage, without its tests, which this suite runs itself) and
# checks it: its files, its Depends and Recommends against the tables below,
# the hardening of the programs, xz, the -dbgsym package, lintian (no error,
# no warning but national-encoding for the code page 932 sample announcement
# files), and that apt can install it where only Debian's main section is
# enabled.   package.sh BUILD WORK
set -euo pipefail
build=$1 work=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
for t in dpkg-buildpackage dpkg-checkbuilddeps dpkg-deb dh fakeroot readelf nm; do
    command -v $t >/dev/null || skip "$t is not installed"
done
missing=$(cd "$src" && dpkg-checkbuilddeps 2>&1) || skip "build dependencies missing: $missing"
rm -rf "$work"
mkdir -p "$work"
ccache=
command -v ccache >/dev/null && ccache=1
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" FAREBOARD_CCACHE=$ccache "$src/scripts/package" "$work" \
    >"$work/package.log" 2>&1 || fail "scripts/package: $(tail -40 "$work/package.log")"
deb=$(ls "$work"/fareboard_*_*.deb)
ls "$work"/fareboard-dbgsym_*.deb >/dev/null || fail "no -dbgsym package"

# Files the user needs, each of them.
required="
usr/bin/fareboard
usr/bin/qm3
usr/bin/ticketplugin
usr/bin/tapecsv
usr/share/applications/org.fareboard.Fareboard.desktop
usr/share/metainfo/org.fareboard.Fareboard.metainfo.xml
usr/share/icons/hicolor/scalable/apps/org.fareboard.Fareboard.svg
usr/share/icons/hicolor/16x16/apps/org.fareboard.Fareboard.png
usr/share/icons/hicolor/32x32/apps/org.fareboard.Fareboard.png
usr/share/icons/hicolor/48x48/apps/org.fareboard.Fareboard.png
usr/share/icons/hicolor/256x256/apps/org.fareboard.Fareboard.png
usr/share/man/man1/fareboard.1.gz
usr/share/man/man1/qm3.1.gz
usr/share/doc/fareboard/copyright
usr/share/doc/fareboard/changelog.gz
usr/share/doc/fareboard/ticket-plugins.md.gz
usr/share/doc/fareboard/manual.ja.md.gz
usr/share/fareboard/manual/manual.ja.html
usr/share/fareboard/manual/manual.en.html
usr/share/man/man1/tapecsv.1.gz
usr/share/man/ja/man1/fareboard.1.gz
usr/share/mime/packages/org.fareboard.Fareboard.xml
usr/share/bash-completion/completions/fareboard
usr/share/bash-completion/completions/qm3
usr/share/bash-completion/completions/tapecsv
usr/share/bash-completion/completions/ticketplugin
usr/share/man/man1/ticketplugin.1.gz
usr/share/icons/hicolor/24x24/apps/org.fareboard.Fareboard.png
usr/share/fareboard/samples/1.qm3
usr/share/fareboard/samples/12.qm3
usr/share/fareboard/samples/305.qm3
usr/share/fareboard/samples/50.qm3
usr/share/fareboard/samples/51.qm3
usr/share/fareboard/samples/60.qm3
usr/share/fareboard/samples/50tp.csv
usr/share/fareboard/samples/50tt.csv
usr/share/fareboard/samples/51tt.csv
usr/share/fareboard/samples/60tt.csv
usr/share/fareboard/samples/50names.csv
usr/share/fareboard/samples/1tp.csv
usr/share/fareboard/samples/readings.csv
usr/share/fareboard/samples/key.wav
usr/share/fareboard/samples/chime.wav
usr/share/fareboard/samples/jingle.mid
usr/share/fareboard/samples/tickets/plain.4SP
usr/share/fareboard/routes/1.csv
usr/share/fareboard/tape/1tp.csv
usr/share/fareboard/gtfs/stops.txt
usr/share/fareboard/gtfs/fare_rules.txt
"
# Every file shipped lies in one of these (no test program, no build file).
allowed='^usr/bin/(fareboard|qm3|ticketplugin|tapecsv)$|^usr/share/fareboard/|^usr/share/doc/fareboard/|^usr/share/man/man1/(fareboard|qm3|ticketplugin|tapecsv)\.1\.gz$|^usr/share/man/ja/man1/fareboard\.1\.gz$|^usr/share/icons/hicolor/[^/]+/apps/org\.fareboard\.Fareboard\.(png|svg)$|^usr/share/applications/org\.fareboard\.Fareboard\.desktop$|^usr/share/metainfo/org\.fareboard\.Fareboard\.metainfo\.xml$|^usr/share/mime/packages/org\.fareboard\.Fareboard\.xml$|^usr/share/bash-completion/completions/(fareboard|qm3|tapecsv|ticketplugin)$'

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
for f in $required; do
    grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
stray=$(grep -vE "$allowed" <<<"$files" || true)
[ -z "$stray" ] || fail "the package holds files it should not: $stray"
# The programs are executable, the data is not.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ && $6 ~ /usr\/bin\// && $1 !~ /^-rwxr-xr-x/ {print; bad=1} END {exit bad}' \
    || fail "a program is not 0755"

# Depends: the libraries found by dpkg-shlibdeps and what the program cannot
# start without; Recommends: what it does without (speech, recording, Qt's
# Japanese texts, the X font, the LCD board's face), saying so.
expected="fonts-dseg
fonts-ipafont-gothic
fonts-ipafont-mincho
freepats
libc6
libfontconfig1
libfreetype6
libgcc-s1
libprotobuf-lite32
libqrencode4
libqt6core6
libqt6gui6
libqt6httpserver6
libqt6network6
libqt6websockets6
libqt6widgets6
libsdl2-2.0-0
libsdl2-mixer-2.0-0
libstdc++6
libzip4
qt6-websockets-abi"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/ .*//' | sort -u)
[ "$names" = "$expected" ] || fail "Depends differs from the table:
$(diff <(echo "$expected") <(echo "$names"))"
# The libraries come with the versions they need.
grep -qE 'libqt6core6 \(>= 6\.[0-9]' <<<"$depends" || fail "libqt6core6 without a version: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = "ffmpeg, fonts-noto-cjk, hts-voice-nitech-jp-atr503-m001, open-jtalk, open-jtalk-mecab-naist-jdic, qt6-translations-l10n, xfonts-shinonome" ] \
    || fail "Recommends: $recommends"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "Section: $(dpkg-deb -f "$deb" Section)"
members=$(ar t "$deb")
grep -qx data.tar.xz <<<"$members" || fail "the package's data is not xz: $members"

# Debian's hardening in every program: PIE, RELRO with BIND_NOW, the stack
# protector and fortified calls.
mkdir "$work/x"
dpkg-deb -x "$deb" "$work/x"
for p in fareboard qm3 tapecsv ticketplugin; do
    f=$work/x/usr/bin/$p
    # Read whole first: grep -q leaving a pipe early would fail it under pipefail.
    header=$(readelf -h "$f") segments=$(readelf -l "$f") dynamic=$(readelf -d "$f") symbols=$(nm -D "$f")
    grep -q 'Type: *DYN' <<<"$header" || fail "$p is not PIE"
    grep -q GNU_RELRO <<<"$segments" || fail "$p has no RELRO"
    grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$p is not linked with BIND_NOW"
    grep -q __stack_chk_fail <<<"$symbols" || fail "$p has no stack protector"
    grep -q '_chk@' <<<"$symbols" || fail "$p calls no fortified function"
done

[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -nE 's/^project\(fareboard VERSION ([0-9.]+).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] \
    || fail "the package's version is not the project's"

if command -v lintian >/dev/null; then
    report=$(lintian --allow-root "$deb" 2>&1 || true)
    echo "$report"
    ! grep -q '^E:' <<<"$report" || fail "lintian reports errors"
    expected_w="W: fareboard: national-encoding [usr/share/fareboard/samples/12tp.csv]
W: fareboard: national-encoding [usr/share/fareboard/samples/1tp.csv]
W: fareboard: national-encoding [usr/share/fareboard/samples/305tp.csv]
W: fareboard: national-encoding [usr/share/fareboard/samples/50tp.csv]"
    warnings=$(grep '^W:' <<<"$report" | sort || true)
    [ "$warnings" = "$expected_w" ] || fail "lintian's warnings differ:
$(diff <(echo "$expected_w") <(echo "$warnings"))"
else
    echo "lintian is not installed: the package's policy check is left out"
fi

# apt on a system whose sources are Debian's main section alone, from nothing
# installed: the package and all it depends on resolve; the voice (contrib)
# is left out, the main-section Recommends come along.
lists=/var/lib/apt/lists
main=$(ls "$lists"/*_debian_dists_bookworm_main_binary-amd64_Packages* 2>/dev/null | head -1 || true)
release=$(ls "$lists"/*_debian_dists_bookworm_InRelease 2>/dev/null | head -1 || true)
if [ "$(dpkg --print-architecture)" = amd64 ] && [ -n "$main" ] && [ -n "$release" ] && command -v apt-get >/dev/null; then
    a=$work/apt
    mkdir -p "$a/lists/partial" "$a/cache/archives/partial" "$a/parts" "$a/prefs"
    : >"$a/status"
    cp "$main" "$release" "$a/lists/"
    echo 'deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main' >"$a/sources.list"
    apt-get -s -o Dir::State::status="$a/status" -o Dir::State::Lists="$a/lists" -o Dir::Cache="$a/cache" \
        -o Dir::Etc::sourcelist="$a/sources.list" -o Dir::Etc::sourceparts="$a/parts" \
        -o Dir::Etc::preferencesparts="$a/prefs" -o Debug::NoLocking=1 install "$deb" >"$a/out.txt" 2>&1 \
        || fail "apt cannot install the package from main alone: $(tail -20 "$a/out.txt")"
    for p in fareboard open-jtalk open-jtalk-mecab-naist-jdic ffmpeg fonts-dseg; do
        grep -q "^Inst $p " "$a/out.txt" || fail "apt (main only) does not install $p"
    done
    ! grep -q '^Inst hts-voice' "$a/out.txt" || fail "apt (main only) found the contrib voice"
else
    echo "no amd64 package list of bookworm main in $lists: the main-only install is left out"
fi
