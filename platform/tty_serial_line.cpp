// The caller's line on a tty device: opening by port number or base address, raw mode with the
// line's own speed and framing, buffered non-blocking reads, and the carrier from CD or hang-up.
#include "platform/tty_serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/door_error.h"

namespace sandmyre {

namespace {

constexpr int standard_ports = 4;

[[noreturn]] void throw_device_error(int errno_value, const std::string& device) {
    const int number = errno_value == ENOENT ? error_number::file_not_found
                       : errno_value == EACCES || errno_value == EPERM
                           ? error_number::permission_denied
                           : error_number::device_io_error;
    throw DoorError(number, device, std::generic_category().message(errno_value));
}

speed_t speed_constant(std::int32_t speed) {
    constexpr std::array<std::pair<std::int32_t, speed_t>, 12> speeds = {{{300, B300},
                                                                          {600, B600},
                                                                          {1200, B1200},
                                                                          {2400, B2400},
                                                                          {4800, B4800},
                                                                          {9600, B9600},
                                                                          {19200, B19200},
                                                                          {38400, B38400},
                                                                          {57600, B57600},
                                                                          {115200, B115200},
                                                                          {230400, B230400},
                                                                          {460800, B460800}}};
    for (const auto& [bits_per_second, constant] : speeds) {
        if (bits_per_second == speed) {
            return constant;
        }
    }
    throw DoorError(error_number::illegal_function_call, "serial line",
                    "unsupported speed " + std::to_string(speed));
}

// Raw bytes both ways; the framing is the BBS's unless the game asks for a speed of its own.
void make_raw(termios& settings, const SerialSettings& wanted) {
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF | IXANY);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag |= CREAD;
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (wanted.speed != 0) {
        const speed_t speed = speed_constant(wanted.speed);
        cfsetispeed(&settings, speed);
        cfsetospeed(&settings, speed);
        settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD);
        settings.c_cflag |= wanted.data_bits == 7   ? CS7
                            : wanted.data_bits == 6 ? CS6
                            : wanted.data_bits == 5 ? CS5
                                                    : CS8;
        // Parity 1 odd, 2 even, anything else none.
        if (wanted.parity == 1) {
            settings.c_cflag |= PARENB | PARODD;
        } else if (wanted.parity == 2) {
            settings.c_cflag |= PARENB;
        }
    }
    if ((wanted.handshake & 1) != 0) {
        settings.c_iflag |= IXON | IXOFF;
    }
    if ((wanted.handshake & 2) != 0) {
        settings.c_cflag |= CRTSCTS;
    }
}

class TtySerialLine final : public SerialLine {
  public:
    TtySerialLine(int descriptor, const termios& original)
        : descriptor_(descriptor), original_(original) {
        int modem_lines = 0;
        reports_modem_lines_ = ::ioctl(descriptor_, TIOCMGET, &modem_lines) == 0;
    }
    ~TtySerialLine() override { close(); }
    TtySerialLine(const TtySerialLine&) = delete;
    TtySerialLine& operator=(const TtySerialLine&) = delete;

    void flush_input() override {
        received_.clear();
        next_ = 0;
        if (descriptor_ >= 0) {
            ::tcflush(descriptor_, TCIFLUSH);
        }
    }

    bool character_waiting() override {
        if (next_ == received_.size()) {
            receive_available();
        }
        return next_ < received_.size();
    }

    std::uint8_t read_character() override {
        if (!character_waiting()) {
            return 0;
        }
        return static_cast<std::uint8_t>(received_[next_++]);
    }

    bool carrier_lost() override {
        if (descriptor_ < 0 || hung_up_) {
            return hung_up_;
        }
        pollfd line{descriptor_, POLLIN, 0};
        if (::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            hung_up_ = true;
            return true;
        }
        int modem_lines = 0;
        return reports_modem_lines_ && ::ioctl(descriptor_, TIOCMGET, &modem_lines) == 0 &&
               (modem_lines & TIOCM_CAR) == 0;
    }

    std::size_t send(std::string_view bytes) override {
        std::size_t sent = 0;
        while (sent < bytes.size() && descriptor_ >= 0 && !hung_up_) {
            const ssize_t written = ::write(descriptor_, bytes.data() + sent, bytes.size() - sent);
            if (written > 0) {
                sent += static_cast<std::size_t>(written);
            } else if (written < 0 && errno == EINTR) {
                continue;
            } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;  // full: the door waits for room and tries again
            } else {
                hung_up_ = true;  // EIO, EPIPE and their kind: the line is gone
            }
        }
        output_refused_ = sent < bytes.size();
        return sent;
    }

    void close() override {
        if (descriptor_ < 0) {
            return;
        }
        // What a caller holding XOFF never took would keep close() waiting for the line to drain.
        if (output_refused_) {
            ::tcflush(descriptor_, TCOFLUSH);
        }
        // The BBS gets its line back as it set it.
        ::tcsetattr(descriptor_, TCSANOW, &original_);
        ::close(descriptor_);
        descriptor_ = -1;
        received_.clear();
        next_ = 0;
    }

    int input_descriptor() const override { return descriptor_; }
    int output_descriptor() const override { return descriptor_; }

  private:
    void receive_available() {
        received_.clear();
        next_ = 0;
        if (descriptor_ < 0 || hung_up_) {
            return;
        }
        std::array<char, 4096> chunk;
        ssize_t got;
        do {
            got = ::read(descriptor_, chunk.data(), chunk.size());
        } while (got < 0 && errno == EINTR);
        if (got > 0) {
            received_.assign(chunk.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EAGAIN) {
            hung_up_ = true;  // end of file or EIO: the other end has gone
        }
    }

    int descriptor_;
    termios original_;
    bool reports_modem_lines_ = false;
    bool hung_up_ = false;
    bool output_refused_ = false;  // the last send left bytes the line would not take
    std::string received_;
    std::size_t next_ = 0;
};

std::string first_line_of(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) {
        line.pop_back();
    }
    return line;
}

// sysfs writes the base address as 0x3E8; -1 when the file holds no number.
long base_address_in(const std::filesystem::path& port_file) {
    std::string text = first_line_of(port_file);
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    long address = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
    return error == std::errc() && end == digits.data() + digits.size() ? address : -1;
}

struct FoundDevice {
    std::string name;
    std::filesystem::path description;
};

std::optional<FoundDevice> device_at_address(const std::filesystem::path& sys_class_tty,
                                             long address) {
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(sys_class_tty, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.starts_with("ttyS")) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (base_address_in(sys_class_tty / name / "port") == address) {
            return FoundDevice{name, sys_class_tty / name};
        }
    }
    return std::nullopt;
}

std::string hexadecimal(long value) {
    std::array<char, 24> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, 16);
    std::string digits(text.data(), end);
    std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) {
        return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return "0x" + digits;
}

}  // namespace

SystemSerialPorts::SystemSerialPorts(std::filesystem::path sys_class_tty,
                                     std::filesystem::path device_directory)
    : sys_class_tty_(std::move(sys_class_tty)), device_directory_(std::move(device_directory)) {}

OpenedLine SystemSerialPorts::open(const SerialSettings& settings) {
    if (settings.port == 0) {
        return OpenedLine{std::make_unique<NoPortLine>(), ""};
    }
    std::filesystem::path device;
    std::string notice;
    if (settings.port >= 1 && settings.port <= standard_ports) {
        const std::string variable = "SANDMYRE_COM" + std::to_string(settings.port);
        const char* named = std::getenv(variable.c_str());
        device = named != nullptr && *named != '\0'
                     ? std::filesystem::path(named)
                     : device_directory_ / ("ttyS" + std::to_string(settings.port - 1));
    } else {
        const std::optional<FoundDevice> found = device_at_address(sys_class_tty_, settings.port);
        if (!found) {
            throw DoorError(error_number::file_not_found,
                            "serial port at " + hexadecimal(settings.port),
                            "no ttyS device has this base address");
        }
        device = device_directory_ / found->name;
        const std::string irq = first_line_of(found->description / "irq");
        if (settings.irq != 0 && irq != std::to_string(settings.irq)) {
            notice = "port " + std::to_string(settings.port) + " is " + found->name +
                     ", whose IRQ is " + (irq.empty() ? "unknown" : irq) + ", not " +
                     std::to_string(settings.irq);
        }
    }

    int descriptor;
    do {
        descriptor = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        throw_device_error(errno, device.string());
    }
    termios original{};
    if (::tcgetattr(descriptor, &original) != 0) {
        const int failure = errno;
        ::close(descriptor);
        throw_device_error(failure, device.string());
    }
    termios raw = original;
    try {
        make_raw(raw, settings);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    if (::tcsetattr(descriptor, TCSANOW, &raw) != 0) {
        const int failure = errno;
        ::close(descriptor);
        throw_device_error(failure, device.string());
    }
    return OpenedLine{std::make_unique<TtySerialLine>(descriptor, original), notice};
}

}  // namespace sandmyre
