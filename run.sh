#!/usr/bin/env bash
# ./run.sh demo [n] - set up, build, run the demos on the default device (the solve of order n, default 2048,
#                     checked and timed against the host LAPACK)
# ./run.sh test  - set up, build, run every suite three ways: default device (emulated GPU),
#                  CPU device as default, and with the runtime's shuffle mode on; then the sanitized run
#                  (below) unless the build is itself sanitized or QORV_SANITIZED_RUN=0
# ./run.sh bench [args] - set up, build and run the whole-machine benchmark beside the system's multi-threaded
#                  OpenBLAS on the main routines and families at orders 512-4096 (scripts/bench.py: its rows shown
#                  as they end; args go to the program, QORV_BENCH_FILTER replaces the selection), print the
#                  ratio table, write docs/bench/ratios.md and ratios.png and put the table into README.md and
#                  docs/PERFORMANCE.md. Run it on an otherwise idle machine. --processors=5,10,all runs the rows
#                  on each count of processors, --rows=processors the LU and Cholesky rows on 5, 10 and all, and
#                  both write docs/bench/processors.md instead of the tables.
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-}
case "$what" in
  demo|test|bench) ;;
  *) echo "usage: $0 demo|test|bench" >&2; exit 2 ;;
esac
if [ "$what" = bench ]; then
  bash scripts/setup.sh bench_whole_machine
else
  bash scripts/setup.sh
fi
# On a processor that Debian's OpenBLAS does not know, name the nearest core it does (scripts/openblas_core.sh):
# its fallback kernels crash in a complex triangular solve.
core=$(bash scripts/openblas_core.sh)
if [ -n "$core" ]; then
  echo "OpenBLAS does not know this processor: OPENBLAS_CORETYPE=$core"
  export OPENBLAS_CORETYPE=$core
fi
build=${QORV_BUILD_DIR:-build}
if [ "$what" = demo ]; then
  "$build/examples/demo"
  exec "$build/examples/solve" "${2:-2048}"
fi
if [ "$what" = bench ]; then
  # Debian's Python draws the picture with its own matplotlib (python3-matplotlib), installed when missing.
  if ! /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
    echo "installing: python3-matplotlib"
    sudo_cmd=""
    [ "$(id -u)" = 0 ] || sudo_cmd=sudo
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends python3-matplotlib >/dev/null
  fi
  exec /usr/bin/python3 scripts/bench.py "$build/bench/whole_machine/bench_whole_machine" "${@:2}"
fi

jobs=${QORV_JOBS:-$(nproc)}
status=0
skip_once=()
# run_suites <build folder> <title> <suites: a ctest regex, empty for all> <environment...>; pass_jobs, when set,
# replaces $jobs for the pass.
run_suites() {
  local dir=$1 title=$2 only=$3
  shift 3
  echo "=== tests: $title"
  (cd "$dir" && env "$@" ctest -j "${pass_jobs:-$jobs}" --output-on-failure --timeout 900 ${only:+-R "$only"} \
    ${skip_once[@]+"${skip_once[@]}"}) || status=1
}
# An optimizing build besides the default: the library and its platform libraries in Release, in a folder of
# their own. Each shared library links with no undefined symbol, so a definition that only the default's
# optimizer happened to keep fails that link; every test, bench and example program of the default build must
# then resolve all its symbols against the Release libraries (its tests and benches compile alike in both: the
# tests at -O0), and the smoke suites run on them. A build that is itself Release, or sanitized, leaves it out.
release_smoke_suites=(emitter_generation emitter_solver eigen_kernels lu_factorization batched_lu cholesky_api cholesky_batch
                      orthogonal_apply eigen_api svd_api)
if ! grep -qE '^(CMAKE_BUILD_TYPE:STRING=Release|QORV_SANITIZE:STRING=address|QORV_TSAN:BOOL=ON)$' "$build/CMakeCache.txt"; then
  release=${build}-release
  QORV_BUILD_DIR=$release QORV_BUILD_TYPE=Release QORV_CMAKE_ARGS="-DQORV_BUILD_TESTS=OFF -DQORV_BUILD_BENCH=OFF" \
    bash scripts/setup.sh qorv_sycl_lapack
  release_libs=$release:$release/platform/sycl:$release/platform/gpu_blas:$release/platform/core:$release/platform/gpu_isa
  echo "=== Release libraries: the default build's programs resolved against them"
  unresolved=0
  while IFS= read -r -d '' program; do
    if LD_LIBRARY_PATH=$release_libs ldd -r "$program" 2>&1 | grep -E 'undefined symbol|not found'; then
      echo "$program: unresolved against the Release libraries"
      unresolved=1
    fi
  done < <(find "$build/tests" "$build/bench" "$build/examples" -type f -perm -u+x ! -name '*.so*' -print0)
  ((unresolved == 0)) || status=1
  # What -O3 inlines changes what the library imports (a terminate path for a noexcept frame that the default
  # build's optimizer left out): the Release library is held to the same kept imports as the default one.
  echo "=== Release libraries: what the library imports"
  bash tests/process_intact/check_process_intact.sh tests/process_intact/kept_imports.txt \
    tests/process_intact/kept_lookups.txt "$(readlink -f "$release/libqorv_sycl_lapack.so")" || status=1
  regex="^($(IFS='|'; echo "${release_smoke_suites[*]}"))\$"
  run_suites "$build" "smoke suites on the Release libraries" "$regex" LD_LIBRARY_PATH="$release_libs"
fi

# Two labels run once, in the shuffle pass: `simulated`, the suites that spend minutes in the instruction-set
# simulator (the code-6 eigen-solvers' generated kernels) and create their GPU queues themselves, and `once`
# (qorv_run_once, cmake/QorvHelpers.cmake), the checks of the tree and of the built files and the suites that
# create no queue or pick their devices themselves, which the run's default device does not change.
# The CPU-device pass changes the default device alone, so it also leaves out the suites labelled
# `explicit_devices` (qorv_explicit_devices), whose queues are all on devices they name: the emulated-GPU pass has
# run them as this pass would.
skip_once=(-LE '^(simulated|once)$')
run_suites "$build" "emulated GPU (default device)" "" SYCL_STANDIN_DEVICE=gpu
skip_once=(-LE '^(simulated|once|explicit_devices|emulated_only)$')
run_suites "$build" "CPU device as default" "" SYCL_STANDIN_DEVICE=cpu
# `emulated_only`: suites of minutes that the emulated-GPU pass has run (the footprint suites' code-6 runs and the
# reach suites), left out of the other passes.
skip_once=(-LE '^emulated_only$')
# Shuffle mode also holds one ready command in 32 back for up to 20 ms: a command that runs late (a worker preempted
# on a busy machine) is what a short random delay never shows, and it is overtaken by a longer chain that does not
# wait for it. A test that waited for one of two copies alone on an out-of-order queue failed only rarely without
# them, and far more often in shuffle mode with these stragglers.
# The pass runs twice as many suites at once as there are jobs: its suites spend much of their time waiting out the
# holds, during which the runtime's threads sleep (docs/PLATFORM.md), so that one suite a processor left them idle.
pass_jobs=$((jobs * 2)) run_suites "$build" "shuffle mode" "" SYCL_STANDIN_SHUFFLE=1 \
  SYCL_STANDIN_SHUFFLE_STRAGGLERS=20000

# The sanitized run: AddressSanitizer and UndefinedBehaviorSanitizer over the library, the hostile-input suites
# (which also run every routine to completion on both devices and memory models; on the emulated GPU their small
# sizes take every family's host-copy road), the suites of Q application and of the SVD, whose own layer tests have
# met the sanitizers before, the LU's API suite (a read past a short pivot buffer that only they show), the codes and
# hostile arguments of the OpenMP solver entries, every OpenMP entry of both
# widths run to completion on both devices, the raw-OpenCL entries with a failed allocation at every step (the OpenCL
# runtime's own allocations are not reported: tests/lsan.supp), and the SYCL stand-in's own suites (a store past any
# allocation's end is reported; failed allocations leak nothing). Only these are built, at -O0 (as cheap as an
# uninstrumented compile; small calls run as fast), in a folder of their own, and run once in shuffle mode: a command
# that reads memory its caller has already released then runs late enough to be caught. A build that is itself
# sanitized has run every suite so already.
sanitized_suites=(hostile hostile_families odd_scratchpad orthogonal_apply svd_api lu_api omp_solver_codes omp_eigen_faults
                  omp_every_entry opencl_kernels platform_sycl_core platform_sycl_oom)
if [ "${QORV_SANITIZED_RUN:-1}" != 0 ] && ! grep -q '^QORV_SANITIZE:STRING=address$' "$build/CMakeCache.txt"; then
  sanitized=${build}-sanitized
  QORV_BUILD_DIR=$sanitized \
    QORV_CMAKE_ARGS="-DQORV_SANITIZE=address -DQORV_SANITIZE_OPTIMIZE=0 -DQORV_BUILD_BENCH=OFF" \
    bash scripts/setup.sh "${sanitized_suites[@]}"
  # opencl_kernels runs twice: with the kernel variants and with the host ones (the program's reverse run).
  regex="^($(IFS='|'; echo "${sanitized_suites[*]}")|opencl_kernels_reverse)\$"
  run_suites "$sanitized" "sanitized (AddressSanitizer, UndefinedBehaviorSanitizer), shuffle mode" "$regex" \
    SYCL_STANDIN_SHUFFLE=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
fi
exit $status
