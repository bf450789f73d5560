#!/usr/bin/env bash
# check.sh COMPLETION WORK FAREBOARD TICKETPLUGIN: what the completion offers
# for a table of command lines, in WORK (12.qm3, a.txt, ride.mp4, t.4SP and a
# folder sub/), and that it offers every option the programs' --help lists.
set -uo pipefail
completion=$1 work=$2 fareboard=$3 ticketplugin=$4
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
rm -rf "$work" && mkdir -p "$work/sub" && cd "$work" || exit 1
# The completion asks fareboard --help for its options: the one built here.
PATH=$(dirname "$fareboard"):$PATH
export PATH
touch 12.qm3 a.txt ride.mp4 t.4SP
# offered LINE: the words offered for the last word of LINE, sorted, one line.
offered() {
    bash -c '
        source "$1"
        read -ra COMP_WORDS <<<"$2"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        compopt() { :; }
        registered=$(complete -p "${COMP_WORDS[0]}") || exit 1
        fn=${registered#*-F }; fn=${fn%% *}
        "$fn"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
    ' _ "$completion" "$1"
}
while IFS='|' read -r line want; do
    [ -z "$line" ] && continue
    got=$(offered "$line")
    [ "$got" = "$want" ] || fail "'$line': offered '$got', not '$want'"
done <<'TABLE'
fareboard --sp|--speed 
fareboard --speed |1 10 2 30 5 60 
fareboard --scale f|fit 
fareboard |12.qm3 sub 
fareboard --record r|ride.mp4 
fareboard --fare-folder s|sub 
qm3 |--help --version build check dump import-gtfs 
qm3 d|dump 
qm3 check |12.qm3 sub 
qm3 import-gtfs feed --di|--direction 
qm3 import-gtfs feed out --direction |0 1 
tapecsv |--help --version build check 
tapecsv build |a.txt sub 
ticketplugin |check render 
ticketplugin check |sub t.4SP 
ticketplugin render t.4SP |sub 
TABLE
# Every option the programs list is offered.
for pair in "fareboard=$fareboard" "ticketplugin=$ticketplugin"; do
    name=${pair%%=*} program=${pair#*=}
    listed=$("$program" --help 2>/dev/null | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort -u)
    [ -n "$listed" ] || fail "$name --help lists no option"
    have=" $(offered "$name --") "
    for o in $listed; do
        [[ $have == *" $o "* ]] || fail "$name: --help lists $o, the completion does not offer it"
    done
done
[ $status = 0 ] && echo "the completion offers what the table says and every listed option"
exit $status
