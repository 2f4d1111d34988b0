// A record of a stand-in that tests read, switched on for the lifetime of the object: the stand-ins keep such a
// record only while a test asks for it (sycl::ext::standin::record_dvec_launches, the GPU BLAS's
// record_simulated_launches, the OpenMP runtime's omptarget_standin_record_reads).
#pragma once

namespace qorv_test {

template <auto Switch>
class recording {
 public:
  recording() { Switch(true); }
  ~recording() { Switch(false); }
  recording(const recording&) = delete;
  recording& operator=(const recording&) = delete;
};

}  // namespace qorv_test
