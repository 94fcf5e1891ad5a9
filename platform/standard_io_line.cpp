// The standard-I/O line: the descriptor line on standard input and output inside a terminal
// session of the caller's.
#include "platform/standard_io_line.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/descriptor_line.h"
#include "platform/door_error.h"
#include "platform/terminal.h"

namespace sandmyre {

namespace {

class StandardIoLine final : public DescriptorLine {
  public:
    StandardIoLine() : DescriptorLine(STDIN_FILENO, STDOUT_FILENO) {}
    ~StandardIoLine() override { close(); }

  private:
    void release_descriptors() override { session_.restore(); }

    TerminalSession session_{TerminalUse::caller_line};
};

// The line's session has saved the terminal and the file flags before they are changed here.
void make_standard_io_non_blocking() {
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO}) {
        if (make_non_blocking(descriptor) < 0) {
            const int failure = errno;
            throw DoorError(error_number::device_io_error,
                            descriptor == STDIN_FILENO ? "standard input" : "standard output",
                            std::generic_category().message(failure));
        }
    }
}

}  // namespace

std::unique_ptr<SerialLine> open_standard_io_line() {
    auto line = std::make_unique<StandardIoLine>();
    make_standard_io_non_blocking();
    return line;
}

}  // namespace sandmyre
