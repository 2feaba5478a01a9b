#!/usr/bin/env bash
# The installation as a user gets it: `cmake --install` into a temporary prefix, the manual pages
# rendered without a warning, the Debian package with its dependencies, one version everywhere,
# and the installed pelmix-script working a copy of the installed demo tree.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

# The build tree is the nearest directory above the program that holds a CMakeCache.txt.
build="$(dirname "$PELMIX_BIN")"
while [ ! -f "$build/CMakeCache.txt" ]; do
  [ "$build" != / ] || fail "no build tree above $PELMIX_BIN"
  build="$(dirname "$build")"
done
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# 1. Install into a prefix of its own.
prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" || {
  cat "$WORK/install.log"
  fail "cmake --install failed"
}
docs="$prefix/share/doc/pelmix"
for f in bin/pelmix bin/pelmix-script bin/pelmix-window; do
  [ -x "$prefix/$f" ] || fail "$f not installed as a program"
done
for f in README.md CHANGELOG.md LICENSE script-language.md examples/MENU/README.BAT \
  examples/MENU/DRAW/CALC/CIRCLE.BAT examples/host/host.txt examples/host/host.png; do
  [ -f "$docs/$f" ] || fail "share/doc/pelmix/$f not installed"
done
cmp -s "$docs/examples/MENU/DRAW/CALC/CIRCLE.BAT" \
  "$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT" || fail "the demo tree was altered"

# pelmix-convert with its page, and the demo's UTF-8 sources beside the demo tree: converted,
# they give the installed demo byte for byte.
[ -x "$prefix/bin/pelmix-convert" ] || fail "bin/pelmix-convert not installed as a program"
man --warnings -l "$prefix/share/man/man1/pelmix-convert.1" 2>"$WORK/convert-man.err" >/dev/null
[ ! -s "$WORK/convert-man.err" ] || fail "pelmix-convert(1): $(cat "$WORK/convert-man.err")"
"$prefix/bin/pelmix-convert" "$docs/examples/src/MENU" "$WORK/converted" ||
  fail "the installed demo sources do not convert"
diff -r "$WORK/converted" "$docs/examples/MENU" >/dev/null ||
  fail "the installed demo sources do not give the installed demo tree"

# 2. Each page renders without a warning, in a UTF-8 and in the plain C locale; it carries the
#    version and names the demo tree where it was installed.
for page in pelmix pelmix-script pelmix-window; do
  file="$prefix/share/man/man1/$page.1"
  [ -f "$file" ] || fail "$page(1) not installed"
  for locale in C.UTF-8 C; do
    LC_ALL=$locale MANWIDTH=80 man --warnings -l "$file" >"$WORK/$page.txt" 2>"$WORK/$page.err"
    [ ! -s "$WORK/$page.err" ] || fail "$page(1) in $locale: $(cat "$WORK/$page.err")"
  done
  grep -q "Pelmix $version" "$WORK/$page.txt" || fail "$page(1) does not carry version $version"
  grep -qF "$docs/examples/MENU" "$WORK/$page.txt" || fail "$page(1) does not name $docs/examples/MENU"
done
for switch in /B /C /W /H /K /J /U /SF /SC /X /Y /V /Q; do
  grep -qF -- "$switch" "$WORK/pelmix.txt" || fail "pelmix(1) does not tell the switch $switch"
done

# 3. The newest CHANGELOG entry is this version.
newest="$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$docs/CHANGELOG.md" | head -1)"
[ "$newest" = "$version" ] || fail "CHANGELOG's newest entry is '$newest', the project is $version"

# 4. The Debian package: its fields, its declared dependencies and its files.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1 || {
  cat "$WORK/cpack.log"
  fail "cpack -G DEB failed"
}
deb="$(find "$WORK/package" -maxdepth 1 -name '*.deb' | head -1)"
[ -n "$deb" ] || fail "cpack made no .deb"
dpkg-deb -I "$deb" >"$WORK/control"
field() { sed -n "s/^ $1: //p" "$WORK/control"; }
[ "$(field Package)" = pelmix ] || fail "package name: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version: $(field Version)"
case "$(field Depends)" in
  *libc6*libstdc++6* | *libstdc++6*libc6*) ;;
  *) fail "dependencies not declared: '$(field Depends)'" ;;
esac
case "$(field Depends)" in
  *libsdl2*libpng* | *libpng*libsdl2*) ;;
  *) fail "the window's SDL2 and libpng not declared: '$(field Depends)'" ;;
esac
dpkg-deb -c "$deb" >"$WORK/contents"
for f in usr/bin/pelmix usr/bin/pelmix-script usr/bin/pelmix-window usr/share/man/man1/pelmix.1 \
  usr/share/man/man1/pelmix-script.1 usr/share/man/man1/pelmix-window.1 \
  usr/share/doc/pelmix/examples/MENU/README.BAT; do
  grep -q " \./$f\$" "$WORK/contents" || fail "$f missing from the package"
done
dpkg-deb -x "$deb" "$WORK/root"
grep -qF /usr/share/doc/pelmix/examples/MENU "$WORK/root/usr/share/man/man1/pelmix.1" ||
  fail "the packaged pelmix(1) does not name /usr/share/doc/pelmix/examples/MENU"

# 5. The installed pelmix-script on a writable copy of the installed demo: a radius typed into
#    the circle calculator is written back into the copy, and choosing the batch hands it on.
mkdir "$WORK/run"
cp -r "$docs/examples/MENU" "$WORK/run/"
chmod -R u+w "$WORK/run"
cd "$WORK/run"
circle_chosen 12 >"$WORK/circle.txt"
status=0
"$prefix/bin/pelmix-script" "$WORK/circle.txt" 'MENU\' >"$WORK/run.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "installed pelmix-script: exit code $status: $(cat "$WORK/run.log")"
printf ':DT\r\n        12\r\n:END\r\n' >"$WORK/data.expected"
tail -n 3 MENU/DRAW/CALC/CIRCLE.BAT | cmp -s - "$WORK/data.expected" ||
  fail "the value was not written back: $(tail -n 3 MENU/DRAW/CALC/CIRCLE.BAT | od -c | head)"
tail -n 3 jw_pro.bat | cmp -s - "$WORK/data.expected" || fail "jw_pro.bat lacks the new value"
printf 'h/jw_pro.bat\r\n' | cmp -s - jwc_temp.txt || fail "jwc_temp.txt: $(od -c jwc_temp.txt)"
cmp -s "$docs/examples/MENU/DRAW/CALC/CIRCLE.BAT" \
  "$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT" || fail "the installed demo was written"
echo "install: ok"
