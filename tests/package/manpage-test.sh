#!/usr/bin/env bash
# Checks the manual page against the help text of -? and the explanations the page adds:
# - every option line of the help text, its option with its value and what it does (the two
#   sides of its " : "), and the usage line stand in the page as man shows it, word for word
#   (blanks and line breaks aside);
# - every option that an option line names has an entry in the explanations file, and every
#   paragraph and example of that entry stands in the page;
# - zmc_manpage refuses to make a page from an explanations file that leaves an option of the
#   help text out, naming the option, so that a new option cannot go unexplained.
#   manpage-test.sh <zmc64> <zmc64.1> <zmc_manpage> <zmc64.1.in> <option-explanations.txt>
set -euo pipefail
# No word of the help text or of the explanations is a file pattern ("-?").
set -f
program=$1
page=$2
maker=$3
template=$4
explanations=$5
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zmc-manpage.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One line each, blanks collapsed: what the page says, as man formats it for a wide terminal.
shown=$(MANWIDTH=4000 man -E ascii -l "$page" 2>/dev/null | col -b | tr -s ' \t' '  ' | tr '\n' ' ' | tr -s ' ')
[ -n "$shown" ] || { echo "FAILED: man shows nothing of $page" >&2; exit 1; }
# The text with its blanks collapsed, in REPLY (no process is started: the test makes many).
normalise() {
  local -a words
  read -ra words <<<"$1"
  REPLY="${words[*]}"
}

# The explanations file as records "<options of the entry>|<block>", one per paragraph or
# example, the lines of a block joined by blanks (the file's form is described at its top).
blocks=$(awk '
  function flush() { if (block != "") print names "|" block; block = ""; kind = "" }
  /^#/ { next }
  /^\[/ { flush(); names = $0; sub(/^\[/, "", names); sub(/\].*$/, "", names); next }
  /^[ \t]*$/ { flush(); next }
  {
    this = /^    / ? "example" : "text"
    if (kind != "" && kind != this) flush()
    kind = this
    block = block == "" ? $0 : block " " $0
  }
  END { flush() }' "$explanations")
LC_ALL=C grep -q '[^ -~]' "$explanations" && { echo "FAILED: $explanations holds characters beyond plain ASCII" >&2; exit 1; }
# The blocks of each option, one per line.
declare -A explained
while IFS='|' read -r names block; do
  for name in $names; do
    explained[$name]+="$block"$'\n'
  done
done <<<"$blocks"

# The options an option line names: the words of its tag that start with '-'.
line_options() {
  local tag=${1%% : *} word
  for word in $tag; do
    word=${word%%[,;]}
    [[ "$word" == -?* ]] && printf '%s\n' "$word"
  done
}

# -? alone prints the help and then ends the run for want of netlists.
help=$("$program" -? 2>&1 || true)
options=0
failures=0
first_option=
while IFS= read -r line; do
  case "$line" in
    Usage:*)
      normalise "${line#Usage: }"
      usage=${REPLY#zmc64 }
      [[ "$shown" == *"zmc64 $usage"* ]] || { echo "FAILED: usage '$usage' not in the page" >&2; failures=$((failures + 1)); }
      ;;
    $'\t'*)
      options=$((options + 1))
      text=${line#$'\t'}
      if [[ "$text" == *" : "* ]]; then
        parts=("${text%% : *}" "${text#* : }")
      else
        parts=("$text")
      fi
      for part in "${parts[@]}"; do
        normalise "$part"
        part=$REPLY
        [[ "$shown" == *"$part"* ]] || { echo "FAILED: '$part' not in the page" >&2; failures=$((failures + 1)); }
      done
      while IFS= read -r option; do
        [ -n "$option" ] || continue
        first_option=${first_option:-$option}
        if [ -z "${explained[$option]:-}" ]; then
          echo "FAILED: the option $option of the help text has no explanation in $explanations" >&2
          failures=$((failures + 1))
          continue
        fi
        while IFS= read -r block; do
          normalise "$block"
          block=$REPLY
          [[ "$shown" == *"$block"* ]] || { echo "FAILED: the explanation of $option is not in the page: '$block'" >&2; failures=$((failures + 1)); }
        done <<<"${explained[$option]%$'\n'}"
      done < <(line_options "$text")
      ;;
  esac
done <<<"$help"
[ "$options" -ge 30 ] || { echo "FAILED: only $options option lines in the help text:" >&2; echo "$help" >&2; exit 1; }

# Without the entry of the first option, the page is not made and the option is named.
awk -v o="$first_option" '
  /^\[/ { skip = 0; n = split(substr($0, 2, index($0, "]") - 2), names, " "); for (i = 1; i <= n; i++) if (names[i] == o) skip = 1 }
  !skip' "$explanations" >"$scratch/explanations.txt"
if "$maker" "$template" "$scratch/explanations.txt" "$scratch/zmc64.1" 1 2000-01-01 2>"$scratch/error.txt"; then
  echo "FAILED: zmc_manpage made a page without an explanation of $first_option" >&2
  failures=$((failures + 1))
elif ! grep -qF -- " $first_option" "$scratch/error.txt" || [ -e "$scratch/zmc64.1" ]; then
  echo "FAILED: zmc_manpage without an explanation of $first_option: $(cat "$scratch/error.txt")" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "$options option lines of the help text found in the manual page, each option explained"
