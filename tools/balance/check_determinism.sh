#!/usr/bin/env bash
# tools/balance/check_determinism.sh GAME: the balance report of a small seed list (3 seeds, levels
# 1-3, two skills) twice over, once with one process and once with three: the reports must be the
# same byte for byte, whatever order the processes finish in. Also a broken target curve must be
# refused in one line naming the file and the field. A few seconds; no chart (no plotting library).
set -euo pipefail
game=${1:?usage: tools/balance/check_determinism.sh GAME}
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  /usr/bin/python3 "$here/balance.py" --game "$game" --data "$root/data" --targets "${2:-$root/data/Balance.json}" \
    --seeds 3 --levels 3 --skills 0.3,1 --default-skill 1 --jobs "$1" --json "$work/r$1.json" >"$work/out$1.txt"
}
run 1
run 3
cmp "$work/r1.json" "$work/r3.json" || { echo "balance: the report differs between runs of the same seeds" >&2; exit 1; }
grep -q '"attempts": 0' "$work/r1.json" && { echo "balance: a level without attempts in $work/r1.json" >&2; exit 1; }
printf '{"Tolerance": 0.1, "Blocks": [{"FirstLevel": 1, "LastLevel": 5, "PassRate": 1.5, "MedianSeconds": 20}]}' >"$work/bad.json"
if run 1 "$work/bad.json" 2>"$work/err.txt"; then echo "balance: a pass rate of 1.5 was accepted" >&2; exit 1; fi
grep -q 'bad.json: \$.Blocks\[0\].PassRate' "$work/err.txt" ||
  { echo "balance: the refusal does not name the field:" >&2; cat "$work/err.txt" >&2; exit 1; }
echo "balance report: the same for the same seeds; a bad target is refused at its field"
