// Who may drive the bench. A page from another site must not: the browser
// would send its requests with the user's access to the bench. Requests must
// name the bench by an address (loopback's name or an IP address, never
// another host name, which could be made to point here), and a page's
// Origin must be the bench's own.
#pragma once

#include <string_view>

namespace live {

// The Host header of a request to the bench serving on that port.
bool trusted_host(std::string_view host, unsigned short port);

// The Origin header of a WebSocket upgrade or a POST; an absent one (a
// script, not a page) passes.
bool own_origin(std::string_view origin, std::string_view host, unsigned short port);

}  // namespace live
