// The minute clock, the status bar and the sysop's key.
#include "door/session_clock.h"

#include <string>

#include "door/caller_output.h"
#include "door/close_door.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "records/number_text.h"

namespace sandmyre {

namespace {

constexpr int status_row = 24;
constexpr int key_row = 25;
constexpr int title_column = 27;  // (79 - 25) / 2 for the 25 characters of the title text
constexpr int label_column = 60;
constexpr int minutes_column = 76;
constexpr int minutes_width = 5;
constexpr int second_key_column = 23;  // beside "[F10]=Return to BBS", two blanks between
constexpr std::uint8_t status_attribute = pc_attribute(pc_colour::bright_white, pc_colour::blue);
// The longest the sysop's screen lags behind the door while it goes on without waiting (a slow
// disk, a lock another node holds): it is painted at the next polling point after this.
constexpr std::chrono::milliseconds console_lag_limit{200};

// Marks a handler as running for as long as it lives, or until it is left early.
class HandlerGuard {
  public:
    explicit HandlerGuard(SessionClock& session) : session_(session) { session_.serving = true; }
    ~HandlerGuard() { leave(); }
    HandlerGuard(const HandlerGuard&) = delete;
    HandlerGuard& operator=(const HandlerGuard&) = delete;
    void leave() { session_.serving = false; }

  private:
    SessionClock& session_;
};

std::string minutes_field(int minutes) {
    std::string field = number_text(minutes);
    field.resize(minutes_width, ' ');
    return field;
}

void show_minutes(Call& call) {
    ScreenModel& screen = call.screen();
    const int row = screen.cursor_row();
    const int column = screen.cursor_column();
    const std::uint8_t remembered = screen.attribute_under_cursor();
    screen.set_window(1, status_row);
    screen.set_attribute(status_attribute);
    screen.show_cursor(false);
    screen.move_cursor(status_row, minutes_column);
    screen.write(minutes_field(call.clock.minutes_left));
    screen.set_window(1, status_row - 1);
    screen.set_attribute(pc_attribute(foreground_of(remembered), pc_colour::black));
    screen.move_cursor(row, column);
    screen.show_cursor(true);
}

void warn(Call& call) {
    const std::string warning =
        "** You have" + number_text(call.clock.minutes_left) + " minutes remaining! **";
    ScreenModel& screen = call.screen();
    screen.line_break();
    screen.write(warning);
    screen.line_break();
    if (!call.setup.local_mode) {
        print_line(call);
        transmit(call, warning + std::string(line_break_bytes));
    }
    print_line(call);
}

}  // namespace

void arm_handlers(Call& call) {
    call.clock.armed = true;
    call.clock.next_tick = call.platform.clock.monotonic_time() + tick_period;
}

void serve_events(Call& call) {
    // A signal that ends the call is served at every polling point, inside a handler too.
    if (call.platform.signals.raised()) {
        check_carrier(call);
    }
    call.platform.console.present_when_waited(call.platform.clock.monotonic_time(),
                                              console_lag_limit);
    SessionClock& session = call.clock;
    if (!session.armed || session.serving) {
        return;
    }
    if (call.platform.keyboard.sysop_key_pressed()) {
        sysop_return(call);
    }
    while (call.platform.clock.monotonic_time() >= session.next_tick) {
        session.next_tick += tick_period;
        minute_tick(call);
    }
}

void draw_status_bar(Call& call) {
    ScreenModel& screen = call.screen();
    screen.set_window(1, screen_rows);
    clear_screen(call);
    screen.set_attribute(status_attribute);
    screen.show_cursor(false);
    for (const int row : {status_row, key_row}) {
        screen.move_cursor(row, 1);
        screen.write(std::string(screen_columns, ' '));
    }
    screen.move_cursor(status_row, 2);
    // A long name stops where the title begins.
    screen.write(std::string_view(call.setup.caller_name).substr(0, title_column - 2));
    screen.move_cursor(status_row, title_column);
    screen.write(std::string(game_title) + " " + std::string(version_text));
    screen.move_cursor(status_row, label_column);
    screen.write("{" + call.setup.connection_label + "}");
    screen.move_cursor(status_row, minutes_column);
    screen.write((" " + number_text(call.clock.minutes_left)).substr(0, minutes_width));
    screen.move_cursor(key_row, 2);
    screen.write("[F10]=Return to BBS");
    // The same key for terminals that keep F10 for their menus.
    screen.move_cursor(key_row, second_key_column);
    screen.write("[Alt-R]=Return to BBS");
    screen.set_window(1, status_row - 1);
    print_in_colour(call, Colour::yellow);
    print_line(call);
    screen.move_cursor(1, 1);
    screen.show_cursor(true);
}

void minute_tick(Call& call) {
    SessionClock& session = call.clock;
    HandlerGuard guard(session);
    session.minutes_left -= 1;
    show_minutes(call);
    const int minutes = session.minutes_left;
    if (minutes >= 1 && minutes <= 3 && session.warned_minutes != minutes) {
        session.warned_minutes = minutes;
        warn(call);
        return;
    }
    // A call that is already closing is not ended a second time.
    if (minutes <= 0 && !session.time_limit_reached && call.progress.phase != CallPhase::closing) {
        session.time_limit_reached = true;
        print_in_colour(call, Colour::red);
        call.screen().write("Time Limit has been Exceeded!");
        call.screen().line_break();
        transmit(call, "Time Limit has been Exceeded!" + std::string(line_break_bytes));
        call.progress.exit_reason = ExitReason::time_limit;
        // Ticks go on while the game is being ended, so the inactivity limit still applies.
        guard.leave();
        call.hooks.end_game(call);
    }
}

void sysop_return(Call& call) {
    HandlerGuard guard(call.clock);
    clear_screen(call);
    print_markup(call, "\n\n{red}Sysop has requested that you return to {yellow}{}\n\n\n",
                 call.setup.bbs_name);
    show_closing_lines(call, "", Colour::white);
    call.progress.exit_reason = ExitReason::sysop_return;
    guard.leave();
    close_door(call);
}

}  // namespace sandmyre
