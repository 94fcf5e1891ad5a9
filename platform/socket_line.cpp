// The socket line: the descriptor line on one inherited socket.
#include "platform/socket_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/descriptor_line.h"
#include "platform/door_error.h"

namespace sandmyre {

namespace {

// Serves a caller over a socket the host opened, with one descriptor for both input and output.
// open_socket_line() checks the number and its kind first and touches the file flags last, so a
// descriptor refused by those checks stays as it came; the line keeps the old flags for its close.
class SocketLine final : public DescriptorLine {
  public:
    SocketLine(int descriptor, int inherited_flags)
        : DescriptorLine(descriptor, descriptor), inherited_flags_(inherited_flags) {}
    // Called here because from the base destructor release_descriptors() would no longer reach
    // this class's override.
    ~SocketLine() override { close(); }

  private:
    // The flags belong to the open socket, which the host may share, so they must go back while
    // the descriptor still reaches it.
    void release_descriptors() override {
        ::fcntl(input_descriptor(), F_SETFL, inherited_flags_);
        ::close(input_descriptor());
    }

    int inherited_flags_;
};

}  // namespace

std::unique_ptr<SerialLine> open_socket_line(int descriptor) {
    const std::string name = "descriptor " + std::to_string(descriptor);
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        throw DoorError(error_number::bad_file_name_or_number, name,
                        descriptor < 0 ? "no descriptor has a negative number"
                                       : std::generic_category().message(errno));
    }
    if (!S_ISSOCK(status.st_mode)) {
        throw DoorError(error_number::bad_file_name_or_number, name, "not a socket");
    }
    const int flags = make_non_blocking(descriptor);
    if (flags < 0) {
        throw DoorError(error_number::bad_file_name_or_number, name,
                        std::generic_category().message(errno));
    }
    return std::make_unique<SocketLine>(descriptor, flags);
}

}  // namespace sandmyre
