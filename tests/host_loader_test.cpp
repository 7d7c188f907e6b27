// Loading modules: what the host accepts, and the clear errors for what it
// refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/error.h"
#include "host/library.h"
#include "support.h"

#if !defined(_WIN32)
#include <elf.h>

#include "host/winapi_standin/standin.h"
#endif

namespace {

// Feeds the host files it must turn down (plain text, cut-off modules, patched ELF headers) and
// checks that each load throws a host::HostError with given words in it, then loads good modules
// and looks at what the loader and the gauge's life cycle left behind. expect_file_refused writes
// bytes to a scratch file and hands the load to expect_refused, which does the catching and
// matching. The scratch files lie in the fixtures folder and are removed once the load has been
// tried. Each test has a Panel of its own.
std::string fixtures_folder() { return host::program_folder() + "fixtures/"; }

// Only a HostError is caught: an exception of another type leaves this function and fails the test
// by itself. The words may stand anywhere in the message, and the whole message is printed when
// they are missing.
void expect_refused(const std::function<void()>& load, const std::string& words) {
  try {
    load();
    ADD_FAILURE() << "expected an error saying: " << words;
  } catch (const host::HostError& error) {
    EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
  }
}

TEST(HostLoader, RefusesWhatIsNoGaugeModule) {
  host::Panel panel;
  const std::string text_file = fixtures_folder() + "not_a_module" + host::module_file_name("");
  // The stream is a temporary, closed at the end of this statement, so the load below reads the
  // whole text.
  std::ofstream(text_file) << "plain text, no library";
  expect_refused([&] { panel.load(text_file); }, "is not a gauge module");
  std::remove(text_file.c_str());
  expect_refused([&] { panel.load(fixtures_folder() + "nowhere" + host::module_file_name("")); },
                 "no such module file");
  expect_refused([&] { support::load_fixture(panel, "fixture_no_linkage"); }, "exports no Linkage");
  // The module itself is good here; only the gauge name asked for is not in it, and the message
  // has to list the name it does hold.
  expect_refused([&] { panel.load_module("ins_gauge", "TRaltimeter"); },
                 "holds no gauge \"TRaltimeter\" (it holds \"velnor_ins\")");
  // None of the refused loads may leave a gauge behind in the panel.
  EXPECT_TRUE(panel.gauges().empty());
}

using Bytes = std::vector<char>;

// Reads a built module whole, in binary so that no byte is translated. A file that cannot be
// opened gives an empty vector and no error.
Bytes module_bytes(const std::string& module) {
  std::ifstream file(host::program_folder() + "gauges/" + host::module_file_name(module), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Loads bytes written to a scratch module file, expecting the host to refuse
// them with words in its message.
void expect_file_refused(host::Panel& panel, const Bytes& bytes, const std::string& words) {
  // One path serves all cases, so they have to run one after the other.
  const std::string path = fixtures_folder() + "damaged" + host::module_file_name("");
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  expect_refused([&] { panel.load(path); }, words);
  std::remove(path.c_str());
}

// The loader maps a module's segments straight from the file: a cut-off file
// must be refused before any of it is mapped.
TEST(HostLoader, RefusesTruncatedModules) {
  host::Panel panel;
#if defined(_WIN32)
  const std::string why = "is not a gauge module";
#else
  const std::string why = "the file is truncated";
#endif
  for (const char* module : {"ins_gauge", "rmi_gauge", "altimeter_gauge", "clock_gauge"}) {
    const Bytes whole = module_bytes(module);
    // With more than 8192 bytes, 1024, 4096 and half the size are all real cuts: a file of 20000
    // bytes is tried at 1024, 4096 and 10000. A module that could not be read stops here too,
    // before the ranges below would run past an empty vector.
    ASSERT_GT(whole.size(), 8192u) << module;
    for (std::size_t length : {std::size_t{1024}, std::size_t{4096}, whole.size() / 2}) {
      SCOPED_TRACE(std::string(module) + " cut to " + std::to_string(length) + " bytes");
      expect_file_refused(panel, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length)), why);
    }
  }
  EXPECT_TRUE(panel.gauges().empty());
}

#if !defined(_WIN32)
TEST(HostLoader, RefusesElfFilesTheHostCannotMap) {
  host::Panel panel;
  const Bytes whole = module_bytes("ins_gauge");
  Elf64_Ehdr header;
  // Copying the bytes out asks nothing of the vector's alignment, which a cast to Elf64_Ehdr
  // would.
  std::memcpy(&header, whole.data(), sizeof header);
  // File offset of the first program header; the last case adds the place of p_offset within
  // Elf64_Phdr to it.
  const std::size_t first_segment = header.e_phoff;
  // Gives a copy of the module with one value written over it. The value's type sets how many
  // bytes are written, so it has to match the field: uint16_t for e_machine, uint64_t for e_phoff.
  auto patched = [&whole](std::size_t offset, auto value) {
    Bytes bytes = whole;
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    const char* words;
  };
  // The first case keeps 40 of the header's 64 bytes. An e_phoff of size - 8 leaves 8 bytes where
  // one program header takes 56. The last offset is 4096 short of 2^64, so adding a segment size
  // of 4096 or more wraps to a small number, and a bounds check on that sum alone would let it
  // pass.
  const Case cases[] = {
      {"cut inside the header", Bytes(whole.begin(), whole.begin() + 40), "ends inside its ELF header"},
      {"32-bit class", patched(EI_CLASS, std::uint8_t{ELFCLASS32}), "of the 32-bit class, and the host is 64-bit"},
      {"big-endian", patched(EI_DATA, std::uint8_t{ELFDATA2MSB}), "another byte order"},
      {"a program", patched(offsetof(Elf64_Ehdr, e_type), std::uint16_t{ET_EXEC}), "no shared library (ELF type 2)"},
      {"for i386", patched(offsetof(Elf64_Ehdr, e_machine), std::uint16_t{EM_386}), "ELF machine 3, not x86-64"},
      {"odd program header size", patched(offsetof(Elf64_Ehdr, e_phentsize), std::uint16_t{32}), "wrong size"},
      {"program headers past the end", patched(offsetof(Elf64_Ehdr, e_phoff), std::uint64_t{whole.size() - 8}),
       "program headers lie beyond the end"},
      {"a segment far past the end",
       patched(first_segment + offsetof(Elf64_Phdr, p_offset), std::uint64_t{0xFFFFFFFFFFFFF000}),
       "the file is truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_file_refused(panel, c.bytes, c.words);
  }
}
#endif

// Placing a gauge again hands each element the bitmaps of its first
// installation back, not decoded anew: each must come back to its own
// element, twins that share a bitmap included.
TEST(HostLoader, AGaugePlacedAgainHasEachElementsOwnBitmaps) {
  host::Panel panel;
  host::Gauge& gauge = panel.load_module("rmi_gauge");
  gauge.start();
  std::vector<std::pair<const frame::ElementHeader*, std::vector<host::Image>>> first;
  host::walk_tree(gauge.root(), [&](frame::ElementHeader* element) {
    // Copies the list of bitmaps, to compare with after the restarts. The element pointers serve
    // as keys, so the tree must keep its addresses through kill and start.
    first.emplace_back(element, gauge.elements().find(element)->bitmaps);
  });
  // The second round restarts a gauge that was itself placed again: bitmaps handed back once must
  // be there to hand back once more.
  for (int life = 0; life < 2; ++life) {
    gauge.kill();
    gauge.start();
    for (const auto& [element, bitmaps] : first) {
      const std::vector<host::Image>& again = gauge.elements().find(element)->bitmaps;
      // An ASSERT, since the loop below indexes again by the size of bitmaps.
      ASSERT_EQ(again.size(), bitmaps.size());
      for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        EXPECT_EQ(again[i].width, bitmaps[i].width);
        EXPECT_EQ(again[i].height, bitmaps[i].height);
        EXPECT_TRUE(again[i].pixels == bitmaps[i].pixels) << "element of kind " << element->kind << ", bitmap " << i;
      }
    }
  }
}

TEST(HostLoader, AMissingBitmapIsNamedAtInstall) {
  host::Panel panel;
  // The load stands outside expect_refused: it has to succeed, and only install may throw.
  host::Gauge& gauge = support::load_fixture(panel, "fixture_missing_bitmap");
  expect_refused([&] { gauge.install(); }, "has no bitmap resource 101 (needed by a Needle)");
}

TEST(HostLoader, FillsImportTableAndReadsLinkage) {
  host::Panel panel;
  host::Gauge& gauge = panel.load_module("ins_gauge", "velnor_ins");
  // Both tables are read as raw memory through the module's exported symbols, and each is checked
  // up to the null entry after its first one.
  const auto* linkage = static_cast<const frame::ModuleLinkage*>(gauge.symbol("Linkage"));
  ASSERT_NE(linkage, nullptr);
  EXPECT_EQ(linkage->module_id, 0x13u);
  // Packed pointer fields are copied out before they are compared.
  const frame::GaugeHeader* first = linkage->gauges[0];
  const frame::GaugeHeader* end = linkage->gauges[1];
  EXPECT_EQ(first, &gauge.header());
  EXPECT_EQ(end, nullptr);
  EXPECT_EQ((std::vector<std::uint32_t>(linkage->reserved, linkage->reserved + 3)),
            (std::vector<std::uint32_t>{0, 0, 0}));
  const auto* imports = static_cast<const frame::ModuleImportTable*>(gauge.symbol("ImportTable"));
  ASSERT_NE(imports, nullptr);
  EXPECT_EQ(imports->entries[0].id, 0x0Fu);
  const frame::PanelServices* services = imports->entries[0].services;
  const frame::PanelServices* none = imports->entries[1].services;
  EXPECT_NE(services, nullptr);
  EXPECT_EQ(imports->entries[1].id, 0u);
  EXPECT_EQ(none, nullptr);
}

#if !defined(_WIN32)
TEST(HostLoader, LoaderRunsTheEntryPointAsWindowsWould) {
  // The list of calls is shared by the whole process, so those of earlier tests must go before the
  // count of one below can hold.
  standin::clear_calls();
  host::Panel panel;
  host::Gauge& gauge = support::load_fixture(panel, "fixture_first");
  ASSERT_EQ(standin::calls().size(), 1u);
  EXPECT_EQ(standin::calls()[0].function, "DisableThreadLibraryCalls");
  // The entry point must have been given the same handle that the host keeps for the module.
  EXPECT_EQ(standin::calls()[0].module, gauge.module_handle());
}
#endif

}  // namespace
