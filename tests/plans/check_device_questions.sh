#!/usr/bin/env bash
# Fails when a library source outside plan code asks the device: its kind (is_cpu, is_gpu,
# is_accelerator, the device_type query) or its architecture code (the GPU BLAS's
# get_architecture, device_arch, running_arch, data_centre_device). A front end or dispatcher reads
# the road and sizes of its routine's plan instead, and the code written for the data-centre GPU
# alone reads data_centre_plan (include/qorv/plans/data_centre.hpp). Plan code: include/qorv/plan.hpp,
# include/qorv/plans/, the architecture queries' definitions (internal/device_arch.cpp), and the
# headers that hold the LU, solve, Cholesky and batched LU plans. Comments are left out, so that a
# file may still say what it does not ask.
# Usage: check_device_questions.sh <source root>
set -euo pipefail
pattern='\.is_(cpu|gpu|accelerator)\s*\(|info::device::device_type|get_architecture\s*\(|\b(device_arch|running_arch|data_centre_device)\s*\('
exec bash "$(dirname "$0")/../common/scan_sources.sh" "$1" "$pattern" "a device question outside plan code" \
  include/qorv/plan.hpp include/qorv/plans/ internal/device_arch.cpp \
  include/qorv/getrf.hpp include/qorv/getrs.hpp include/qorv/potrf.hpp include/qorv/lu_batch.hpp
