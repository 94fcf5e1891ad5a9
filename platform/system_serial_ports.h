// The caller's lines of this machine: tty devices by port number or base address
// (tty_serial_line.h), and the lines a host opens itself and hands over: a serial device or a
// socket on an inherited descriptor (socket_line.h), or the door's standard input and output
// (standard_io_line.h), which the sysop's terminal then gives up to the caller.
#pragma once

#include <filesystem>

#include "platform/serial_line.h"
#include "platform/sysop_terminal.h"

namespace sandmyre {

class SystemSerialPorts : public SerialPorts {
  public:
    // `sys_class_tty` is where the ttyS devices are described and `device_directory` where they
    // are; tests point them elsewhere. `sysop_terminal` is the one that standard input and output
    // are taken from for a standard-I/O line, when there is one.
    explicit SystemSerialPorts(std::filesystem::path sys_class_tty = "/sys/class/tty",
                               std::filesystem::path device_directory = "/dev",
                               SysopTerminal* sysop_terminal = nullptr);
    OpenedLine open(const SerialSettings& settings) override;
    OpenedLine open_serial_device(int descriptor, const SerialSettings& settings) override;
    OpenedLine open_socket(int descriptor) override;
    OpenedLine open_standard_io() override;
    bool sysop_at_standard_input() const override;

  private:
    std::filesystem::path sys_class_tty_;
    std::filesystem::path device_directory_;
    SysopTerminal* sysop_terminal_;
};

}  // namespace sandmyre
