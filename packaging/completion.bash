# Bash completion for the Pelmix programs, installed once under each program's name: the options
# and switches as the program's --help lists them, a file for --host, a script or a source, and
# directories for the start directory and the other directory arguments.

# The options (-x, --name, --name= when it takes a value) or, with "switches", the switches (/B,
# /SF+, ...) that the program's --help lists at the start of its lines.
_pelmix_help_words() {
  if [ "${2-}" = switches ]; then
    "$1" --help 2>/dev/null | sed -n 's|^  \(/[A-Z]*+\{0,1\}\).*|\1|p'
  else
    "$1" --help 2>/dev/null | sed -n 's/^ *\(-.*\)/\1/; T; s/  .*//; p' |
      grep -oE -- '-{1,2}[a-zA-Z][a-zA-Z0-9-]*=?'
  fi
}

_pelmix() {
  local cur prev words cword split
  _init_completion -s || return
  local program=${1##*/}
  case $prev in
    --host) _filedir; return ;;
    --emulator) COMPREPLY=($(compgen -c -- "$cur")); return ;;
    --scale) return ;;
  esac
  $split && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_pelmix_help_words "$1")" -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  # Which argument this is, options and switches not counted (a host path with "/" counts).
  local i arguments=0
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      -*) ;;
      /*) [ -d "${words[i]}" ] && arguments=$((arguments + 1)) ;;
      *) arguments=$((arguments + 1)) ;;
    esac
  done
  case $program:$arguments in
    pelmix-script:0 | pelmix-convert:*) _filedir ;;
    pelmix-script:1 | pelmix-dos:[01] | *:0) _filedir -d ;;
  esac
  # After the start directory, or for a word that begins with "/": the switches.
  if [[ $cur == /* || -z $cur && ${#COMPREPLY[@]} -eq 0 ]]; then
    COMPREPLY+=($(compgen -W "$(_pelmix_help_words "$1" switches)" -- "$cur"))
  fi
} &&
  complete -F _pelmix pelmix pelmix-script pelmix-window pelmix-convert pelmix-dos
