// The table of panel services that the host writes into every module's
// ImportTable. Each entry acts on the active Panel.
#pragma once

#include "frame/services.h"

namespace host {

frame::PanelServices* services_table();

}  // namespace host
