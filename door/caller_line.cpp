// Opening the caller's line of each kind and stacking its layers.
#include "door/caller_line.h"

#include <memory>
#include <utility>

#include "door/drop_file_text.h"
#include "platform/door_error.h"
#include "platform/line_layers.h"

namespace sandmyre {

namespace {

// What carries the caller, for the layers it needs.
enum class Carrier { serial, standard_io, socket };

// Each layer owns the line it wraps, and the one added last is the one the door talks to. A socket
// with every layer becomes UTF-8 over Enter over telnet over the socket, so the order of these
// tests is the order of the stack.
std::unique_ptr<SerialLine> with_layers(const Call& call, std::unique_ptr<SerialLine> line,
                                        Carrier carrier) {
    if (carrier == Carrier::socket && !call.options.raw_socket) {
        line = std::make_unique<TelnetLayer>(std::move(line));
    }
    // A terminal sends CR for Enter, but a pipe, a raw socket or a telnet client in line mode
    // may send LF or CR LF.
    if (carrier != Carrier::serial) {
        line = std::make_unique<EnterKeyLayer>(std::move(line));
    }
    if (call.options.utf8) {
        line = std::make_unique<Utf8Layer>(std::move(line));
    }
    return line;
}

// The line is already open when this is entered, so an opening that throws leaves port_opened
// false. open_caller_line reads that flag to see whether the command line gave a line, and
// close_door to see whether there is one to close.
void use_line(Call& call, std::unique_ptr<SerialLine> line, Carrier carrier) {
    call.line.serial = with_layers(call, std::move(line), carrier);
    call.line.port_opened = true;
}

void open_standard_io(Call& call) {
    use_line(call, call.platform.serial_ports.open_standard_io().line, Carrier::standard_io);
}

void open_socket(Call& call, int descriptor) {
    use_line(call, call.platform.serial_ports.open_socket(descriptor).line, Carrier::socket);
}

void open_handed_line(Call& call, const HandedLine& handed, const DropFileInfo& drop) {
    SerialPorts& ports = call.platform.serial_ports;
    switch (handed.kind) {
        case HandedLine::Kind::standard_io:
            open_standard_io(call);
            return;
        case HandedLine::Kind::serial_device:
            use_line(call, ports.open_serial_device(handed.descriptor, SerialSettings{}).line,
                     Carrier::serial);
            return;
        case HandedLine::Kind::socket:
            // Zero is a valid descriptor, but here it goes with the negative handles, since it is
            // standard input itself; a handle of 5 is opened as a socket.
            if (handed.descriptor > 0) {
                open_socket(call, handed.descriptor);
            } else if (!ports.sysop_at_standard_input()) {
                open_standard_io(call);
            } else {
                throw DoorError(error_number::input_past_end,
                                call.files.locate(call.setup.drop_file_path).string(),
                                drop.port_place + " holds " + found_text(drop.port_found) +
                                    ", standard input, but a terminal is there: --stdio says "
                                    "when it is the caller's");
            }
            return;
    }
}

}  // namespace

// parse_command_line refuses both options together, so the order of the tests decides nothing.
// With neither, port_opened stays false and the drop file chooses the line.
void open_line_named_on_command_line(Call& call) {
    if (call.options.standard_io) {
        open_standard_io(call);
    } else if (call.options.socket_descriptor) {
        open_socket(call, *call.options.socket_descriptor);
    }
}

void open_caller_line(Call& call, const DropFileInfo& drop) {
    DoorSetup& setup = call.setup;
    // Read before anything below opens a line, because use_line sets the same flag.
    const bool line_named_on_command_line = call.line.port_opened;
    const bool host_gives_standard_io =
        drop.handed_line && !call.platform.serial_ports.sysop_at_standard_input();
    // A local logon counts only when nothing else offers a caller: a drop file that says local but
    // hands over a line, with a pipe on standard input, still gets that line served.
    if (!line_named_on_command_line && drop.local_logon && !host_gives_standard_io) {
        setup.local_mode = true;
        call.line.serial = std::make_unique<NoPortLine>();
        setup.connection_label = "Local";
        return;
    }
    if (line_named_on_command_line || drop.handed_line) {
        if (!line_named_on_command_line) {
            // The outer test has shown that handed_line holds a value whenever the command line
            // named no line.
            open_handed_line(call, *drop.handed_line, drop);
        }
        choose_ansi_or_plain(call);
    } else {
        open_serial_port(call, drop);
        // open_serial_port leaves the bare line in the call, so it is taken out, wrapped and put
        // back; for a serial carrier only the UTF-8 layer can be added.
        call.line.serial = with_layers(call, std::move(call.line.serial), Carrier::serial);
    }
    setup.connection_label = "Current";
}

}  // namespace sandmyre
