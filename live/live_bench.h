// A whole live bench: the panel thread, and the server on its address and
// port, with the network threads that serve them.
#pragma once

#include <string>
#include <vector>

#include "live/bench.h"
#include "live/network_threads.h"
#include "live/server.h"

namespace live {

struct BenchOptions {
  tools::PanelPlan plan;
  std::vector<tools::FlightSetting> settings;
  std::string address = "127.0.0.1";
  unsigned short port = 8080;  // 0: any free port
  std::string panel_file = {};  // --editable: where saving writes the panel; empty for nowhere
};

class LiveBench {
 public:
  // Builds the panel and starts listening; throws what either throws.
  explicit LiveBench(BenchOptions options);
  std::string url() const { return server_.url(); }
  unsigned short port() const { return server_.port(); }
  // Serves on the calling thread, and on others it starts, until stop().
  void run();
  // From any thread.
  void stop();
  // The pictures queued and held for each page on the WebSocket; from a
  // thread of the caller's, while the bench runs.
  std::vector<std::size_t> pictures_held_for_pages() { return pages_.pictures_held(); }

 private:
  NetworkThreads network_;
  Pages pages_;
  Bench bench_;
  Server server_;
};

}  // namespace live
