#!/usr/bin/env python3
"""Runs the commands of the README and the user guide as a reader runs them.

The commands of a document are its fenced code blocks marked "sh" (```sh); every other code
block shows output or a file's text. The blocks of one document run in order in one bash,
with errexit and pipefail, so that a block may use the folder and the files that earlier
blocks made; every command must succeed. A command line that ends with a comment
'# ends with "<text>"' must also print that text (a verdict, say), as the document claims.
Each document runs in a temporary folder of its own:

- the README in a stand-in for a clone of the repository: build/zmc64 is the program under
  test and examples/ a copy of the repository's examples;
- the user guide as an installed package is used: zmc64 on the PATH is the program under
  test, /usr/share/zmc64/examples in the commands is a copy of the repository's examples
  under the temporary folder, and the home folder (~) is a folder of the temporary folder.

A block that needs what a test cannot give (an installed package, root, a display, a build of
the program) is left out when the line before its fence is a marker that says why:

    <!-- not run: <reason> -->

A line of an indented code block that starts with a command word (zmc64, cp, cd, ...) fails
the test: a command written outside a ```sh block would escape it.

    docs-commands-test.py <zmc64> <source folder>
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

MARKER = re.compile(r"^<!--\s*not run:\s*(\S.*?)\s*-->\s*$")
FENCE = re.compile(r"^```\s*([\w-]*)")
EXPECTATION = re.compile(r'^(?P<command>.*\S)\s+#\s*ends with "(?P<text>[^"]+)"\s*$')
COMMAND_WORDS = ("zmc64", "build/zmc64", "cp", "cd", "mkdir", "cat", "sudo", "man", "cmake")
INSTALLED_SHARE = "/usr/share/zmc64/"


def is_command(word):
    return word in COMMAND_WORDS or word.startswith("scripts/")


class Block:
    def __init__(self, line, lines, skip_reason):
        self.line = line  # the document's line number of the block's first command line
        self.lines = lines
        self.skip_reason = skip_reason


def read_blocks(path):
    """The ```sh blocks of a Markdown document, and the faults of its other blocks."""
    blocks, faults = [], []
    with open(path, encoding="utf-8") as document:
        lines = document.read().split("\n")
    number = 0
    while number < len(lines):
        line = lines[number]
        fence = FENCE.match(line)
        if fence:
            language = fence.group(1)
            end = number + 1
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            if end == len(lines):
                faults.append(f"{path}:{number + 1}: a fence that is never closed")
            if language == "sh":
                previous = lines[number - 1] if number > 0 else ""
                marker = MARKER.match(previous)
                blocks.append(Block(number + 2, lines[number + 1 : end], marker.group(1) if marker else None))
            number = end + 1
            continue
        if line.startswith("    ") and line.strip() and is_command(line.split()[0]):
            faults.append(f"{path}:{number + 1}: a command outside a ```sh block: {line.strip()}")
        number += 1
    return blocks, faults


def script_of(blocks, replacements):
    """One bash script of the blocks to run, and the document line of each script line."""
    header = [
        "set -eEuo pipefail",
        "trap 'echo \"zmc-docs-failed $LINENO $?\" >&2' ERR",
        # Runs a command, shows what it printed, and fails unless that holds the text.
        "__zmc_expect() {",
        '  local expected=$1 output status=0; shift; output=$("$@" 2>&1) || status=$?; printf "%s\\n" "$output"',
        '  [ "$status" -eq 0 ] || { echo "zmc-docs-failed ${BASH_LINENO[0]} $status" >&2; return "$status"; }',
        '  grep -qF -- "$expected" <<<"$output" || { echo "zmc-docs-expected ${BASH_LINENO[0]}"; return 1; }',
        "}",
    ]
    text, origin = list(header), [None] * len(header)
    for block in blocks:
        if block.skip_reason is not None:
            continue
        for offset, line in enumerate(block.lines):
            for installed, staged in replacements:
                line = line.replace(installed, staged)
            expectation = EXPECTATION.match(line)
            if expectation:
                expected = expectation.group("text").replace("'", "'\\''")
                line = f"__zmc_expect '{expected}' {expectation.group('command')}"
            text.append(line)
            origin.append(block.line + offset)
    return "\n".join(text) + "\n", origin


def run_document(name, path, folder, environment, replacements, least_blocks):
    """Runs the document's blocks in folder; returns the faults found."""
    blocks, faults = read_blocks(path)
    run = [block for block in blocks if block.skip_reason is None]
    if len(run) < least_blocks:
        faults.append(f"{name}: only {len(run)} blocks of commands run; the test expects at least {least_blocks}")
    script, origin = script_of(blocks, replacements)
    result = subprocess.run(
        ["bash", "-c", script],
        cwd=folder,
        env=environment,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        errors="replace",
    )
    if result.returncode != 0:
        # The first report is the command that failed; the trap may report the function after it.
        first = re.search(r"zmc-docs-(failed|expected) (\d+)(?: (\d+))?", result.stdout)
        if first:
            script_line = int(first.group(2))
            document_line = origin[script_line - 1] if 0 < script_line <= len(origin) else None
            if first.group(1) == "expected":
                faults.append(f"{name}:{document_line}: the command did not print what the document says it ends with")
            else:
                faults.append(f"{name}:{document_line}: the command ended with status {first.group(3)}")
        else:
            faults.append(f"{name}: the commands ended with status {result.returncode}")
        faults.append("its output:\n" + result.stdout[-6000:])
    else:
        skipped = [f"{name}:{block.line} ({block.skip_reason})" for block in blocks if block.skip_reason]
        print(f"{name}: {len(run)} blocks of commands ran; left out: {', '.join(skipped) or 'none'}")
    return faults


def main():
    program, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="zmc-docs-")
    try:
        examples = os.path.join(source, "examples")
        bin_folder = os.path.join(work, "bin")
        os.makedirs(bin_folder)
        os.symlink(program, os.path.join(bin_folder, "zmc64"))
        home = os.path.join(work, "home")
        os.makedirs(home)
        environment = dict(os.environ)
        environment.update(
            HOME=home,
            PATH=bin_folder + os.pathsep + environment.get("PATH", "/usr/bin:/bin"),
            LC_ALL="C.UTF-8",
        )
        environment.pop("ZMC_CORPUS_DIR", None)

        clone = os.path.join(work, "clone")
        os.makedirs(os.path.join(clone, "build"))
        os.symlink(program, os.path.join(clone, "build", "zmc64"))
        shutil.copytree(examples, os.path.join(clone, "examples"))

        share = os.path.join(work, "usr", "share", "zmc64") + "/"
        shutil.copytree(examples, os.path.join(share, "examples"))

        faults = run_document("README.md", os.path.join(source, "README.md"), clone, environment, [], 2)
        faults += run_document(
            "docs/user-guide.md",
            os.path.join(source, "docs", "user-guide.md"),
            home,
            environment,
            [(INSTALLED_SHARE, share)],
            5,
        )
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for fault in faults:
        print("FAILED: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
