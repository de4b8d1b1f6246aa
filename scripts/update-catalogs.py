#!/usr/bin/env python3
"""Extracts the program's translatable texts into po/zmc64.pot and merges them into every
po/<language>.po (msgmerge keeps the translations that still apply).

A translatable text is a literal beginning with the marker "__$$Translatable$$_", with the
literals that follow it directly (C++ concatenation) joined on. Texts holding a '%' are
marked c-format, so that msgfmt --check refuses a translation whose conversions differ.

    scripts/update-catalogs.py          extract and merge
    scripts/update-catalogs.py --check  fail when po/zmc64.pot is not up to date
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MARKER = "__$$Translatable$$_"
LITERAL = re.compile(r'u?8?"((?:[^"\\\n]|\\.)*)"')
START = re.compile(r'u"' + re.escape(MARKER))
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "r": "\r"}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), text)


def po_quote(text):
    text = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\r", "\\r")
    return '"' + text.replace("\n", "\\n") + '"'


def extract():
    texts = {}
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = path.read_text(encoding="utf-8")
        for start in START.finditer(source):
            pos = start.start()
            parts = []
            while True:
                literal = LITERAL.match(source, pos)
                if not literal:
                    break
                parts.append(literal.group(1))
                pos = literal.end()
                gap = re.match(r"\s*", source[pos:])
                pos += gap.end()
            text = unescape("".join(parts))[len(MARKER):]
            if text:
                # NOTE: files only, no line numbers, so that the template changes only when
                # a text does.
                where = str(path.relative_to(ROOT))
                if where not in texts.setdefault(text, []):
                    texts[text].append(where)
    return texts


def pot_text(texts):
    out = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
    for text in sorted(texts):
        out.append("#: " + " ".join(texts[text][:3]))
        if "%" in text:
            out.append("#, c-format")
        out.append("msgid " + po_quote(text))
        out.append('msgstr ""')
        out.append("")
    return "\n".join(out)


def main():
    pot = ROOT / "po" / "zmc64.pot"
    text = pot_text(extract())
    if "--check" in sys.argv[1:]:
        if not pot.exists() or pot.read_text(encoding="utf-8") != text:
            print(f"{pot} is out of date: run scripts/update-catalogs.py", file=sys.stderr)
            return 1
        return 0
    pot.write_text(text, encoding="utf-8")
    for po in sorted((ROOT / "po").glob("*.po")):
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-fuzzy-matching",
                        str(po), str(pot)], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
