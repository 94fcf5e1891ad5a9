// The caller's line on a connected socket that the host opened and hands over as an inherited
// descriptor, bytes as they come: the telnet layer, when the host passes a live telnet
// connection, goes on top (line_layers.h). The socket is non-blocking while the door has it and
// gets its file flags back at the close; the door closes only its own descriptor, never the
// connection, which stays the host's to take the caller back. A connection the caller closed or
// reset is a hang-up.
#pragma once

#include <memory>

#include "platform/serial_line.h"

namespace sandmyre {

// A descriptor that is not open, or not a socket, is DoorError 52 naming it.
std::unique_ptr<SerialLine> open_socket_line(int descriptor);

}  // namespace sandmyre
