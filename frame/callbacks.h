// Value and string callbacks that several gauges declare.
#pragma once

#include "frame/records.h"

namespace frame {

// Horizontal variable of every drum: drums only move vertically.
double GAUGE_CALL drum_column_value(ModuleVar* source);
// The source's value, unchanged.
double GAUGE_CALL source_value(ModuleVar* source);
// A string callback that leaves the value as it is.
double GAUGE_CALL unchanged_string(double value);

}  // namespace frame
