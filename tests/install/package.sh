#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB) and checks its files and its
# Depends line against the tables below; lintian, where installed, must
# report no error.   package.sh BUILD WORK
set -euo pipefail
build=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for t in cpack dpkg-deb dpkg-shlibdeps fakeroot; do
    command -v $t >/dev/null || { echo "SKIP: $t is not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/fareboard_*.deb)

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
usr/share/doc/fareboard/ticket-plugins.md
usr/share/fareboard/samples/1.qm3
usr/share/fareboard/samples/12.qm3
usr/share/fareboard/samples/305.qm3
usr/share/fareboard/samples/50.qm3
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
allowed='^usr/bin/(fareboard|qm3|ticketplugin|tapecsv)$|^usr/share/fareboard/|^usr/share/doc/fareboard/|^usr/share/man/man1/(fareboard|qm3|ticketplugin|tapecsv)\.1\.gz$|^usr/share/icons/hicolor/[^/]+/apps/org\.fareboard\.Fareboard\.(png|svg)$|^usr/share/applications/org\.fareboard\.Fareboard\.desktop$|^usr/share/metainfo/org\.fareboard\.Fareboard\.metainfo\.xml$'

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
for f in $required; do
    grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
stray=$(grep -vE "$allowed" <<<"$files" || true)
[ -z "$stray" ] || fail "the package holds files it should not: $stray"
# The programs are executable, the data is not.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ && $6 ~ /usr\/bin\// && $1 !~ /^-rwxr-xr-x/ {print; bad=1} END {exit bad}' \
    || fail "a program is not 0755"

# Depends: the libraries found by dpkg-shlibdeps and what the program uses at run time.
expected="ffmpeg
fonts-dseg
fonts-ipafont-gothic
fonts-ipafont-mincho
freepats
hts-voice-nitech-jp-atr503-m001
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
open-jtalk
open-jtalk-mecab-naist-jdic
qt6-translations-l10n
qt6-websockets-abi"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/ .*//' | sort -u)
[ "$names" = "$expected" ] || fail "Depends differs from the table:
$(diff <(echo "$expected") <(echo "$names"))"
# The libraries come with the versions they need.
grep -qE 'libqt6core6 \(>= 6\.[0-9]' <<<"$depends" || fail "libqt6core6 without a version: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = "xfonts-shinonome" ] || fail "Recommends: $recommends"
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -nE 's/^project\(fareboard VERSION ([0-9.]+).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] \
    || fail "the package's version is not the project's"

if command -v lintian >/dev/null; then
    report=$(lintian --allow-root "$deb" 2>&1 || true)
    echo "$report"
    ! grep -q '^E:' <<<"$report" || fail "lintian reports errors"
else
    echo "lintian is not installed: the package's policy check is left out"
fi
