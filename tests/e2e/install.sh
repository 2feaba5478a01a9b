#!/usr/bin/env bash
# The installation as a user gets it: `cmake --install` into a temporary prefix and removed again
# by its manifest, the manual pages rendered without a warning, the README's links, the two
# Debian packages with their dependencies, files and lintian's verdict, one version everywhere,
# the desktop entry and its demo, the completion, and the installed pelmix-script working a copy
# of the installed demo tree.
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
examples="$prefix/share/pelmix/examples"
for f in bin/pelmix bin/pelmix-script bin/pelmix-window libexec/pelmix/pelmix-window-demo; do
  [ -x "$prefix/$f" ] || fail "$f not installed as a program"
done
for f in README.md CHANGELOG.md LICENSE docs/script-language.md docs/behaviour.md; do
  [ -f "$docs/$f" ] || fail "share/doc/pelmix/$f not installed"
done
for f in MENU/README.BAT MENU/DRAW/CALC/CIRCLE.BAT src/MENU/README.BAT host/host.txt \
  host/host.png; do
  [ -f "$examples/$f" ] || fail "share/pelmix/examples/$f not installed"
done
cmp -s "$examples/MENU/DRAW/CALC/CIRCLE.BAT" \
  "$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT" || fail "the demo tree was altered"
# Every relative link of the installed README and notes names an installed file.
for md in "$docs"/*.md "$docs"/docs/*.md; do
  for link in $(grep -o '\](\([^)#:]*\)[)#]\|src="[^":]*"' "$md" | sed 's/^](//; s/[)#]$//; s/^src="//; s/"$//'); do
    [ -e "$(dirname "$md")/$link" ] || fail "${md#"$prefix"/} links $link, which is not installed"
  done
done
for program in pelmix pelmix-script pelmix-convert pelmix-dos pelmix-window; do
  [ -f "$prefix/share/bash-completion/completions/$program" ] ||
    fail "no bash completion for $program"
done
desktop="$prefix/share/applications/pelmix-window.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
grep -qx "Exec=$prefix/libexec/pelmix/pelmix-window-demo" "$desktop" ||
  fail "the desktop entry does not start the installed demo: $(grep Exec "$desktop")"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/pelmix.png"
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $icon: $(file "$icon")"
done

# The desktop entry's demo: the tree copied into the user's data directory on first use, the
# window started there (here only as far as --help), a second start keeping what is there.
mkdir "$WORK/data"
XDG_DATA_HOME="$WORK/data" "$prefix/libexec/pelmix/pelmix-window-demo" --help >"$WORK/demo.out" ||
  fail "the demo launcher failed: $(cat "$WORK/demo.out")"
grep -q '^Usage: pelmix-window' "$WORK/demo.out" || fail "the demo launcher: $(head -3 "$WORK/demo.out")"
cmp -s "$WORK/data/pelmix/demo/MENU/README.BAT" "$examples/MENU/README.BAT" ||
  fail "the demo tree was not copied into \$XDG_DATA_HOME/pelmix/demo"
echo changed >"$WORK/data/pelmix/demo/MENU/pelmix.txt"
XDG_DATA_HOME="$WORK/data" "$prefix/libexec/pelmix/pelmix-window-demo" --help >/dev/null
grep -qx changed "$WORK/data/pelmix/demo/MENU/pelmix.txt" || fail "a second start copied the tree again"
[ "$(ls "$WORK/data/pelmix")" = demo ] || fail "left beside the demo: $(ls "$WORK/data/pelmix")"

# pelmix-convert with its page, and the demo's UTF-8 sources beside the demo tree: converted,
# they give the installed demo byte for byte.
[ -x "$prefix/bin/pelmix-convert" ] || fail "bin/pelmix-convert not installed as a program"
man --warnings -l "$prefix/share/man/man1/pelmix-convert.1" 2>"$WORK/convert-man.err" >/dev/null
[ ! -s "$WORK/convert-man.err" ] || fail "pelmix-convert(1): $(cat "$WORK/convert-man.err")"
"$prefix/bin/pelmix-convert" "$examples/src/MENU" "$WORK/converted" ||
  fail "the installed demo sources do not convert"
diff -r "$WORK/converted" "$examples/MENU" >/dev/null ||
  fail "the installed demo sources do not give the installed demo tree"

# 2. Each page renders without a warning, in a UTF-8 and in the plain C locale; it carries the
#    version and names the demo tree where it was installed.
for page in pelmix pelmix-script pelmix-dos pelmix-window; do
  file="$prefix/share/man/man1/$page.1"
  [ -f "$file" ] || fail "$page(1) not installed"
  for locale in C.UTF-8 C; do
    LC_ALL=$locale MANWIDTH=80 man --warnings -l "$file" >"$WORK/$page.txt" 2>"$WORK/$page.err"
    [ ! -s "$WORK/$page.err" ] || fail "$page(1) in $locale: $(cat "$WORK/$page.err")"
  done
  grep -q "Pelmix $version" "$WORK/$page.txt" || fail "$page(1) does not carry version $version"
  grep -qF "$examples/MENU" "$WORK/$page.txt" || fail "$page(1) does not name $examples/MENU"
done
for switch in /B /C /W /H /K /J /U /SF /SC /X /Y /V /Q; do
  grep -qF -- "$switch" "$WORK/pelmix.txt" || fail "pelmix(1) does not tell the switch $switch"
done

# 3. The newest CHANGELOG entry is this version.
newest="$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$docs/CHANGELOG.md" | head -1)"
[ "$newest" = "$version" ] || fail "CHANGELOG's newest entry is '$newest', the project is $version"

# 4. The Debian packages: their fields, their declared dependencies, their files, lintian's
#    verdict (no error, no warning) and the packaged pages naming where the packages put things.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1 || {
  cat "$WORK/cpack.log"
  fail "cpack -G DEB failed"
}
for package in pelmix pelmix-window; do
  deb="$WORK/package/${package}_${version}_$(dpkg --print-architecture).deb"
  [ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$WORK/package")"
  dpkg-deb -I "$deb" >"$WORK/control"
  field() { sed -n "s/^ $1: //p" "$WORK/control"; }
  [ "$(field Package)" = "$package" ] || fail "package name: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "$package version: $(field Version)"
  case "$(field Depends)" in
    *libc6*libstdc++6* | *libstdc++6*libc6*) ;;
    *) fail "$package: dependencies not declared: '$(field Depends)'" ;;
  esac
  dpkg-deb -c "$deb" | sed 's|.* \./|/|' >"$WORK/$package.contents"
  # lintian refuses to run as root without saying so on standard error; its tags go to standard
  # output, E: for an error, W: for a warning.
  lintian "$deb" >"$WORK/lintian.out" 2>/dev/null || true
  ! grep -E '^[EW]: ' "$WORK/lintian.out" || fail "lintian finds fault with $package"
  dpkg-deb -x "$deb" "$WORK/root"
done
field() { sed -n "s/^ $1: //p" "$WORK/control"; }
case "$(field Depends)" in
  "pelmix (= $version),"*libsdl2*) ;;
  *) fail "pelmix-window does not depend on pelmix and SDL2: '$(field Depends)'" ;;
esac
dpkg-deb -I "$WORK/package/pelmix_${version}_$(dpkg --print-architecture).deb" >"$WORK/control"
case "$(field Depends)" in *libsdl2*) fail "pelmix depends on SDL2: '$(field Depends)'" ;; esac
[ "$(field Suggests)" = dosbox ] || fail "pelmix does not suggest dosbox: '$(field Suggests)'"
for f in /usr/bin/pelmix /usr/bin/pelmix-script /usr/bin/pelmix-convert /usr/bin/pelmix-dos \
  /usr/share/man/man1/pelmix.1.gz /usr/share/man/man1/pelmix-dos.1.gz \
  /usr/share/man/man1/pelmix-script.1.gz /usr/share/man/man1/pelmix-convert.1.gz \
  /usr/share/pelmix/examples/MENU/README.BAT \
  /usr/share/doc/pelmix/copyright /usr/share/doc/pelmix/changelog.gz \
  /usr/share/bash-completion/completions/pelmix; do
  grep -qx "$f" "$WORK/pelmix.contents" || fail "$f missing from the package pelmix"
done
for f in /usr/bin/pelmix-window /usr/share/man/man1/pelmix-window.1.gz \
  /usr/share/applications/pelmix-window.desktop /usr/share/icons/hicolor/48x48/apps/pelmix.png \
  /usr/share/doc/pelmix-window/copyright; do
  grep -qx "$f" "$WORK/pelmix-window.contents" || fail "$f missing from the package pelmix-window"
done
! grep -q window "$WORK/pelmix.contents" || fail "the package pelmix holds the window's files"
zgrep -qF /usr/share/pelmix/examples/MENU "$WORK/root/usr/share/man/man1/pelmix.1.gz" ||
  fail "the packaged pelmix(1) does not name /usr/share/pelmix/examples/MENU"
grep -qx "Exec=/usr/libexec/pelmix/pelmix-window-demo" \
  "$WORK/root/usr/share/applications/pelmix-window.desktop" || fail "the packaged desktop entry"

# 5. The installed pelmix-script on a writable copy of the installed demo: a radius typed into
#    the circle calculator is written back into the copy, and choosing the batch hands it on.
mkdir "$WORK/run"
cp -r "$examples/MENU" "$WORK/run/"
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
cmp -s "$examples/MENU/DRAW/CALC/CIRCLE.BAT" \
  "$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT" || fail "the installed demo was written"

# 6. The manifest removes every file that `cmake --install` put in place.
xargs rm <"$build/install_manifest.txt"
left="$(find "$prefix" -type f | head -5)"
[ -z "$left" ] || fail "left after removing what install_manifest.txt lists: $left"
echo "install: ok"
