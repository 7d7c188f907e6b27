// A capture played back: each frame gives the datagrams the panel took at
// that frame when it was captured, so the panel shows what it showed then.
#pragma once

#include <vector>

#include "host/flightgear/capture.h"
#include "host/flightgear/flightgear_system.h"

namespace host::flightgear {

class Replay : public DatagramSource {
 public:
  Replay(std::vector<CapturedDatagram> datagrams, std::string file)
      : datagrams_(std::move(datagrams)), file_(std::move(file)) {}
  std::vector<std::string> receive(std::uint64_t frame) override;
  std::string where() const override { return file_; }

 private:
  std::vector<CapturedDatagram> datagrams_;
  std::size_t next_ = 0;
  std::string file_;
};

}  // namespace host::flightgear
