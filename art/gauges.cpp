// The modules whose art this program draws.
#include "art/gauge_art.h"

namespace ins {
extern const art::ModuleArt module_art;
}
namespace rmi {
extern const art::ModuleArt module_art;
}
namespace altimeter {
extern const art::ModuleArt module_art;
}
namespace clock_gauge {
extern const art::ModuleArt module_art;
}
namespace fixture {
extern const art::ModuleArt module_art;
}
namespace render_fixture {
extern const art::ModuleArt module_art;
}

namespace art {

// The caller in main takes the first entry whose module name matches.
std::span<const ModuleArt> all_modules() {
  // Copied on the first call, so a call from main finds the modules' own objects already
  // initialised; the copied spans still point into their tables.
  static const ModuleArt modules[] = {
      ins::module_art,
      rmi::module_art,
      altimeter::module_art,
      clock_gauge::module_art,
      fixture::module_art,
      render_fixture::module_art,
  };
  return modules;
}

}  // namespace art
