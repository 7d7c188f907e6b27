/*
 * Copies the panel's own frame number into a token on each advance; it keeps no count of its own
 * that could drift.
 */
#include "host/simulation/tick_counter.h"

#include "host/panel.h"

namespace host::tick_counter {
namespace {

class FrameCounter : public System {
 public:
  std::string name() const override { return "frame_counter"; }
  void advance(Panel& panel, double) override { panel.tokens().set_number(tick_token, double(panel.frame_number())); }
};

}  // namespace

std::unique_ptr<System> system() { return std::make_unique<FrameCounter>(); }

}  // namespace host::tick_counter
