// Module entry point of the gauges that bind named records: on process attach
// it turns off thread notifications and keeps the instance handle.
#include "frame/exports.h"
#include "frame/system_calls.h"

extern "C" GAUGE_ENTRY_EXPORT int GAUGE_CALL DllMain(void* instance, std::uint32_t reason, void* /*reserved*/) {
  if (reason == frame::process_attach) {
    DisableThreadLibraryCalls(instance);
    frame::module_instance = instance;
  }
  return 1;
}
