/*
 * Joins network threads, pages, panel and server into one bench, each built on those before it;
 * running and stopping are the network's.
 */
#include "live/live_bench.h"

#include <utility>

namespace live {

LiveBench::LiveBench(BenchOptions options)
    : pages_(network_.first()),
      bench_(std::move(options.plan), std::move(options.settings), pages_, std::move(options.panel_file)),
      server_(network_, options.address, options.port, bench_, pages_) {}

void LiveBench::run() { network_.run(); }

void LiveBench::stop() { network_.stop(); }

}  // namespace live
