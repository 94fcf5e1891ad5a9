// The in-process call of the session tests.
#include "tests/support/door_session.h"

#include "door/start_up.h"
#include "game/game_hooks.h"
#include "tests/support/screen_text.h"

namespace sandmyre::testing {

// Scripts one call of the door and runs it inside the test process, against a simulated platform.
// The methods for typing, hanging up and the like only queue steps in the platform's input;
// nothing happens until run hands the call to run_door. Set up a remote caller before any typing
// is queued, because that choice decides whose keys the typed lines are. Afterwards the screen
// methods read what the local console shows.
std::string without_ansi(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            // Skips the ESC and bracket, then the parameters up to the final letter, which the
            // loop's own increment passes: "\x1b[1;33mHi" leaves "Hi". A sequence cut off at the
            // end is dropped, and an ESC without a bracket is kept.
            i += 2;
            while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) {
                ++i;
            }
            continue;
        }
        text += bytes[i];
    }
    return text;
}

DoorSession::DoorSession() : DoorSession(temporary_base()) {}

DoorSession::DoorSession(const std::filesystem::path& base)
    : own_game_(std::make_unique<TestGame>(base)),
      game(*own_game_),
      parts(platform.parts()),
      call(parts, game.path()) {
    call.hooks = game_hooks();
}

// Plays on a game the test already has. The node name goes into the configuration and drop file
// names, so sessions with different names can share one directory.
DoorSession::DoorSession(TestGame& shared, std::string_view node_name)
    : game(shared), parts(platform.parts()), call(parts, game.path()), node_name_(node_name) {
    call.hooks = game_hooks();
}

void DoorSession::remote_caller(std::string_view caller_name, std::string_view graphics_mode,
                                std::string_view minutes_allowed, std::string_view daily_turns,
                                std::string_view baud_rate) {
    remote_ = true;
    const std::string configuration = node_name_ + ".CFG";
    const std::string drop_file = node_name_ + ".SYS";
    tail_ = (game.path() / configuration).string();
    // The fourth line names the drop file; speed, turns and minutes follow in that order, which is
    // not the order of the parameters.
    game.write(configuration, "TEST BBS\r\nSYSOP NAME\r\nunused\r\n" + drop_file + "\r\n" +
                                  std::string(baud_rate) + "\r\n" + std::string(daily_turns) +
                                  "\r\n" + std::string(minutes_allowed) + "\r\n");
    game.write(drop_file, door_sys_text(caller_name, graphics_mode));
}

void DoorSession::type(std::string_view line, std::chrono::milliseconds delay) {
    // The carriage return stands for the Enter key.
    type_bytes(std::string(line) + "\r", delay);
}

void DoorSession::type_bytes(std::string_view bytes, std::chrono::milliseconds delay) {
    platform.input.add(remote_ ? ScriptStep::Kind::caller_types : ScriptStep::Kind::sysop_types,
                       std::string(bytes), delay);
}

void DoorSession::sysop_types(std::string_view bytes, std::chrono::milliseconds delay) {
    platform.input.add(ScriptStep::Kind::sysop_types, std::string(bytes), delay);
}

void DoorSession::press_f10(std::chrono::milliseconds delay) {
    platform.input.add(ScriptStep::Kind::sysop_key, {}, delay);
}

void DoorSession::hang_up(std::chrono::milliseconds delay) {
    platform.input.add(ScriptStep::Kind::hang_up, {}, delay);
}

void DoorSession::signal(std::chrono::milliseconds delay) {
    platform.input.add(ScriptStep::Kind::signal, {}, delay);
}

void DoorSession::hang_up_while_printing(std::string text) {
    // The text is looked for in what has arrived and in what still waits to be sent, so the signal
    // can come while output is pending. The condition keeps a pointer to this session, which must
    // outlive it.
    platform.signals.raise_when([this, text = std::move(text)] {
        return received().find(text) != std::string::npos ||
               call.line.caller_output.pending.find(text) != std::string::npos;
    });
}

void DoorSession::resize_terminal(std::chrono::milliseconds delay) {
    platform.input.add(ScriptStep::Kind::resize, {}, delay);
}

void DoorSession::refuse_output(std::chrono::milliseconds delay) {
    platform.input.add(ScriptStep::Kind::refuse_output, {}, delay);
}

void DoorSession::take_output(std::chrono::milliseconds delay) {
    platform.input.add(ScriptStep::Kind::take_output, {}, delay);
}

void DoorSession::pause(std::chrono::milliseconds delay) {
    platform.input.add(ScriptStep::Kind::nothing, {}, delay);
}

void DoorSession::meanwhile(std::function<void()> action) {
    // The action takes its place among the queued steps, with no delay of its own.
    platform.input.add(ScriptStep::Kind::action, {}, {}, std::move(action));
}

int DoorSession::run() {
    // The tail is the configuration path once remote_caller has set it.
    return run(tail_);
}

int DoorSession::run(std::string_view tail) {
    return run_door(call, tail);
}

int DoorSession::run_start_up() {
    const GameHooks hooks = call.hooks;
    // A day that returns at once: the door's main flow then returns, and nothing closes the call.
    call.hooks.play_day = [](Call&) {};
    const int status = run();
    // The real hooks are put back so that a later run plays a whole day again.
    call.hooks = hooks;
    return status;
}

std::string DoorSession::screen_row(int row) const {
    return trimmed_row(platform.console.screen(), row);
}

std::string DoorSession::local_screen_text() const {
    return screen_text(platform.console.screen());
}

}  // namespace sandmyre::testing
