// The gauges the bench can put on its panel: every gauge of the build's
// modules and of those it was given, with each one's own size, so that a
// page can add one at a free place.
#pragma once

#include <string>
#include <vector>

#include "host/geometry.h"
#include "panel_plan/panel_file.h"

namespace live {

struct CatalogueGauge {
  std::string module;  // as the layout names it: the module file's name without its extension
  std::string module_as_named;  // as a panel file names it: a build's module by name, another by its path as given
  std::string path;    // the module file
  std::string name;    // the gauge, as its GaugeHeader names it
  host::Box size;      // its own size, at 0, 0
};

using GaugeCatalogue = std::vector<CatalogueGauge>;

// The plan's modules first, then the build's others; a module that cannot
// be loaded is left out (the panel that runs it will say why). Each module
// is loaded on a panel of its own, which is then thrown away: no other
// panel may be alive meanwhile.
GaugeCatalogue gauge_catalogue(const tools::PanelPlan& plan);

// The entry for a gauge of a module, or null.
const CatalogueGauge* find_gauge(const GaugeCatalogue& catalogue, const std::string& module, const std::string& name);

// Every gauge of the catalogue in a row, as a plan.
tools::PanelPlan catalogue_plan(const GaugeCatalogue& catalogue);

}  // namespace live
