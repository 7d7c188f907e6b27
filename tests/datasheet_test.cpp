// Datasheets as the render tool writes them: what the host observed a click
// do, the names it found for what a gauge reads, the outlined areas, and the
// committed pages that must match what the tool writes now.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/named_records.h"
#include "frame/record_schema.h"
#include "host/library.h"
#include "host/named_records.h"
#include "host/render/png_file.h"
#include "datasheet/area_picture.h"
#include "datasheet/click_effects.h"
#include "datasheet/host_names.h"
#include "datasheet/observe.h"
#include "datasheet/page.h"
#include "panel_plan/panel_modules.h"
#include "tools/render_command.h"
#include "bridge/wine_bridge.h"

#include "support.h"
#include "tool_run.h"

namespace {

using support::run;
using support::ToolRun;

namespace fs = std::filesystem;
using namespace tools::datasheet;
namespace electrical = frame::schema::electrical;
namespace starters_irs = frame::schema::starters_irs;
namespace tr_data = frame::schema::tr_data;

std::string gauge_file(const std::string& module) {
  return host::program_folder() + "gauges/" + host::module_file_name(module);
}
std::string fixture_file(const std::string& module) {
  return host::program_folder() + "fixtures/" + host::module_file_name(module);
}

// A page and its pictures go stale whenever a gauge or the host changes
// what it declares or does; scripts/datasheets.sh writes them anew.
TEST(Datasheet, CommittedDatasheetsAreWhatTheToolWritesNow) {
  const fs::path committed = fs::path(GAUGES_SOURCE_DIR) / "docs" / "gauges";
  const fs::path written = fs::path(::testing::TempDir()) / "datasheets";
  fs::remove_all(written);
  std::set<std::string> expected_files;
  for (const std::string& module : tools::panel_modules()) {
    const ToolRun result = run({"--datasheet", module, "-o", written.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const std::string suffix : {".md", "_day.png", "_night.png", "_areas.png"}) {
      const std::string name = module + suffix;
      expected_files.insert(name);
      ASSERT_TRUE(fs::exists(committed / name)) << name << " is not committed: run scripts/datasheets.sh";
      if (suffix == ".md") {
        EXPECT_EQ(support::file_text(committed / name), support::file_text(written / name)) << name << ": run scripts/datasheets.sh";
      } else {
        const host::Image old_picture = host::render::read_png((committed / name).string());
        const host::Image new_picture = host::render::read_png((written / name).string());
        EXPECT_EQ(old_picture.width, new_picture.width) << name;
        EXPECT_EQ(old_picture.height, new_picture.height) << name;
        EXPECT_TRUE(old_picture.pixels == new_picture.pixels) << name << ": run scripts/datasheets.sh";
      }
    }
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(committed)) {
    EXPECT_TRUE(expected_files.contains(entry.path().filename().string()))
        << entry.path() << " belongs to no gauge of the panel";
  }
  fs::remove_all(written);
}

// Each page's table of what each knob does, as scripts/datasheets.sh copies
// it into the README.
TEST(Datasheet, TheReadmeHoldsEveryGaugesKnobTable) {
  const fs::path source(GAUGES_SOURCE_DIR);
  const std::string readme = support::file_text(source / "README.md");
  const std::string begin = "<!-- knob tables: begin -->\n", end = "<!-- knob tables: end -->";
  ASSERT_NE(readme.find(begin), std::string::npos);
  const std::size_t first = readme.find(begin) + begin.size();
  const std::string tables = readme.substr(first, readme.find(end, first) - first);
  std::size_t expected = 0;
  for (const std::string& module : tools::panel_modules()) {
    const std::string page = support::file_text(source / "docs" / "gauges" / (module + ".md"));
    const std::string heading = "## What each knob does\n\n";
    ASSERT_NE(page.find(heading), std::string::npos) << module;
    const std::size_t start = page.find(heading) + heading.size();
    std::string table = page.substr(start, page.find("\n## ", start) - start);
    while (!table.empty() && table.back() == '\n') table.pop_back();
    const std::string block = "#### `" + module + "` ([datasheet](docs/gauges/" + module + ".md))\n\n" + table + "\n";
    EXPECT_NE(tables.find(block), std::string::npos) << module << ": run scripts/datasheets.sh";
    expected += block.size() + 1;
  }
  EXPECT_EQ(tables.size() + 1, expected) << "the README's tables are the datasheets' and no more";
}

// A page without what it says of sounds: each is an item of a click's cell,
// after a <br> and up to the next item or the cell's end, or in the table of
// what each knob does, up to the next "; ".
std::string without_sounds(std::string page) {
  for (const char* sound :
       {"<br>played \"", "<br>stopped the sound playing", "<br>sounds: this host cannot see them"}) {
    for (std::size_t at; (at = page.find(sound)) != std::string::npos;) {
      page.erase(at, std::min(page.find("<br>", at + 4), page.find(" |", at)) - at);
    }
  }
  for (const char* sound : {"| plays ", "| stops its sound"}) {
    for (std::size_t at; (at = page.find(sound)) != std::string::npos;) {
      const std::size_t end = std::min(page.find("; ", at), page.find(" |", at + 1));
      page.erase(at + 2, end - at - (page.compare(end, 2, "; ") == 0 ? 0 : 2));
    }
  }
  return page;
}

// Through the bridge the Windows host writes the datasheet of a .gau: the
// same page and the same pixels as the Linux module's, but for the file's
// name and the sounds, which the Windows host plays without seeing them.
TEST(Datasheet, AGauFileHasTheDatasheetOfItsLinuxTwinButForTheSounds) {
  // Without wine or the win32 build there is no bridge, which
  // scripts/run-tests.sh requires.
  REQUIRE_WINE_TOOL("gauge_render");
  const fs::path committed = fs::path(GAUGES_SOURCE_DIR) / "docs" / "gauges";
  const fs::path written = fs::path(::testing::TempDir()) / "gau_datasheets";
  fs::remove_all(written);
  for (const std::string& module : tools::panel_modules()) {
    const std::string gau = std::string(GAUGES_WIN32_BUILD) + "/gauges/" + module + ".gau";
    const ToolRun result = run({"--datasheet", gau, "-o", written.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string linux_page = support::file_text(committed / (module + ".md"));
    const std::string so = "`" + module + ".so`";
    linux_page.replace(linux_page.find(so), so.size(), "`" + module + ".gau`");
    const std::string gau_page = support::file_text(written / (module + ".md"));
    EXPECT_EQ(without_sounds(gau_page), without_sounds(linux_page)) << module;
    if (linux_page.find("played \"") != std::string::npos) {
      EXPECT_NE(gau_page.find("sounds: this host cannot see them"), std::string::npos) << module;
    }
    for (const std::string suffix : {"_day.png", "_night.png", "_areas.png"}) {
      EXPECT_TRUE(host::render::read_png((committed / (module + suffix)).string()).pixels ==
                  host::render::read_png((written / (module + suffix)).string()).pixels)
          << module + suffix;
    }
  }
  fs::remove_all(written);
}

bool has_change(const std::vector<Change>& changes, const std::string& subject, const std::string& before,
                const std::string& after) {
  return std::any_of(changes.begin(), changes.end(), [&](const Change& change) {
    return change.subject == subject && change.before == before && change.after == after;
  });
}

TEST(Datasheet, AClickIsWhatDiffersFromAnUnclickedTwinAFrameLater) {
  struct Case {
    std::string file;
    int area;
    std::vector<std::uint32_t> key_events;
    const char* sound;  // empty: none
    // One change the click must make (an empty subject: none at all).
    const char* subject;
    const char* before;
    const char* after;
    bool visible;
  };
  const Case cases[] = {
      // A knob that clicks: the selector turns, the sound plays, no event.
      {gauge_file("rmi_gauge"), 1, {}, "CLICK", "element 5 (Icon) frame", "1", "0", true},
      // A key event the host's barometric setting acts on.
      {gauge_file("altimeter_gauge"), 1, {65884}, "", "baro_setting (token 75)", "1013.25", "1012.25", true},
      // The clock's hours, set through the host's GMT clock.
      {gauge_file("clock_gauge"), 2, {65658}, "", "gmt_hours (token 6)", "12", "13", true},
      // ET hours down with the timer at 0: the handler runs and nothing moves.
      {gauge_file("clock_gauge"), 5, {}, "", "", "", "", false},
      // A handler and a bare key event the host acts on with nothing to see.
      {fixture_file("fixture_first"), 1, {0x4321}, "", "", "", "", false},
      {fixture_file("fixture_first"), 2, {0x1234}, "", "", "", "", false},
  };
  std::map<std::string, Sheet> sheets;
  for (const Case& c : cases) {
    if (!sheets.contains(c.file)) sheets[c.file] = observe(fs::path(c.file).stem().string(), c.file).gauges.at(0);
    const Sheet& sheet = sheets[c.file];
    SCOPED_TRACE(sheet.gauge_name + " area " + std::to_string(c.area));
    ASSERT_GE(sheet.mouse.areas.size(), std::size_t(c.area));
    const Area& area = sheet.mouse.areas[std::size_t(c.area - 1)];
    ASSERT_FALSE(area.clicks.empty());
    const Click& click = area.clicks[0];
    EXPECT_EQ(click.button, Button::left);
    ASSERT_TRUE(click.at);
    EXPECT_TRUE(area.box.contains(click.at->x, click.at->y));

    std::vector<std::uint32_t> events;
    for (const host::KeyEvent& event : click.effect.key_events) events.push_back(event.event);
    EXPECT_EQ(events, c.key_events);
    ASSERT_TRUE(click.effect.sounds);
    if (*c.sound != '\0') {
      ASSERT_EQ(click.effect.sounds->size(), 1u);
      EXPECT_EQ((*click.effect.sounds)[0].name, c.sound);
      EXPECT_TRUE((*click.effect.sounds)[0].from_module);
    } else {
      EXPECT_TRUE(click.effect.sounds->empty());
    }
    if (*c.subject != '\0') {
      EXPECT_TRUE(has_change(click.effect.host_changes, c.subject, c.before, c.after) ||
                  has_change(click.effect.element_changes, c.subject, c.before, c.after));
    } else {
      EXPECT_TRUE(click.effect.host_changes.empty());
      EXPECT_TRUE(click.effect.element_changes.empty());
    }
    EXPECT_EQ(!click.effect.changed_pixels.empty(), c.visible);
  }
  // Time moves on in clicked panel and twin alike: the chronograph's sweep
  // and the GMT seconds are no click's effect.
  for (const Area& area : sheets[gauge_file("clock_gauge")].mouse.areas) {
    for (const Change& change : area.clicks[0].effect.host_changes) EXPECT_NE(change.subject, "gmt_seconds (token 5)");
  }
}

// A click that does nothing from the start may act once other clicks have
// led elsewhere: the clock's ET adjustments once the ET runs, its HOLD, the
// altimeter's reference marker once it is off its stop.
TEST(Datasheet, EachClickIsTriedFromTheStatesOtherClicksLeadTo) {
  struct Case {
    std::string module;
    int area;
    bool idle_at_start;
    std::vector<int> state;  // the first where the click did more, as the areas clicked
    const char* named;       // one thing it changed there
  };
  const Case cases[] = {
      {"clock_gauge", 5, true, {9, 6}, "et_hours"}, {"clock_gauge", 6, true, {9}, "et_hours"},
      {"clock_gauge", 7, true, {9, 6}, "et_hours"}, {"clock_gauge", 8, true, {9}, "et_hours"},
      {"clock_gauge", 10, true, {9}, "et_running"}, {"clock_gauge", 3, false, {9}, "et_hours"},
      {"altimeter_gauge", 3, true, {4}, ""},
  };
  std::map<std::string, Sheet> sheets;
  for (const Case& c : cases) {
    if (!sheets.contains(c.module)) sheets[c.module] = observe(c.module, gauge_file(c.module)).gauges.at(0);
    SCOPED_TRACE(c.module + " area " + std::to_string(c.area));
    const Click& click = sheets[c.module].mouse.areas.at(std::size_t(c.area - 1)).clicks.at(0);
    EXPECT_EQ(click.effect.host_changes.empty() && click.effect.changed_pixels.empty(), c.idle_at_start);
    ASSERT_FALSE(click.elsewhere.empty());
    const EffectElsewhere& first = click.elsewhere[0];
    std::vector<int> state;
    for (const Step& step : first.state) state.push_back(step.area);
    EXPECT_EQ(state, c.state);
    EXPECT_FALSE(first.effect.changed_pixels.empty());
    if (*c.named != '\0') {
      EXPECT_TRUE(std::any_of(first.effect.host_changes.begin(), first.effect.host_changes.end(),
                              [&](const Change& change) { return change.named == c.named; }));
    }
  }
  // The GMT knobs do the same from every state: nothing more to say of them.
  EXPECT_TRUE(sheets["clock_gauge"].mouse.areas[0].clicks[0].elsewhere.empty());
}

TEST(Datasheet, AModuleOfSeveralGaugesHasASectionForEach) {
  const ModuleSheet sheet = observe("pair", fixture_file("fixture_elsewhere_pair"));
  ASSERT_EQ(sheet.gauges.size(), 2u);
  EXPECT_EQ(sheet.gauges[0].gauge_name, "elsewhere.wide");
  EXPECT_EQ(sheet.gauges[1].gauge_name, "elsewhere.square");
  EXPECT_EQ(sheet.gauges[0].width, 120);
  EXPECT_EQ(sheet.gauges[1].width, 80);
  EXPECT_EQ(sheet.gauges[0].mouse.areas.size(), 1u);
  EXPECT_FALSE(sheet.gauges[1].mouse.registered);
  EXPECT_NE(picture_files(sheet.gauges[0]).day, picture_files(sheet.gauges[1]).day);

  const std::string text = page(sheet);
  const std::size_t wide = text.find("## `elsewhere.wide`"), square = text.find("## `elsewhere.square`");
  ASSERT_NE(wide, std::string::npos);
  ASSERT_NE(square, std::string::npos);
  // Said plainly where the host could learn nothing.
  EXPECT_NE(text.find("registers no mouse list", square), std::string::npos);
  EXPECT_NE(text.find("nothing visible changed", wide), std::string::npos);
}

TEST(Datasheet, NamesAreWhatTheHostsVariablesWrite) {
  const HostNames names({electrical::name, tr_data::name});
  EXPECT_EQ(names.token_names(75), (std::vector<std::string>{"baro_setting"}));
  EXPECT_EQ(names.token_names(76), (std::vector<std::string>{"baro_setting"}));
  EXPECT_EQ(names.token_names(8),
            (std::vector<std::string>{"gmt_day"}));  // starts at 1: the probe of 1 alone misses it
  EXPECT_TRUE(names.token_names(0).empty());
  // Every variable of a record publishes it, not only the first one set.
  EXPECT_EQ(names.publishers(tr_data::name),
            (std::vector<std::string>{"et_running", "chr_running", "et_hours", "chr_hours"}));
  EXPECT_EQ(names.publishers(electrical::name), (std::vector<std::string>{"electrical_state"}));
  // A field is found whichever of its bytes a change touched.
  const std::size_t et_hours = tr_data::et_hours.offset;
  EXPECT_EQ(names.field_names(tr_data::name, et_hours, et_hours), (std::vector<std::string>{"et_hours"}));
  EXPECT_EQ(names.field_names(tr_data::name, et_hours + 3, et_hours + 3), (std::vector<std::string>{"et_hours"}));
  EXPECT_TRUE(names.field_names(tr_data::name, 0, tr_data::et_running.offset - 1).empty());
}

// A record's changes are listed by the fields the record schema gives it,
// each value whole and as the gauges read it, however few of its bytes
// changed; bytes outside every field as bytes.
TEST(Datasheet, HostChangesAreNamedAfterTheVariablesThatWriteThem) {
  const HostNames names({tr_data::name, starters_irs::name});
  Snapshot twin, clicked;
  twin.tokens = {{75, std::bit_cast<std::uint64_t>(1013.25)}, {46, 0x1}, {900, std::bit_cast<std::uint64_t>(2.0)}};
  clicked.tokens = {{75, std::bit_cast<std::uint64_t>(1012.25)},
                    {46, 0x81},
                    {900, std::bit_cast<std::uint64_t>(2.0)},
                    {901, std::bit_cast<std::uint64_t>(5.0)}};
  const std::vector<std::uint8_t> zeros(host::NamedRecords::record_size, 0);
  std::vector<std::uint8_t> timers = zeros, irs = zeros;
  frame::write_field(timers.data(), tr_data::et_hours, 0.5f);
  frame::write_field(timers.data(), tr_data::redraw_flags, 0x86);
  frame::write_field(irs.data(), starters_irs::heading, 90, 1);
  twin.records = {{tr_data::name, timers}, {starters_irs::name, irs}};
  frame::write_field(timers.data(), tr_data::et_running, 1);
  frame::write_field(timers.data(), tr_data::et_hours, 0.75f);  // one byte of the four changes
  frame::write_field(timers.data(), tr_data::redraw_flags, 0x06);
  timers[60] = 7;  // in no field
  frame::write_field(irs.data(), starters_irs::heading, 91, 1);
  clicked.records = {{tr_data::name, timers}, {starters_irs::name, irs}, {electrical::name, zeros}};
  const std::vector<Change> changes = host_changes(twin, clicked, names);
  const std::vector<std::vector<std::string>> expected = {
      {"nav1_status (token 46)", "0x1", "0x81"},  // a status word, not a denormal number
      {"baro_setting (token 75)", "1013.25", "1012.25"},
      {"token 901", "unset", "5"},
      {"ELECTRICAL", "unpublished", "published"},
      {"irs1_heading (STARTERS_IRS.heading[1])", "90", "91"},
      {"et_running (TR_Data.et_running)", "0", "1"},
      {"et_hours (TR_Data.et_hours)", "0.5", "0.75"},
      {"TR_Data bytes 60–60", "00", "07"},
      {"TR_Data.redraw_flags", "0x86", "0x6"},
  };
  ASSERT_EQ(changes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((std::vector<std::string>{changes[i].subject, changes[i].before, changes[i].after}), expected[i]);
  }
}

TEST(Datasheet, TheAreaPictureOutlinesAndNumbersEachAreaAtTwiceTheSize) {
  constexpr host::Rgba face = {40, 40, 40, 255};
  const host::Image picture(30, 20, face);
  std::vector<Area> areas(2);
  areas[0].number = 1;
  areas[0].box = {2, 2, 20, 14};
  areas[1].number = 12;
  areas[1].box = {-5, 10, 10, 30};  // off the picture to the left and below
  const host::Image outlined = outlined_areas(picture, areas);
  ASSERT_EQ(outlined.width, 60);
  ASSERT_EQ(outlined.height, 40);
  const int s = area_picture_scale;
  // The first area's outline on all four sides, its inside left as it was.
  EXPECT_EQ(outlined.at((2 + 20) * s - 1, 8 * s), outline_colour);
  EXPECT_EQ(outlined.at(12 * s, 2 * s), outline_colour);
  EXPECT_EQ(outlined.at(12 * s, 16 * s - 1), outline_colour);
  EXPECT_EQ(outlined.at(15 * s, 10 * s), face);
  // Each number drawn in its tag in the top left corner of what shows.
  const auto digit_pixels = [&](host::Box box) {
    int count = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
      for (int x = box.x; x < box.x + box.width; ++x) count += outlined.at(x, y) == number_colour ? 1 : 0;
    }
    return count;
  };
  EXPECT_GT(digit_pixels({2 * s, 2 * s, 6 * s, 8 * s}), 0);
  EXPECT_GT(digit_pixels({0, 10 * s, 10 * s, 8 * s}), digit_pixels({2 * s, 2 * s, 6 * s, 8 * s}));  // "12" over "1"
}

TEST(Datasheet, RefusesWhatItCannotDoAndSaysWhy) {
  const std::string folder = ::testing::TempDir() + "datasheet_refusals";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"--datasheet", "no_such_gauge", "-o", folder}, 2, "unknown gauge \"no_such_gauge\""},
      {{"-o", folder, "--datasheet"}, 2, "--datasheet: 1 required MODULE missing"},
      {{"--datasheet", "ins_gauge", "rmi_gauge", "-o", folder}, 2, "takes no other module"},
      {{"--datasheet", "ins_gauge", "latitude=50", "-o", folder}, 2, "no flight variable"},
      {{"--datasheet", fixture_file("fixture_no_linkage"), "-o", folder}, 1, "exports no Linkage"},
      {{"--datasheet", "ins_gauge", "-o", "/proc/no-folder-here"}, 1, "cannot make the folder /proc/no-folder-here"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.says;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(folder + "/ins_gauge.md"));
  fs::remove_all(folder);
}

}  // namespace
