// A gauge_bench program run as its own process, as a user starts it: it is
// spawned with a free port, its "serving" line read for the port, and it is
// stopped by its process id when the test ends.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace support {

class BenchProcess {
 public:
  // Starts PROGRAM ARGUMENTS... --port 0; with `descriptors`, the process may
  // open no more files than that. Fails the test (throws) when the bench does
  // not say where it serves.
  BenchProcess(const std::string& program, std::vector<std::string> arguments,
               std::optional<rlim_t> descriptors = std::nullopt) {
    arguments.insert(arguments.begin(), program);
    arguments.push_back("--port");
    arguments.push_back("0");
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (descriptors) {
        const rlimit limit{*descriptors, *descriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    output_ = fdopen(out[0], "r");
    char line[256] = {};
    if (std::fgets(line, sizeof line, output_) == nullptr ||
        std::sscanf(line, "serving http://127.0.0.1:%hu/", &port_) != 1) {
      stop();
      throw std::runtime_error("the bench did not say where it serves: " + std::string(line));
    }
  }
  ~BenchProcess() { stop(); }
  BenchProcess(const BenchProcess&) = delete;
  BenchProcess& operator=(const BenchProcess&) = delete;

  unsigned short port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Whether the process still runs (it has not ended, by a crash or otherwise).
  bool running() const {
    int status = 0;
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }

  // The processor time the process has used so far, from /proc.
  double cpu_seconds() const {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
    if (stat == nullptr) return 0;
    char text[1024] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    // The fields after the program's name, which is in parentheses.
    const std::string fields(text, length);
    unsigned long user = 0, system = 0;
    const std::size_t after_name = fields.rfind(')');
    if (after_name == std::string::npos ||
        std::sscanf(fields.c_str() + after_name + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) != 2) {
      return 0;
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
  }

  // SIGKILL, as a crash or a power cut ends it: nothing of its own runs.
  void crash() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

  // SIGTERM, then the process is waited for; SIGKILL if it will not end.
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (kill(pid_, 0) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
      pid_ = 0;
    }
    if (output_ != nullptr) {
      std::fclose(output_);
      output_ = nullptr;
    }
  }

 private:
  pid_t pid_ = 0;
  std::FILE* output_ = nullptr;
  unsigned short port_ = 0;
};

}  // namespace support
