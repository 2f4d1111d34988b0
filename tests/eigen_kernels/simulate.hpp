// Runs a finished generator's kernel on the instruction-set simulator with its arguments given by
// value (pointers, 64-bit integers, doubles), as the launch would set them.
#pragma once

#include <qorv/emitter/eigen_generator.hpp>
#include <qorv_gpu_isa.hpp>

#include <cstring>
#include <vector>

namespace eigen_test {

using generator = tavrin::qorv::lapack::internal::usm::opt::customGenerator<tavrin::qorv::vemit::Core::Gen7, double>;

template <typename V>
std::vector<unsigned char> bytes_of(V v) {
  std::vector<unsigned char> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

inline qorv_gpu_isa::kernel_image image_of(generator& g) {
  const auto image = g.tavrin::qorv::vemit::ELFCodeGenerator::getBinary(g.getCode());
  return qorv_gpu_isa::read_image(image.data(), image.size());
}

template <typename... A>
qorv_gpu_isa::launch_report run(qorv_gpu_isa::kernel_image const& k, std::array<size_t, 3> global,
                                std::array<size_t, 3> local, A... args) {
  return qorv_gpu_isa::launch(k, global, local, {bytes_of(args)...});
}

}  // namespace eigen_test
