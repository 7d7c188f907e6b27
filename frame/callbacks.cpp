/*
 * Supplies stateless callbacks for element records: one constant and two that pass a value
 * through.
 */
#include "frame/callbacks.h"

namespace frame {

double GAUGE_CALL drum_column_value(ModuleVar* /*source*/) { return 1.0; }
double GAUGE_CALL source_value(ModuleVar* source) { return source->value; }
double GAUGE_CALL unchanged_string(double value) { return value; }

}  // namespace frame
