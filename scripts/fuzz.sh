#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang-14, ASan and UBSan)
# and runs them all at once from the seed corpus in fuzz/corpus:
#
#   scripts/fuzz.sh [SECONDS]     each target for SECONDS (default 60); what
#                                 they find grows build/fuzz/corpus/TARGET
#   scripts/fuzz.sh --runs N      each target for N inputs, from the seeds
#                                 alone (the test script's short run)
#
# An input that crashes a target is kept in build/fuzz/findings/TARGET/ and
# the script fails; each target's log is build/fuzz/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/fuzz.sh [SECONDS] | --runs N" >&2; exit 2; }
limit=(-max_total_time=60)
keep_corpus=1
if [ $# -eq 1 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  limit=(-max_total_time="$1")
elif [ $# -eq 2 ] && [ "$1" = --runs ] && [[ "$2" =~ ^[0-9]+$ ]]; then
  limit=(-runs="$2")
  keep_corpus=0
elif [ $# -ne 0 ]; then
  usage
fi

bash scripts/install-deps.sh
echo "== fuzz: build (clang-14)"
cmake --preset fuzz >/dev/null
source scripts/build-jobs.sh
cmake --build --preset fuzz -j "$(build_jobs 2500)"

# Short inputs for the gauges: a gauge's state runs on from one input to the
# next, so many short sequences reach as far as a few long ones, and quicker.
# The resource and file targets take whole files, the request target whole requests.
declare -A max_len=([rmi]=64 [altimeter]=64 [clock]=64 [ins]=64 [resources]=20000 [files]=4096 [requests]=4096)
targets=(rmi altimeter clock ins resources files requests)

declare -A pids
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT
for target in "${targets[@]}"; do
  findings="build/fuzz/findings/$target"
  mkdir -p "$findings"
  if [ $keep_corpus -eq 1 ]; then
    work="build/fuzz/corpus/$target"
  else
    work="$(mktemp -d)"
    scratch+=("$work")
  fi
  mkdir -p "$work"
  build/fuzz/fuzz_$target "${limit[@]}" -max_len="${max_len[$target]}" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 &
  pids[$target]=$!
done

echo "== fuzz: ${targets[*]} (${limit[*]})"
failed=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz/$target.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz_$target: $runs inputs, nothing found"
  else
    echo "fuzz_$target: FAILED, see build/fuzz/$target.log and build/fuzz/findings/$target/" >&2
    failed=1
  fi
done
exit $failed
