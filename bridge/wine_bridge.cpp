#include "bridge/wine_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "panel_plan/flight_state.h"
#include "console/progress_bar.h"

extern char** environ;

#if !defined(GAUGES_WIN32_BUILD)
#error "GAUGES_WIN32_BUILD names the project's win32 build folder"
#endif

namespace tools {
namespace {

std::string lowercase(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The program in the first folder of the PATH that has it. Only absolute
// folders count: an empty or relative entry would run whatever the current
// folder holds under that name.
std::string on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= folders.size()) {
    const std::size_t colon = std::min(folders.find(':', from), folders.size());
    const std::string folder = folders.substr(from, colon - from);
    from = colon + 1;
    if (!folder.starts_with('/')) continue;
    const std::string candidate = folder + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return candidate;
  }
  return {};
}

// Our environment, with wine's own diagnostics off unless the user asks for
// them: what the tool writes is relayed as its own. The tool writes to a
// pipe, so it is told when what it writes reaches a terminal.
std::vector<std::string> child_environment() {
  std::vector<std::string> variables;
  bool has_debug = false;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text = *variable;
    if (text.starts_with("GAUGES_STDERR_TERMINAL=")) continue;
    variables.emplace_back(text);
    has_debug = has_debug || text.starts_with("WINEDEBUG=");
  }
  if (!has_debug) variables.emplace_back("WINEDEBUG=-all");
  if (stderr_is_terminal()) variables.emplace_back("GAUGES_STDERR_TERMINAL=1");
  return variables;
}

// What the tool writes on one pipe, passed on as it comes, with Windows'
// line ends made Linux ones. Lines that begin as wine's own messages do
// go to the log instead; a line is passed on as soon as it cannot be one,
// so that a progress bar redrawn in place shows as it moves.
class Relay {
 public:
  Relay(std::ostream& to, std::vector<std::string_view> wine_messages, const std::string& log)
      : to_(to), wine_messages_(std::move(wine_messages)), log_path_(log) {}

  void take(std::string_view bytes) {
    for (const char c : bytes) {
      if (held_return_) {
        held_return_ = false;
        if (c != '\n') put('\r');
      }
      if (c == '\r') {
        held_return_ = true;
        continue;
      }
      put(c);
      if (c == '\n') line_ = Line::undecided;
    }
    flush();
  }

  void finish() {
    if (held_return_) put('\r');
    held_return_ = false;
    if (!line_start_.empty()) passed_ += line_start_;
    line_start_.clear();
    flush();
  }

  // Whether any of wine's messages were kept in the log.
  bool logged() const { return logged_; }

 private:
  enum class Line { undecided, passed, logged };

  void put(char c) {
    if (line_ == Line::passed) {
      passed_ += c;
    } else if (line_ == Line::logged) {
      kept_ += c;
    } else {
      line_start_ += c;
      decide();
    }
  }

  void decide() {
    for (const std::string_view message : wine_messages_) {
      if (std::string_view(line_start_).starts_with(message)) {
        line_ = Line::logged;
        kept_ += line_start_;
        line_start_.clear();
        return;
      }
    }
    const auto may_become = [this](std::string_view message) { return message.starts_with(line_start_); };
    if (line_start_.back() == '\n' || std::none_of(wine_messages_.begin(), wine_messages_.end(), may_become)) {
      line_ = Line::passed;
      passed_ += line_start_;
      line_start_.clear();
    }
  }

  void flush() {
    if (!passed_.empty()) to_.write(passed_.data(), std::streamsize(passed_.size())).flush();
    passed_.clear();
    if (kept_.empty()) return;
    if (!log_) log_.emplace(log_path_, std::ios::app);
    if (*log_) {
      log_->write(kept_.data(), std::streamsize(kept_.size())).flush();
      logged_ = true;
    } else {
      to_.write(kept_.data(), std::streamsize(kept_.size())).flush();  // nowhere else to keep them
    }
    kept_.clear();
  }

  std::ostream& to_;
  std::vector<std::string_view> wine_messages_;
  std::string log_path_;
  std::optional<std::ofstream> log_;
  std::string line_start_, passed_, kept_;
  Line line_ = Line::undecided;
  bool held_return_ = false;
  bool logged_ = false;
};

// How wine's own messages begin: the loader's and the server's notes (the
// first run's "created the configuration directory") and the sound
// library's complaints when the machine has no sound card.
const std::vector<std::string_view> wine_messages = {"wine: ", "wineserver: ", "ALSA lib "};

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    // Closed in the tool but for the copy it writes to.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
      throw BridgeError(std::string("cannot make a pipe for wine: ") + std::strerror(errno));
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void close_write() {
    close(write);
    write = -1;
  }
};

// Ctrl-C and a request to stop, held while the tool runs and read from a
// descriptor instead, so that they go to the tool, which stops as it does
// when run alone, and this process waits to pass on how it ended.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&held_);
    sigaddset(&held_, SIGINT);
    sigaddset(&held_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &held_, &before_);
    fd_ = signalfd(-1, &held_, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) {
      pthread_sigmask(SIG_SETMASK, &before_, nullptr);
      throw BridgeError(std::string("cannot watch for Ctrl-C while wine runs: ") + std::strerror(errno));
    }
  }
  ~StopSignals() {
    close(fd_);
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int fd() const { return fd_; }
  const sigset_t& before() const { return before_; }
  // Passes what arrived on to the tool. Wine turns an interrupt into the
  // console's Ctrl-C, which the tool handles; a terminate it would end the
  // program with, so both go as an interrupt.
  void forward(pid_t child) const {
    signalfd_siginfo arrived;
    while (read(fd_, &arrived, sizeof arrived) == ssize_t(sizeof arrived)) kill(child, SIGINT);
  }

 private:
  sigset_t held_, before_;
  int fd_ = -1;
};

// Copies both pipes to their streams as the tool writes, a line as soon as
// it comes, until the tool has exited and what it wrote is read. Not until
// both pipes close: wine starts its server on the first run, which keeps
// them open for a while after the tool is gone.
int relay_until_exit(pid_t child, const StopSignals& signals, Pipe& out_pipe, Relay& out, Pipe& err_pipe, Relay& err) {
  constexpr int check_every_ms = 20;
  pollfd ends[3] = {{out_pipe.read, POLLIN, 0}, {err_pipe.read, POLLIN, 0}, {signals.fd(), POLLIN, 0}};
  Relay* relays[2] = {&out, &err};
  char buffer[4096];
  const auto read_ready = [&](int timeout_ms) {
    bool any = false;
    if (poll(ends, 3, timeout_ms) <= 0) return false;
    if (ends[2].revents != 0) signals.forward(child);
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      const ssize_t count = read(ends[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        relays[i]->take(std::string_view(buffer, std::size_t(count)));
        any = true;
      } else if (count == 0 || errno != EINTR) {
        ends[i].fd = -1;  // closed: poll passes it by
      }
    }
    return any;
  };
  int status = 0;
  for (;;) {
    read_ready(check_every_ms);
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      status = -1;
      break;
    }
  }
  // The tool is gone: what it wrote is in the pipes already.
  while (read_ready(0)) {
  }
  out.finish();
  err.finish();
  return status;
}

}  // namespace

bool is_windows_module(const std::string& module) {
  return lowercase(module.substr(0, module.find('!'))).ends_with(".gau");
}

WineTool find_wine_tool(const std::string& tool) {
  WineTool found;
  found.wine = on_path("wine");
  if (found.wine.empty()) {
    throw BridgeError("wine is not installed (no wine on the PATH): a .gau module is run by the Windows build of " +
                      tool + " under wine; install wine and wine32 (scripts/install-deps.sh does)");
  }
  const char* folder = std::getenv("GAUGES_WIN32_BUILD");
  const std::string build = folder != nullptr && *folder != '\0' ? folder : GAUGES_WIN32_BUILD;
  found.program = build + "/" + tool + ".exe";
  const char* log = std::getenv("GAUGES_WINE_LOG");
  found.log = log != nullptr && *log != '\0' ? log : build + "/wine.log";
  if (!std::filesystem::is_regular_file(found.program)) {
    throw BridgeError("the Windows build of " + tool + " is missing: there is no " + found.program +
                      " (build it with: cmake --preset win32 && cmake --build --preset win32; or set"
                      " GAUGES_WIN32_BUILD to the folder that holds it)");
  }
  return found;
}

int run_under_wine(const WineTool& tool, const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
  std::vector<std::string> argv = {tool.wine, tool.program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = child_environment();
  Pipe out_pipe, err_pipe;
  const StopSignals signals;

  // The tool reads nothing and has a process group of its own: Ctrl-C at the
  // terminal reaches this process alone, which passes it on once, and wine
  // never takes the terminal.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe.write, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &signals.before());
  pid_t child = 0;
  const int started = posix_spawn(&child, tool.wine.c_str(), &actions, &attributes, pointers(argv).data(),
                                  pointers(environment).data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    err << "cannot start " << tool.wine << ": " << std::strerror(started) << "\n";
    return 1;
  }
  out_pipe.close_write();
  err_pipe.close_write();
  Relay out_relay(out, {}, tool.log), err_relay(err, wine_messages, tool.log);
  const int status = relay_until_exit(child, signals, out_pipe, out_relay, err_pipe, err_relay);
  int exit_status = 1;
  if (status >= 0 && WIFEXITED(status)) {
    exit_status = WEXITSTATUS(status);
  } else if (status >= 0) {
    err << tool.program << " under wine ended by signal " << WTERMSIG(status) << "\n";
  }
  if (exit_status != 0 && err_relay.logged()) err << "(what wine said for itself is in " << tool.log << ")\n";
  return exit_status;
}

int run_request_under_wine(const std::string& tool, const std::vector<std::string>& modules,
                           const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  for (const std::string& module : modules) {
    if (!is_windows_module(module) && module.find('/') != std::string::npos) {
      throw host::RequestError("a Windows module (.gau) cannot be drawn beside a Linux module file (" + module + ")");
    }
  }
  return run_under_wine(find_wine_tool(tool), arguments, out, err);
}

}  // namespace tools
