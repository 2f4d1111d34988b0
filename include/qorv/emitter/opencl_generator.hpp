// Loadable program binaries for the OpenCL runtime of the device: the GPU ELF image once the runtime
// has been seen to build one, or the runtime's own binary of a dummy OpenCL C kernel with the same
// interface into which the generated code is spliced.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <qorv/cl_loader.h>
#include <qorv/emitter/generator.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::vemit {

namespace detail {
// Process-wide route memory, shared by every generator and device: try the image route first, and
// the runtime has built an image once.
QORV_EXPORT std::atomic<bool>& tryKvbinFirst();
QORV_EXPORT std::atomic<bool>& verifiedKvbin();
}  // namespace detail

namespace zpack {
QORV_EXPORT uint32_t zuk_hash(const unsigned char* data, unsigned long length);
// The driver binary with its kernel's code block replaced by `code`.
QORV_EXPORT std::vector<unsigned char> patch(std::vector<unsigned char> const& binary,
                                             std::vector<unsigned char> const& code);
}  // namespace zpack

class QORV_EXPORT OpenCLCodeGenerator : public ELFCodeGenerator {
 public:
  // A binary for clCreateProgramWithBinary on `device`, or empty when neither route works.
  std::vector<unsigned char> getBinary(cl_context context, cl_device_id device, std::string const& options);
  // The OpenCL C text of the dummy kernel with this kernel's interface.
  std::string dummySource() const;

 private:
  std::vector<unsigned char> dummyRoute(cl_context context, cl_device_id device, std::string const& options,
                                        std::vector<unsigned char> const& code);
};

}  // namespace tavrin::qorv::vemit
