#!/usr/bin/env bash
# The bash completion of every program: its options as its --help lists them, directories for
# the start directory, files for pelmix-script's script and for --host, the switches after the
# start directory.
set -euo pipefail
: "${PELMIX_BIN:?}" "${PELMIX_SCRIPT_BIN:?}" "${PELMIX_WINDOW_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
set +eu  # bash-completion's functions expect the shell's defaults
. /usr/share/bash-completion/bash_completion
. "$PELMIX_SOURCE_DIR/packaging/completion.bash"

# completions PROGRAM WORD...: what completes the last WORD, as bash splits the line into words
# (an option's "=" is a word of its own), one a line in order.
completions() {
  local program=$1
  shift
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMP_LINE="$program $*"
  COMP_LINE=${COMP_LINE// = /=}  # typed without blanks about the "="
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _pelmix "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect WHAT EXPECTED ACTUAL
expect() { [ "$2" = "$3" ] || fail "$1: expected '$(echo $2)', got '$(echo $3)'"; }

mkdir -p "$WORK/here/MENU/TOOLS" "$WORK/here/MORE"
touch "$WORK/here/MEMO.TXT" "$WORK/here/script.txt" "$WORK/here/host.txt"
cd "$WORK/here"
expect "pelmix's options" "--help" "$(completions "$PELMIX_BIN" --he)"
expect "pelmix-window's options" \
  "$(printf '%s\n' --help --host= --mouse-only --print --scale= --version)" \
  "$(completions "$PELMIX_WINDOW_BIN" --)"
expect "pelmix-script's options" "$(printf '%s\n' --help --host= --mouse-only --print --version)" \
  "$(completions "$PELMIX_SCRIPT_BIN" --)"
expect "the start directory" "$(printf '%s\n' MENU MORE)" "$(completions "$PELMIX_BIN" M)"
expect "a start directory below" "MENU/TOOLS" "$(completions "$PELMIX_WINDOW_BIN" --scale=2 MENU/)"
expect "pelmix-script's script" "script.txt" "$(completions "$PELMIX_SCRIPT_BIN" sc)"
expect "pelmix-script's start directory" "MENU" "$(completions "$PELMIX_SCRIPT_BIN" script.txt ME)"
expect "a file for --host" "host.txt" "$(completions "$PELMIX_WINDOW_BIN" --host = ho)"
expect "the switches" "$(printf '%s\n' /SC+ /SF+)" "$(completions "$PELMIX_BIN" MENU /S)"
expect "a switch after a switch" "/V" "$(completions "$PELMIX_BIN" MENU /B1 /V)"
convert="$(dirname "$PELMIX_BIN")/pelmix-convert"
expect "pelmix-convert's options" "$(printf '%s\n' --force --help --to-utf8 --version)" \
  "$(completions "$convert" --)"
expect "pelmix-convert's source and target" "$(printf '%s\n' MEMO.TXT MENU MORE)" \
  "$(completions "$convert" --force MENU M)"
dos="$(dirname "$PELMIX_BIN")/pelmix-dos"
expect "pelmix-dos's options" "$(printf '%s\n' --emulator= --help --mouse-only --version)" \
  "$(completions "$dos" --)"
expect "pelmix-dos's drive directory" "$(printf '%s\n' MENU MORE)" "$(completions "$dos" M)"
expect "pelmix-dos's start directory" "MENU/TOOLS" "$(completions "$dos" . MENU/T)"
completions "$dos" --emulator = ech | grep -qx echo || fail "--emulator does not complete commands"
echo "completion: ok"
