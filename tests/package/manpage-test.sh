#!/usr/bin/env bash
# Checks the manual page against the help text of -?: every option line of the help text,
# its option with its value and what it does (the two sides of its " : "), and the usage
# line must stand in the page as man shows it, word for word (blanks and line breaks aside).
#   manpage-test.sh <zmc64> <zmc64.1>
set -euo pipefail
program=$1
page=$2
# One line each, blanks collapsed: what the page says, as man formats it for a wide terminal.
shown=$(MANWIDTH=4000 man -E ascii -l "$page" 2>/dev/null | col -b | tr -s ' \t' '  ' | tr '\n' ' ' | tr -s ' ')
[ -n "$shown" ] || { echo "FAILED: man shows nothing of $page" >&2; exit 1; }
normalise() { tr -s ' \t' '  ' | sed 's/^ //; s/ $//'; }

# -? alone prints the help and then ends the run for want of netlists.
help=$("$program" -? 2>&1 || true)
options=0
failures=0
while IFS= read -r line; do
  case "$line" in
    Usage:*)
      usage=$(printf '%s' "${line#Usage: }" | sed 's/^zmc64 //' | normalise)
      grep -qF -- "zmc64 $usage" <<<"$shown" || { echo "FAILED: usage '$usage' not in the page" >&2; failures=$((failures + 1)); }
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
        part=$(printf '%s' "$part" | normalise)
        grep -qF -- "$part" <<<"$shown" || { echo "FAILED: '$part' not in the page" >&2; failures=$((failures + 1)); }
      done
      ;;
  esac
done <<<"$help"
[ "$options" -ge 30 ] || { echo "FAILED: only $options option lines in the help text:" >&2; echo "$help" >&2; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "$options options of the help text found in the manual page"
