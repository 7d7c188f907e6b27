#include "tools/wine_bridge.h"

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
// them: what the tool writes is relayed as its own.
std::vector<std::string> child_environment() {
  std::vector<std::string> variables;
  bool has_debug = false;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    variables.emplace_back(*variable);
    has_debug = has_debug || variables.back().starts_with("WINEDEBUG=");
  }
  if (!has_debug) variables.emplace_back("WINEDEBUG=-all");
  return variables;
}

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
int relay_until_exit(pid_t child, const StopSignals& signals, Pipe& out_pipe, std::ostream& out, Pipe& err_pipe,
                     std::ostream& err) {
  constexpr int check_every_ms = 20;
  pollfd ends[3] = {{out_pipe.read, POLLIN, 0}, {err_pipe.read, POLLIN, 0}, {signals.fd(), POLLIN, 0}};
  std::ostream* streams[2] = {&out, &err};
  char buffer[4096];
  const auto read_ready = [&](int timeout_ms) {
    bool any = false;
    if (poll(ends, 3, timeout_ms) <= 0) return false;
    if (ends[2].revents != 0) signals.forward(child);
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      const ssize_t count = read(ends[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        streams[i]->write(buffer, count).flush();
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
    if (done < 0 && errno != EINTR) return -1;
  }
  // The tool is gone: what it wrote is in the pipes already.
  while (read_ready(0)) {
  }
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
  const int status = relay_until_exit(child, signals, out_pipe, out, err_pipe, err);
  if (status < 0) return 1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  err << tool.program << " under wine ended by signal " << WTERMSIG(status) << "\n";
  return 1;
}

}  // namespace tools
