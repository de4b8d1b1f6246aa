#!/usr/bin/python3
"""Builds the documents the program ships from their Markdown sources.

  render.py page <source.md> <page.html> <title>
      one HTML page (the user guide, the release notes)
  render.py highlights <release-notes.md> <page.html>
      the release notes' highlights alone: each release's heading and its "Highlights"
  render.py changelog <release-notes.md> <changelog> <package> <maintainer>
      the Debian changelog: one entry per release of the release notes, newest first

The release notes are the one record of the releases: each release is a second-level
heading "<version> (<YYYY-MM-DD>)" followed by third-level sections ("Highlights",
"Changes") of "- " items; both the pages and the changelog are made from it.
"""
import datetime
import html
import re
import sys
import textwrap

PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>
body {{ font-family: sans-serif; line-height: 1.5; max-width: 52em; margin: 2em auto; padding: 0 1em; color: #222; }}
h1, h2, h3 {{ line-height: 1.2; }}
h2 {{ border-bottom: 1px solid #ccc; padding-bottom: 0.2em; margin-top: 2em; }}
code, pre {{ font-family: monospace; background: #f4f4f4; }}
pre {{ padding: 0.6em; overflow-x: auto; border: 1px solid #ddd; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #ccc; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }}
img {{ max-width: 100%; border: 1px solid #ccc; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""

RELEASE_HEADING = re.compile(r"^## +(\S+) +\((\d{4})-(\d{2})-(\d{2})\)\s*$")


def render(markdown_text):
    import markdown  # Debian's python3-markdown

    return markdown.markdown(markdown_text, extensions=["tables", "fenced_code", "toc"], output_format="html5")


def write_page(path, title, markdown_text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(PAGE.format(title=html.escape(title), body=render(markdown_text)))


def read(path):
    with open(path, encoding="utf-8") as source:
        return source.read()


def releases(text):
    """The releases of the release notes, newest first as written: (version, date, sections),
    sections a list of (title, lines)."""
    found = []
    for line in text.splitlines():
        heading = RELEASE_HEADING.match(line)
        if heading:
            version, year, month, day = heading.groups()
            found.append((version, datetime.date(int(year), int(month), int(day)), []))
        elif line.startswith("## "):
            sys.exit(f"render.py: a release heading must read '## <version> (<YYYY-MM-DD>)': {line}")
        elif found and line.startswith("### "):
            found[-1][2].append((line[4:].strip(), []))
        elif found and found[-1][2]:
            found[-1][2][-1][1].append(line)
    if not found:
        sys.exit("render.py: the release notes name no release")
    return found


def items(lines):
    """The "- " items of a section, each joined into one line."""
    joined = []
    for line in lines:
        if line.startswith("- "):
            joined.append(line[2:].strip())
        elif line.strip() and joined:
            joined[-1] += " " + line.strip()
    return joined


def highlights(text):
    out = ["# Release highlights", ""]
    for version, date, sections in releases(text):
        out += [f"## {version} ({date.isoformat()})", ""]
        for title, lines in sections:
            if title == "Highlights":
                out += lines
        out.append("")
    return "\n".join(out)


def changelog(text, package, maintainer):
    entries = []
    for version, date, sections in releases(text):
        lines = [f"{package} ({version}) unstable; urgency=medium", ""]
        for _, section_lines in sections:
            for item in items(section_lines):
                plain = re.sub(r"`([^`]*)`", r"\1", item)
                wrapped = textwrap.wrap(plain, width=76, break_long_words=False, break_on_hyphens=False)
                lines.append("  * " + wrapped[0])
                lines += ["    " + rest for rest in wrapped[1:]]
        stamp = datetime.datetime(date.year, date.month, date.day, 12, 0, 0, tzinfo=datetime.timezone.utc)
        lines += ["", f" -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S %z')}", ""]
        entries.append("\n".join(lines))
    return "\n".join(entries)


def main(argv):
    if len(argv) == 5 and argv[1] == "page":
        write_page(argv[3], argv[4], read(argv[2]))
    elif len(argv) == 4 and argv[1] == "highlights":
        write_page(argv[3], "Release highlights", highlights(read(argv[2])))
    elif len(argv) == 6 and argv[1] == "changelog":
        with open(argv[3], "w", encoding="utf-8") as out:
            out.write(changelog(read(argv[2]), argv[4], argv[5]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
