#!/usr/bin/env bash
# check.sh VERSION NAME=PROGRAM...: each PROGRAM --help exits 0 with lines of
# at most 80 terminal columns (a wide character takes two), and --version
# prints "NAME VERSION" alone and exits 0.
set -uo pipefail
version=$1
shift
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
for pair in "$@"; do
    name=${pair%%=*} program=${pair#*=}
    help=$("$program" --help 2>/dev/null) || fail "$name --help exits $?"
    [ -n "$help" ] || fail "$name --help prints nothing"
    wide=$(python3 -c '
import sys, unicodedata
for line in sys.stdin.read().split("\n"):
    width = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
    if width > 80:
        print(f"{width}: {line}")
' <<<"$help")
    [ -z "$wide" ] || fail "$name --help has lines wider than 80 columns:
$wide"
    said=$("$program" --version 2>/dev/null) || fail "$name --version exits $?"
    [ "$said" = "$name $version" ] || fail "$name --version says '$said', not '$name $version'"
done
[ $status = 0 ] && echo "every --help fits 80 columns; every --version says $version"
exit $status
