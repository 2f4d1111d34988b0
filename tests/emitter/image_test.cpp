// The GPU ELF image of a generated kernel, read back with the system's ELF definitions: layout,
// sections, note, the metadata text and the code.
#include <qorv/emitter/generator.hpp>

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
using vemit::DataType;
using vemit::ELFCodeGenerator;
using vemit::ExternalArgumentType;

namespace {

struct section {
  Elf64_Shdr header;
  std::string bytes;
};

// Sections of an image by name, checking the ELF header on the way.
std::map<std::string, section> read_image(std::vector<unsigned char> const& image) {
  std::map<std::string, section> out;
  Elf64_Ehdr eh;
  EXPECT_GE(image.size(), sizeof eh);
  std::memcpy(&eh, image.data(), sizeof eh);
  EXPECT_EQ(std::memcmp(eh.e_ident, ELFMAG, SELFMAG), 0);
  EXPECT_EQ(eh.e_ident[EI_CLASS], ELFCLASS64);
  EXPECT_EQ(eh.e_ident[EI_DATA], ELFDATA2LSB);
  EXPECT_EQ(eh.e_type, ET_REL);
  EXPECT_EQ(eh.e_machine, 205);
  EXPECT_EQ(eh.e_shoff, 64u);
  EXPECT_EQ(eh.e_shnum, 5);
  EXPECT_EQ(eh.e_shstrndx, 1);
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  std::memcpy(sh.data(), image.data() + eh.e_shoff, sh.size() * sizeof(Elf64_Shdr));
  const char* names = reinterpret_cast<const char*>(image.data() + sh[1].sh_offset);
  for (auto const& h : sh) {
    EXPECT_LE(h.sh_offset + h.sh_size, image.size());
    out[names + h.sh_name] = {
        h, std::string(reinterpret_cast<const char*>(image.data() + h.sh_offset), h.sh_size)};
  }
  return out;
}

ELFCodeGenerator& axpy_kernel(ELFCodeGenerator& g, std::string const& name) {
  auto& in = g.interface;
  in.kernelName = name;
  in.simd = 1;
  in.localIDDimensions = 3;
  in.needsLocalSize = true;
  in.barrierCount = 3;
  in.slmSize = 1024;
  in.newArgument("A", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.newArgument("n", DataType::ud);
  in.newArgument("B", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.finalize();
  g.prologue();
  return g;
}

TEST(KernelImage, ReadsBackWithItsMetadataAndCode) {
  ELFCodeGenerator g;
  axpy_kernel(g, "axpy");
  const auto code = g.getCode();
  const auto image = g.getBinary(code);
  const auto sections = read_image(image);
  ASSERT_EQ(sections.count(".text.axpy"), 1u);
  EXPECT_EQ(sections.at(".text.axpy").header.sh_type, SHT_PROGBITS);
  EXPECT_EQ(sections.at(".text.axpy").header.sh_flags, uint64_t(SHF_ALLOC | SHF_EXECINSTR));
  EXPECT_EQ(sections.at(".text.axpy").bytes, std::string(code.begin(), code.end()));
  EXPECT_EQ(sections.at(".kv_info").header.sh_type, 0xFF000011u);
  const std::string yaml =
      "version: 1.8\n"
      "kernels: \n"
      "  - name: \"axpy\"\n"
      "    execution_env: \n"
      "      grf_count: 128\n"
      "      simd_size: 1\n"
      "      offset_to_skip_per_thread_data_load: 192\n"
      "      barrier_count: 4\n"
      "      slm_size: 1024\n"
      "\n"
      "    payload_arguments: \n"
      "      - arg_type: arg_bypointer\n"
      "        arg_index: 0\n"
      "        offset: 32\n"
      "        size: 8\n"
      "        addrmode: stateless\n"
      "        addrspace: global\n"
      "        access_type: readwrite\n"
      "\n"
      "      - arg_type: arg_byvalue\n"
      "        arg_index: 1\n"
      "        offset: 48\n"
      "        size: 4\n"
      "\n"
      "      - arg_type: arg_bypointer\n"
      "        arg_index: 2\n"
      "        offset: 40\n"
      "        size: 8\n"
      "        addrmode: stateless\n"
      "        addrspace: global\n"
      "        access_type: readwrite\n"
      "\n"
      "      - arg_type: local_size\n"
      "        offset: 12\n"
      "        size: 12\n"
      "\n"
      "\n"
      "    per_thread_payload_arguments: \n"
      "      - arg_type: packed_local_ids\n"
      "        offset: 0\n"
      "        size: 6\n"
      "  \n"
      "\n";
  EXPECT_EQ(sections.at(".kv_info").bytes, yaml);
  const auto& note = sections.at(".note.drovekgt.compat");
  EXPECT_EQ(note.header.sh_type, SHT_NOTE);
  EXPECT_EQ(note.header.sh_offset, 384u);
  const std::string expected_note("\x09\0\0\0\x04\0\0\0\x02\0\0\0DrovekGT\0\0\0\0\x08\x0C\0\0", 28);
  EXPECT_EQ(note.bytes, expected_note);
  // Layout: strings at 412 ending at 465 (K = 4), metadata at 480, code after it, all 16-aligned.
  EXPECT_EQ(sections.at(".shstrtab").header.sh_offset, 412u);
  EXPECT_EQ(sections.at(".shstrtab").header.sh_size, 53u);
  EXPECT_EQ(sections.at(".kv_info").header.sh_offset, 480u);
  const auto textAt = sections.at(".text.axpy").header.sh_offset;
  EXPECT_EQ(textAt, (480 + yaml.size() + 15) / 16 * 16);
  EXPECT_EQ(image.size(), (textAt + code.size() + 15) / 16 * 16);
}

TEST(KernelImage, MetadataStartsAfterTheStringTable) {
  for (auto const& [name, at] :
       std::vector<std::pair<std::string, uint64_t>>{{"k", 464}, {"abc", 480}, {"abcd", 480}}) {
    ELFCodeGenerator g;
    g.interface.kernelName = name;
    g.interface.finalize();
    const auto sections = read_image(g.getBinary({}));
    EXPECT_EQ(sections.at(".kv_info").header.sh_offset, at) << name;
  }
  ELFCodeGenerator unfinished;
  EXPECT_THROW(unfinished.getBinary({}), vemit::interface_not_finalized);
}

TEST(KernelImage, SettingsAndBindingTable) {
  for (auto const& [count, written] : std::vector<std::pair<int, int>>{{1, 1}, {3, 4}, {4, 4}, {5, 8}}) {
    ELFCodeGenerator g;
    g.interface.barrierCount = count;
    g.interface.finalize();
    EXPECT_NE(g.kernelInfo().find("      barrier_count: " + std::to_string(written) + "\n"),
              std::string::npos)
        << count;
  }
  ELFCodeGenerator g;
  auto& in = g.interface;
  in.simd = 16;
  in.localIDDimensions = 1;
  in.schedulingMode = 2;
  in.walkOrder = {1, -1, 0};
  in.requiredWorkGroupSize = {8, 4, 2};
  in.newArgument("s", DataType::uq, ExternalArgumentType::GlobalPointer, vemit::GlobalAccessType::Stateful);
  in.newArgument("x", DataType::df);
  in.finalize();
  const std::string info = g.kernelInfo();
  for (const char* line :
       {"      required_sub_group_size: 16\n",
        "      required_work_group_size:\n        - 8\n        - 4\n        - 2\n",
        "      work_group_walk_order_dimensions:\n        - 1\n        - 0\n        - 0\n",
        "      thread_scheduling_mode: round_robin\n",
        "      - arg_type: arg_bypointer\n        arg_index: 0\n        offset: 0\n        size: 0\n"
        "        addrmode: stateful\n",
        "      - arg_type: arg_byvalue\n        arg_index: 1\n        offset: 40\n        size: 8\n",
        "    binding_table_indices: \n      - bti_value: 0\n        arg_index: 0\n \n",
        "      - arg_type: local_id\n        offset: 0\n        size: 192\n  \n"})
    EXPECT_NE(info.find(line), std::string::npos) << line;
  EXPECT_EQ(info.find("addrmode: stateless"), std::string::npos);
}

}  // namespace
