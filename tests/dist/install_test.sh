#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR under a prefix of its own, as a packager would, and
# checks what a desktop and a player meet there: the files in their places, the desktop entry and
# the AppStream file valid, the manual page listing every flag of --help, and the installed program
# playing from its own content with its data in the XDG data folder.
# Usage: install_test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
scratch=$2
prefix=/opt/gunsight-test
rm -rf "$scratch"
mkdir -p "$scratch"
root="$scratch/root"

DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >/dev/null
top="$root$prefix"
app=io.gunsight.Gunsight

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/gunsight share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/man/man6/gunsight.6.gz share/icons/hicolor/scalable/apps/$app.svg \
         share/gunsight/content/scenes/preloading.json; do
  [ -e "$top/$f" ] || fail "$f was not installed"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$top/share/icons/hicolor/${size}x${size}/apps/$app.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

desktop-file-validate "$top/share/applications/$app.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$top/share/metainfo/$app.metainfo.xml" >/dev/null || fail "metainfo"
grep -q "<release version=\"$("$top/bin/gunsight" --version)\"" "$top/share/metainfo/$app.metainfo.xml" \
  || fail "the metainfo's release is not the program's version"

# Every flag --help lists is in the manual page (roff writes a '-' as '\-').
man_text=$(gzip -dc "$top/share/man/man6/gunsight.6.gz")
flags=$("$top/bin/gunsight" --help | grep -oE '^ +--[a-z-]+' | tr -d ' ' | sort -u)
[ -n "$flags" ] || fail "--help lists no flags"
for flag in $flags; do
  grep -qF -- "${flag//-/\\-}" <<<"$man_text" || fail "the manual page does not list $flag"
done

# The installed program, started from elsewhere with no content folder named, finds its own.
xdg="$scratch/xdg"
(cd "$scratch" && env -u GUNSIGHT_CONTENT XDG_DATA_HOME="$xdg" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$top/bin/gunsight" --headless --level 1 --seed 1 --max-seconds 3 --report json) > "$scratch/report" \
  || fail "the installed program did not play"
grep -q '"level":1,"result":"timeout"' "$scratch/report" || fail "no report: $(cat "$scratch/report")"
[ -f "$xdg/gunsight/prefs.sqlite3" ] || fail "the settings are not in \$XDG_DATA_HOME/gunsight"
[ -f "$xdg/gunsight/gunsight.log" ] || fail "the log is not in \$XDG_DATA_HOME/gunsight"
grep -qF "content from $top/share/gunsight/content" "$xdg/gunsight/gunsight.log" \
  || fail "the installed program did not read its own content: $(grep 'content from' "$xdg/gunsight/gunsight.log")"
echo "installed and played from $top"
