#!/usr/bin/env bash
# Fails when a library source outside plan code asks the device or compares a road, under any name:
#  - a question of the device, its platform or a kernel: its kind (is_cpu, is_gpu, is_accelerator,
#    is_host, called or taken as a member pointer), any get_info property of info::device, info::kernel* or info::platform (local memory
#    size, maximum work-group size, compute units, ..., under an alias or a using-directive too), its
#    aspects, its platform, the answers of get_device() (get_device().anything), the GPU BLAS's
#    architecture and execution-unit queries (get_architecture, get_eu_count, in any form), the
#    library's architecture queries (device_arch, running_arch, data_centre_device, named or taken
#    as a pointer), and the OpenCL device, platform and kernel queries;
#  - the back end of a queue or an event (get_backend), but in the OpenMP interop code, which hands
#    the back end's native objects to the OpenMP runtime (api/omp/omp_interop.cpp);
#  - the device's or platform's name or vendor, but in the exceptions' text (api/exceptions.cpp);
#  - a plan piece built inline (device_kind_plan<...>(queue), cpu_kind_plan(...), host_lapack_plan(...),
#    host_task_device(...), as a temporary or a named object): a family builds its own plan from
#    include/qorv/plans/;
#  - a road compared with == or != (plan.way == ..., ... != road::host_task): a front end or dispatcher
#    reads the fields its routine's plan computed once (a switch on plan.way with a case per road,
#    plan.host_task, runs_on_device(plan.way) in the plan, ...) and passes them down.
# The code written for the data-centre GPU alone reads data_centre_plan (include/qorv/plans/data_centre.hpp).
# Plan code: include/qorv/plan.hpp, include/qorv/plans/ (every family's plans) and the architecture
# queries' definitions (internal/device_arch.cpp).
# The OpenCL library's forwarders (include/qorv/cl_loader.h, internal/qorv_cl_wrappers.cpp) pass a
# caller's own OpenCL queries on. Comments are left out, so that a file may still say what it does not ask.
# Usage: check_device_questions.sh <source root>
set -euo pipefail
plan_code=(include/qorv/plan.hpp include/qorv/plans/ internal/device_arch.cpp)
properties='local_mem_size|local_mem_type|max_work_group_size|max_work_item_sizes|max_compute_units|sub_group_sizes'
properties+='|max_num_sub_groups|global_mem_size|max_mem_alloc_size|device_type|max_clock_frequency|vendor_id'
properties+='|preferred_work_group_size_multiple|compile_work_group_size|private_mem_size|driver_version'
asked="\\bis_(cpu|gpu|accelerator|host)\\b|\\binfo\\s*::\\s*(device|kernel\\w*|platform)\\b(?!\\s*::\\s*(name|vendor)\\b)"
asked+="|\\busing\\s+namespace\\s+(::\\s*)?(sycl\\s*::\\s*)?info\\b|\\b($properties)\\b|\\bget_platform\\s*\\(|\\baspect\\s*::"
asked+="|\\bget_device\\s*\\(\\s*\\)\\s*(\\.|->)|get_architecture|get_eu_count|\\b(device_arch|running_arch|data_centre_device)\\b"
asked+="|\\bclGet(Device|Platform|KernelWorkGroup|KernelSubGroup)Info\\b"
backend='\bget_backend\s*\('
named='\binfo\s*::\s*(device|platform)\s*::\s*(name|vendor)\b|\b(device|platform)\s*::\s*(name|vendor)\b'
renamed='\bdevice_kind_plan\s*<[^>]*>\s*(\w+\s*)?[({]|\b(cpu_kind_plan|host_lapack_plan|host_task_device)\s*(\w+\s*)?[({]'
compared='(\.|->)\s*way\s*[!=]=|[!=]=\s*[\w.>-]*(\.|->)\s*way\b|\broad\s*::\s*\w+\s*[!=]=|[!=]=\s*road\s*::'
exec bash "$(dirname "$0")/../common/scan_sources.sh" "$1" \
  "$asked" "a device question outside plan code" "${plan_code[@]}" \
    include/qorv/cl_loader.h internal/qorv_cl_wrappers.cpp -- \
  "$backend" "a back-end question outside plan code" "${plan_code[@]}" api/omp/omp_interop.cpp -- \
  "$named" "the device's name outside plan code and error messages" "${plan_code[@]}" api/exceptions.cpp -- \
  "$renamed" "a device question under another name outside plan code" "${plan_code[@]}" -- \
  "$compared" "a road comparison outside plan code" "${plan_code[@]}"
