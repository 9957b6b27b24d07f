#!/usr/bin/env python3
"""Finds Russian texts in src/ that are not marked for translation.

A string literal with a Cyrillic letter must be an argument of Tr, TrText, N_ or CountText
(engine/text_catalogue.h), so that xgettext puts it into po/vertushan.pot. Comments may say
anything.

usage: unmarked_texts.py SOURCE_DIR
"""
import pathlib
import re
import sys

MARKERS = {"Tr", "TrText", "N_", "CountText"}

CYRILLIC = re.compile("[\u0400-\u04FF]")
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"\((?:.|\n)*?\)"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'',
                   re.S)


def enclosing_call(code, at):
    """The name of the call whose parentheses hold position `at`, or ''."""
    depth = 0
    i = at - 1
    while i >= 0:
        c = code[i]
        if c == ")":
            depth += 1
        elif c == "(":
            if depth == 0:
                j = i - 1
                while j >= 0 and code[j].isspace():
                    j -= 1
                k = j
                while k >= 0 and (code[k].isalnum() or code[k] == "_"):
                    k -= 1
                return code[k + 1:j + 1]
            depth -= 1
        elif c in ";{}" and depth == 0:
            return ""
        i -= 1
    return ""


def unmarked(text):
    # Comments and character literals become blanks of the same length, strings stay.
    code = []
    last = 0
    for m in TOKEN.finditer(text):
        code.append(text[last:m.start()])
        tok = m.group(0)
        code.append(tok if tok.startswith('"') or tok.startswith('R"')
                    else re.sub(r"[^\n]", " ", tok))
        last = m.end()
    code.append(text[last:])
    code = "".join(code)
    for m in re.finditer(r'"(?:[^"\\\n]|\\.)*"', code):
        if CYRILLIC.search(m.group(0)) and enclosing_call(code, m.start()) not in MARKERS:
            yield code.count("\n", 0, m.start()) + 1, m.group(0)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    found = 0
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        name = path.relative_to(root).as_posix()
        for line, literal in unmarked(path.read_text(encoding="utf-8")):
            print(f"{name}:{line}: unmarked text {literal}")
            found += 1
    if found:
        print(f"{found} unmarked texts: wrap each in Tr, TrText or N_ "
              "(engine/text_catalogue.h), then run tools/i18n/update-po.sh")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
