// A pseudo-terminal pair for tests: the master end plays the sysop's terminal or the caller's
// modem, the slave end is the device the code under test opens.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace sandmyre::testing {

class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        slave_name_ = ::ptsname(master_);
    }
    ~PseudoTerminal() { close_master(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return master_; }
    const std::string& slave_name() const { return slave_name_; }
    // Opens the slave end anew (the caller closes it).
    int open_slave() const { return ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY); }

    void send(std::string_view bytes) const {
        while (!bytes.empty()) {
            ssize_t written = ::write(master_, bytes.data(), bytes.size());
            if (written <= 0) {
                throw std::runtime_error("pseudo-terminal write failed");
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // What the slave side has written, gathered until `enough` bytes came or nothing more comes
    // within a grace period (the pty moves bytes between its ends asynchronously).
    std::string receive(std::size_t enough = static_cast<std::size_t>(-1),
                        int grace_milliseconds = 200) const {
        std::string received;
        while (received.size() < enough) {
            pollfd readable{master_, POLLIN, 0};
            if (::poll(&readable, 1, grace_milliseconds) <= 0 || (readable.revents & POLLIN) == 0) {
                break;
            }
            char chunk[4096];
            ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            received.append(chunk, static_cast<std::size_t>(got));
        }
        return received;
    }

    void close_master() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

  private:
    int master_ = -1;
    std::string slave_name_;
};

// Waits until `descriptor` has something to read or has hung up; false after `milliseconds`.
inline bool wait_readable(int descriptor, int milliseconds = 2000) {
    pollfd readable{descriptor, POLLIN, 0};
    return ::poll(&readable, 1, milliseconds) > 0;
}

}  // namespace sandmyre::testing
