// Reading a caller's line in tests the way the door does: wait for its descriptor, then take
// every character waiting.
#pragma once

#include <poll.h>

#include <string>

#include "platform/serial_line.h"
#include "tests/platform/pseudo_terminal.h"

namespace sandmyre::testing {

// Everything that arrives on the line within a grace period, up to `expected` bytes.
inline std::string receive_on(SerialLine& line, std::size_t expected) {
    std::string received;
    while (received.size() < expected && wait_readable(line.input_descriptor(), 2000)) {
        // As the door's waits do: the line reads again once a wait has found something.
        line.note_wait(POLLIN);
        while (line.character_waiting()) {
            received.push_back(static_cast<char>(line.read_character()));
        }
    }
    return received;
}

}  // namespace sandmyre::testing
