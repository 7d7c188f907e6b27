/*
 * Defines the module's exported records: Linkage, which lists the one gauge followed by a null,
 * and ImportTable, whose service pointer starts null until the host fills it.
 */
#include "frame/exports.h"

namespace {

void GAUGE_CALL module_init() {}
void GAUGE_CALL module_deinit() {}

}  // namespace

extern "C" {

GAUGE_EXPORT frame::ModuleLinkage Linkage = {
    frame::linkage_module_id, module_init, module_deinit, {0, 0, 0}, {&frame::gauge_header, nullptr},
};

GAUGE_EXPORT frame::ModuleImportTable ImportTable = {{
    {frame::panel_services_id, nullptr},
    {0, nullptr},
}};

}  // extern "C"

namespace frame {
void* module_instance = nullptr;
}
