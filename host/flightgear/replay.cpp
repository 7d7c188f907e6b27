#include "host/flightgear/replay.h"

namespace host::flightgear {

std::vector<std::string> Replay::receive(std::uint64_t frame) {
  std::vector<std::string> due;
  // A datagram of a frame the replay passed by comes with the next frame.
  while (next_ < datagrams_.size() && datagrams_[next_].frame <= frame) due.push_back(datagrams_[next_++].bytes);
  return due;
}

}  // namespace host::flightgear
