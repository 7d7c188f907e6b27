// The second import record, exported by the modules that bind named records.
// The module itself never reads it.
#include "frame/records.h"

extern "C" {
GAUGE_EXPORT frame::ModuleImportTable2 ImportTable2 = {{1, 0, 2, 0}};
}
