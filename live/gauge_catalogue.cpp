/*
 * Loads modules one at a time on throwaway panels and records each gauge's name, size and module,
 * so that later lookups need no panel. The plan's modules go in before the build's, and both pass
 * through one step that skips a module already known; the lookup and the row plan read the
 * finished list.
 */
#include "live/gauge_catalogue.h"

#include <algorithm>
#include <filesystem>

#include "host/panel.h"
#include "panel_plan/panel_modules.h"

namespace live {
namespace {

// A module argument may pick one of its gauges (MODULE!GAUGE): the
// catalogue holds them all.
std::string module_of(const std::string& argument) { return argument.substr(0, argument.find('!')); }

std::string stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

void add_module(GaugeCatalogue& catalogue, const std::string& module_as_named) {
  try {
    const std::string path = tools::module_path(module_as_named);
    // Modules are told apart by file stem alone, and the first one in stays: a plan's path with
    // the stem Clock keeps out a build's module with the stem Clock.
    if (std::ranges::any_of(catalogue, [&](const CatalogueGauge& known) { return known.module == stem(path); })) return;
    host::Panel panel;
    const std::vector<std::string> names = panel.load(path).module_gauge_names();
    for (const std::string& name : names) {
      host::Gauge* gauge = nullptr;
      // A gauge that an earlier load already put on this panel is reused; only the others are
      // loaded by name.
      for (const auto& loaded : panel.gauges()) {
        if (loaded->name() == name) gauge = loaded.get();
      }
      if (gauge == nullptr) gauge = &panel.load(path, name);
      gauge->start();
      catalogue.push_back({stem(path), module_as_named, path, name, gauge->size()});
    }
  } catch (const std::exception&) {
    // Left out: a panel that names it says what is wrong with it.
  }
}

}  // namespace

GaugeCatalogue gauge_catalogue(const tools::PanelPlan& plan) {
  GaugeCatalogue catalogue;
  for (const tools::PlannedGauge& gauge : plan.gauges) add_module(catalogue, module_of(gauge.module));
  for (const std::string& module : tools::panel_modules()) add_module(catalogue, module);
  return catalogue;
}

const CatalogueGauge* find_gauge(const GaugeCatalogue& catalogue, const std::string& module, const std::string& name) {
  const auto found = std::ranges::find_if(
      catalogue, [&](const CatalogueGauge& gauge) { return gauge.module == module && gauge.name == name; });
  // Points into the catalogue itself, so it lasts only until the catalogue changes or goes.
  return found == catalogue.end() ? nullptr : &*found;
}

tools::PanelPlan catalogue_plan(const GaugeCatalogue& catalogue) {
  tools::PanelPlan plan;
  for (const CatalogueGauge& gauge : catalogue) plan.gauges.push_back({gauge.module_as_named, gauge.name, {}, ""});
  return plan;
}

}  // namespace live
