// read_line and its companions. The wait for a key sleeps in the platform's waiter until input
// arrives, the next tick of the minute clock is due or a signal comes, so an idle caller costs no
// CPU.
#include "door/input.h"

#include <string>

#include "door/caller_output.h"
#include "door/close_door.h"
#include "door/game_records.h"
#include "door/markup.h"
#include "door/output.h"
#include "door/session_clock.h"
#include "door/waiting.h"
#include "platform/keyboard.h"

namespace sandmyre {

namespace {

constexpr char backspace = 8;
constexpr char carriage_return = 13;

[[noreturn]] void inactivity_time_out(Call& call) {
    clear_screen(call);
    print_markup(call, "\n\n{yellow}No input in 3 minutes!\n\n{white}Exiting the game...\n");
    call.progress.exit_reason = ExitReason::no_input;
    // Left unparked, as the game always left him, he cannot be fought until his next call.
    if (call.setup.settings.idle_call_parks && call.progress.phase == CallPhase::in_desert) {
        park_soldier(call);
    }
    close_door(call);
}

// Backspace on the local screen: one column left, a blank, and left again.
void erase_last_character(ScreenModel& screen) {
    int row = screen.cursor_row();
    int column = screen.cursor_column() - 1;
    if (column < 1) {
        if (row <= screen.window_top()) {
            return;
        }
        row -= 1;
        column = screen_columns;
    }
    screen.move_cursor(row, column);
    screen.write(" ");
    screen.move_cursor(row, column);
}

// Where a piece comes from. A UTF-8 caller's line hands over the characters of the PC's set
// beyond ASCII that he typed (é, £, ß), each made of a whole UTF-8 character; from a terminal of
// the PC's set and from the console such bytes are dropped, as ever.
enum class PieceSource { keys, utf8_caller };

// A character the input line takes: ASCII's printable ones, and the PC's beyond them from a
// UTF-8 caller.
bool takes_character(std::string_view piece, PieceSource source) {
    if (piece.size() != 1) {
        return false;
    }
    const auto code = static_cast<unsigned char>(piece[0]);
    return (code >= 32 && code <= 126) || (code >= 128 && source == PieceSource::utf8_caller);
}

// Handles one key or received character; true when it was Enter.
bool handle_piece(Call& call, std::string piece, PieceSource source) {
    if (piece.size() == 1 && piece[0] == backspace && !call.line.input_line.empty()) {
        erase_last_character(call.screen());
        transmit(call, "\b \b");
        call.line.input_line.pop_back();
        return false;
    }
    if (piece.size() == 1 && piece[0] == carriage_return) {
        print_line(call);
        return true;
    }
    for (char& character : piece) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    if (takes_character(piece, source) && call.line.input_line.size() < input_line_limit) {
        transmit(call, piece);
        call.screen().write(piece);
        call.line.input_line += piece;
    }
    return false;
}

std::string piece_of(const Key& key) {
    if (key.kind == Key::Kind::special) {
        return std::string{'\0', static_cast<char>(key.code)};
    }
    return std::string(1, static_cast<char>(key.code));
}

// A signal that ends the call (a hang-up, the host ending the door, Ctrl-C at the console) is a
// lost carrier, in a local call too; so is a line that has taken no output for a minute.
bool carrier_present(Call& call) {
    if (call.platform.signals.raised()) {
        return false;
    }
    if (call.setup.local_mode) {
        return true;
    }
    return !call.line.serial->carrier_lost() && !output_stalled(call);
}

}  // namespace

void read_line(Call& call) {
    call.line.input_line.clear();
    const int start_minutes = call.clock.minutes_left;
    call.line.serial->flush_input();
    // The caller's keys: DEL erases, an arrow key's sequence goes whole, however the bytes come.
    // A new decoder each time: half a sequence sent before the prompt went with the type-ahead.
    KeyDecoder caller_keys(KeySource::caller_line);
    const PieceSource caller = call.options.utf8 ? PieceSource::utf8_caller : PieceSource::keys;
    for (;;) {
        serve_events(call);
        if (start_minutes - call.clock.minutes_left >= 3) {
            inactivity_time_out(call);
        }
        if (const std::optional<Key> key = call.platform.keyboard.read_key()) {
            if (handle_piece(call, piece_of(*key), PieceSource::keys)) {
                return;
            }
            continue;
        }
        // The carrier is tested once per wait, in the wait; what arrived before a hang-up is read.
        if (!call.line.serial->character_waiting()) {
            wait_for_input(call);
            continue;
        }
        while (call.line.serial->character_waiting()) {
            const char received = static_cast<char>(call.line.serial->read_character());
            caller_keys.feed(std::string_view(&received, 1));
            while (const std::optional<Key> key = caller_keys.next_key()) {
                if (handle_piece(call, piece_of(*key), caller)) {
                    return;
                }
            }
        }
    }
}

void wait_for_enter(Call& call) {
    print_markup(call, "{white}                         Press [{red}ENTER{white}] to continue...");
    read_line(call);
}

void check_carrier(Call& call) {
    if (call.progress.hung_up || carrier_present(call)) {
        return;
    }
    call.progress.hung_up = true;
    discard_output(call);
    call.line.serial->close();
    ScreenModel& screen = call.screen();
    screen.set_window(1, screen_rows);
    screen.clear_window();
    screen.line_break();
    screen.set_attribute(pc_attribute(pc_colour::light_red, pc_colour::black));
    screen.write("Carrier Dropped !!!");
    screen.line_break();
    call.setup.local_mode = true;
    // A carrier lost while the call is already closing only cuts the closing short.
    if (call.progress.phase == CallPhase::closing) {
        close_door(call);
    }
    call.progress.exit_reason = call.progress.phase >= CallPhase::roster_loaded
                                    ? ExitReason::carrier_lost
                                    : ExitReason::failure;
    if (call.progress.phase == CallPhase::in_desert) {
        park_soldier(call);
    }
    close_door(call);
}

void game_complete(Call& call) {
    clear_screen(call);
    print_markup(call, "\n{white}Game Complete...\n\n");
    call.progress.exit_reason = ExitReason::game_complete;
    close_door(call);
}

}  // namespace sandmyre
