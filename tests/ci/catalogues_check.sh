#!/bin/sh
# The message catalogues hold: every po/*.po passes `msgfmt --check`, none has an
# untranslated or fuzzy entry, each has exactly the texts marked in src/ today (the template
# made afresh by tools/i18n/update-po.sh's xgettext line), and every English text can be drawn
# by the canvas (Windows-1251, as its Russian text can).
#   catalogues_check.sh SOURCE_DIR
set -eu
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

(cd "$src" && find src -name '*.cpp' -o -name '*.h') | LC_ALL=C sort > "$tmp/files"
(cd "$src" && xgettext --from-code=UTF-8 --language=C++ --add-comments=TRANSLATORS: \
  --keyword=Tr --keyword=TrText --keyword=N_ --keyword=CountText:2,4 \
  --no-location --sort-output --files-from="$tmp/files" -o "$tmp/fresh.pot")

for po in "$src"/po/*.po; do
  name=$(basename "$po")
  if ! stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
    echo "$name: msgfmt --check fails: $stats"; status=1; continue
  fi
  case "$stats" in
    *untranslated*|*fuzzy*) echo "$name: not complete: $stats"; status=1 ;;
  esac
  # Every text marked in the sources is in the catalogue, translated ...
  if ! LC_ALL=C msgcmp "$po" "$tmp/fresh.pot" > "$tmp/out" 2>&1; then
    echo "$name: lacks texts marked in src/ (run tools/i18n/update-po.sh):"; cat "$tmp/out"
    status=1
  fi
  # ... and the catalogue holds no text the sources no longer mark.
  if ! LC_ALL=C msgcmp --use-untranslated "$tmp/fresh.pot" "$po" > "$tmp/out" 2>&1; then
    echo "$name: holds texts no longer marked in src/ (run tools/i18n/update-po.sh):"
    cat "$tmp/out"; status=1
  fi
done

if ! python3 - "$src/po/en.po" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
def unq(s): return "".join(re.findall(r'"(.*)"', s))
bad = 0
for m in re.finditer(r'^msgid ((?:".*"\n)+)(?:msgid_plural (?:".*"\n)+)?((?:msgstr(?:\[\d\])? (?:".*"\n?)+)+)', text, re.M):
    msgid = unq(m.group(1))
    for s in re.findall(r'msgstr(?:\[\d\])? ((?:".*"\n?)+)', m.group(2)):
        s = unq(s)
        def fits(t):
            try: t.encode("cp1251"); return True
            except UnicodeEncodeError: return False
        if msgid and fits(msgid) and not fits(s):
            print(f"en.po: {s!r} has a character the canvas's code page lacks"); bad = 1
sys.exit(bad)
PY
then status=1; fi
exit $status
