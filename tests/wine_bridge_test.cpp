// The bridge to the Windows build, with a stand-in `wine` on a PATH of the
// test's own: which wine it finds, what the tool is told of wine's
// diagnostics, and that everything the tool writes is passed on, to its
// last line, however fast it exits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "bridge/wine_bridge.h"

namespace {

namespace fs = std::filesystem;

// A variable of the environment set, or unset, for one scope.
class Setting {
 public:
  Setting(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~Setting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A folder of the test's own, the current folder while it lives.
class Folder {
 public:
  explicit Folder(const std::string& name) : path_(fs::path(::testing::TempDir()) / name), before_(fs::current_path()) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::current_path(path_);
  }
  ~Folder() {
    fs::current_path(before_);
    fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }

  // An executable script at that place in the folder.
  fs::path script(const std::string& name, const std::string& body) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all);
    return file;
  }

 private:
  fs::path path_, before_;
};

// A stand-in for the Windows build's program: the bridge only looks that it is there.
void windows_build(const Folder& folder) {
  fs::create_directories(folder.path() / "win32");
  std::ofstream(folder.path() / "win32" / "gauge_render.exe") << "";
}

TEST(WineBridge, FindsWineOnlyInTheAbsoluteFoldersOfThePath) {
  Folder folder("bridge_path");
  windows_build(folder);
  const Setting build("GAUGES_WIN32_BUILD", (folder.path() / "win32").string());
  // The current folder holds a wine too, which a relative or empty entry would run.
  folder.script("wine", "echo planted\n");
  folder.script("relative/wine", "echo planted\n");
  const fs::path real = folder.script("absolute/wine", "echo real\n");
  const std::string absolute = (folder.path() / "absolute").string();
  for (const std::string& path : {"relative:" + absolute, ":" + absolute, "." + std::string(":") + absolute,
                                  absolute + ":", "./relative:" + absolute}) {
    const Setting on_path("PATH", path);
    EXPECT_EQ(tools::find_wine_tool("gauge_render").wine, real.string()) << "PATH=" << path;
  }
  const Setting nowhere("PATH", "relative:.:");
  EXPECT_THROW(tools::find_wine_tool("gauge_render"), tools::BridgeError);
}

struct Relayed {
  int status;
  std::string out, err, log;
};

// The stand-in wine run as the tool, with the environment's WINEDEBUG as given.
Relayed run_wine(const Folder& folder, const std::string& body, std::optional<std::string> debug) {
  const fs::path wine = folder.script("bin/wine", body);
  const Setting setting("WINEDEBUG", std::move(debug));
  const tools::WineTool tool{wine.string(), "gauge_render.exe", (folder.path() / "wine.log").string()};
  std::ostringstream out, err;
  const int status = tools::run_under_wine(tool, {"one", "two words"}, out, err);
  std::ifstream log(tool.log);
  std::ostringstream logged;
  logged << log.rdbuf();
  return {status, out.str(), err.str(), logged.str()};
}

TEST(WineBridge, WinesDiagnosticsAreOffUnlessTheUserAsksForThem) {
  Folder folder("bridge_debug");
  const std::string body = "echo \"WINEDEBUG=${WINEDEBUG-unset}\"\n";
  EXPECT_EQ(run_wine(folder, body, std::nullopt).out, "WINEDEBUG=-all\n");
  EXPECT_EQ(run_wine(folder, body, "+relay").out, "WINEDEBUG=+relay\n");
}

TEST(WineBridge, PassesOnEverythingTheToolWroteToItsLastLineWhenItExitsAtOnce) {
  Folder folder("bridge_relay");
  // Lines that fill a pipe, written at once by the tool as its last act:
  // what is still in the pipes when it has exited must come through. A
  // last line may have no end; Windows' line ends become Linux ones; wine's
  // own lines go to the log, and a line's start that could be one waits
  // for the rest.
  std::string lines;
  for (int i = 1; i <= 12000; ++i) lines += std::to_string(i) + "\r\n";
  lines += "last";
  std::ofstream(folder.path() / "lines", std::ios::binary) << lines;
  const std::string body = "echo \"$1|$2|$3\"\n"
                           "printf 'wine: a note of its own\\r\\nerror line\\r\\nwi' >&2\n"
                           "exec cat lines\n";
  std::string expected = "gauge_render.exe|one|two words\n";
  for (int i = 1; i <= 12000; ++i) expected += std::to_string(i) + "\n";
  expected += "last";
  // The tool's exit races the reading of its last bytes: a few runs give
  // each way its chance.
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::filesystem::remove(folder.path() / "wine.log");
    const Relayed relayed = run_wine(folder, body, std::nullopt);
    ASSERT_EQ(relayed.status, 0);
    ASSERT_EQ(relayed.out.size(), expected.size()) << "run " << attempt;
    ASSERT_TRUE(relayed.out == expected) << "run " << attempt;
    EXPECT_EQ(relayed.err, "error line\nwi");
    EXPECT_EQ(relayed.log, "wine: a note of its own\n");
  }
}

}  // namespace
