// The caller's line, in place of the PC's serial kit. Port 0 is a line that does nothing and
// never loses its carrier; ports 1 to 4 and base addresses are tty devices (tty_serial_line.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sandmyre {

struct SerialSettings {
    int port = 0;       // 0 no port, 1 to 4 a standard port, anything else a base I/O address
    int irq = 0;        // 0: the port's standard line
    int data_bits = 0;  // 0 with speed 0: leave as the BBS set it
    int parity = 0;
    std::int32_t speed = 0;  // 0: keep the line's speed, parity and word length
    int handshake = 3;       // 3: XON/XOFF and CTS/RTS flow control
};

class SerialLine {
  public:
    virtual ~SerialLine() = default;
    // Drops whatever has been received and not yet read.
    virtual void flush_input() = 0;
    virtual bool character_waiting() = 0;
    // The next received character; only after character_waiting() said so.
    virtual std::uint8_t read_character() = 0;
    // True when the modem's carrier is gone or the line has hung up.
    virtual bool carrier_lost() = 0;
    // Sends all of `bytes`, waiting while the line is full; stops at a hang-up.
    virtual void transmit(std::string_view bytes) = 0;
    virtual void close() = 0;
    // The descriptor to wait on for received characters and hang-ups, or -1.
    virtual int poll_descriptor() const = 0;
};

// Port 0: every operation does nothing and the carrier is never lost.
class NoPortLine : public SerialLine {
  public:
    void flush_input() override {}
    bool character_waiting() override { return false; }
    std::uint8_t read_character() override { return 0; }
    bool carrier_lost() override { return false; }
    void transmit(std::string_view) override {}
    void close() override {}
    int poll_descriptor() const override { return -1; }
};

struct OpenedLine {
    std::unique_ptr<SerialLine> line;
    // Something the sysop should know about the port (an IRQ that differs from the device's),
    // for the error log; empty when there is nothing to say.
    std::string notice;
};

// Opens serial lines; the real one opens tty devices, tests hand out fakes.
class SerialPorts {
  public:
    virtual ~SerialPorts() = default;
    // Port 0 gives a NoPortLine. A device that cannot be opened throws a DoorError.
    virtual OpenedLine open(const SerialSettings& settings) = 0;
};

}  // namespace sandmyre
