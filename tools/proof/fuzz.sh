#!/bin/sh
# Runs the fuzz targets of fuzz/ (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# two at a time, from the seed corpora the generator makes.
#   tools/proof/fuzz.sh                              a fixed number of inputs each, always the
#                                                    same ones (the test command's run)
#   tools/proof/fuzz.sh --long [SECONDS] [TARGET...] SECONDS each (default 600), new inputs
#                                                    every time, corpus kept in build-proof/fuzz-corpus
# A failing input is kept in build-proof/fuzz-crashes/; a target run on it shows the fault again:
#   build-proof/fuzz/fuzz_level build-proof/fuzz-crashes/level-crash-<hash>
set -eu
cd "$(dirname "$0")/../.."
dir=${VERTUSHAN_PROOF_BUILD:-build-proof}

# Inputs each target gets in the short run, its seeds among them: some 10 s of one core
# apiece, so that the step stays within a few minutes on two cores shared with other work.
# Finding new faults is the long run's business; this one keeps the found ones found.
SHORT_RUNS="image_list:400 bitmap:100 characters:130 level:50 keys:70 story:150 music:250
replay:600 settings:150 net_packet:6000000 room_packet:20000"

if [ "${1:-}" = "--one" ]; then
  # One target: --one short NAME RUNS | --one long NAME SECONDS
  how=$2 name=$3 amount=$4
  log="$dir/fuzz-logs/$name.log"
  if [ "$how" = short ]; then
    corpus="$dir/fuzz-work/$name"
    rm -rf "$corpus"
    limit="-runs=$amount -seed=1"
  else
    corpus="$dir/fuzz-corpus/$name"
    limit="-max_total_time=$amount"
  fi
  mkdir -p "$corpus" "$dir/fuzz-crashes"
  start=$(date +%s)
  status=0
  # The target's copy of the data directory goes to a folder of the build of its own, removed
  # after the run even when a crash left it behind.
  tmp="$dir/fuzz-tmp/$name.$$"
  mkdir -p "$tmp"
  # shellcheck disable=SC2086  # the limit is two options
  TMPDIR="$tmp" UBSAN_OPTIONS=print_stacktrace=1 "$dir/fuzz/fuzz_$name" $limit \
    -rss_limit_mb=2048 -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$dir/fuzz-crashes/$name-" "$corpus" "$dir/fuzz-seeds/$name" \
    >"$log" 2>&1 || status=$?
  rm -rf "$tmp"
  took=$(($(date +%s) - start))
  # CPU time of the fuzzer (the second line of `times`: user and system time of children).
  # Written to a file: in a pipe or $(...) `times` would run in a child that has none.
  times >"$log.times"
  cpu=$(tail -n 1 "$log.times" | awk '{t = 0; for (i = 1; i <= 2; i++) { v = $i;
    sub(/s$/, "", v); split(v, m, "m"); t += m[1] * 60 + m[2] } printf "%.0f", t}')
  # The log may hold bytes of the inputs (its dictionary), so it is read as text regardless.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -a -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  if [ "$status" -ne 0 ]; then
    printf 'fuzz %-10s FAILED after %s inputs, %s s\n' "$name" "${runs:-?}" "$took"
    tail -n 60 "$log"
    ls "$dir"/fuzz-crashes/"$name"-* 2>/dev/null | sed 's/^/  kept: /'
    exit 1
  fi
  printf 'fuzz %-10s %6s inputs %5s s (%4s s of CPU) %5s edges covered\n' "$name" \
    "${runs:-?}" "$took" "$cpu" "${cov:-?}"
  exit 0
fi

how=short seconds=600
if [ "${1:-}" = "--long" ]; then
  how=long
  shift
  case "${1:-}" in [0-9]*) seconds=$1; shift ;; esac
fi

build_log=$(mktemp)
tools/proof/build.sh >"$build_log" 2>&1 || {
  cat "$build_log" >&2
  rm -f "$build_log"
  exit 1
}
rm -f "$build_log"
if [ ! -x "$dir/fuzz/fuzz_story" ]; then
  echo "fuzz: skipped, clang with libFuzzer is not installed (see setup.sh)"
  exit 0
fi
mkdir -p "$dir/fuzz-logs"
# Every target built has its number of runs above (fuzz/README.md, "Adding a target").
for name in $(cat "$dir/fuzz/targets.txt"); do
  case " $SHORT_RUNS " in *[[:space:]]"$name:"*) ;; *)
    echo "fuzz: target $name has no number of runs in SHORT_RUNS (tools/proof/fuzz.sh)" >&2
    exit 1 ;;
  esac
done

jobs=""
for pair in $SHORT_RUNS; do
  name=${pair%%:*}
  if [ $# -gt 0 ]; then
    case " $* " in *" $name "*) ;; *) continue ;; esac
  fi
  if [ "$how" = short ]; then amount=${pair#*:}; else amount=$seconds; fi
  jobs="$jobs $name:$amount"
done
start=$(date +%s)
status=0
# shellcheck disable=SC2086  # one job a word
printf '%s\n' $jobs | tr ':' ' ' | xargs -P 2 -n 2 "$0" --one "$how" 2>&1 || status=1
echo "fuzz: $(($(date +%s) - start)) s in all"
exit $status
