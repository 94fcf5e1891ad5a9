// Everything the door needs from the machine, handed in as one bundle of seams: the real
// machine in main, fakes in tests.
#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/hang_up_signals.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/random.h"
#include "platform/serial_line.h"
#include "platform/waiter.h"

namespace sandmyre {

struct Platform {
    LocalConsole& console;
    Keyboard& keyboard;
    Clock& clock;
    Random& random;
    Waiter& waiter;
    SerialPorts& serial_ports;
    HangUpSignals& signals;
    FileSystem& file_system;
};

}  // namespace sandmyre
