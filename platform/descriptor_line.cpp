// The reads, writes and hang-ups of a caller's line on descriptors.
#include "platform/descriptor_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/uninterrupted.h"

namespace sandmyre {

namespace {

constexpr std::size_t read_chunk_size = 4096;
// A flush of a descriptor that is no terminal reads what is there and drops it; a caller who
// keeps sending is not followed further than this, so that a flush always ends.
constexpr int flush_chunk_limit = 16;

}  // namespace

DescriptorLine::DescriptorLine(int input_descriptor, int output_descriptor)
    : input_(input_descriptor), output_(output_descriptor) {}

void DescriptorLine::flush_input() {
    received_.clear();
    next_ = 0;
    if (input_ < 0 || ::tcflush(input_, TCIFLUSH) == 0) {
        drained_ = true;
        return;
    }
    // A pipe or a socket: what has arrived is read and dropped.
    drained_ = false;
    for (int chunk = 0; chunk < flush_chunk_limit && character_waiting(); ++chunk) {
        received_.clear();
        next_ = 0;
    }
}

void DescriptorLine::note_wait(short input_events) {
    waited_events_ = input_events;
    if ((input_events & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
        drained_ = false;
    }
}

bool DescriptorLine::character_waiting() {
    if (next_ == received_.size() && !drained_) {
        receive_available();
    }
    return next_ < received_.size();
}

std::uint8_t DescriptorLine::read_character() {
    if (!character_waiting()) {
        return 0;
    }
    return static_cast<std::uint8_t>(received_[next_++]);
}

bool DescriptorLine::carrier_lost() {
    if (input_ < 0 || hung_up_) {
        return hung_up_;
    }
    // Right after a wait on the line the wait has looked already; the output's failure shows in
    // the next write.
    std::array<pollfd, 2> descriptors = {pollfd{input_, POLLIN, 0}, pollfd{output_, POLLOUT, 0}};
    if (const std::optional<short> waited = std::exchange(waited_events_, std::nullopt)) {
        descriptors[0].revents = *waited;
    } else if (::poll(descriptors.data(), descriptors.size(), 0) <= 0) {
        return carrier_detect_lost();
    }
    const short input = descriptors[0].revents;
    const short output = descriptors[1].revents;
    // Something to read and nothing held: the read takes it, or finds the end of the input.
    if ((input & POLLIN) != 0 && next_ == received_.size()) {
        receive_available();
        if (hung_up_) {
            return true;
        }
    }
    // A hang-up with bytes still to read is seen by the read that finds nothing more.
    if ((input & (POLLERR | POLLNVAL)) != 0 || ((input & POLLHUP) != 0 && (input & POLLIN) == 0) ||
        (output & (POLLERR | POLLNVAL)) != 0) {
        hung_up_ = true;
        return true;
    }
    return carrier_detect_lost();
}

std::size_t DescriptorLine::send(std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && output_ >= 0 && !hung_up_) {
        const ssize_t written = ::write(output_, bytes.data() + sent, bytes.size() - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;  // full: the door waits for room and tries again
        } else {
            hung_up_ = true;  // EIO, EPIPE, ECONNRESET and their kind: the line is gone
        }
    }
    output_refused_ = sent < bytes.size();
    return sent;
}

void DescriptorLine::close() {
    if (input_ < 0) {
        return;
    }
    release_descriptors();
    input_ = -1;
    output_ = -1;
    received_.clear();
    next_ = 0;
}

void DescriptorLine::receive_available() {
    received_.clear();
    next_ = 0;
    if (input_ < 0 || hung_up_) {
        return;
    }
    std::array<char, read_chunk_size> chunk;
    const ssize_t got = uninterrupted([&] { return ::read(input_, chunk.data(), chunk.size()); });
    if (got > 0) {
        received_.assign(chunk.data(), static_cast<std::size_t>(got));
        // A read that took less than it could has emptied the input: another would find nothing.
        drained_ = static_cast<std::size_t>(got) < chunk.size();
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        hung_up_ = true;  // end of file, EIO, a reset connection: the other end has gone
    } else {
        drained_ = true;
    }
}

int make_non_blocking(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 ||
        ((flags & O_NONBLOCK) == 0 && ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0)) {
        return -1;
    }
    return flags;
}

}  // namespace sandmyre
