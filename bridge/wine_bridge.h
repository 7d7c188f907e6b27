// Windows gauge modules (.gau) on Linux: the native tools hand a request
// that names one to the Windows build of the same tool, run under wine with
// the same arguments, as a plug-in bridge does.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// Wine or the Windows build of a tool is not there; the message says which
// and what to do.
class BridgeError : public std::runtime_error {
 public:
  explicit BridgeError(const std::string& what) : std::runtime_error(what) {}
};

// Whether a module argument (a name, a file, either with !GAUGE after it)
// is a Windows module file, which only the Windows host can load.
bool is_windows_module(const std::string& module);

struct WineTool {
  std::string wine;     // the wine program
  std::string program;  // the Windows build of the tool
  std::string log;      // where wine's own messages go
};

// Finds wine on the PATH and the Windows build of a tool ("gauge_render"):
// in the folder $GAUGES_WIN32_BUILD names, else in the project's win32
// build folder. Wine's own messages go to the file $GAUGES_WINE_LOG names,
// else to wine.log in that folder. Throws BridgeError naming what is missing.
WineTool find_wine_tool(const std::string& tool);

// Runs the tool under wine with these arguments, each passed as it is (no
// shell reads them), relaying what it writes to out and err as it comes,
// its lines ended as on Linux. What wine says for itself (its first run's
// setup, the sound system's complaints on a machine without sound) goes to
// the tool's log instead, which err names when the tool fails. Ctrl-C and
// SIGTERM meanwhile are passed to the tool as Ctrl-C, so that it stops
// cleanly. Returns its exit status; 1 when it could not be started or did
// not exit.
int run_under_wine(const WineTool& tool, const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err);

// A request that names a Windows module, run by the Windows build of the
// tool: the modules it names, then all its arguments. Beside a Windows
// module only modules by name can go, not a Linux module file (host::RequestError).
int run_request_under_wine(const std::string& tool, const std::vector<std::string>& modules,
                           const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tools
