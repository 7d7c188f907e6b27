// The records a module exports by name, through which host and module find
// each other, and the module-wide values every module defines for them.
#pragma once

#include "frame/records.h"

extern "C" {
GAUGE_EXPORT extern frame::ModuleLinkage Linkage;
GAUGE_EXPORT extern frame::ModuleImportTable ImportTable;
}

namespace frame {

// Each module defines its one GaugeHeader under this name; Linkage lists it.
extern GaugeHeader gauge_header;

// The instance handle that the module entry point keeps.
extern void* module_instance;

}  // namespace frame
