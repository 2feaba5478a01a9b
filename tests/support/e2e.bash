# Helpers for the whole-program tests (tests/e2e/*.sh), which source this file: a work directory
# removed at the end, failing with a message, the demo tree and the files the launcher writes,
# runs of pelmix-script, and programs run in a real terminal (tmux). Each test that uses a
# terminal has its own tmux server. When the test ends, however it ends, the server, the
# programs in its terminals and the test's background jobs are ended and waited for.

: "${PELMIX_SOURCE_DIR:?}"

SOCKET="pelmix-e2e-$$-$RANDOM"
T() { tmux -L "$SOCKET" -f /dev/null "$@"; }

# alive PID: the process exists and has not ended (a zombie has: its parent reaps it).
alive() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" != Z ]
}

# children_of PID: the processes whose parent PID is.
children_of() {
  local f stat
  for f in /proc/[0-9]*/stat; do
    read -r stat 2>/dev/null <"$f" || continue
    stat="${stat##*) }"
    stat="${stat#* }"
    [ "${stat%% *}" = "$1" ] || continue
    f="${f#/proc/}"
    echo "${f%/stat}"
  done
}

# reap PID...: ends these processes and waits until they are gone: SIGTERM, then SIGKILL for
# any still there after 5 s (a program that no longer heeds SIGTERM must not outlive its test).
# The test's own children are waited for; the others are their parents' to reap.
reap() {
  [ "$#" -gt 0 ] || return 0
  kill -TERM "$@" 2>/dev/null || true
  gone "$@" || {
    kill -KILL $(survivors "$@") 2>/dev/null || true
    gone "$@" || true
  }
  local p
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}

# survivors PID...: those of the processes that have not ended.
survivors() {
  local p
  for p in "$@"; do
    if alive "$p"; then echo "$p"; fi
  done
}

# gone PID...: waits up to 5 s until none of the processes is left; fails if one still is.
gone() {
  local i
  for i in $(seq 100); do
    [ -z "$(survivors "$@")" ] && return 0
    sleep 0.05
  done
  return 1
}

# cleanup: the tmux server goes (its terminals hang up), then whatever it ran and the test's
# background jobs still running are reaped. Taken while they run, so no number is a reused one.
cleanup() {
  local pids="" server pane
  server="$(T display -p '#{pid}' 2>/dev/null)" || server=""
  if [ -n "$server" ]; then
    pids="$server"
    for pane in $(T list-panes -a -F '#{pane_pid}' 2>/dev/null); do
      pids="$pids $pane $(children_of "$pane")"
    done
  fi
  pids="$pids $(jobs -pr)"
  T kill-server 2>/dev/null || true
  # shellcheck disable=SC2086  # a list of numbers
  reap $pids
}
WORK="$(mktemp -d)"
trap 'cleanup; rm -rf "$WORK"' EXIT

# fail MESSAGE: ends the test; with CURRENT naming a terminal session, its screen is shown.
fail() {
  echo "FAIL: $*"
  if [ -n "${CURRENT:-}" ]; then
    echo "--- screen of $CURRENT ---"
    screen "$CURRENT" 2>/dev/null || true
  fi
  exit 1
}

# fresh: a new copy of the demo tree (MENU) in $WORK/tree, which becomes the current directory.
fresh() {
  cd "$WORK"
  rm -rf "$WORK/tree"
  mkdir "$WORK/tree"
  cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$WORK/tree/"
  cd "$WORK/tree"
}

# header DIR: the three lines that begin jw_pro.bat for a batch file of the directory DIR
# (without its final "\").
header() { printf '@echo off\r\nset path=%s;%%PATH%%\r\nset awkpath=%s;%%awkpath%%\r\n' "$1" "$1"; }

# same_file ACTUAL EXPECTED: the two files hold the same bytes.
same_file() {
  cmp -s "$1" "$2" || {
    echo "--- expected $2"; od -c "$2" | head -20
    echo "--- got $1"; od -c "$1" | head -20
    fail "$1 differs"
  }
}

# demo_sheet ROW: pelmix-script commands from the demo tree's first window (pointer at (320, 200))
# down into DRAW and CALC, then the right button on row ROW of CALC's window, which opens that
# entry's sheet: BEAM.BAT is in row 12, CIRCLE.BAT in 13, UNITS.BAT in 14.
demo_sheet() {
  printf 'move 320 200\nwait\nmove-cell 30 12\nwait\nclick left\nwait\nclick left\nwait\n'
  printf 'move-cell 30 %s\nwait\nclick right\n' "$1"
}

# circle_chosen VALUE: pelmix-script commands that open CIRCLE.BAT's sheet (demo_sheet), type
# VALUE into its first row, close the sheet with the right button and choose the entry.
circle_chosen() {
  demo_sheet 13
  printf 'wait\ntype "%s"\nkey RETURN\nwait\nclick right\nwait\nclick left\n' "$1"
}

# run_script WHAT SCRIPT ARGS...: pelmix-script runs SCRIPT in the current directory and must end
# with exit code 0; its errors go to $WORK/stderr.
run_script() {
  local what="$1" status=0
  shift
  "${PELMIX_SCRIPT_BIN:?}" "$@" 2>"$WORK/stderr" || status=$?
  [ "$status" = 0 ] || fail "$what: exit code $status: $(cat "$WORK/stderr")"
}

# eventually COMMAND ARGS...: runs the command every 0.05 s until it succeeds, for up to 5 s;
# fails (status 1) when it never does.
eventually() { eventually_within 5 "$@"; }

# eventually_within SECONDS COMMAND ARGS...: eventually, for up to SECONDS.
eventually_within() {
  local i seconds=$1
  shift
  for i in $(seq 1 $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# run NAME DIR PROGRAM ARGS...: runs the program in a new 100 x 30 terminal, in DIR. Its process
# id goes to $WORK/NAME.pid; when it ends, the shell around it shows "EXIT=<status>" and keeps
# the terminal open, so that the modes the program left behind can be read.
run() { run_sized "$1" "$2" 100 30 "${@:3}"; }

# run_sized NAME DIR COLUMNS ROWS PROGRAM ARGS...: the same in a terminal of that size.
run_sized() {
  local name="$1" dir="$2" columns="$3" rows="$4"
  shift 4
  command -v tmux >/dev/null || fail "tmux is needed"
  local cmd
  cmd="$(printf '%q ' "$@")"
  T new-session -d -s "$name" -x "$columns" -y "$rows" -c "$dir" \
    "sh -c 'echo \$\$ > $WORK/$name.pid; exec $cmd'; echo EXIT=\$?; exec sleep 600"
  eventually test -s "$WORK/$name.pid" || fail "$name did not start"
}

pid_of() { cat "$WORK/$1.pid"; }

screen() { T capture-pane -p -t "$1"; }
screen_escapes() { T capture-pane -p -e -t "$1"; }
info() { T display -p -t "$1" "$2"; }

# on_screen SESSION TEXT: TEXT is on the screen.
on_screen() { screen "$1" | grep -qF -- "$2"; }

# wait_for SESSION TEXT: waits up to 5 s for TEXT on the screen.
wait_for() { eventually on_screen "$1" "$2" || CURRENT="$1" fail "waited for: $2"; }

# expect_exit SESSION STATUS: waits for the program to end with STATUS (128 + n: signal n).
expect_exit() {
  wait_for "$1" "EXIT="
  local status
  status="$(screen "$1" | sed -n 's/.*EXIT=\([0-9]*\).*/\1/p' | head -1)"
  [ "$status" = "$2" ] || CURRENT="$1" fail "exit status $status, not $2"
}

# expect_restored SESSION: the terminal is back as it was: main screen, no mouse reports,
# cursor shown, lines wrap.
expect_restored() {
  local modes
  modes="$(info "$1" '#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag} #{cursor_flag} #{wrap_flag}')"
  [ "$modes" = "0 0 0 0 1 1" ] || CURRENT="$1" fail "terminal not restored: modes $modes"
}

# cell_of SESSION TEXT: "column row" (1-based terminal cells) where TEXT first shows.
cell_of() {
  screen "$1" | python3 -c '
import sys, unicodedata
text = sys.argv[1]
for row, line in enumerate(sys.stdin.read().split("\n"), 1):
    at = line.find(text)
    if at >= 0:
        col = 1 + sum(2 if unicodedata.east_asian_width(ch) in "WF" else 1 for ch in line[:at])
        print(col, row)
        break
' "$2"
}

# click SESSION COLUMN ROW [BUTTON]: an SGR press and release at a cell (button 0 left, 2 right).
click() {
  local b="${4:-0}"
  T send-keys -t "$1" -l $'\e'"[<$b;$2;$3M"$'\e'"[<$b;$2;$3m"
}
move() { T send-keys -t "$1" -l $'\e'"[<35;$2;$3M"; }

# highlighted SESSION ROW: the terminal's row ROW shows reverse video.
highlighted() { screen_escapes "$1" | sed -n "${2}p" | grep -qF $'\e[7m'; }

# point SESSION COLUMN ROW: moves the pointer there and waits until that row is highlighted, as a
# user looks before clicking.
point() {
  move "$1" "$2" "$3"
  eventually highlighted "$1" "$3" || CURRENT="$1" fail "row $3 not highlighted"
}
