# Bash completion for fareboard, qm3, tapecsv and ticketplugin (installed once
# under each name, where bash-completion loads it for that command).

_fareboard_files() # glob...: complete file names matching one of the globs, and folders
{
    local IFS=$'\n' g
    COMPREPLY=()
    for g in "$@"; do
        COMPREPLY+=($(compgen -f -X "!$g" -- "$cur"))
    done
    COMPREPLY+=($(compgen -d -- "$cur"))
}

_fareboard()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --fare-folder) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --record) _fareboard_files '*.mp4' '*.webm'; return ;;
        --speed) COMPREPLY=($(compgen -W '1 2 5 10 30 60' -- "$cur")); return ;;
        --scale) COMPREPLY=($(compgen -W '100 150 200 300 400 fit' -- "$cur")); return ;;
        --sign) COMPREPLY=($(compgen -W 'ddp:// ft://' -- "$cur")); compopt -o nospace 2>/dev/null; return ;;
        --route|--section|--record-fps) return ;;
    esac
    if [[ $cur == -* ]]; then
        # The options as the program lists them, so none is ever missing here.
        local options
        options=$("${COMP_WORDS[0]}" --help 2>/dev/null | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+')
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _fareboard_files '*.qm3' '*.QM3'
    fi
}

_fareboard_qm3()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W 'build dump check import-gtfs --help --version' -- "$cur"))
        return
    fi
    case ${COMP_WORDS[1]} in
        build) if [ "$COMP_CWORD" -eq 2 ]; then _fareboard_files '*.csv'; else _fareboard_files '*.qm3'; fi ;;
        dump|check) _fareboard_files '*.qm3' ;;
        import-gtfs)
            case $prev in
                --direction) COMPREPLY=($(compgen -W '0 1' -- "$cur")); return ;;
                --route|--trip|--pattern|--route-number) return ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--list --route --direction --pattern --trip --route-number
                    --missing-fare=-1 --full-width --announcements --announcements=' -- "$cur"))
            else
                _fareboard_files '*.zip' '*.qm3' '*.csv'
            fi ;;
    esac
}

_fareboard_tapecsv()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W 'build check --help --version' -- "$cur"))
        return
    fi
    case ${COMP_WORDS[1]} in
        build) if [ "$COMP_CWORD" -eq 2 ]; then _fareboard_files '*.txt'; else _fareboard_files '*.csv'; fi ;;
        check) _fareboard_files '*.csv' ;;
    esac
}

_fareboard_ticketplugin()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --number|--stop|--stopno|--route|--company|--scale) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --help-all --version --number --stop --stopno --route --company --scale' -- "$cur"))
    elif [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W 'check render' -- "$cur"))
    elif [ "${COMP_WORDS[1]}" = render ] && [ "$COMP_CWORD" -ge 3 ]; then
        _fareboard_files '*.png'
    else
        _fareboard_files '*.4SP' '*.4sp'
    fi
}

complete -F _fareboard fareboard
complete -F _fareboard_qm3 qm3
complete -F _fareboard_tapecsv tapecsv
complete -F _fareboard_ticketplugin ticketplugin
