// Calls from the host into a module's code. Every service a module may call
// is a function of the host, also the ones the host does not provide: a
// module that calls one of those cannot be returned to (on 32-bit Windows
// the callee pops its caller's arguments, and the host does not know how
// many there were), so the call into the module is abandoned where it was
// made, its gauge is stopped, and the host carries on from where it called
// the module.
#pragma once

#include <type_traits>

namespace host {

class Gauge;

// Runs call, which calls into a module: for gauge, or, with null, for the
// gauge of the call into a module that the host is already in. Returns
// false when the module called a service the host does not provide (the
// call was abandoned and the gauge stopped) or when the gauge is stopped
// already (nothing was called). call must own nothing that needs destroying.
bool call_module(Gauge* gauge, void (*call)(void* context), void* context);

template <typename Call>
bool call_module(Gauge* gauge, Call&& call) {
  return call_module(
      gauge, [](void* context) { (*static_cast<std::remove_reference_t<Call>*>(context))(); }, &call);
}

// What a service the host does not provide does: stops the gauge whose
// call it is and abandons the call. Returns only when the module called it
// outside any call from the host, after noting it as a stray error.
void abandon_module_call(int slot);

}  // namespace host
