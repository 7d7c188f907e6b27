// What every gauge module owes the host, gauge by gauge: the services each
// routine calls, in order and with what it passes; the second import table of
// the modules that bind the shared "TR_Data" record; and the redraw request in
// that record, which each gauge takes by its own bit and no other.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/simulation/electrical.h"
#include "support.h"

namespace {

namespace tr_data = frame::schema::tr_data;
constexpr std::uint32_t phase = 7;

using Services = std::vector<std::string>;

std::string numbered(int number) {
  std::string text = "#";
  return text += std::to_string(number);
}

// A variable's binding is named by the place of its initialize_var among all
// the bindings the log holds ("#4": the fifth), so a lookup says which binding
// it refreshes, and a binding made twice over one record says so too.
std::string binding_number(const host::ServiceLog& log, const void* subject) {
  int number = 0;
  for (const host::ServiceCall& call : log) {
    if (call.service != "initialize_var") continue;
    if (call.subject == subject) return numbered(number);
    ++number;
  }
  return "unbound";
}

// "lookup_var 39 #5": the service, the token and the binding it works on.
std::string variable_call(const std::string& service, std::uint32_t token, const std::string& binding) {
  return service + " " + std::to_string(token) + " " + binding;
}

// One service call as the tables below spell it.
std::string described(const host::ServiceLog& log, const host::ServiceCall& call) {
  if (call.service == "initialize_var" || call.service == "lookup_var") {
    return variable_call(call.service, call.argument, binding_number(log, call.subject));
  }
  if (call.service == "initialize_var_by_name") return call.service + " " + call.name;
  if (call.service == "element_list_generate") return call.service + " " + std::to_string(call.argument);
  return call.service;
}

std::string bind(std::uint32_t token, int number) { return variable_call("initialize_var", token, numbered(number)); }
std::string look_up(std::uint32_t token, int number) { return variable_call("lookup_var", token, numbered(number)); }
std::string by_name(const std::string& record) { return "initialize_var_by_name " + record; }
const std::string generate = "element_list_generate " + std::to_string(phase);

struct Contract {
  const char* label;  // the test name's suffix
  const char* module;
  const char* gauge_name;
  bool fixture;              // built apart from the deliverables, for the frame's own tests
  bool import_table2;        // {1, 0, 2, 0} exported
  std::uint32_t redraw_bit;  // 0: the gauge never takes a redraw request
  Services install, initialize, frame;
};

// clang-format off
const Contract contracts[] = {
    {"rmi", "rmi_gauge", "nq52xa.TRrmi", false, true, 0x80,
     {bind(25, 0), bind(46, 1), bind(59, 2), bind(55, 3), bind(39, 4), bind(39, 5), "element_list_install",
      "mouse_list_install", "mouse_list_register"},
     {by_name("TR_Data"), by_name("STARTERS_IRS"), by_name("ELECTRICAL"), "element_list_initialize"},
     // Both bindings of token 39 are refreshed, each in its own place.
     {look_up(25, 0), look_up(46, 1), look_up(39, 4), look_up(59, 2), look_up(55, 3), look_up(39, 5),
      "element_list_update", generate, "element_list_plot"}},
    {"altimeter", "altimeter_gauge", "TRaltimeter", false, true, 0x02,
     {bind(74, 0), bind(75, 1), bind(76, 2), "element_list_install", "mouse_list_install", "mouse_list_register"},
     {by_name("TR_Data"), by_name("ELECTRICAL"), "element_list_initialize"},
     {look_up(74, 0), look_up(75, 1), look_up(76, 2), "element_list_update", generate, "element_list_plot"}},
    {"clock", "clock_gauge", "TRClock", false, true, 0x04,
     {bind(5, 0), bind(8, 1), bind(6, 2), bind(7, 3), bind(1, 4), "element_list_install", "mouse_list_install",
      "mouse_list_register"},
     // The time base is read at initialize, to carry running timers over.
     {by_name("ELECTRICAL"), by_name("TR_Data"), look_up(5, 0), look_up(8, 1), look_up(6, 2), look_up(7, 3),
      "element_list_initialize"},
     {look_up(5, 0), look_up(8, 1), look_up(6, 2), look_up(7, 3), look_up(1, 4), "element_list_update", generate,
      "element_list_plot"}},
    // The display binds its one variable only once its elements are initialized.
    {"ins", "ins_gauge", "velnor_ins", false, false, 0,
     {"element_list_install", "mouse_list_install", "mouse_list_register"},
     {"element_list_initialize", bind(71, 0)},
     {"element_list_update", generate, "element_list_plot"}},
    {"frame_fixture", "fixture_first", "fixture.first", true, true, 0x80,
     {bind(10, 0), "element_list_install", "mouse_list_install", "mouse_list_register"},
     {by_name("TR_Data"), by_name("ELECTRICAL"), "element_list_initialize"},
     {look_up(10, 0), "element_list_update", generate, "element_list_plot"}},
};
// clang-format on

// A failing case names its gauge rather than dumping the row's bytes.
void PrintTo(const Contract& contract, std::ostream* out) { *out << contract.label; }

struct GaugeContract : ::testing::TestWithParam<Contract> {
  host::Panel panel;
  support::PlotLog plots{panel};
  host::ByteRecord& tr_data = panel.records().publish(tr_data::name);
  host::Gauge& gauge = load();

  host::Gauge& load() {
    panel.keep_service_log(true);
    host::electrical::set_state(panel, 2);
    const Contract& contract = GetParam();
    return contract.fixture ? support::load_fixture(panel, contract.module, contract.gauge_name)
                            : panel.load_module(contract.module, contract.gauge_name);
  }

  // The calls logged since mark, as the tables spell them.
  Services since(std::size_t mark) {
    const host::ServiceLog& log = panel.service_log();
    Services calls;
    for (std::size_t i = mark; i < log.size(); ++i) calls.push_back(described(log, log[i]));
    return calls;
  }
};

TEST_P(GaugeContract, EachRoutineCallsItsServicesInOrder) {
  const Contract& contract = GetParam();
  std::size_t mark = panel.service_log().size();
  gauge.install();
  EXPECT_EQ(since(mark), contract.install) << "install";
  mark = panel.service_log().size();
  gauge.initialize();
  EXPECT_EQ(since(mark), contract.initialize) << "initialize";
  mark = panel.service_log().size();
  gauge.run_frame(phase);
  EXPECT_EQ(since(mark), contract.frame) << "update, generate and draw; the phase is passed on unchanged";
  mark = panel.service_log().size();
  gauge.query();
  gauge.kill();
  EXPECT_EQ(since(mark), (Services{"element_list_query", "mouse_list_unregister", "element_list_kill"}));
  EXPECT_TRUE(gauge.errors().empty());
}

TEST_P(GaugeContract, ExportsTheSecondImportTableOnlyWhenItSharesTrData) {
  const auto* table2 = static_cast<const std::uint32_t*>(gauge.symbol("ImportTable2"));
  if (!GetParam().import_table2) {
    EXPECT_EQ(table2, nullptr);
    return;
  }
  ASSERT_NE(table2, nullptr);
  EXPECT_EQ((std::vector<std::uint32_t>(table2, table2 + 4)), (std::vector<std::uint32_t>{1, 0, 2, 0}));
}

TEST_P(GaugeContract, TakesOnlyItsOwnRedrawBitAndOnlyOnce) {
  const std::uint32_t bit = GetParam().redraw_bit;
  gauge.start();
  gauge.run_frame();  // past the first draw and its lighting
  const std::uint32_t requests[] = {0x86, 0x7F, 0xFFFFFFFF, 0x80, 0x06, 0x04, 0x02, 0};
  for (std::uint32_t request : requests) {
    tr_data.write(tr_data::redraw_flags, request);
    gauge.run_frame();
    EXPECT_EQ(tr_data.read(tr_data::redraw_flags), request & ~bit) << std::hex << request;
    EXPECT_EQ(plots.last(gauge).whole_gauge, (request & bit) != 0) << std::hex << request;
    gauge.run_frame();
    EXPECT_EQ(tr_data.read(tr_data::redraw_flags), request & ~bit) << std::hex << request << ", again";
    EXPECT_FALSE(plots.last(gauge).whole_gauge) << std::hex << request << ": a request is taken once";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryGauge, GaugeContract, ::testing::ValuesIn(contracts),
                         [](const ::testing::TestParamInfo<Contract>& row) { return std::string(row.param.label); });

}  // namespace
