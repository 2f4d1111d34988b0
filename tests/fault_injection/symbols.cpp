// The objects' own symbol tables (symbols.hpp), read from their files: the functions (STT_FUNC) of the
// section SHT_SYMTAB by address, with their names in the section's string table. The file stays mapped, so
// the names stay valid.
#include "symbols.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fault_injection {
namespace {

struct named_range {
  std::uintptr_t start, size;
  const char* name;
};

// The functions of one object's symbol table, by start address (offsets from the object's base); empty
// when the file cannot be read or has no table.
std::vector<named_range> read_table(const char* file) {
  std::vector<named_range> out;
  const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0;
  void* map = sized ? ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (map == MAP_FAILED) return out;
  const auto* base = static_cast<const unsigned char*>(map);
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
  const auto bytes = static_cast<std::uint64_t>(st.st_size);
  if (bytes < sizeof(Elf64_Ehdr) || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_shoff + std::uint64_t(header->e_shnum) * sizeof(Elf64_Shdr) > bytes) {
    ::munmap(map, static_cast<std::size_t>(st.st_size));
    return out;
  }
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
  for (unsigned s = 0; s < header->e_shnum; ++s) {
    const Elf64_Shdr& table = sections[s];
    if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[table.sh_link];
    if (table.sh_offset + table.sh_size > bytes || strings.sh_offset + strings.sh_size > bytes) continue;
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + table.sh_offset);
    const auto* names = reinterpret_cast<const char*>(base + strings.sh_offset);
    for (std::uint64_t i = 0; i < table.sh_size / sizeof(Elf64_Sym); ++i) {
      const Elf64_Sym& sym = symbols[i];
      if (ELF64_ST_TYPE(sym.st_info) == STT_FUNC && sym.st_value != 0 && sym.st_name < strings.sh_size)
        out.push_back({sym.st_value, std::max<std::uintptr_t>(sym.st_size, 1), names + sym.st_name});
    }
  }
  std::sort(out.begin(), out.end(), [](const named_range& x, const named_range& y) { return x.start < y.start; });
  return out;
}

std::mutex tables_lock;
std::map<std::string, std::vector<named_range>>& tables() {
  static auto* t = new std::map<std::string, std::vector<named_range>>;  // kept to the process's end
  return *t;
}

}  // namespace

const char* symbol_of(void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
  if (info.dli_sname != nullptr) return info.dli_sname;
  const std::lock_guard<std::mutex> hold(tables_lock);
  auto at = tables().find(info.dli_fname);
  if (at == tables().end()) at = tables().emplace(info.dli_fname, read_table(info.dli_fname)).first;
  const std::vector<named_range>& table = at->second;
  const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  auto it = std::upper_bound(table.begin(), table.end(), offset,
                             [](std::uintptr_t a, const named_range& f) { return a < f.start; });
  if (it == table.begin()) return nullptr;
  --it;
  return offset < it->start + it->size ? it->name : nullptr;
}

}  // namespace fault_injection
