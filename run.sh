#!/usr/bin/env bash
# ./run.sh demo [n] - set up, build, run the demos on the default device (the solve of order n, default 2048,
#                     checked and timed against the host LAPACK)
# ./run.sh test  - set up, build, run every suite three ways: default device (emulated GPU),
#                  CPU device as default, and with the runtime's shuffle mode on
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-}
case "$what" in
  demo|test) ;;
  *) echo "usage: $0 demo|test" >&2; exit 2 ;;
esac
bash scripts/setup.sh
build=${QORV_BUILD_DIR:-build}
if [ "$what" = demo ]; then
  "$build/examples/demo"
  exec "$build/examples/solve" "${2:-2048}"
fi

jobs=${QORV_JOBS:-$(nproc)}
status=0
run_suites() {
  echo "=== tests: $1"
  (cd "$build" && env "${@:2}" ctest -j "$jobs" --output-on-failure --timeout 900) || status=1
}
run_suites "emulated GPU (default device)" SYCL_STANDIN_DEVICE=gpu
run_suites "CPU device as default" SYCL_STANDIN_DEVICE=cpu
run_suites "shuffle mode" SYCL_STANDIN_SHUFFLE=1
exit $status
