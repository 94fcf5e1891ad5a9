// The closing sequence through which every call ends, whatever ended it.
#pragma once

#include "door/call.h"

namespace sandmyre {

// Stores the records and offers the scores as the call's ending says, shows the closing lines,
// closes the port and ends the call by throwing CallEnded.
// Entered again while closing (a lost carrier, a time-out, an error), it only shows the closing
// lines: records are never stored twice.
[[noreturn]] void close_door(Call& call);

}  // namespace sandmyre
