// The sysop's terminal: the renderer checked by replaying its bytes on a small terminal of the
// test's own, and the session over a pseudo-terminal, on a normal end and on a fatal signal.
#include "platform/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/replaced_stream.h"

namespace sandmyre {
namespace {

// The SGR parameters the renderer must send for a PC attribute, spelled out independently.
std::string expected_rendition(std::uint8_t attribute) {
    constexpr std::array<int, 16> foreground = {30, 34, 32, 36, 31, 35, 33, 37,
                                                90, 94, 92, 96, 91, 95, 93, 97};
    constexpr std::array<int, 8> background = {40, 44, 42, 46, 41, 45, 43, 47};
    return "0;" + std::to_string(foreground[attribute & 0x0F]) + ";" +
           std::to_string(background[(attribute >> 4) & 0x07]) +
           ((attribute & 0x80) != 0 ? ";5" : "");
}

// Just enough of a terminal to replay what the renderer sends: positions, SGR, cursor
// visibility and UTF-8 text. Anything else it meets is a failure.
class ReplayTerminal {
  public:
    void replay(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            if (bytes[i] == '\x1b') {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[');
                std::size_t end = bytes.find_first_of("Hmhl", i + 2);
                ASSERT_NE(end, std::string_view::npos);
                run(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
                continue;
            }
            const auto lead = static_cast<unsigned char>(bytes[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
            ASSERT_LE(column_, 80) << "text written past the last column";
            glyphs_[index()] = std::string(bytes.substr(i, length));
            renditions_[index()] = rendition_;
            ++column_;
            i += length;
        }
    }

    void expect_shows(const ScreenModel& screen) const {
        for (int row = 1; row <= screen_rows; ++row) {
            for (int column = 1; column <= screen_columns; ++column) {
                const Cell& cell = screen.cell(row, column);
                const std::size_t at = static_cast<std::size_t>((row - 1) * 80 + column - 1);
                ASSERT_EQ(glyphs_[at], cp437_to_utf8(cell.character)) << row << "," << column;
                ASSERT_EQ(renditions_[at], expected_rendition(cell.attribute))
                    << row << "," << column;
            }
        }
        EXPECT_EQ(row_, screen.cursor_row());
        EXPECT_EQ(column_, screen.cursor_column());
        EXPECT_EQ(cursor_visible_, screen.cursor_visible());
    }

  private:
    std::size_t index() const { return static_cast<std::size_t>((row_ - 1) * 80 + column_ - 1); }

    void run(std::string_view parameters, char final_byte) {
        if (final_byte == 'H') {
            std::size_t semicolon = parameters.find(';');
            row_ = std::stoi(std::string(parameters.substr(0, semicolon)));
            column_ = std::stoi(std::string(parameters.substr(semicolon + 1)));
        } else if (final_byte == 'm') {
            rendition_ = std::string(parameters);
        } else {
            ASSERT_EQ(parameters, "?25");
            cursor_visible_ = final_byte == 'h';
        }
    }

    std::array<std::string, 2000> glyphs_{};
    std::array<std::string, 2000> renditions_{};
    std::string rendition_;
    int row_ = 1;
    int column_ = 1;
    bool cursor_visible_ = true;
};

class RendererIntoPipe : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(ends_.data()), 0);
        ::fcntl(ends_[0], F_SETFL, O_NONBLOCK);
        renderer.emplace(ends_[1]);
    }
    void TearDown() override {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    std::string sent() {
        std::string bytes;
        char chunk[4096];
        ssize_t got;
        while ((got = ::read(ends_[0], chunk, sizeof chunk)) > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    void paint_and_replay() {
        renderer->paint(screen);
        const std::string bytes = sent();
        terminal.replay(bytes);
        terminal.expect_shows(screen);
    }

    std::array<int, 2> ends_{-1, -1};
    ScreenModel screen;
    std::optional<TerminalRenderer> renderer;
    ReplayTerminal terminal;
};

TEST_F(RendererIntoPipe, FirstPaintShowsTheWholeScreenInItsColoursAndGlyphs) {
    screen.set_attribute(pc_attribute(pc_colour::yellow, pc_colour::blue));
    screen.move_cursor(3, 5);
    screen.write("Hi\xb3\x01");
    for (int attribute = 0; attribute < 256; ++attribute) {
        screen.set_attribute(static_cast<std::uint8_t>(attribute));
        screen.move_cursor(10 + attribute / 80, 1 + attribute % 80);
        screen.write("\xdb");
    }
    screen.move_cursor(25, 80);
    screen.write("*");
    screen.move_cursor(3, 9);
    paint_and_replay();
}

TEST_F(RendererIntoPipe, SendsNothingWhenNothingChanged) {
    screen.write("still");
    renderer->paint(screen);
    sent();
    renderer->paint(screen);
    EXPECT_EQ(sent(), "");
}

TEST_F(RendererIntoPipe, SendsOnlyTheCellsThatChanged) {
    screen.write(std::string(80 * 5, 'x'));
    paint_and_replay();

    screen.set_attribute(pc_attribute(pc_colour::red, pc_colour::black));
    screen.move_cursor(10, 20);
    screen.write("Z");
    renderer->paint(screen);
    const std::string bytes = sent();
    EXPECT_NE(bytes.find("\x1b[10;20H\x1b[0;31;40mZ"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('x'), std::string::npos) << bytes;
    terminal.replay(bytes);
    terminal.expect_shows(screen);
}

TEST_F(RendererIntoPipe, MovesAndHidesTheCursorWithoutRepainting) {
    paint_and_replay();
    screen.move_cursor(12, 40);
    renderer->paint(screen);
    std::string bytes = sent();
    EXPECT_EQ(bytes, "\x1b[12;40H\x1b[?25h");
    terminal.replay(bytes);
    screen.show_cursor(false);
    renderer->paint(screen);
    bytes = sent();
    EXPECT_EQ(bytes, "\x1b[12;40H\x1b[?25l");
    terminal.replay(bytes);
    screen.write("q");
    paint_and_replay();
}

// Puts the slave end of a pseudo-terminal on standard input and output for a scope.
class TerminalOnStandardStreams {
  public:
    explicit TerminalOnStandardStreams(int slave)
        : input_(STDIN_FILENO, slave), output_(STDOUT_FILENO, slave) {}

  private:
    testing::ReplacedStream input_;
    testing::ReplacedStream output_;
};

class SessionOnPseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        slave_ = testing::above_standard_streams(pty_.open_slave());
        ASSERT_GE(slave_, 0);
        ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
        original_.c_cc[VERASE] = 0x08;
        ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &original_), 0);
    }
    void TearDown() override { ::close(slave_); }

    void expect_restored() {
        termios now{};
        ASSERT_EQ(::tcgetattr(slave_, &now), 0);
        EXPECT_EQ(now.c_lflag, original_.c_lflag);
        EXPECT_EQ(now.c_iflag, original_.c_iflag);
        EXPECT_EQ(now.c_cc[VMIN], original_.c_cc[VMIN]);
        EXPECT_EQ(::fcntl(slave_, F_GETFL) & O_NONBLOCK, 0);
        const std::string shown = pty_.receive();
        const std::size_t entered = shown.find("\x1b[?1049h");
        ASSERT_NE(entered, std::string::npos);
        EXPECT_NE(shown.find("\x1b[0m\x1b[?25h\x1b[?1049l", entered), std::string::npos);
    }

    testing::PseudoTerminal pty_;
    int slave_ = -1;
    termios original_{};
};

TEST_F(SessionOnPseudoTerminal, MakesInputRawAndPutsEverythingBackAtTheEnd) {
    termios during{};
    bool input_is_terminal = false;
    bool output_is_terminal = false;
    unsigned char erase = 0;
    int flags_during = 0;
    {
        TerminalOnStandardStreams streams(slave_);
        TerminalSession session;
        TerminalKeyboard keyboard(session.erase_character());
        input_is_terminal = session.input_is_terminal();
        output_is_terminal = session.output_is_terminal();
        erase = session.erase_character();
        ::tcgetattr(STDIN_FILENO, &during);
        flags_during = ::fcntl(STDIN_FILENO, F_GETFL);
    }
    EXPECT_TRUE(input_is_terminal);
    EXPECT_TRUE(output_is_terminal);
    EXPECT_EQ(erase, 0x08);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C must still interrupt";
    EXPECT_EQ(during.c_iflag & ICRNL, 0u) << "Enter must arrive as CR";
    EXPECT_NE(flags_during & O_NONBLOCK, 0);
    expect_restored();
}

TEST_F(SessionOnPseudoTerminal, RestoringLeavesTheFarewellOnTheScreenItShowsAgain) {
    {
        TerminalOnStandardStreams streams(slave_);
        TerminalSession session;
        session.restore("     Closing the Door\n");
        // Restored once: the session's own end writes nothing more.
    }
    const std::string shown = pty_.receive();
    const std::size_t left = shown.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(left + 8), "     Closing the Door\r\n");
}

TEST(FarewellText, IsTheTextWindowsRowsFromTheFirstThatHoldsTextToTheLast) {
    ScreenModel screen;
    screen.set_window(1, 23);
    screen.move_cursor(3, 1);
    screen.write("Carrier Dropped !!!   ");
    screen.move_cursor(5, 6);
    screen.write("Closing the Door and Returning to \xb0");  // CP437 shown in UTF-8
    screen.move_cursor(24, 2);
    screen.write("JOE CALLER");  // the status bar is not the door's text
    EXPECT_EQ(farewell_text(screen),
              "Carrier Dropped !!!\n\n     Closing the Door and Returning to \u2591\n");
    EXPECT_EQ(farewell_text(ScreenModel{}), "");
}

TEST_F(SessionOnPseudoTerminal, AFatalSignalRestoresTheTerminalAndStillEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            TerminalOnStandardStreams streams(slave_);
            TerminalSession session;
            TerminalKeyboard keyboard(session.erase_character());
            ::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    expect_restored();
}

}  // namespace
}  // namespace sandmyre
