// The .gau files a panel builder installs, drawn under wine by the Windows
// build of the render tool, against the Linux modules drawn here: the same
// state gives the same picture, bit for bit, text and turned bitmaps
// included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/render/png_file.h"
#include "tools/render_command.h"
#include "bridge/wine_bridge.h"

#include "support.h"

namespace {

// Draws each listed state twice through the same command, once by module name and once by the path
// of the Windows .gau, and requires equal pixels. The path is what sends a run over the bridge to
// wine, so the settings are shared unchanged by both runs. The bridge's tests then check its
// messages and exit statuses, that arguments arrive untouched, and how output is split between the
// caller and wine's log. Environment changes are held by a scoped object so that one case can't
// affect the next.
const std::string windows_gauges = std::string(GAUGES_WIN32_BUILD) + "/gauges/";

// The picture stays empty unless the status is 0, so the status must be checked before the pixels
// are.
struct Drawn {
  int status;
  std::string err;
  host::Image picture;
};

// Takes the arguments by value, so that adding -o here leaves the caller's list as it was. The
// name must differ between pictures that are to be compared.
Drawn draw(std::vector<std::string> arguments, const std::string& name) {
  const std::string path = ::testing::TempDir() + "shipped_" + name + ".png";
  arguments.insert(arguments.end(), {"-o", path});
  std::ostringstream out, err;
  // Members in braces are evaluated from left to right, so the error text is read only after the
  // command has filled it. As arguments of an ordinary function call the order would not be fixed.
  Drawn drawn{tools::render_command(arguments, out, err), err.str(), {}};
  if (drawn.status == 0) drawn.picture = host::render::read_png(path);
  std::remove(path.c_str());
  return drawn;
}

// Settings are passed as they stand after the modules, so options such as --night and --frames can
// be mixed with variables.
struct State {
  std::vector<std::string> modules;  // by name: the Linux module, or NAME.gau beside the Windows tool
  std::vector<std::string> settings;
};

// Turned cards and needles at awkward angles, readouts whose figures round
// at a half, night lighting, drums between cells, timers after frames.
const State states[] = {
    {{"rmi_gauge"}, {"heading=0"}},
    {{"rmi_gauge"},
     {"heading=287.3", "vor1_radial=40.7", "nav1_status=1", "dme1_distance=12.25", "vor2_bearing=250.1",
      "nav2_status=1", "dme2_distance=145.75", "adf_bearing=300.9"}},
    {{"rmi_gauge"}, {"--night", "heading=33.333", "nav1_status=1", "dme1_distance=0.05", "irs_selected_unit=1"}},
    {{"rmi_gauge"}, {"heading=359.99", "vor1_radial=179.5", "nav1_status=0x8", "dme2_distance=-1", "adf_bearing=0.01"}},
    {{"altimeter_gauge"}, {"altitude=9995ft", "baro_setting=999.95mb"}},
    {{"altimeter_gauge"}, {"altitude=-1234.5", "baro_setting=29.92inHg", "--frames", "3"}},
    {{"altimeter_gauge"}, {"--night", "altitude=41777.7", "electrical_state=0"}},
    {{"clock_gauge"}, {"gmt_hours=23", "gmt_minutes=59", "gmt_seconds=59.5", "--frames", "20"}},
    {{"clock_gauge"}, {"chr_running=1", "chr_hours=12.5min", "et_running=1", "et_hours=65min", "--frames", "7"}},
    {{"clock_gauge"}, {"--night", "gmt_hours=4", "gmt_minutes=7", "--frames", "2"}},
    {{"ins_gauge"}, {"latitude=51.5", "longitude=-0.4614"}},
    {{"ins_gauge"}, {"latitude=-12.3125", "longitude=179.9995"}},
    {{"ins_gauge"}, {"--night", "latitude=0.0005", "longitude=359.9"}},
    // Several modules at once: the whole panel.
    {{"ins_gauge", "rmi_gauge", "altimeter_gauge", "clock_gauge"},
     {"latitude=47.4647", "longitude=8.5492", "heading=287", "altitude=12390ft", "gmt_hours=14", "--frames", "8"}},
};

// A variable of the environment set for one scope.
class Setting {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; the names given
  // here are string literals.
  Setting(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may no longer be good
    // once setenv has run.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  // A variable that was not set before is removed again rather than left empty, since a program
  // can tell the two apart.
  ~Setting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ShippedModules, UnderWineDrawTheSamePicturesAsTheLinuxModules) {
  REQUIRE_WINE_TOOL("gauge_render");
  int n = 0;
  for (const State& state : states) {
    std::vector<std::string> linux_arguments = state.modules, windows_arguments;
    // For example, rmi_gauge becomes the Windows build's folder followed by /gauges/rmi_gauge.gau.
    for (const std::string& module : state.modules) windows_arguments.push_back(windows_gauges + module + ".gau");
    linux_arguments.insert(linux_arguments.end(), state.settings.begin(), state.settings.end());
    windows_arguments.insert(windows_arguments.end(), state.settings.begin(), state.settings.end());
    std::string described;
    for (const std::string& argument : linux_arguments) described += " " + argument;
    SCOPED_TRACE(described);

    // The running number keeps one state's files apart from another's.
    const Drawn linux_picture = draw(linux_arguments, "linux_" + std::to_string(n));
    const Drawn windows_picture = draw(windows_arguments, "windows_" + std::to_string(n));
    ++n;
    ASSERT_EQ(linux_picture.status, 0) << linux_picture.err;
    ASSERT_EQ(windows_picture.status, 0) << windows_picture.err;
    // Equal sizes are required first, as the loop walks both pictures by the Linux one's pixel
    // count.
    ASSERT_EQ(windows_picture.picture.width, linux_picture.picture.width);
    ASSERT_EQ(windows_picture.picture.height, linux_picture.picture.height);
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < linux_picture.picture.pixels.size(); ++i) {
      if (linux_picture.picture.pixels[i] == windows_picture.picture.pixels[i]) continue;
      // Keeps the first index only, which the message turns into a place: in a picture 229 wide,
      // index 1000 is column 1000 % 229 = 84 of row 1000 / 229 = 4.
      if (differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "pixels differ, the first at (" << first % std::size_t(linux_picture.picture.width)
                             << ", " << first / std::size_t(linux_picture.picture.width) << ")";
  }
}

TEST(WineBridge, SaysWhatIsMissingAndRelaysTheWindowsToolsOutcome) {
  REQUIRE_WINE_TOOL("gauge_render");
  // This path comes from the folder fixed when the test was built, so the case that changes the
  // GAUGES_WIN32_BUILD environment variable still names an existing module and misses only the
  // program.
  const std::string rmi = windows_gauges + "rmi_gauge.gau";
  const std::string text = ::testing::TempDir() + "not_a_module.gau";
  std::ofstream(text) << "a text file named as a module\n";
  // A null variable leaves the environment alone. In the cases below, status 2 goes with arguments
  // that can't be accepted and 1 with something missing or not usable.
  struct Case {
    std::vector<std::string> arguments;
    const char* variable;  // set to "/nonexistent" for the run
    int status;
    const char* says;
  };
  // clang-format off
  const Case cases[] = {
      {{rmi}, "PATH", 1, "wine is not installed (no wine on the PATH)"},
      {{rmi}, "GAUGES_WIN32_BUILD", 1, "the Windows build of gauge_render is missing: there is no /nonexistent/gauge_render.exe"},
      {{rmi, "/nowhere/ins_gauge.so"}, nullptr, 2, "cannot be drawn beside a Linux module file (/nowhere/ins_gauge.so)"},
      // From the Windows tool itself, with its exit status.
      {{rmi + "!TRaltimeter"}, nullptr, 1, "holds no gauge \"TRaltimeter\" (it holds \"nq52xa.TRrmi\")"},
      {{rmi, "heading=north"}, nullptr, 2, "\"north\" is not a number"},
      {{text}, nullptr, 1, "not_a_module.gau is not a gauge module: it is no 32-bit Windows library"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Lives for one turn of the loop, so PATH is back before the next case needs wine. It is built
    // in place: a copied Setting would restore the variable twice.
    std::optional<Setting> setting;
    if (c.variable != nullptr) setting.emplace(c.variable, "/nonexistent");
    std::ostringstream out, err;
    EXPECT_EQ(tools::render_command(c.arguments, out, err), c.status) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }

  // Every argument reaches the Windows tool as it is: no shell reads them.
  const std::string folder = ::testing::TempDir() + "bridge $(echo no) 'quoted' ; folder/";
  // The name holds a command substitution, quotes, a semicolon and spaces, and the file adds &&.
  // Any shell on the way would split or change it, and the picture would not turn up at this path.
  std::filesystem::create_directories(folder);
  const std::string output = folder + "rmi && more.png";
  std::ostringstream out, err;
  ASSERT_EQ(tools::render_command({rmi, "-o", output}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("wrote " + output + " (229 x 330): nq52xa.TRrmi"), std::string::npos) << out.str();
  EXPECT_EQ(host::render::read_png(output).width, 229);
  std::filesystem::remove_all(folder);
}

// Run by a stand-in for wine that writes as the Windows tool and wine do.
TEST(WineBridge, PassesLinesWithLinuxEndsAndKeepsWinesOwnMessagesInItsLog) {
  // The shell takes wine's place and the script that of the Windows program, so no wine is needed
  // here.
  const std::string tool = ::testing::TempDir() + "windows_tool.sh", log = ::testing::TempDir() + "wine.log";
  std::ofstream(tool) << "printf 'serving http://127.0.0.1:1/\\r\\n'\n"
                         "printf 'ALSA lib confmisc.c:855:(parse_card) cannot find card 0\\r\\n' >&2\n"
                         "printf 'wine: created the configuration directory\\n' >&2\n"
                         "printf '\\rbar 50%%\\rbar 100%%\\r\\n' >&2\n"
                         "printf 'wi' >&2; sleep 0.1; printf 'de awake\\r\\n' >&2\n"
                         "exit 3\n";
  // Removed so that the text read back at the end comes from this run alone.
  std::filesystem::remove(log);
  std::ostringstream out, err;
  // The script's own exit status, 3, must come back as the result.
  EXPECT_EQ(tools::run_under_wine({"/bin/sh", tool, log}, {}, out, err), 3);
  EXPECT_EQ(out.str(), "serving http://127.0.0.1:1/\n");
  // A carriage return alone is kept, since it redraws the bar, while one before a line break is
  // dropped. The "wi" written first could begin a line of wine's, so it can be judged only when
  // the rest arrives; as "wide awake" it is passed on. The closing note tells where the withheld
  // lines went.
  EXPECT_EQ(err.str(), "\rbar 50%\rbar 100%\nwide awake\n(what wine said for itself is in " + log + ")\n");
  std::ifstream kept(log);
  std::ostringstream text;
  text << kept.rdbuf();
  EXPECT_EQ(text.str(),
            "ALSA lib confmisc.c:855:(parse_card) cannot find card 0\nwine: created the configuration directory\n");
}

}  // namespace
