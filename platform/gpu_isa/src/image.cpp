// Reading a GPU ELF image: its sections, the metadata text and the code.
#include <cstring>
#include <sstream>

#include "qorv_gpu_isa.hpp"

namespace qorv_gpu_isa {

namespace {

// Assembles a little-endian number byte by byte, so neither the host's byte order nor the
// alignment of p matters: bytes CD 00 give 0xCD + 0 = 205. The caller must have checked that the
// bytes lie inside the image.
uint64_t get(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= uint64_t(p[k]) << (8 * k);
  return v;
}

// Strips spaces only, and gives an empty string for a line of nothing but spaces, which the
// metadata loop then skips.
std::string trim(std::string s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

}  // namespace

bool is_image(const unsigned char* data, size_t size) {
  // The size test comes first: it covers the 64-byte ELF header, whose fields are read here and by
  // read_image up to byte 63.
  return data && size >= 64 &&
         std::memcmp(data,
                     "\x7F"
                     "ELF",
                     4) == 0 &&
         get(data + 18, 2) == 205;
}

kernel_image read_image(const unsigned char* data, size_t size) {
  if (!is_image(data, size)) throw fault("not a GPU ELF image");
  uint64_t shoff = get(data + 40, 8), shnum = get(data + 60, 2), shstrndx = get(data + 62, 2);
  if (shoff + 64 * shnum > size || shstrndx >= shnum) throw fault("section headers outside the image");
  // Section headers are 64 bytes each, with the name's offset at byte 0, the file offset at 24 and
  // the size at 32.
  auto header = [&](uint64_t k) { return data + shoff + 64 * k; };
  uint64_t namesAt = get(header(shstrndx) + 24, 8), namesSize = get(header(shstrndx) + 32, 8);
  if (namesAt + namesSize > size) throw fault("string table outside the image");
  kernel_image k;
  std::string info;
  bool haveText = false, haveInfo = false;
  for (uint64_t s = 0; s < shnum; ++s) {
    uint64_t nameAt = get(header(s), 4), offset = get(header(s) + 24, 8), bytes = get(header(s) + 32, 8);
    if (nameAt >= namesSize || offset + bytes > size) throw fault("section outside the image");
    std::string name(reinterpret_cast<const char*>(data + namesAt + nameAt));
    if (name == ".kv_info") {
      info.assign(reinterpret_cast<const char*>(data + offset), bytes);
      haveInfo = true;
    } else if (name.rfind(".text.", 0) == 0) {
      k.code.assign(data + offset, data + offset + bytes);
      // Drops the six characters of the prefix: ".text.foo" names the kernel "foo".
      k.name = name.substr(6);
      haveText = true;
    }
  }
  if (!haveText || !haveInfo) throw fault("image without code or metadata");
  std::istringstream lines(info);
  std::string line, section;
  // The argument entry being filled. It points into k.arguments, which may reallocate on
  // push_back, so it is set again after each push.
  payload_argument* current = nullptr;
  while (std::getline(lines, line)) {
    std::string t = trim(line);
    if (t.empty()) continue;
    if (t == "payload_arguments:" || t == "per_thread_payload_arguments:" || t == "binding_table_indices:" ||
        t == "execution_env:") {
      section = t;
      // Keys that follow a section title must not land in the last argument of an earlier section.
      current = nullptr;
      continue;
    }
    if (t.rfind("- ", 0) == 0) t = t.substr(2);
    size_t colon = t.find(':');
    if (colon == std::string::npos) continue;
    std::string key = t.substr(0, colon), value = trim(t.substr(colon + 1));
    if (section == "execution_env:") {
      if (key == "grf_count") k.grf_count = std::stoi(value);
      if (key == "simd_size") k.simd = std::stoi(value);
      if (key == "barrier_count") k.barrier_count = std::stoi(value);
      if (key == "slm_size") k.slm_size = std::stoull(value);
    } else if (section == "payload_arguments:") {
      if (key == "arg_type") {
        // An arg_type line opens a new entry; keys it lacks keep the defaults, index -1, offset 0
        // and size 0.
        k.arguments.push_back({value});
        current = &k.arguments.back();
      } else if (current && key == "arg_index") {
        current->index = std::stoi(value);
      } else if (current && key == "offset") {
        current->offset = std::stoi(value);
      } else if (current && key == "size") {
        current->size = std::stoi(value);
      } else if (current && key == "addrmode" && value == "stateful") {
        k.arguments.pop_back();  // reached through a surface: no payload slot
        // The popped entry is gone, so its remaining keys are ignored until the next arg_type.
        current = nullptr;
      }
    } else if (section == "per_thread_payload_arguments:" && key == "arg_type") {
      k.local_ids = true;
      if (value != "packed_local_ids") throw fault("only SIMD-1 kernels with packed local IDs run here");
    }
  }
  // Tested after the loop because simd_size may stand anywhere in the text; without that key the
  // default of 1 passes.
  if (k.simd != 1) throw fault("only SIMD-1 kernels run here");
  return k;
}

}  // namespace qorv_gpu_isa
