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

// The sequence table holds the six colours' sequences, then the clear's.
constexpr std::size_t clear_entry = text_colours.size();
// DOS's ANSI driver and the BBS terminals home the cursor when they clear the screen; xterm-style
// terminals (PuTTY, GNOME Terminal, tmux) clear where the cursor stands, so the home comes too.
constexpr std::string_view erase_screen = "\x1b[2J";
constexpr char erase_and_home[] = "\x1b[2J\x1b[H";

// The output line as the caller and the sysop see it. Much of what the game shows comes from its
// files (aliases, a sector's names, the news, the messages), which a hand edit or another program
// may have left control codes in: none of them reaches a terminal.
std::string shown_output_line(const Call& call) {
    return harmless_text(call.line.output_line);
}

// Steps shared by print_in_colour and clear_screen once the pending sequence is set. The carrier
// is tested when the door waits, not here: the bytes only join the caller's output.
void show_output_line(Call& call) {
    const std::string shown = shown_output_line(call);
    call.screen().write(shown);
    transmit(call, call.line.pending_sequence + shown);
    call.line.output_line.clear();
    call.line.pending_sequence.clear();
}

}  // namespace

void set_ansi_colour(Call& call, bool on) {
    if (!on) {
        call.line.sequences.fill({});
        return;
    }
    for (const TextColour& colour : text_colours) {
        call.line.sequences[static_cast<std::size_t>(colour.colour)] = colour.ansi_sequence;
    }
    call.line.sequences[clear_entry] = erase_and_home;
}

bool ansi_output_on(const Call& call) {
    return !call.line.sequences[clear_entry].empty();
}

void print_in_colour(Call& call, Colour colour) {
    call.screen().set_attribute(pc_attribute(text_colour(colour).palette_number, pc_colour::black));
    call.line.pending_sequence = call.line.sequences[static_cast<std::size_t>(colour)];
    show_output_line(call);
    serve_events(call);
}

void print_in_colour(Call& call, std::string_view text, Colour colour) {
    call.line.output_line = text;
    print_in_colour(call, colour);
}

void print_line(Call& call) {
    ScreenModel& screen = call.screen();
    const std::string shown = shown_output_line(call);
    if (call.setup.local_mode) {
        screen.write(shown);
        screen.line_break();
    } else {
        transmit(call, call.line.pending_sequence);
        call.line.pending_sequence.clear();
        screen.write(shown);
        screen.line_break();
        transmit(call, shown + std::string(line_break_bytes));
    }
    call.line.output_line.clear();
    call.line.pending_sequence.clear();
    serve_events(call);
}

void print_line(Call& call, std::string_view text) {
    call.line.output_line = text;
    print_line(call);
}

void print_lines(Call& call, int count) {
    for (int i = 0; i < count; ++i) {
        print_line(call);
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
    call.line.pending_sequence = call.line.sequences[clear_entry];
    show_output_line(call);
    call.screen().clear_window();
    serve_events(call);
}

}  // namespace sandmyre
