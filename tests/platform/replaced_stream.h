// Puts another descriptor in place of a standard stream for a scope and then puts the stream back,
// also when the test program was started with that stream closed.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace sandmyre::testing {

// A descriptor moved above the standard streams, so that replacing one never closes it.
inline int above_standard_streams(int descriptor) {
    if (descriptor < 0 || descriptor > STDERR_FILENO) {
        return descriptor;
    }
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(descriptor);
    return moved;
}

class ReplacedStream {
  public:
    ReplacedStream(int stream, int replacement)
        : stream_(stream), saved_(::fcntl(stream, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)) {
        ::dup2(replacement, stream_);
    }
    ~ReplacedStream() {
        if (saved_ >= 0) {
            ::dup2(saved_, stream_);
            ::close(saved_);
        } else {
            ::close(stream_);  // it was closed when we came
        }
    }
    ReplacedStream(const ReplacedStream&) = delete;
    ReplacedStream& operator=(const ReplacedStream&) = delete;

  private:
    int stream_;
    int saved_;
};

}  // namespace sandmyre::testing
