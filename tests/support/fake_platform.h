// A fake machine for session tests: a scripted caller and local keyboard, the local screen model
// to read back, a virtual clock that advances only while the door waits, scripted dice, and the
// machine's files behind a seam that can fail any operation.
// A whole call runs in-process in milliseconds, minute ticks and the three-minute limit included.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "tests/support/faulty_file_system.h"

namespace sandmyre::testing {

class VirtualClock : public Clock {
  public:
    std::chrono::milliseconds monotonic_time() override { return now_; }
    LocalTime local_time() override;
    void sleep_for(std::chrono::milliseconds duration) override;

    void advance(std::chrono::milliseconds duration) { now_ += duration; }
    // The calendar at monotonic time 0.
    void set_start(const LocalTime& start) { start_ = start; }
    std::chrono::milliseconds slept() const { return slept_; }

  private:
    std::chrono::milliseconds now_{0};
    std::chrono::milliseconds slept_{0};
    LocalTime start_{2026, 12, 22, 12, 0, 0};
};

// Dice from a script. Tests say which whole number a draw from 1 to k must give; a draw the
// script does not cover is a test failure reported by `unscripted_draws`.
class ScriptedRandom : public Random {
  public:
    void seed(std::uint64_t) override {}
    double uniform() override;

    // The next draw gives `value` as a random whole number from 1 to k.
    void will_draw(int k, int value);
    void will_draw_uniform(double value) { draws_.push_back(value); }
    int unscripted_draws() const { return unscripted_; }
    std::size_t draws_left() const { return draws_.size(); }

  private:
    std::deque<double> draws_;
    int unscripted_ = 0;
};

class FakeKeyboard : public Keyboard {
  public:
    std::optional<Key> read_key() override;
    bool sysop_key_pressed() override;
    int poll_descriptor() const override { return -1; }

    void type(std::string_view bytes) { decoder_.feed(bytes); }

  private:
    KeyDecoder decoder_;
};

class FakeSerialLine : public SerialLine {
  public:
    void flush_input() override { arrived_.clear(); }
    bool character_waiting() override { return !arrived_.empty(); }
    std::uint8_t read_character() override;
    bool carrier_lost() override { return hung_up_; }
    void transmit(std::string_view bytes) override;
    void close() override { closed_ = true; }
    int poll_descriptor() const override { return -1; }

    void arrive(std::string_view bytes) { arrived_ += bytes; }
    void hang_up() { hung_up_ = true; }
    const std::string& received() const { return received_; }
    bool closed() const { return closed_; }

  private:
    std::string arrived_;
    std::string received_;
    bool hung_up_ = false;
    bool closed_ = false;
};

// Hands out the one fake line; remembers what the door asked for.
class FakeSerialPorts : public SerialPorts {
  public:
    explicit FakeSerialPorts(FakeSerialLine& line) : line_(line) {}
    OpenedLine open(const SerialSettings& settings) override;

    const std::vector<SerialSettings>& opened() const { return opened_; }
    std::string notice;  // given with the next opened line

  private:
    FakeSerialLine& line_;
    std::vector<SerialSettings> opened_;
};

// What the caller and the sysop do, in order. Each step happens when the door waits for input
// and its delay has passed on the virtual clock; with nothing left the clock just runs on.
struct ScriptStep {
    enum class Kind { caller_types, sysop_types, hang_up, sysop_key, action };
    Kind kind = Kind::caller_types;
    std::string bytes;
    std::chrono::milliseconds delay{0};
    std::function<void()> action;  // for Kind::action: something another process does meanwhile
};

class ScriptedInput : public InputWaiter {
  public:
    ScriptedInput(VirtualClock& clock, FakeKeyboard& keyboard, FakeSerialLine& line)
        : clock_(clock), keyboard_(keyboard), line_(line) {}

    void wait_for_input(std::span<const int> descriptors,
                        std::optional<std::chrono::milliseconds> timeout) override;

    void add(ScriptStep::Kind kind, std::string bytes = {}, std::chrono::milliseconds delay = {},
             std::function<void()> action = {}) {
        steps_.push_back({kind, std::move(bytes), delay, std::move(action)});
    }
    std::size_t steps_left() const { return steps_.size(); }

  private:
    void perform(const ScriptStep& step);

    VirtualClock& clock_;
    FakeKeyboard& keyboard_;
    FakeSerialLine& line_;
    std::deque<ScriptStep> steps_;
};

struct FakePlatform {
    VirtualClock clock;
    ScriptedRandom random;
    FakeKeyboard keyboard;
    FakeSerialLine line;
    FakeSerialPorts serial_ports{line};
    ScriptedInput input{clock, keyboard, line};
    LocalConsole console;
    FaultyFileSystem files;

    Platform parts() { return {console, keyboard, clock, random, input, serial_ports, files}; }
};

}  // namespace sandmyre::testing
