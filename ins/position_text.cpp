#include "ins/position_text.h"

#include "frame/text.h"

namespace ins {

void write_latitude(frame::StringElement& element, double raw) {
  const double degrees = latitude_degrees(raw);
  if (degrees < 0) {
    frame::write_text(element, "S %2.3f", -degrees);
  } else {
    frame::write_text(element, "N %2.3f", degrees);
  }
}

// East of 180 degrees reads as west; 180 itself and everything below it,
// negative values included, stay east.
void write_longitude(frame::StringElement& element, double raw) {
  const double degrees = longitude_degrees(raw);
  if (degrees > 180) {
    frame::write_text(element, "W %3.3f", 360 - degrees);
  } else {
    frame::write_text(element, "E %3.3f", degrees);
  }
}

}  // namespace ins
