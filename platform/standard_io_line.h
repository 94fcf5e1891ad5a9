// The caller on the door's standard input and output, the way most of today's BBS hosts start a
// door: a pseudo-terminal, usually left in its cooked mode, and sometimes pipes or a socket. A
// terminal is made raw for the call and put back as it was at its end, on every way out; both
// descriptors are made non-blocking and get their file flags back. Nothing is closed: the
// descriptors stay the host's. Hang-up is end of input, POLLHUP or EIO (and SIGHUP, which the
// door's signals carry).
#pragma once

#include <memory>

#include "platform/serial_line.h"

namespace sandmyre {

// Only one at a time, and never beside the sysop's terminal session: standard input and output
// are the caller's now.
std::unique_ptr<SerialLine> open_standard_io_line();

}  // namespace sandmyre
