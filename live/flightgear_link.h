// The live bench's connection to FlightGear: a UDP socket that takes its
// generic protocol's datagrams, and FlightGear's HTTP interface that takes
// the knobs' commands.
//
// The socket is non-blocking and drained by the panel thread at each frame,
// so that a silent or flooding FlightGear never holds up a frame. The
// commands go out on a thread of their own: a FlightGear that does not
// answer delays nothing but the commands after it.
//
// The knobs step FlightGear's properties with its property-adjust command
// (POST /run.cgi?value=property-adjust) rather than write values: a step is
// made by FlightGear on the value it holds then, so that no click is lost
// or counted twice against what the stream last said, and nothing is
// written while no knob turns (a generic-protocol input channel would write
// every property it lists at every datagram).
#pragma once

#include <memory>

#include "host/flightgear/flightgear_system.h"
#include "panel_plan/panel_file.h"

namespace live {

// The FlightGear system for the link: listening at once (throws
// host::RequestError when the port cannot be had), writing its capture when
// the link names one.
std::unique_ptr<host::flightgear::FlightGearSystem> flightgear_system(const tools::FlightGearLink& link);

}  // namespace live
