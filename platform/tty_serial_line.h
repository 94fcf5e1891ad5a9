// The caller's line as a tty device of this machine, in place of the PC's UART.
//
// Port 1 to 4 opens the device named by the environment variable SANDMYRE_COM1 ... SANDMYRE_COM4
// when it is set, else /dev/ttyS0 ... /dev/ttyS3. Any other port number is the base I/O address
// of a serial chip: the ttyS device whose /sys/class/tty/<name>/port holds that address (written
// there in hexadecimal, 0x3E8); the IRQ is only compared with /sys/class/tty/<name>/irq and a
// difference reported as the opened line's notice. A host may instead hand over a serial device
// it opened itself, as an inherited descriptor. The device is opened without becoming the
// controlling terminal and put in raw mode, keeping its speed, parity and word length (speed 0);
// handshake 3 turns on XON/XOFF and CTS/RTS flow control. A speed other than 0 sets the speed,
// the data bits and the parity (1 odd, 2 even). Closing the line puts the device's settings back,
// so that the BBS gets its line as it left it.
//
// The device is non-blocking: send takes what the device has room for and returns, and the door
// waits for room in its own poll. Output a caller held back with XOFF is dropped when the line is
// closed, so that closing never waits for a line that does not drain.
//
// The carrier is lost when the line has hung up (POLLHUP, EIO, end of file), and when CD is low
// on a line that watches its modem: CLOCAL clear, and modem lines reported. A device that cannot
// be opened is DoorError 53 when it does not exist, 70 when permission is denied, 57 for any
// other failure; an inherited descriptor that is not open, or no tty, is DoorError 52.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/serial_line.h"

namespace sandmyre {

// Opens the port of `settings`; `sys_class_tty` is where the ttyS devices are described and
// `device_directory` where their devices are (tests point them elsewhere).
OpenedLine open_tty_port(const SerialSettings& settings, const std::filesystem::path& sys_class_tty,
                         const std::filesystem::path& device_directory);

// The serial device the host opened on `descriptor`; its file flags come back at the close.
OpenedLine open_tty_descriptor(int descriptor, const SerialSettings& settings);

// Whether a low CD ends the call. A line set CLOCAL ignores its modem lines, and a device that
// reports none (no modem lines at all, or none of CD, DSR, CTS and RI up when it is opened: a
// null-modem cable, a USB adapter without them wired) has no CD to lose; hang-up is then the
// only carrier loss.
bool watches_carrier_detect(bool local_line, std::optional<int> modem_lines);

}  // namespace sandmyre
