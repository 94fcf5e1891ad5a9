// The caller's line, in place of the PC's serial kit. Port 0 is a line that does nothing and
// never loses its carrier; ports 1 to 4 and base addresses are tty devices (tty_serial_line.h);
// a host may also hand over a line it opened itself: a serial device, a socket, or the door's
// standard input and output (system_serial_ports.h), with layers on top (line_layers.h).
//
// A line never waits. The door waits for it, in poll(), on the descriptors the line names, and
// asks it again when a wait ends; so a line that refuses output or has nothing to read never
// stops the door's clock, its F10 key or the signals that end a call. A new kind of line (a
// socket, standard input and output, a telnet layer over another line) implements the eight
// operations below and nothing else (note_wait only spares system calls). Because the door's poll()
// is level-triggered, a line must take in what made its input descriptor readable when
// character_waiting() is asked (bytes it keeps for itself, such as telnet negotiation, included),
// and must report a hang-up its descriptors show through carrier_lost(); otherwise every later wait
// would end at once.
#pragma once

#include <cstddef>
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
    // True when a received character can be read now; reads what has arrived, without waiting.
    virtual bool character_waiting() = 0;
    // The next received character; only after character_waiting() said so.
    virtual std::uint8_t read_character() = 0;
    // True when the modem's carrier is gone or the line has hung up (a write or read that failed
    // for good, the far end closed). Once true it stays true.
    virtual bool carrier_lost() = 0;
    // Sends as much of `bytes` as the line takes now and returns how many it took; 0 when it is
    // full (the caller holds XOFF) or has hung up. The rest is the door's to send later or drop.
    virtual std::size_t send(std::string_view bytes) = 0;
    virtual void close() = 0;
    // What the door polls: readable when characters or a hang-up may be there, writable when the
    // line may take output again. -1 when there is nothing to wait for.
    virtual int input_descriptor() const = 0;
    virtual int output_descriptor() const = 0;
    // What the door's wait has just found on the input descriptor (poll's events), so that the
    // line asks the machine nothing the wait answered: no poll for a hang-up it would have
    // shown, no read when nothing arrived. A line that need not know ignores it.
    virtual void note_wait(short input_events) { static_cast<void>(input_events); }
};

// Port 0: every operation does nothing, everything sent is taken, the carrier is never lost.
class NoPortLine : public SerialLine {
  public:
    void flush_input() override {}
    bool character_waiting() override { return false; }
    std::uint8_t read_character() override { return 0; }
    bool carrier_lost() override { return false; }
    std::size_t send(std::string_view bytes) override { return bytes.size(); }
    void close() override {}
    int input_descriptor() const override { return -1; }
    int output_descriptor() const override { return -1; }
};

struct OpenedLine {
    std::unique_ptr<SerialLine> line;
    // Something the sysop should know about the port (an IRQ that differs from the device's),
    // for the error log; empty when there is nothing to say.
    std::string notice;
};

// Opens the caller's lines; the real one opens this machine's (system_serial_ports.h), tests hand
// out fakes. A line that cannot be opened throws a DoorError.
class SerialPorts {
  public:
    virtual ~SerialPorts() = default;
    // A serial port by number or base address; port 0 gives a NoPortLine.
    virtual OpenedLine open(const SerialSettings& settings) = 0;
    // A serial device the host opened on `descriptor`.
    virtual OpenedLine open_serial_device(int descriptor, const SerialSettings& settings) = 0;
    // A connected socket the host opened on `descriptor`, bytes as they come.
    virtual OpenedLine open_socket(int descriptor) = 0;
    // The door's standard input and output: the sysop's terminal is not there from now on.
    virtual OpenedLine open_standard_io() = 0;
    // True when standard input is a terminal, where a sysop may sit; false for the pipes and
    // sockets that only a host gives a door.
    virtual bool sysop_at_standard_input() const = 0;
};

}  // namespace sandmyre
