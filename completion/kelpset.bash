# bash completion for kelpset: options, command words, setting keywords,
# record fields and their fixed values, and the nodes, archive programs and
# echo lists of the file named on the line (asked of kelpset itself).

_kelpset_command_words="get set unset show node program echolist batch nodelist"
_kelpset_options="--dry-run --diff --json --show-passwords --force --nodelist --check --edit --help --version"
_kelpset_output_options="--dry-run --diff --json --show-passwords --force --nodelist"
_kelpset_settable="NOTIFY LOG PKTSIZE ARCSIZE INBOUND SECURE_INBOUND OUTBOUND
AREAFILE LOGFILE NOSWAP SECURE_ECHOMAIL STORE_SEENBY STORE_PATH STORE_KLUDGE
FUZZY_ZONE FLO_MAILER ELIST_ONLY"
_kelpset_keywords="$_kelpset_settable CHECKMEM"
_kelpset_switches="NOSWAP SECURE_ECHOMAIL STORE_SEENBY STORE_PATH STORE_KLUDGE
FUZZY_ZONE FLO_MAILER ELIST_ONLY CHECKMEM HOLD CRASH DIRECT PASSIVE
SEND_NOTIFY FORWARD"
_kelpset_node_fields="ADDRESS USEPACKER PKTTYPE PKTPWD AREAFIX FLAGS ADDFLAG
DELFLAG ROUTE_TO HOLD CRASH DIRECT PASSIVE SEND_NOTIFY"
_kelpset_program_fields="NAME OFFSET ID PACK UNPACK"
_kelpset_echolist_fields="PATH HUB PASSWORD FORWARD FLAGS ADDFLAG DELFLAG"

# The first word of each line kelpset lists for TABLE (node, program or
# echolist) in FILE: addresses, program names, list paths. Quiet and empty
# when this kelpset has no such command or the file cannot be read; TERM=dumb
# and no standard input keep an older kelpset, which would take the words for
# a file to edit, from taking the screen.
_kelpset_records() {  # table [file]
  command -v kelpset >/dev/null 2>&1 || return 0
  kelpset --help 2>/dev/null | grep -qw -- "$1" || return 0
  TERM=dumb timeout 2 kelpset ${2:+"$2"} "$1" </dev/null 2>/dev/null |
    while read -r first _; do printf '%s\n' "$first"; done
}

# Words for an upper-case name: "no" offers NOTIFY and NOSWAP, since kelpset
# reads keywords and fields without regard to case.
_kelpset_upper() {  # words
  mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$1" -- "${cur^^}")
}

# None of these words holds a blank: addresses, names, keywords, list paths.
_kelpset_plain() {  # words
  mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$1" -- "$cur")
}

_kelpset_files() {
  mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
  compopt -o filenames 2>/dev/null
}

_kelpset_value() {  # field file
  case ${1^^} in
    PKTTYPE) _kelpset_plain "2+ 2.2 2" ;;
    LOG) _kelpset_upper "ALL DEFAULT NONE" ;;
    USEPACKER) _kelpset_plain "NONE $(_kelpset_records program "$2")" ;;
    ROUTE_TO | HUB) _kelpset_plain "NONE $(_kelpset_records node "$2")" ;;
    *)
      local word
      for word in $_kelpset_switches; do
        [ "${1^^}" = "$word" ] && _kelpset_plain "on off"
      done
      ;;
  esac
}

# FIELD VALUE pairs from position first of the arguments after the command.
_kelpset_pairs() {  # first fields file
  local at=$((${#args[@]} - $1))
  if ((at < 0)); then
    return
  elif ((at % 2 == 0)); then
    _kelpset_upper "$2"
  else
    _kelpset_value "${args[${#args[@]} - 1]}" "$3"
  fi
}

# node, program and echolist: the list, or add, put, set, unset and del of
# one record (programs have no unset).
_kelpset_table() {  # table fields file
  local -a verbs=(add put set unset del)
  [ "$1" = program ] && verbs=(add put set del)
  if ((${#args[@]} == 0)); then
    _kelpset_plain "${verbs[*]} $(_kelpset_records "$1" "$3")"
    return
  fi
  case ${args[0]} in
    add) _kelpset_pairs 2 "$2" "$3" ;;
    put | set)
      if ((${#args[@]} == 1)); then
        _kelpset_plain "$(_kelpset_records "$1" "$3")"
      else
        _kelpset_pairs 2 "$2" "$3"
      fi
      ;;
    unset)
      if ((${#args[@]} == 1)); then
        _kelpset_plain "$(_kelpset_records "$1" "$3")"
      else
        _kelpset_upper "$2"
      fi
      ;;
    del) ((${#args[@]} == 1)) && _kelpset_plain "$(_kelpset_records "$1" "$3")" ;;
  esac
}

_kelpset() {
  # shellcheck disable=SC2034 # prev is set by _init_completion
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -n : || return
  else
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${COMP_WORDS[COMP_CWORD]}
  fi
  COMPREPLY=()

  # The words before the cursor: options anywhere (until --), then the file
  # and the command word, then the command's arguments.
  local file="" command="" ended="" checking="" word i
  local -a args=()
  for ((i = 1; i < cword; i++)); do
    word=${words[i]}
    if [ -z "$ended" ] && [ "$word" = "--" ]; then
      ended=1
    elif [ -z "$ended" ] && [[ $word == --* ]]; then
      [[ $word == --help || $word == --version ]] && return 0
      [[ $word == --check || $word == --edit ]] && checking=1
      [ "$word" = --nodelist ] && ((i++))  # its PATH is no file to edit
    elif [ -n "$command" ]; then
      args+=("$word")
    elif [[ " $_kelpset_command_words " == *" $word "* ]]; then
      command=$word
    elif [ -z "$file" ]; then
      file=$word
    fi
  done

  # --nodelist takes a nodelist file or the directory of the nodelists.
  if [ -z "$ended" ] && ((cword > 1)) && [ "${words[cword - 1]}" = --nodelist ]; then
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
  fi

  if [ -z "$ended" ] && [[ $cur == -* ]]; then
    if [ -n "$command" ]; then
      local own=""
      [ "$command" = show ] && own=--changed
      [ "${args[0]}" = del ] && own=--missing-ok
      _kelpset_plain "$_kelpset_output_options $own"
    else
      _kelpset_plain "$_kelpset_options"
    fi
    return
  fi

  case $command in
    "")
      # --check and --edit take a file and nothing else.
      [ -z "$checking" ] && _kelpset_plain "$_kelpset_command_words"
      [ -z "$file" ] && _kelpset_files
      ;;
    get) ((${#args[@]} == 0)) && _kelpset_upper "$_kelpset_keywords" ;;
    set) _kelpset_pairs 0 "$_kelpset_settable" "$file" ;;
    unset) _kelpset_upper "$_kelpset_settable" ;;
    node) _kelpset_table node "$_kelpset_node_fields" "$file" ;;
    program) _kelpset_table program "$_kelpset_program_fields" "$file" ;;
    echolist) _kelpset_table echolist "$_kelpset_echolist_fields" "$file" ;;
    batch) ((${#args[@]} == 0)) && _kelpset_files ;;
  esac

  declare -F __ltrim_colon_completions >/dev/null && __ltrim_colon_completions "$cur"
  return 0
}

complete -F _kelpset kelpset
