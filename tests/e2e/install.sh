#!/usr/bin/env bash
# The installation as a user gets it: `cmake --install` into a temporary prefix, the manual pages
# rendered without a warning, the Debian package with its dependencies, one version everywhere,
# and the installed pelmix-script working a copy of the installed demo tree.
set -euo pipefail
: "${PELMIX_BIN:?}" "${PELMIX_SOURCE_DIR:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The build tree is the nearest directory above the program that holds a CMakeCache.txt.
build="$(dirname "$PELMIX_BIN")"
while [ ! -f "$build/CMakeCache.txt" ]; do
  [ "$build" != / ] || fail "no build tree above $PELMIX_BIN"
  build="$(dirname "$build")"
done
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# 1. Install into a prefix of its own.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install failed"
}
docs="$prefix/share/doc/pelmix"
for f in bin/pelmix bin/pelmix-script; do
  [ -x "$prefix/$f" ] || fail "$f not installed as a program"
done
for f in README.md CHANGELOG.md LICENSE script-language.md examples/MENU/README.BAT \
  examples/MENU/DRAW/CALC/CIRCLE.BAT; do
  [ -f "$docs/$f" ] || fail "share/doc/pelmix/$f not installed"
done
cmp -s "$docs/examples/MENU/DRAW/CALC/CIRCLE.BAT" \
  "$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT" || fail "the demo tree was altered"

# 2. Each page renders without a warning, in a UTF-8 and in the plain C locale; it carries the
#    version and names the demo tree where it was installed.
for page in pelmix pelmix-script; do
  file="$prefix/share/man/man1/$page.1"
  [ -f "$file" ] || fail "$page(1) not installed"
  for locale in C.UTF-8 C; do
    LC_ALL=$locale MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err"
    [ ! -s "$work/$page.err" ] || fail "$page(1) in $locale: $(cat "$work/$page.err")"
  done
  grep -q "Pelmix $version" "$work/$page.txt" || fail "$page(1) does not carry version $version"
  grep -qF "$docs/examples/MENU" "$work/$page.txt" || fail "$page(1) does not name $docs/examples/MENU"
done
for switch in /B /C /W /H /K /J /U /SF /SC /X /Y /V /Q; do
  grep -qF -- "$switch" "$work/pelmix.txt" || fail "pelmix(1) does not tell the switch $switch"
done

# 3. The newest CHANGELOG entry is this version.
newest="$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$docs/CHANGELOG.md" | head -1)"
[ "$newest" = "$version" ] || fail "CHANGELOG's newest entry is '$newest', the project is $version"

# 4. The Debian package: its fields, its declared dependencies and its files.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  fail "cpack -G DEB failed"
}
deb="$(find "$work/package" -maxdepth 1 -name '*.deb' | head -1)"
[ -n "$deb" ] || fail "cpack made no .deb"
dpkg-deb -I "$deb" >"$work/control"
field() { sed -n "s/^ $1: //p" "$work/control"; }
[ "$(field Package)" = pelmix ] || fail "package name: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version: $(field Version)"
case "$(field Depends)" in
  *libc6*libstdc++6* | *libstdc++6*libc6*) ;;
  *) fail "dependencies not declared: '$(field Depends)'" ;;
esac
dpkg-deb -c "$deb" >"$work/contents"
for f in usr/bin/pelmix usr/bin/pelmix-script usr/share/man/man1/pelmix.1 \
  usr/share/man/man1/pelmix-script.1 usr/share/doc/pelmix/examples/MENU/README.BAT; do
  grep -q " \./$f\$" "$work/contents" || fail "$f missing from the package"
done
dpkg-deb -x "$deb" "$work/root"
grep -qF /usr/share/doc/pelmix/examples/MENU "$work/root/usr/share/man/man1/pelmix.1" ||
  fail "the packaged pelmix(1) does not name /usr/share/doc/pelmix/examples/MENU"

# 5. The installed pelmix-script on a writable copy of the installed demo: a radius typed into
#    the circle calculator is written back into the copy, and choosing the batch hands it on.
mkdir "$work/run"
cp -r "$docs/examples/MENU" "$work/run/"
chmod -R u+w "$work/run"
cd "$work/run"
cat >"$work/circle.txt" <<'SCRIPT'
move 320 200
wait
move-cell 30 12
wait
click left
wait
click left
wait
move-cell 30 13
wait
click right
wait
type "12"
key RETURN
wait
click right
wait
click left
SCRIPT
status=0
"$prefix/bin/pelmix-script" "$work/circle.txt" 'MENU\' >"$work/run.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "installed pelmix-script: exit code $status: $(cat "$work/run.log")"
printf ':DT\r\n        12\r\n:END\r\n' >"$work/data.expected"
tail -n 3 MENU/DRAW/CALC/CIRCLE.BAT | cmp -s - "$work/data.expected" ||
  fail "the value was not written back: $(tail -n 3 MENU/DRAW/CALC/CIRCLE.BAT | od -c | head)"
tail -n 3 jw_pro.bat | cmp -s - "$work/data.expected" || fail "jw_pro.bat lacks the new value"
printf 'h/jw_pro.bat\r\n' | cmp -s - jwc_temp.txt || fail "jwc_temp.txt: $(od -c jwc_temp.txt)"
cmp -s "$docs/examples/MENU/DRAW/CALC/CIRCLE.BAT" \
  "$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT" || fail "the installed demo was written"
echo "install: ok"
