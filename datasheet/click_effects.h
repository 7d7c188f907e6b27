// What clicking a gauge's areas does, observed by clicking each on a panel
// of its own and comparing that panel, a frame later, with a twin that was
// not clicked: whatever else moves with time moves alike in both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datasheet/host_names.h"
#include "datasheet/scratch_panel.h"
#include "datasheet/sheet.h"

namespace tools::datasheet {

// How a clicked panel differs from its twin.
std::vector<Change> host_changes(const Snapshot& twin, const Snapshot& clicked, const HostNames& names);
std::vector<Change> element_changes(const Snapshot& twin, const Snapshot& clicked,
                                    const std::vector<TreeElement>& tree);
// The box holding every pixel that differs; empty when none does.
host::Box changed_pixels(const host::Image& twin, const host::Image& clicked);

struct ClickSetting {
  std::string path, gauge_name;
  int settle_frames;
  std::vector<std::string> records;  // the named records to compare
};

// The states a gauge's clicks are tried from: the start, and those that
// clicks lead to, as many as this from the start.
constexpr std::size_t most_clicks_before = 2;

// Fills every area's clicks, one per button it takes, at the points that
// the host's click point found on a started gauge: what each did from the start, and
// what else it did from the states the clicks lead to.
void observe_clicks(const ClickSetting& setting, const HostNames& names, const std::vector<TreeElement>& tree,
                    std::vector<Area>& areas);

}  // namespace tools::datasheet
