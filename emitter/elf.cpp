// The GPU ELF image of a generated kernel: a relocatable ELF object with the code in `.text.<name>`
// and the interface as YAML text in `.kv_info`.
#include <cstring>
#include <sstream>

#include <qorv/emitter/generator.hpp>

namespace tavrin::qorv::vemit {

namespace {

constexpr size_t header_bytes = 64, section_headers_at = 64, note_at = 384, strings_at = 412;
constexpr size_t round16(size_t v) { return (v + 15) / 16 * 16; }

void put(std::vector<unsigned char>& image, size_t at, uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) image[at + k] = static_cast<unsigned char>(value >> (8 * k));
}

void section_header(std::vector<unsigned char>& image, int index, uint32_t name, uint32_t type,
                    uint64_t flags, uint64_t offset, uint64_t size) {
  size_t at = section_headers_at + 64 * size_t(index);
  put(image, at + 0, name, 4);
  put(image, at + 4, type, 4);
  put(image, at + 8, flags, 8);
  put(image, at + 24, offset, 8);
  put(image, at + 32, size, 8);
  put(image, at + 48, index == 0 ? 0 : 16, 8);
}

}  // namespace

std::string ELFCodeGenerator::kernelInfo() {
  auto const& in = interface;
  std::ostringstream y;
  y << "version: 1.8\n";
  y << "kernels: \n  - name: \"" << in.kernelName << "\"\n";
  y << "    execution_env: \n";
  y << "      grf_count: " << in.grfCount << "\n      simd_size: " << in.simd << "\n";
  if (in.simd > 1) y << "      required_sub_group_size: " << in.simd << "\n";
  auto const& rws = in.requiredWorkGroupSize;
  if (rws[0] && rws[1] && rws[2])
    y << "      required_work_group_size:\n        - " << rws[0] << "\n        - " << rws[1] << "\n        - "
      << rws[2] << "\n";
  if (in.walkOrder[0] >= 0)
    y << "      work_group_walk_order_dimensions:\n        - " << in.walkOrder[0] << "\n        - "
      << std::max(in.walkOrder[1], 0) << "\n        - " << std::max(in.walkOrder[2], 0) << "\n";
  if (in.perThreadSkipOffset > 0)
    y << "      offset_to_skip_per_thread_data_load: " << in.perThreadSkipOffset << "\n";
  if (in.barrierCount > 0) {
    int b = 1;
    while (b < in.barrierCount) b *= 2;
    y << "      barrier_count: " << b << "\n";
  }
  if (in.has4gbBuffers) y << "      has_4gb_buffers: true\n";
  if (in.hasDpas) y << "      has_dpas: true\n";
  if (in.hasGlobalAtomics) y << "      has_global_atomics: true\n";
  if (in.slmSize) y << "      slm_size: " << in.slmSize << "\n";
  if (!in.statelessWrites) y << "      has_no_stateless_write: true\n";
  if (in.disableMidThreadPreemption) y << "      disable_mid_thread_preemption: true\n";
  static const char* const modes[] = {"", "age_based", "round_robin", "round_robin_stall"};
  if (in.schedulingMode >= 1 && in.schedulingMode <= 3)
    y << "      thread_scheduling_mode: " << modes[in.schedulingMode] << "\n";
  if (in.inlineDataRegisters > 0)
    y << "      inline_data_payload_size: " << in.inlineDataRegisters * 64 << "\n";

  auto const& args = in.arguments();
  const int first = in.firstArgumentRegister();
  auto offset_of = [first](InterfaceHandler::Assignment const& a) {
    int offset = a.reg.getByteOffset() + (int(a.reg.getBase()) - first) * 64;
    if (offset < 0) throw unsupported_argument_location_override();
    return offset;
  };
  auto has = [](GlobalAccessType access, GlobalAccessType bit) {
    return (static_cast<int>(access) & static_cast<int>(bit)) != 0;
  };
  auto pointer_tail = [&y](const char* mode, const char* space) {
    y << "        addrmode: " << mode << "\n        addrspace: " << space
      << "\n        access_type: readwrite\n\n";
  };
  if (!args.empty()) {
    y << "\n    payload_arguments: \n";
    for (auto const& a : args) {
      int size = std::max(bytes(a.type), 4);
      if (a.kind == ExternalArgumentType::GlobalPointer && has(a.access, GlobalAccessType::Stateful)) {
        y << "      - arg_type: arg_bypointer\n        arg_index: " << a.index
          << "\n        offset: 0\n        size: 0\n";
        pointer_tail("stateful", "global");
      }
      switch (a.kind) {
        case ExternalArgumentType::ByValue:
          y << "      - arg_type: arg_byvalue\n        arg_index: " << a.index
            << "\n        offset: " << offset_of(a) << "\n        size: " << size << "\n\n";
          break;
        case ExternalArgumentType::GlobalPointer:
          if (!has(a.access, GlobalAccessType::Stateless)) break;
          y << "      - arg_type: arg_bypointer\n        arg_index: " << a.index
            << "\n        offset: " << offset_of(a) << "\n        size: " << size << "\n";
          pointer_tail("stateless", "global");
          break;
        case ExternalArgumentType::LocalPointer:
          y << "      - arg_type: arg_bypointer\n        arg_index: " << a.index
            << "\n        offset: " << offset_of(a) << "\n        size: " << size << "\n";
          pointer_tail("slm", "local");
          break;
        case ExternalArgumentType::HiddenValue:
          if (a.name == "__local_size0")
            y << "      - arg_type: local_size\n        offset: " << offset_of(a) << "\n        size: 12\n\n";
          break;
      }
    }
    bool stateful = false;
    for (auto const& a : args)
      stateful |= a.kind == ExternalArgumentType::GlobalPointer && has(a.access, GlobalAccessType::Stateful);
    if (stateful) {
      y << "\n    binding_table_indices: \n";
      for (auto const& a : args)
        if (a.kind == ExternalArgumentType::GlobalPointer && has(a.access, GlobalAccessType::Stateful))
          y << "      - bti_value: " << a.surface << "\n        arg_index: " << a.index << "\n \n";
    }
  }
  if (in.localIDDimensions != 0) {
    y << "\n    per_thread_payload_arguments: \n";
    if (in.simd == 1)
      y << "      - arg_type: packed_local_ids\n        offset: 0\n        size: 6\n";
    else
      y << "      - arg_type: local_id\n        offset: 0\n        size: 192\n";
    y << "  \n";
  }
  y << "\n";
  return y.str();
}

std::vector<unsigned char> ELFCodeGenerator::getBinary(std::vector<unsigned char> const& code) {
  labelID(localIDsLoaded);
  uint32_t skip = getLabelTarget(localIDsLoaded);
  if (skip != 0xFFFFFFFFu) interface.perThreadSkipOffset = skip;
  if (!interface.isFinalized()) throw interface_not_finalized();
  const std::string yaml = kernelInfo();
  const std::string& name = interface.kernelName;
  const std::string strings =
      std::string("\0.shstrtab\0.kv_info\0.note.drovekgt.compat\0.text.", 48) + name + std::string(1, '\0');
  const size_t stringsEnd = strings_at + strings.size();
  const size_t V = stringsEnd / 16 * 16 + 16, T = round16(V + yaml.size()), end = round16(T + code.size());
  std::vector<unsigned char> image(end, 0);
  static const unsigned char ident[16] = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  std::memcpy(image.data(), ident, 16);
  put(image, 16, 1, 2);    // relocatable
  put(image, 18, 205, 2);  // machine
  put(image, 20, 1, 4);
  put(image, 40, section_headers_at, 8);
  put(image, 52, header_bytes, 2);
  put(image, 58, 64, 2);
  put(image, 60, 5, 2);
  put(image, 62, 1, 2);
  section_header(image, 0, 0, 0, 0, 0, 0);
  section_header(image, 1, 1, 3, 0, strings_at, strings.size());
  section_header(image, 2, 11, 0xFF000011, 0, V, yaml.size());
  section_header(image, 3, 42, 1, 6, T, code.size());
  section_header(image, 4, 20, 7, 0, note_at, 28);
  put(image, note_at, 9, 4);
  put(image, note_at + 4, 4, 4);
  put(image, note_at + 8, 2, 4);
  std::memcpy(image.data() + note_at + 12, "DrovekGT", 9);
  put(image, note_at + 24, 0x0C08, 4);
  std::memcpy(image.data() + strings_at, strings.data(), strings.size());
  std::memcpy(image.data() + V, yaml.data(), yaml.size());
  if (!code.empty()) std::memcpy(image.data() + T, code.data(), code.size());
  return image;
}

}  // namespace tavrin::qorv::vemit
