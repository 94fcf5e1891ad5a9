// The output operations. The caller's bytes are produced here exactly as the game defines them and
// join the caller's output (caller_output.h); the local screen model is written alongside, and
// the renderer paints it when the door next waits.
#include "door/output.h"

#include <algorithm>
#include <cstddef>

#include "door/caller_output.h"
#include "door/session_clock.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr std::size_t clear_entry = 6;
// DOS's ANSI driver and the BBS terminals home the cursor when they clear the screen; xterm-style
// terminals (PuTTY, GNOME Terminal, tmux) clear where the cursor stands, so the home comes too.
constexpr std::string_view erase_screen = "\x1b[2J";
constexpr char erase_and_home[] = "\x1b[2J\x1b[H";

std::size_t sequence_index(Colour colour) {
    return static_cast<std::size_t>(colour);
}

int palette_number(Colour colour) {
    switch (colour) {
        case Colour::blue:
            return pc_colour::light_blue;
        case Colour::green:
            return pc_colour::light_green;
        case Colour::cyan:
            return pc_colour::light_cyan;
        case Colour::red:
            return pc_colour::light_red;
        case Colour::yellow:
            return pc_colour::yellow;
        case Colour::white:
            return pc_colour::bright_white;
    }
    return pc_colour::bright_white;
}

// The output line as the caller and the sysop see it. Much of what the game shows comes from its
// files (aliases, a sector's names, the news, the messages), which a hand edit or another program
// may have left control codes in: none of them reaches a terminal.
std::string shown_output_line(const Call& call) {
    return harmless_text(call.output_line);
}

// Steps shared by print_in_colour and clear_screen once the pending sequence is set. The carrier
// is tested when the door waits, not here: the bytes only join the caller's output.
void show_output_line(Call& call) {
    const std::string shown = shown_output_line(call);
    call.screen().write(shown);
    transmit(call, call.pending_sequence + shown);
    call.output_line.clear();
    call.pending_sequence.clear();
}

}  // namespace

void set_ansi_colour(Call& call, bool on) {
    if (!on) {
        call.sequences.fill({});
        return;
    }
    call.sequences = {"\x1b[1;34;40m", "\x1b[1;32;40m", "\x1b[1;36;40m", "\x1b[1;31;40m",
                      "\x1b[1;33;40m", "\x1b[1;37;40m", erase_and_home};
}

bool ansi_output_on(const Call& call) {
    return !call.sequences[clear_entry].empty();
}

void print_in_colour(Call& call, Colour colour) {
    call.screen().set_attribute(pc_attribute(palette_number(colour), pc_colour::black));
    call.pending_sequence = call.sequences[sequence_index(colour)];
    show_output_line(call);
    serve_events(call);
}

void print_in_colour(Call& call, std::string_view text, Colour colour) {
    call.output_line = text;
    print_in_colour(call, colour);
}

void print_line(Call& call) {
    ScreenModel& screen = call.screen();
    const std::string shown = shown_output_line(call);
    if (call.setup.local_mode) {
        screen.write(shown);
        screen.line_break();
    } else {
        transmit(call, call.pending_sequence);
        call.pending_sequence.clear();
        screen.write(shown);
        screen.line_break();
        transmit(call, shown + std::string(line_break_bytes));
    }
    call.output_line.clear();
    call.pending_sequence.clear();
    serve_events(call);
}

void print_line(Call& call, std::string_view text) {
    call.output_line = text;
    print_line(call);
}

void print_lines(Call& call, int count) {
    for (int i = 0; i < count; ++i) {
        print_line(call);
    }
}

void print_block(Call& call, std::span<const ColouredText> block) {
    for (const ColouredText& piece : block) {
        print_in_colour(call, piece.text, piece.colour);
        print_lines(call, piece.line_breaks);
    }
}

std::string with_homing_clears(std::string_view ansi) {
    std::string homed;
    for (std::size_t at = 0; at < ansi.size();) {
        const std::size_t erase = std::min(ansi.find(erase_screen, at), ansi.size());
        homed += ansi.substr(at, erase - at);
        if (erase < ansi.size()) {
            homed += erase_and_home;
            at = erase + erase_screen.size();
        } else {
            at = erase;
        }
    }
    return homed;
}

void clear_screen(Call& call) {
    call.pending_sequence = call.sequences[clear_entry];
    show_output_line(call);
    call.screen().clear_window();
    serve_events(call);
}

}  // namespace sandmyre
