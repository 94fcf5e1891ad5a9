// The caller's line on a tty device: opening by port number, base address or inherited descriptor,
// raw mode with the line's own speed and framing, and the carrier from CD or hang-up.
#include "platform/tty_serial_line.h"

#include <fcntl.h>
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

#include "platform/descriptor_line.h"
#include "platform/door_error.h"
#include "platform/terminal.h"
#include "platform/uninterrupted.h"

namespace sandmyre {

namespace {

// Gives the door a caller's line on a tty. Both openers pass a non-blocking descriptor through
// make_line_raw, which applies the door's settings and returns the ones it found, and then hand
// both to a TtySerialLine. From then on that object owns the descriptor, and release_descriptors
// undoes the changes. Until it exists, the opener's catch block cleans up: a device opened here is
// closed, while an inherited one only gets its flags back, since it is still the host's.
constexpr int standard_ports = 4;

// The system's own message goes along because many causes, such as EBUSY and ENXIO, end in the
// same device_io_error.
[[noreturn]] void throw_device_error(int errno_value, const std::string& device) {
    const int number = errno_value == ENOENT ? error_number::file_not_found
                       : errno_value == EACCES || errno_value == EPERM
                           ? error_number::permission_denied
                           : error_number::device_io_error;
    throw DoorError(number, device, std::generic_category().message(errno_value));
}

// The B constants are codes, not necessarily the number of bits per second, so a speed has to be
// looked up. One that is not in the table, such as 14400, throws while the settings are still
// being prepared, before the device has been changed.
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
void apply_kit_settings(termios& settings, const SerialSettings& wanted) {
    // This has to come first: make_raw turns the terminal's own flow control off, and would undo
    // the handshake bits set further down.
    make_raw(settings);
    // Cleared whatever the BBS had set, so that bit 2 of the handshake alone decides on CTS/RTS.
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    // With speed 0 the wanted data bits and parity are not looked at either.
    if (wanted.speed != 0) {
        const speed_t speed = speed_constant(wanted.speed);
        cfsetispeed(&settings, speed);
        cfsetospeed(&settings, speed);
        // CSIZE covers a field of several bits, so the old word length must go before the new one
        // is ORed in; on Linux CS8 | CS7 is still CS8. A PARODD left behind would turn even parity
        // into odd.
        settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD);
        // Any value other than 5, 6 or 7, 0 included, means 8 data bits.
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
    // The handshake is a set of bits: 1 is XON/XOFF in both directions, 2 is CTS/RTS, so 3 turns
    // on both and 0 neither.
    if ((wanted.handshake & 1) != 0) {
        settings.c_iflag |= IXON | IXOFF;
    }
    if ((wanted.handshake & 2) != 0) {
        settings.c_cflag |= CRTSCTS;
    }
}

// One descriptor serves as both input and output of the DescriptorLine, so it is closed just once.
class TtySerialLine final : public DescriptorLine {
  public:
    // `inherited_flags`: the file flags of a descriptor the host opened, put back at the close.
    TtySerialLine(int descriptor, const termios& original, std::optional<int> inherited_flags)
        : DescriptorLine(descriptor, descriptor),
          original_(original),
          inherited_flags_(inherited_flags) {
        // Decided once, from the modem lines at opening and from CLOCAL as the BBS set it, not as
        // raw mode left it. A failing ioctl, as on a pseudo-terminal, counts as no modem lines.
        int modem_lines = 0;
        watches_carrier_detect_ = watches_carrier_detect(
            (original.c_cflag & CLOCAL) != 0, ::ioctl(descriptor, TIOCMGET, &modem_lines) == 0
                                                  ? std::optional<int>(modem_lines)
                                                  : std::nullopt);
    }
    // Closing cannot be left to the base's destructor: by then a virtual call no longer reaches
    // release_descriptors here, and original_ is gone.
    ~TtySerialLine() override { close(); }

  private:
    // A failed query is not taken for a lost carrier; only a successful answer with the CD bit
    // clear is.
    bool carrier_detect_lost() override {
        int modem_lines = 0;
        return watches_carrier_detect_ &&
               ::ioctl(input_descriptor(), TIOCMGET, &modem_lines) == 0 &&
               (modem_lines & TIOCM_CAR) == 0;
    }

    // The order matters: flush, settings and flags all need the descriptor open. TCSANOW is used
    // because a change that waits for output to drain could hang on a caller who stopped the line.
    void release_descriptors() override {
        const int descriptor = input_descriptor();
        // What a caller holding XOFF never took would keep close() waiting for the line to drain.
        if (output_refused()) {
            ::tcflush(descriptor, TCOFLUSH);
        }
        // The BBS gets its line back as it set it.
        ::tcsetattr(descriptor, TCSANOW, &original_);
        // File flags belong to the open file that the host's descriptor shares, so O_NONBLOCK
        // would outlast the close here.
        if (inherited_flags_) {
            ::fcntl(descriptor, F_SETFL, *inherited_flags_);
        }
        ::close(descriptor);
    }

    termios original_;
    // Empty for a device opened here, whose flags nobody else uses.
    std::optional<int> inherited_flags_;
    bool watches_carrier_detect_ = false;
};

// Raw mode with the kit's settings on a descriptor that is a tty; the settings it had come back.
termios make_line_raw(int descriptor, const SerialSettings& settings, const std::string& device) {
    termios original{};
    // Fails with ENOTTY on something that is no tty, for instance a plain file named in the
    // environment.
    if (::tcgetattr(descriptor, &original) != 0) {
        throw_device_error(errno, device);
    }
    // The changes go into a copy that starts from the device's own settings, so whatever
    // apply_kit_settings leaves alone stays as the BBS had it.
    termios raw = original;
    apply_kit_settings(raw, settings);
    if (::tcsetattr(descriptor, TCSANOW, &raw) != 0) {
        throw_device_error(errno, device);
    }
    return original;
}

// A file that is missing or cannot be read gives an empty string, not an exception; callers then
// see no address or an unknown IRQ.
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
    // from_chars takes no 0x prefix, even in base 16.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    long address = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
    // The whole text must be a number: "0x3E8" gives 1000, while an empty line or "3E8 x" gives
    // -1.
    return error == std::errc() && end == digits.data() + digits.size() ? address : -1;
}

struct FoundDevice {
    std::string name;
    std::filesystem::path description;
};

// Names are gathered and sorted first because a directory is listed in no fixed order; if two
// devices share an address, the same one is found each time. The sort is by text, so ttyS10 comes
// before ttyS2.
std::optional<FoundDevice> device_at_address(const std::filesystem::path& sys_class_tty,
                                             long address) {
    std::error_code error;
    std::vector<std::string> names;
    // Errors go into `error` and end the loop, so a missing directory simply finds no device.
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
    // Room for the 16 digits and sign of a 64-bit value, so to_chars cannot run out. 1000 becomes
    // "3e8", then "0x3E8".
    std::array<char, 24> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, 16);
    std::string digits(text.data(), end);
    std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) {
        return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return "0x" + digits;
}

}  // namespace

OpenedLine open_tty_port(const SerialSettings& settings, const std::filesystem::path& sys_class_tty,
                         const std::filesystem::path& device_directory) {
    if (settings.port == 0) {
        return OpenedLine{std::make_unique<NoPortLine>(), ""};
    }
    std::filesystem::path device;
    std::string notice;
    // Port 1 is ttyS0 and port 4 is ttyS3. A 5 is already taken as the address 0x5, and 1000 as
    // 0x3E8.
    if (settings.port >= 1 && settings.port <= standard_ports) {
        const std::string variable = "SANDMYRE_COM" + std::to_string(settings.port);
        // A variable that is set but empty counts as unset. Otherwise its value is the whole path,
        // and device_directory plays no part.
        const char* named = std::getenv(variable.c_str());
        device = named != nullptr && *named != '\0'
                     ? std::filesystem::path(named)
                     : device_directory / ("ttyS" + std::to_string(settings.port - 1));
    } else {
        const std::optional<FoundDevice> found = device_at_address(sys_class_tty, settings.port);
        if (!found) {
            throw DoorError(error_number::file_not_found,
                            "serial port at " + hexadecimal(settings.port),
                            "no ttyS device has this base address");
        }
        device = device_directory / found->name;
        const std::string irq = first_line_of(found->description / "irq");
        // IRQs are compared as text, and 0 asks for no comparison. A mismatch does not stop the
        // opening: with 5 wanted and 4 found, the notice ends "whose IRQ is 4, not 5".
        if (settings.irq != 0 && irq != std::to_string(settings.irq)) {
            notice = "port " + std::to_string(settings.port) + " is " + found->name +
                     ", whose IRQ is " + (irq.empty() ? "unknown" : irq) + ", not " +
                     std::to_string(settings.irq);
        }
    }

    // Without O_NONBLOCK, open itself could wait for a carrier on a line that is not CLOCAL.
    // O_CLOEXEC keeps the line out of programs the door starts.
    const int descriptor = uninterrupted(
        [&] { return ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (descriptor < 0) {
        throw_device_error(errno, device.string());
    }
    try {
        const termios original = make_line_raw(descriptor, settings, device.string());
        return OpenedLine{std::make_unique<TtySerialLine>(descriptor, original, std::nullopt),
                          notice};
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

OpenedLine open_tty_descriptor(int descriptor, const SerialSettings& settings) {
    const std::string device = "descriptor " + std::to_string(descriptor);
    // Keeps the host's earlier flags, which every failure below must put back.
    const int flags = make_non_blocking(descriptor);
    if (flags < 0) {
        throw DoorError(error_number::bad_file_name_or_number, device,
                        std::generic_category().message(errno));
    }
    // Asked before make_line_raw, whose tcgetattr would report the same mistake as a
    // device_io_error.
    if (::isatty(descriptor) == 0) {
        ::fcntl(descriptor, F_SETFL, flags);
        throw DoorError(error_number::bad_file_name_or_number, device, "not a serial device");
    }
    try {
        const termios original = make_line_raw(descriptor, settings, device);
        return OpenedLine{std::make_unique<TtySerialLine>(descriptor, original, flags), {}};
    } catch (...) {
        ::fcntl(descriptor, F_SETFL, flags);
        throw;
    }
}

// Only lines the other end drives count; DTR and RTS are this side's own and prove nothing. With
// CTS up and CD low at opening the line is watched, and so its carrier counts as lost at the first
// query.
bool watches_carrier_detect(bool local_line, std::optional<int> modem_lines) {
    constexpr int input_lines = TIOCM_CAR | TIOCM_DSR | TIOCM_CTS | TIOCM_RNG;
    return !local_line && modem_lines && (*modem_lines & input_lines) != 0;
}

}  // namespace sandmyre
