// A fake machine for session tests: a scripted caller and local keyboard, the local screen model
// to read back, a virtual clock that advances only while the door waits, scripted dice, scripted
// hang-up signals, a line that can refuse output or hang up in the middle of it, and the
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
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "tests/support/faulty_file_system.h"

namespace sandmyre::testing {

// What the fake parts give the door to wait on, so that the scripted waiter knows what a wait
// watches. No real descriptor is handed to poll(): the fake waiter is the only one to see them.
namespace fake_descriptor {
inline constexpr int keyboard = 1000;
inline constexpr int caller_line = 1001;
inline constexpr int signals = 1002;
}  // namespace fake_descriptor

class VirtualClock : public Clock {
  public:
    std::chrono::milliseconds monotonic_time() override { return now_; }
    LocalTime local_time() override;

    void advance(std::chrono::milliseconds duration) { now_ += duration; }
    // The calendar at monotonic time 0.
    void set_start(const LocalTime& start) { start_ = start; }

  private:
    std::chrono::milliseconds now_{0};
    LocalTime start_{2026, 12, 22, 12, 0, 0};
};

// Dice from a script. Tests say which whole number a draw from 1 to k must give; a draw the
// script does not cover is a test failure reported by `unscripted_draws`.
class ScriptedRandom : public Random {
  public:
    void seed(std::uint64_t /*value*/) override {}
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

// Keys typed in the script are there at once; receive has nothing to take in.
class FakeKeyboard : public Keyboard {
  public:
    void receive() override {}
    std::optional<Key> read_key() override;
    bool sysop_key_pressed() override;
    int poll_descriptor() const override { return fake_descriptor::keyboard; }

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
    std::size_t send(std::string_view bytes) override;
    void close() override { closed_ = true; }
    int input_descriptor() const override { return fake_descriptor::caller_line; }
    int output_descriptor() const override { return fake_descriptor::caller_line; }

    void arrive(std::string_view bytes) { arrived_ += bytes; }
    void hang_up() { hung_up_ = true; }
    // The caller stops taking output (he holds XOFF) or takes it again.
    void refuse_output(bool refusing) { refusing_ = refusing; }
    bool takes_output() const { return !refusing_ && !hung_up_; }
    // The line hangs up once it has carried this many more bytes.
    void hang_up_after(std::size_t bytes) { bytes_before_hang_up_ = bytes; }
    // Everything the line carried, and each write that carried something, in order.
    const std::string& received() const { return received_; }
    const std::vector<std::string>& writes() const { return writes_; }
    bool closed() const { return closed_; }

  private:
    std::string arrived_;
    std::string received_;
    std::vector<std::string> writes_;
    bool hung_up_ = false;
    bool refusing_ = false;
    std::optional<std::size_t> bytes_before_hang_up_;
    bool closed_ = false;
};

class FakeHangUpSignals : public HangUpSignals {
  public:
    bool raised() const override;
    int poll_descriptor() const override { return fake_descriptor::signals; }
    bool take_resize() override { return std::exchange(resized_, false); }
    void raise() { raised_ = true; }
    // The signal comes the first time the door looks for one and `now` holds: at any polling
    // point, in the middle of a print too.
    void raise_when(std::function<bool()> now) { raise_when_ = std::move(now); }
    // The sysop resizes his terminal (SIGWINCH).
    void resize() { resized_ = true; }
    bool resize_pending() const { return resized_; }

  private:
    mutable bool raised_ = false;  // once raised, it stays so, as the real pipe's byte does
    bool resized_ = false;
    std::function<bool()> raise_when_;
};

// The sysop's terminal on the fake machine: every paint with the virtual time it came at and the
// screen as it was then, and every resize.
class RecordedTerminal : public Renderer {
  public:
    explicit RecordedTerminal(Clock& clock) : clock_(clock) {}

    struct Paint {
        std::chrono::milliseconds at;
        std::string screen;  // the 25 rows of CP437, each ended by a line feed
    };
    void paint(const ScreenModel& screen) override;
    void resize() override { ++resizes_; }

    const std::vector<Paint>& paints() const { return paints_; }
    int resizes() const { return resizes_; }

  private:
    Clock& clock_;
    std::vector<Paint> paints_;
    int resizes_ = 0;
};

// Hands out the one fake line, whatever kind the door asks for; remembers what it asked for.
class FakeSerialPorts : public SerialPorts {
  public:
    explicit FakeSerialPorts(FakeSerialLine& line) : line_(line) {}
    OpenedLine open(const SerialSettings& settings) override;
    OpenedLine open_serial_device(int descriptor, const SerialSettings& settings) override;
    OpenedLine open_socket(int descriptor) override;
    OpenedLine open_standard_io() override;
    bool sysop_at_standard_input() const override { return sysop_at_terminal; }

    // The serial ports opened by number.
    const std::vector<SerialSettings>& opened() const { return opened_; }
    // The lines a host handed over: "standard I/O", "socket 5", "serial device 3".
    const std::vector<std::string>& handed_over() const { return handed_over_; }
    std::string notice;             // given with the next opened line
    bool sysop_at_terminal = true;  // standard input is a terminal

  private:
    OpenedLine forwarding_line();

    FakeSerialLine& line_;
    std::vector<SerialSettings> opened_;
    std::vector<std::string> handed_over_;
};

// What the caller, the sysop and the host do, in order. Each step happens when the door waits,
// its delay has passed on the virtual clock (time passes in every wait) and the wait watches
// where the step comes from: typing needs a wait for input from the caller's line or the local
// keyboard, a hang-up a wait on the line; a signal, the line refusing or taking output again and
// nothing at all happen at any wait. With nothing left the clock just runs on.
struct ScriptStep {
    enum class Kind {
        caller_types,
        sysop_types,
        hang_up,
        sysop_key,
        signal,         // SIGHUP or SIGTERM from the host, Ctrl-C at the console
        resize,         // the sysop resizes his terminal
        refuse_output,  // the caller holds XOFF
        take_output,    // and lets go
        nothing,        // time passes
        action,         // something another process does meanwhile, at a wait for input
    };
    Kind kind = Kind::caller_types;
    std::string bytes;
    std::chrono::milliseconds delay{0};
    std::function<void()> action;  // for Kind::action
};

// The door's waiter on the fake machine: what a poll() would find ready ends a wait at once (a
// signal, a line that hung up, a line with room for pending output); otherwise the next step of
// the script is performed, or the virtual clock runs on to the wait's timeout.
class ScriptedInput : public Waiter {
  public:
    ScriptedInput(VirtualClock& clock, FakeKeyboard& keyboard, FakeSerialLine& line,
                  FakeHangUpSignals& signals)
        : clock_(clock), keyboard_(keyboard), line_(line), signals_(signals) {}

    // Says nothing of what is ready, so that the door looks at each part as a real wait would let
    // it.
    Readiness wait(std::span<const int> readable, int writable,
                   std::optional<std::chrono::milliseconds> timeout) override;

    void add(ScriptStep::Kind kind, std::string bytes = {}, std::chrono::milliseconds delay = {},
             std::function<void()> action = {}) {
        steps_.push_back({kind, std::move(bytes), delay, std::move(action)});
    }
    std::size_t steps_left() const { return steps_.size(); }
    // The door's waits for input so far (from the keyboard or the caller's line).
    int input_waits() const { return input_waits_; }
    // The virtual time the door spent in waits that took no input: pauses, waits for output.
    std::chrono::milliseconds paused() const { return paused_; }

  private:
    struct Watching {
        bool keyboard = false;
        bool line_input = false;
        bool line_output = false;
        bool signals = false;
        // A wait for the caller's next key; a wait for output watches the keyboard only for F10.
        bool for_input() const { return line_input || (keyboard && !line_output); }
    };
    static bool can_perform(const ScriptStep& step, const Watching& watching);
    void perform(const ScriptStep& step);
    void pass(std::chrono::milliseconds duration, const Watching& watching);

    VirtualClock& clock_;
    FakeKeyboard& keyboard_;
    FakeSerialLine& line_;
    FakeHangUpSignals& signals_;
    std::deque<ScriptStep> steps_;
    int input_waits_ = 0;
    std::chrono::milliseconds paused_{0};
    static constexpr int spin_limit = 10000;
    int ready_in_a_row_ = 0;  // waits that ended at once, without time passing
};

struct FakePlatform {
    VirtualClock clock;
    ScriptedRandom random;
    FakeKeyboard keyboard;
    FakeSerialLine line;
    FakeSerialPorts serial_ports{line};
    FakeHangUpSignals signals;
    ScriptedInput input{clock, keyboard, line, signals};
    RecordedTerminal sysop_terminal{clock};
    LocalConsole console{&sysop_terminal};
    FaultyFileSystem files;

    Platform parts() {
        return {console, keyboard, clock, random, input, serial_ports, signals, files};
    }
};

}  // namespace sandmyre::testing
