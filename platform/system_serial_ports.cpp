// SystemSerialPorts: each kind of line opened by its own file.
#include "platform/system_serial_ports.h"

#include <unistd.h>

#include <utility>

#include "platform/socket_line.h"
#include "platform/standard_io_line.h"
#include "platform/tty_serial_line.h"

namespace sandmyre {

// Turns each request for a caller's line into a call of the matching opener: a tty looked up
// through the two stored paths, a tty or a socket on a descriptor handed in, or standard input and
// output. Only the last involves the sysop's terminal, held by a pointer that is not owned and may
// be null.
SystemSerialPorts::SystemSerialPorts(std::filesystem::path sys_class_tty,
                                     std::filesystem::path device_directory,
                                     SysopTerminal* sysop_terminal)
    : sys_class_tty_(std::move(sys_class_tty)),
      device_directory_(std::move(device_directory)),
      sysop_terminal_(sysop_terminal) {}

OpenedLine SystemSerialPorts::open(const SerialSettings& settings) {
    return open_tty_port(settings, sys_class_tty_, device_directory_);
}

OpenedLine SystemSerialPorts::open_serial_device(int descriptor, const SerialSettings& settings) {
    return open_tty_descriptor(descriptor, settings);
}

OpenedLine SystemSerialPorts::open_socket(int descriptor) {
    return {open_socket_line(descriptor), {}};
}

OpenedLine SystemSerialPorts::open_standard_io() {
    if (sysop_terminal_ != nullptr) {
        // Comes before the opening, so that putting a taken terminal back cannot undo what the
        // opening sets.
        sysop_terminal_->give_to_caller();
    }
    return {open_standard_io_line(), {}};
}

bool SystemSerialPorts::sysop_at_standard_input() const {
    return ::isatty(STDIN_FILENO) == 1;
}

}  // namespace sandmyre
