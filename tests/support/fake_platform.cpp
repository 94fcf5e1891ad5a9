// The fake machine of the session tests.
#include "tests/support/fake_platform.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace sandmyre::testing {

// Runs the machine that a door under test sees, with time, input and hang-ups taken from a script.
// Control comes in through ScriptedInput::wait: it ends at once for a signal or the line, or else
// advances the virtual clock and performs the step at the head of the queue. Performing a step
// only changes the fake line, keyboard or signals; the door then finds the change through their
// own methods. Dice and paints are kept apart from the script, and paints carry the clock's time.
LocalTime VirtualClock::local_time() {
    std::tm calendar{};
    calendar.tm_year = start_.year - 1900;
    calendar.tm_mon = start_.month - 1;
    calendar.tm_mday = start_.day;
    calendar.tm_hour = start_.hour;
    calendar.tm_min = start_.minute;
    // The whole elapsed time goes into the seconds, far past 59, and timegm carries it over: 43200
    // seconds after noon on 22 December give midnight on the 23rd. Being UTC, it ignores the
    // host's time zone.
    calendar.tm_sec =
        start_.second +
        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now_).count());
    calendar.tm_isdst = 0;
    const std::time_t seconds = timegm(&calendar);
    std::tm normalised{};
    gmtime_r(&seconds, &normalised);
    return {normalised.tm_year + 1900, normalised.tm_mon + 1, normalised.tm_mday,
            normalised.tm_hour,        normalised.tm_min,     normalised.tm_sec};
}

double ScriptedRandom::uniform() {
    // An empty script does not stop the call: the draw gives 0.0 and is counted, so the test has
    // to check the count.
    if (draws_.empty()) {
        ++unscripted_;
        return 0.0;
    }
    const double draw = draws_.front();
    draws_.pop_front();
    return draw;
}

void ScriptedRandom::will_draw(int k, int value) {
    // The middle of the value's share of 0 to 1, where rounding cannot tip it into a neighbour: 3
    // of 6 gives 2.5 / 6, about 0.417.
    draws_.push_back((value - 0.5) / k);
}

void RecordedTerminal::paint(const ScreenModel& screen) {
    std::string text;
    for (int row = 1; row <= screen_rows; ++row) {
        text += screen.row_text(row) + "\n";
    }
    paints_.push_back({clock_.monotonic_time(), std::move(text)});
}

bool FakeHangUpSignals::raised() const {
    // The condition is asked at each look until it first holds, then never again.
    if (!raised_ && raise_when_ && raise_when_()) {
        raised_ = true;
    }
    return raised_;
}

std::optional<Key> FakeKeyboard::read_key() {
    return decoder_.next_key();
}

bool FakeKeyboard::sysop_key_pressed() {
    return decoder_.take_sysop_key();
}

// Something must have arrived: check character_waiting first, as front() of an empty string is no
// character.
std::uint8_t FakeSerialLine::read_character() {
    const auto character = static_cast<std::uint8_t>(arrived_.front());
    arrived_.erase(0, 1);
    return character;
}

std::size_t FakeSerialLine::send(std::string_view bytes) {
    if (!takes_output()) {
        return 0;
    }
    std::size_t taken = bytes.size();
    if (bytes_before_hang_up_) {
        // With 10 bytes left, a send of 25 carries 10, returns 10 and hangs up; the next send
        // returns 0.
        taken = std::min(taken, *bytes_before_hang_up_);
        *bytes_before_hang_up_ -= taken;
        hung_up_ = *bytes_before_hang_up_ == 0;
    }
    if (taken > 0) {
        received_.append(bytes.substr(0, taken));
        writes_.emplace_back(bytes.substr(0, taken));
    }
    return taken;
}

OpenedLine FakeSerialPorts::open(const SerialSettings& settings) {
    opened_.push_back(settings);
    if (settings.port == 0) {
        // No forwarding line here, so a pending notice stays for the next line that is one.
        return {std::make_unique<NoPortLine>(), {}};
    }
    return forwarding_line();
}

OpenedLine FakeSerialPorts::open_serial_device(int descriptor, const SerialSettings& /*settings*/) {
    handed_over_.push_back("serial device " + std::to_string(descriptor));
    return forwarding_line();
}

OpenedLine FakeSerialPorts::open_socket(int descriptor) {
    handed_over_.push_back("socket " + std::to_string(descriptor));
    return forwarding_line();
}

OpenedLine FakeSerialPorts::open_standard_io() {
    handed_over_.emplace_back("standard I/O");
    return forwarding_line();
}

OpenedLine FakeSerialPorts::forwarding_line() {
    // The door owns what it opens; the fake line itself stays with the test.
    struct ForwardingLine : SerialLine {
        explicit ForwardingLine(FakeSerialLine& target) : line(target) {}
        void flush_input() override { line.flush_input(); }
        bool character_waiting() override { return line.character_waiting(); }
        std::uint8_t read_character() override { return line.read_character(); }
        bool carrier_lost() override { return line.carrier_lost(); }
        std::size_t send(std::string_view bytes) override { return line.send(bytes); }
        void close() override { line.close(); }
        int input_descriptor() const override { return line.input_descriptor(); }
        int output_descriptor() const override { return line.output_descriptor(); }
        FakeSerialLine& line;
    };
    // The exchange empties the notice, so only one opened line reports it.
    return {std::make_unique<ForwardingLine>(line_), std::exchange(notice, {})};
}

Readiness ScriptedInput::wait(std::span<const int> readable, int writable,
                              std::optional<std::chrono::milliseconds> timeout) {
    const auto watched = [&](int descriptor) {
        return std::find(readable.begin(), readable.end(), descriptor) != readable.end();
    };
    // The line has one descriptor for both directions: among the readable ones it means input, as
    // the writable one output.
    const Watching watching{
        watched(fake_descriptor::keyboard), watched(fake_descriptor::caller_line),
        writable == fake_descriptor::caller_line, watched(fake_descriptor::signals)};
    if (watching.for_input()) {
        ++input_waits_;
    }
    const bool on_line = watching.line_input || watching.line_output;
    // Asking raised() at every wait also gives a raise_when condition its chance here, whether or
    // not signals are watched.
    const bool signalled = signals_.raised() || signals_.resize_pending();
    if ((watching.signals && signalled) || (on_line && line_.carrier_lost()) ||
        (watching.line_output && line_.takes_output())) {
        // A door that keeps waiting for what is ready, without acting on it, spins.
        if (++ready_in_a_row_ > spin_limit) {
            throw std::logic_error("the door waits again and again for what is ready: it spins");
        }
        return {};
    }
    // Only a wait that gets past the ready check breaks the run of instant returns.
    ready_in_a_row_ = 0;
    if (!steps_.empty() && can_perform(steps_.front(), watching)) {
        ScriptStep& step = steps_.front();
        // A step due in 5000 ms meets a timeout of 2000: the clock moves 2000 and 3000 remain. A
        // timeout equal to the delay performs the step.
        if (timeout && *timeout < step.delay) {
            step.delay -= *timeout;
            pass(*timeout, watching);
            return {};
        }
        pass(step.delay, watching);
        // Moved out first, because pop_front destroys what `step` refers to.
        const ScriptStep due = std::move(step);
        steps_.pop_front();
        perform(due);
        return {};
    }
    if (!timeout) {
        throw std::logic_error("the door waits for something that the script never gives");
    }
    // The head step cannot happen at this wait, yet its delay runs down, to zero at the least; it
    // then comes at the first wait that suits it. Later steps stay behind it.
    if (!steps_.empty()) {
        steps_.front().delay -= std::min(steps_.front().delay, *timeout);
    }
    pass(*timeout, watching);
    return {};
}

bool ScriptedInput::can_perform(const ScriptStep& step, const Watching& watching) {
    switch (step.kind) {
        case ScriptStep::Kind::caller_types:
            return watching.line_input;
        case ScriptStep::Kind::sysop_types:
        case ScriptStep::Kind::sysop_key:
            return watching.keyboard;
        case ScriptStep::Kind::hang_up:
            return watching.line_input || watching.line_output;
        case ScriptStep::Kind::action:
            return watching.for_input();
        case ScriptStep::Kind::signal:
        case ScriptStep::Kind::resize:
        case ScriptStep::Kind::refuse_output:
        case ScriptStep::Kind::take_output:
        case ScriptStep::Kind::nothing:
            return true;
    }
    return false;
}

void ScriptedInput::pass(std::chrono::milliseconds duration, const Watching& watching) {
    clock_.advance(duration);
    if (!watching.for_input()) {
        paused_ += duration;
    }
}

void ScriptedInput::perform(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Kind::caller_types:
            line_.arrive(step.bytes);
            break;
        case ScriptStep::Kind::sysop_types:
            keyboard_.type(step.bytes);
            break;
        case ScriptStep::Kind::hang_up:
            line_.hang_up();
            break;
        case ScriptStep::Kind::sysop_key:
            // Goes through the key decoder like typed bytes, so the door must find it with
            // sysop_key_pressed.
            keyboard_.type("\x1b[21~");
            break;
        case ScriptStep::Kind::signal:
            signals_.raise();
            break;
        case ScriptStep::Kind::resize:
            signals_.resize();
            break;
        case ScriptStep::Kind::refuse_output:
            line_.refuse_output(true);
            break;
        case ScriptStep::Kind::take_output:
            line_.refuse_output(false);
            break;
        case ScriptStep::Kind::nothing:
            break;
        case ScriptStep::Kind::action:
            step.action();
            break;
    }
}

}  // namespace sandmyre::testing
