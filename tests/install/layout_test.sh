#!/bin/sh
# `cmake --install` into a scratch prefix: every file where the desktop looks for it, the
# data exactly as the generator makes them (nothing the build-folder game wrote), icons of
# the sizes their folders promise, and names that agree with each other.
#   layout_test.sh <build dir> <vertushan-gen> <source dir> <app id>
set -u

fail() {
  echo "install_layout: FAIL: $*" >&2
  exit 1
}

[ $# -eq 4 ] || fail "usage: $0 <build dir> <vertushan-gen> <source dir> <app id>"
build=$1
gen=$2
src=$3
id=$4

work=$(mktemp -d) || fail "no temporary directory"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
p=$work/prefix

[ -x "$p/bin/vertushan" ] || fail "no executable bin/vertushan"
for f in share/applications/$id.desktop share/metainfo/$id.metainfo.xml; do
  [ -f "$p/$f" ] || fail "no $f"
done

for lang in ru en; do
  mo=$p/share/locale/$lang/LC_MESSAGES/vertushan.mo
  [ -f "$mo" ] || fail "no message catalogue $mo"
done

"$gen" "$src/assets" "$work/fresh" >/dev/null || fail "the generator failed"
diff -r "$work/fresh" "$p/share/vertushan" >"$work/diff.txt" ||
  { cat "$work/diff.txt" >&2; fail "share/vertushan is not what the generator makes"; }

for size in 16 32 48 64 128 256; do
  icon=$p/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || fail "no icon $icon"
  python3 - "$icon" "$size" <<'PY' || fail "icon ${size}x$size"
import struct, sys
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
    sys.exit("not a PNG file")
w, h, depth, kind = struct.unpack(">IIBB", data[16:26])
want = int(sys.argv[2])
if (w, h) != (want, want):
    sys.exit(f"{w}x{h}, want {want}x{want}")
if kind != 6:
    sys.exit(f"PNG colour type {kind}, want 6 (RGBA: a transparent background)")
PY
done

desktop=$p/share/applications/$id.desktop
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=vertushan" "$desktop" || fail "the desktop entry does not start bin/vertushan"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$p/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not launch $id.desktop"

echo "install_layout: passed"
