// The sysop's terminal over a pseudo-terminal on standard input and output: left alone until the
// door first paints or looks for a key, and never taken once a standard-I/O host has given it to
// the caller.
#include "platform/sysop_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/replaced_stream.h"

namespace sandmyre {
namespace {

// How standard input's terminal was at a moment, and what the keyboard offered then.
struct Seen {
    bool canonical = false;
    int keyboard_descriptor = -2;
    bool key = false;
};

class SysopTerminalOnPseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        slave_ = testing::above_standard_streams(pty_.open_slave());
        ASSERT_GE(slave_, 0);
    }
    void TearDown() override { ::close(slave_); }

    // Runs `use` with the pseudo-terminal as standard input and output.
    void on_standard_streams(const std::function<void()>& use) const {
        const testing::ReplacedStream input(STDIN_FILENO, slave_);
        const testing::ReplacedStream output(STDOUT_FILENO, slave_);
        use();
    }

    Seen seen(SysopTerminal& terminal) const {
        termios settings{};
        ::tcgetattr(slave_, &settings);
        Keyboard& keyboard = terminal.keyboard();
        return {(settings.c_lflag & ICANON) != 0, keyboard.poll_descriptor(),
                keyboard.read_key().has_value() || keyboard.sysop_key_pressed()};
    }

    testing::PseudoTerminal pty_;
    int slave_ = -1;
};

TEST_F(SysopTerminalOnPseudoTerminal, IsTakenAtItsFirstUseAndPutBack) {
    Seen untouched;
    Seen in_use;
    on_standard_streams([&] {
        SysopTerminal terminal;
        termios settings{};
        ::tcgetattr(slave_, &settings);
        untouched.canonical = (settings.c_lflag & ICANON) != 0;
        terminal.renderer().paint(ScreenModel{});
        in_use = seen(terminal);
        terminal.restore("farewell\n");
    });
    EXPECT_TRUE(untouched.canonical);
    EXPECT_FALSE(in_use.canonical);
    EXPECT_EQ(in_use.keyboard_descriptor, STDIN_FILENO);
    const std::string shown = pty_.receive();
    EXPECT_EQ(shown.find("\x1b[?1049h"), 0u) << shown;
    EXPECT_NE(shown.find("\x1b[?1049lfarewell\r\n"), std::string::npos) << shown;
    termios after{};
    ASSERT_EQ(::tcgetattr(slave_, &after), 0);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
}

TEST_F(SysopTerminalOnPseudoTerminal, GivenToTheCallerIsNeverTakenPaintsNothingAndReadsNoKey) {
    Seen after_giving;
    Seen given_after_use;
    on_standard_streams([&] {
        SysopTerminal terminal;
        terminal.give_to_caller();
        terminal.renderer().paint(ScreenModel{});
        terminal.keyboard().receive();
        after_giving = seen(terminal);
        terminal.restore("farewell\n");

        // Taken before the caller's line was known (an error was shown): put back at once.
        SysopTerminal earlier;
        earlier.renderer().paint(ScreenModel{});
        earlier.give_to_caller();
        given_after_use = seen(earlier);
    });
    EXPECT_TRUE(after_giving.canonical);
    EXPECT_EQ(after_giving.keyboard_descriptor, -1);
    EXPECT_FALSE(after_giving.key);
    EXPECT_TRUE(given_after_use.canonical);
    EXPECT_EQ(given_after_use.keyboard_descriptor, -1);
    const std::string shown = pty_.receive();
    // Only the second terminal's screen, entered and left; nothing of the first.
    EXPECT_EQ(shown.find("farewell"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[?1049h"), shown.rfind("\x1b[?1049h"));
}

}  // namespace
}  // namespace sandmyre
