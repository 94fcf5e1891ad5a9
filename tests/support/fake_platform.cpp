// The fake machine of the session tests.
#include "tests/support/fake_platform.h"

#include <ctime>
#include <stdexcept>
#include <utility>

namespace sandmyre::testing {

LocalTime VirtualClock::local_time() {
    std::tm calendar{};
    calendar.tm_year = start_.year - 1900;
    calendar.tm_mon = start_.month - 1;
    calendar.tm_mday = start_.day;
    calendar.tm_hour = start_.hour;
    calendar.tm_min = start_.minute;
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

void VirtualClock::sleep_for(std::chrono::milliseconds duration) {
    now_ += duration;
    slept_ += duration;
}

double ScriptedRandom::uniform() {
    if (draws_.empty()) {
        ++unscripted_;
        return 0.0;
    }
    const double draw = draws_.front();
    draws_.pop_front();
    return draw;
}

void ScriptedRandom::will_draw(int k, int value) {
    draws_.push_back((value - 0.5) / k);
}

std::optional<Key> FakeKeyboard::read_key() {
    return decoder_.next_key();
}

bool FakeKeyboard::sysop_key_pressed() {
    return decoder_.take_sysop_key();
}

std::uint8_t FakeSerialLine::read_character() {
    const auto character = static_cast<std::uint8_t>(arrived_.front());
    arrived_.erase(0, 1);
    return character;
}

void FakeSerialLine::transmit(std::string_view bytes) {
    if (!hung_up_) {
        received_ += bytes;
    }
}

OpenedLine FakeSerialPorts::open(const SerialSettings& settings) {
    opened_.push_back(settings);
    if (settings.port == 0) {
        return {std::make_unique<NoPortLine>(), {}};
    }
    // The door owns what it opens; the fake line itself stays with the test.
    struct ForwardingLine : SerialLine {
        explicit ForwardingLine(FakeSerialLine& target) : line(target) {}
        void flush_input() override { line.flush_input(); }
        bool character_waiting() override { return line.character_waiting(); }
        std::uint8_t read_character() override { return line.read_character(); }
        bool carrier_lost() override { return line.carrier_lost(); }
        void transmit(std::string_view bytes) override { line.transmit(bytes); }
        void close() override { line.close(); }
        int poll_descriptor() const override { return line.poll_descriptor(); }
        FakeSerialLine& line;
    };
    return {std::make_unique<ForwardingLine>(line_), std::exchange(notice, {})};
}

void ScriptedInput::wait_for_input(std::span<const int>,
                                   std::optional<std::chrono::milliseconds> timeout) {
    if (steps_.empty()) {
        if (!timeout) {
            throw std::logic_error("the door waits for input that the script never gives");
        }
        clock_.advance(*timeout);
        return;
    }
    ScriptStep& step = steps_.front();
    if (timeout && *timeout < step.delay) {
        clock_.advance(*timeout);
        step.delay -= *timeout;
        return;
    }
    clock_.advance(step.delay);
    const ScriptStep due = std::move(step);
    steps_.pop_front();
    perform(due);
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
            keyboard_.type("\x1b[21~");
            break;
        case ScriptStep::Kind::action:
            step.action();
            break;
    }
}

}  // namespace sandmyre::testing
