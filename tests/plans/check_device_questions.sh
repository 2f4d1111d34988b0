#!/usr/bin/env bash
# Fails when a library source outside plan code asks the device or compares a road:
#  - the device's kind (is_cpu, is_gpu, is_accelerator, the device_type query) or its architecture
#    code (the GPU BLAS's get_architecture, device_arch, running_arch, data_centre_device);
#  - the same question under another name: a plan piece built inline (device_kind_plan<...>(queue),
#    cpu_kind_plan(...), host_lapack_plan(...)) or host_task_device(...), outside the family plans;
#  - a road compared with == or != (`.way ==`, `.way !=`): a front end or dispatcher reads the fields
#    its routine's plan computed once (a switch on plan.way with a case per road, plan.host_task,
#    runs_on_device(plan.way) in the plan, ...) and passes them down.
# The code written for the data-centre GPU alone reads data_centre_plan (include/qorv/plans/data_centre.hpp).
# Plan code: include/qorv/plan.hpp, include/qorv/plans/ (every family's plans) and the architecture
# queries' definitions (internal/device_arch.cpp).
# Comments are left out, so that a file may still say what it does not ask.
# Usage: check_device_questions.sh <source root>
set -euo pipefail
here=$(dirname "$0")
plan_code=(include/qorv/plan.hpp include/qorv/plans/ internal/device_arch.cpp)
asked='\.is_(cpu|gpu|accelerator)\s*\(|info::device::device_type|get_architecture\s*\(|\b(device_arch|running_arch|data_centre_device)\s*\('
renamed='\bdevice_kind_plan\s*<[^>]*>\s*\(|\b(cpu_kind_plan|host_lapack_plan|host_task_device)\s*\('
compared='\.way\s*[!=]='
status=0
out=""
for scan in "$asked|a device question outside plan code" \
            "$renamed|a device question under another name outside plan code" \
            "$compared|a road comparison outside plan code"; do
  if ! part=$(bash "$here/../common/scan_sources.sh" "$1" "${scan%|*}" "${scan##*|}" "${plan_code[@]}"); then
    status=1
  fi
  out+=$(grep '^FAIL' <<<"$part" || true)
  [ -n "$out" ] && out+=$'\n'
  sources=$(sed -n 's/^\([0-9]*\) sources:.*/\1/p' <<<"$part")
done
printf '%s' "$out"
if [ "$status" -eq 0 ]; then echo "$sources sources: 1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
