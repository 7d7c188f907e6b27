#include "host/module_call.h"

#include <string>

#include "host/gauge.h"
#include "host/panel.h"

#if defined(__SANITIZE_ADDRESS__)
#define GAUGES_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAUGES_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(GAUGES_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace host {
namespace {

// The compiler's own jump buffer rather than the C library's: a frame
// calls into its modules some eighty times, and it keeps no more than the
// frame and stack pointers and where to resume, while the library's also
// saves every callee-saved register and asks after the signal mask. The
// function that sets it saves those registers itself.
struct CallInProgress {
  void* resume[5];
  Gauge* gauge;
  CallInProgress* outer;
};

// One thread owns a panel; this is that thread's innermost call into a module.
thread_local CallInProgress* innermost = nullptr;

std::string missing_service_message(int slot) {
  return "called service slot " + std::to_string(slot) + ", which the host does not provide; the gauge is stopped";
}

}  // namespace

bool call_module(Gauge* gauge, void (*call)(void* context), void* context) {
  // Not zeroed: the jump buffer is written by setjmp, the rest below, and a
  // frame makes a call like this for every value callback.
  CallInProgress progress;
  progress.gauge = gauge != nullptr || innermost == nullptr ? gauge : innermost->gauge;
  if (progress.gauge != nullptr && progress.gauge->stopped()) return false;
  progress.outer = innermost;
  innermost = &progress;
  // However the call ends: returned, abandoned, or with a HostError.
  struct Leave {
    CallInProgress& progress;
    ~Leave() { innermost = progress.outer; }
  } leave{progress};
  if (__builtin_setjmp(progress.resume) != 0) return false;
  call(context);
  return true;
}

void abandon_module_call(int slot) {
  if (innermost == nullptr) {
    Panel::active().stray_errors().push_back(missing_service_message(slot));
    return;
  }
  // Nothing that needs destroying may be alive here when the call is abandoned.
  if (innermost->gauge != nullptr) innermost->gauge->stop(missing_service_message(slot));
#if defined(GAUGES_ADDRESS_SANITIZER)
  // The frames jumped over leave their stack poisoned otherwise, as the
  // library's longjmp would have told the sanitizer.
  __asan_handle_no_return();
#endif
  __builtin_longjmp(innermost->resume, 1);
}

}  // namespace host
