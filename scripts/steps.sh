# Shared by scripts/demo and scripts/test: each step prints one line when it
# starts and its time when it ends; a command's own output is shown only when
# it fails. Sourced, not run.

steps_log=$(mktemp)
trap 'rm -f "$steps_log"' EXIT

# step TITLE COMMAND...: runs the command quietly, timed.
step() {
  local title=$1 start=$SECONDS
  shift
  echo "== $title"
  if ! "$@" >"$steps_log" 2>&1; then
    cat "$steps_log"
    echo "== $title: failed after $((SECONDS - start)) s"
    return 1
  fi
  echo "   done in $((SECONDS - start)) s"
}

# How many compilers to run at once: one a core, and no more than the memory
# now free holds at about 512 MB each (the largest sources under the
# sanitizers take that much; an unbounded -j ran 46 of them in 10.7 GiB).
build_jobs() {
  local cores free_kb by_memory
  cores=$(nproc)
  free_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$((free_kb / (512 * 1024)))
  [ "$by_memory" -ge 1 ] || by_memory=1
  echo $((cores < by_memory ? cores : by_memory))
}

# install_step [GROUP...]: scripts/install-deps, timed, with what it says
# shown (the packages it installs; apt's own output only on failure).
install_step() {
  local start=$SECONDS
  echo "== installing what is missing"
  if ! scripts/install-deps "$@"; then
    echo "== installing what is missing: failed after $((SECONDS - start)) s"
    return 1
  fi
  echo "   done in $((SECONDS - start)) s"
}

# build_step TITLE DIR [TARGET...]: cmake --build, showing its progress in
# steps of ten per cent on one line.
build_step() {
  local title=$1 dir=$2 start=$SECONDS shown=-1 percent
  shift 2
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  echo "== $title"
  printf '   '
  set +e
  cmake --build "$dir" -j"$(build_jobs)" "${targets[@]}" 2>&1 | tee "$steps_log" | while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      percent=$((BASH_REMATCH[1] / 10 * 10))
      if [ "$percent" -gt "$shown" ]; then
        printf '%s%% ' "$percent"
        shown=$percent
      fi
    fi
  done
  local status=${PIPESTATUS[0]}
  set -e
  echo
  if [ "$status" -ne 0 ]; then
    cat "$steps_log"
    echo "== $title: failed after $((SECONDS - start)) s"
    return 1
  fi
  echo "   done in $((SECONDS - start)) s"
}

# test_step TITLE DIR: every test of the build, then ctest's summary, and
# each failure's output in full as that run gave it; then the failures once
# more on their own, to tell a failure that repeats from one that does not.
test_step() {
  local title=$1 dir=$2 start=$SECONDS status=0
  echo "== $title"
  ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure >"$steps_log" 2>&1 || status=$?
  sed -n '/tests passed\|tests failed out of/,$p' "$steps_log"
  if [ "$status" -ne 0 ]; then
    echo "== the failures in full, as this run gave them"
    # Each failed test's lines, from its result to the next test's start.
    awk '/Test +#[0-9]+: / { show = ($0 !~ / Passed /) } / Start +[0-9]+: / { show = 0 } show' "$steps_log"
    echo "== the failures run again on their own"
    ctest --test-dir "$dir" --rerun-failed 2>&1 | sed -n '/tests passed\|tests failed out of/,/^$/p' || true
    echo "== $title: failed after $((SECONDS - start)) s"
    return 1
  fi
  echo "   done in $((SECONDS - start)) s"
}
