#!/bin/sh
# Makes po/vertushan.pot again from the marked texts of src/ and merges it into every
# catalogue (po/*.po). Run it after marking or changing a text, then translate what
# `msgattrib --untranslated po/en.po` lists (the Russian catalogue repeats each text).
#   tools/i18n/update-po.sh
set -eu
cd "$(dirname "$0")/../.."
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort > po/.files
xgettext --from-code=UTF-8 --language=C++ --add-comments=TRANSLATORS: \
  --keyword=Tr --keyword=TrText --keyword=N_ --keyword=CountText:2,4 \
  --package-name=vertushan --msgid-bugs-address=vertushan@example.org \
  --no-location --sort-output --files-from=po/.files -o po/vertushan.pot
rm -f po/.files
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-location --sort-output \
    "$po" po/vertushan.pot
done
# Russian is the texts themselves: every new entry gets its own words.
msgen --no-location --sort-output po/ru.po -o po/ru.po.new
mv po/ru.po.new po/ru.po
