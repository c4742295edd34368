#!/bin/bash
# Plays automatic matches, level after level over all 90 and with fresh seeds, under the address and
# undefined-behaviour sanitizers of the test build, until the minutes are up; then prints how many
# matches ended with a report line, and the sanitizer reports, crashes and hangs among them.
# The output of every match that went wrong stays in the output folder ("<level>_<seed>.txt").
#
#   tools/soak.sh PROGRAM MINUTES JOBS OUTPUT_FOLDER      (make soak SOAK_MINUTES=30)
set -u
program=$1 minutes=$2 jobs=$3 out=$4
levels=90
hang_seconds=900 # a match is capped at 900 game seconds; under the sanitizers that is minutes

rm -rf "$out" && mkdir -p "$out"
# A copy of its own, so that a build during the soak does not pull the program from under it.
cp "$program" "$out/program" || exit 1
program="$out/program"
end=$(( $(date +%s) + minutes * 60 ))
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

play() { # worker number: plays levels worker+1, worker+1+jobs, ... until the time is up
  local worker=$1 level=$(( $1 + 1 ))
  while [ "$(date +%s)" -lt "$end" ]; do
    local seed=$(( (RANDOM << 15 | RANDOM) + 1 )) data="$out/data_$worker" log="$out/run_$worker.txt"
    rm -rf "$data"
    timeout --kill-after=10 "$hang_seconds" "$program" --headless --bot --level "$level" --seed "$seed" \
      --max-seconds 900 --report json --data-dir "$data" > "$log" 2>&1
    local code=$? outcome=match
    if [ $code -eq 124 ] || [ $code -eq 137 ]; then outcome=hang
    elif grep -aq -e 'ERROR: AddressSanitizer' -e 'ERROR: LeakSanitizer' -e 'runtime error:' "$log"; then outcome=report
    elif [ $code -gt 128 ] || ! grep -aq '"result":' "$log"; then outcome=crash
    fi
    echo "$level $seed $outcome $code" >> "$out/results_$worker"
    [ "$outcome" = match ] || cp "$log" "$out/${level}_${seed}.txt"
    level=$(( (level - 1 + jobs) % levels + 1 ))
  done
  rm -rf "$out/data_$worker" "$out/run_$worker.txt"
}

for worker in $(seq 0 $(( jobs - 1 ))); do play "$worker" & done
wait
cat "$out"/results_* > "$out/results" 2> /dev/null
rm -f "$out/program"
count() { awk -v o="$1" '$3 == o' "$out/results" | wc -l; }
echo "soak: $(wc -l < "$out/results") matches over $(cut -d' ' -f1 "$out/results" | sort -u | wc -l) levels in $minutes minutes:" \
  "$(count match) ended with a report line, $(count report) sanitizer reports, $(count crash) crashes, $(count hang) hangs"
[ "$(count report)" -eq 0 ] && [ "$(count crash)" -eq 0 ] && [ "$(count hang)" -eq 0 ]
