// Loading modules: what the host accepts, and the clear errors for what it
// refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "host/error.h"
#include "host/library.h"
#include "support.h"

#if !defined(_WIN32)
#include "host/winapi_standin/standin.h"
#endif

namespace {

std::string fixtures_folder() { return host::program_folder() + "fixtures/"; }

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
  std::ofstream(text_file) << "plain text, no library";
  expect_refused([&] { panel.load(text_file); }, "is not a gauge module");
  std::remove(text_file.c_str());
  expect_refused([&] { panel.load(fixtures_folder() + "nowhere" + host::module_file_name("")); }, "no such module file");
  expect_refused([&] { support::load_fixture(panel, "fixture_no_linkage"); }, "exports no Linkage");
  expect_refused([&] { panel.load_module("ins_gauge", "TRaltimeter"); }, "holds no gauge \"TRaltimeter\" (it holds \"velnor_ins\")");
  EXPECT_TRUE(panel.gauges().empty());
}

TEST(HostLoader, AMissingBitmapIsNamedAtInstall) {
  host::Panel panel;
  host::Gauge& gauge = support::load_fixture(panel, "fixture_missing_bitmap");
  expect_refused([&] { gauge.install(); }, "has no bitmap resource 101 (needed by a Needle)");
}

TEST(HostLoader, FillsImportTableAndReadsLinkage) {
  host::Panel panel;
  host::Gauge& gauge = panel.load_module("ins_gauge", "velnor_ins");
  const auto* linkage = static_cast<const frame::ModuleLinkage*>(gauge.symbol("Linkage"));
  ASSERT_NE(linkage, nullptr);
  EXPECT_EQ(linkage->module_id, 0x13u);
  // Packed pointer fields are copied out before they are compared.
  const frame::GaugeHeader* first = linkage->gauges[0];
  const frame::GaugeHeader* end = linkage->gauges[1];
  EXPECT_EQ(first, &gauge.header());
  EXPECT_EQ(end, nullptr);
  EXPECT_EQ((std::vector<std::uint32_t>(linkage->reserved, linkage->reserved + 3)), (std::vector<std::uint32_t>{0, 0, 0}));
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
  standin::clear_calls();
  host::Panel panel;
  host::Gauge& gauge = support::load_fixture(panel, "fixture_first");
  ASSERT_EQ(standin::calls().size(), 1u);
  EXPECT_EQ(standin::calls()[0].function, "DisableThreadLibraryCalls");
  EXPECT_EQ(standin::calls()[0].module, gauge.module_handle());
}
#endif

}  // namespace
