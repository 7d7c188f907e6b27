// Module entry point that keeps the instance handle on every notification.
#include "frame/exports.h"

extern "C" GAUGE_ENTRY_EXPORT int GAUGE_CALL DllMain(void* instance, std::uint32_t /*reason*/, void* /*reserved*/) {
  frame::module_instance = instance;
  return 1;
}
