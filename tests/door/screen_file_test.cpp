// Screen files sent byte for byte in their ANSI or plain form, with the pause after them; and
// colour-coded text files shown in pages of 20 lines.
#include <gtest/gtest.h>

#include "door/caller_output.h"
#include "door/output.h"
#include "door/screen_files.h"
#include "door/session_clock.h"
#include "platform/door_error.h"
#include "tests/case_name.h"
#include "tests/count_of.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

// The prompt as it reads without colour. A colour caller's prompt has codes around ENTER, so such
// text must go through without_ansi before this string can be found in it.
constexpr std::string_view pause_prompt = "                         Press [ENTER] to continue...";

// Calls the screen functions directly, without running the door, so the constructor itself has to
// set the graphics mode, colour, serial line, minutes and handlers they work with.
struct ScreenCall : DoorSession {
    explicit ScreenCall(std::string_view graphics_mode) {
        remote_caller("JOE CALLER", graphics_mode);
        call.setup.graphics_mode = graphics_mode;
        set_ansi_colour(call, graphics_mode == "COLOR");
        call.line.serial = platform.serial_ports.open({.port = 1}).line;
        call.clock.minutes_left = 60;
        arm_handlers(call);
    }
    // The operations are called here as the game calls them; what they leave pending goes out
    // when the door next waits, which a test brings about with this.
    const std::string& received_once_sent() {
        send_pending_output(call);
        return received();
    }
};

TEST(ScreenFiles, PlainCallerGetsThePlainFormByteForByte) {
    ScreenCall session("MONO");
    const std::string art = "\x1b[31mPLAIN\r\n\xdb\xdb\r\n";
    session.game.write("SCREEN1.ASC", art);
    // The answer is queued first because show_screen does not return until its pause is answered.
    session.type("");
    show_screen(session.call, screens::welcome);
    // A plain caller gets no clear ahead of the art, and its escape sequence and bytes above 127
    // pass unchanged.
    EXPECT_EQ(session.received_once_sent().substr(0, art.size()), art);
    EXPECT_NE(session.received().find(pause_prompt), std::string::npos);
    EXPECT_EQ(session.call.pause_after, "");
}

// A sysop's own screen file may clear the screen inside it: a colour caller's cursor goes home
// after each clear, as the local console's does; a plain caller's file goes as it is stored.
struct ClearCase {
    const char* name;
    const char* graphics_mode;
    std::string file;
    std::string received;  // after the door's own clear
};

class ClearsInScreenFiles : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearsInScreenFiles, HomeTheColourCallersCursor) {
    ScreenCall session(GetParam().graphics_mode);
    session.game.write("SCREEN4.ANS", GetParam().file);
    session.game.write("SCREEN4.ASC", GetParam().file);
    // Naming the file directly and leaving pause_after unset avoids a prompt, which lets the test
    // compare the whole of the received text.
    session.call.screen_file_name =
        GetParam().graphics_mode == std::string_view("COLOR") ? "SCREEN4.ANS" : "SCREEN4.ASC";
    show_screen_file(session.call);
    const std::string& received = session.received_once_sent();
    const std::string own_clear =
        GetParam().graphics_mode == std::string_view("COLOR") ? "\x1b[2J\x1b[H" : "";
    EXPECT_EQ(received, own_clear + GetParam().received);
    // The local screen homes after a clear even in the plain case, where the caller is sent no
    // home. The line end after ART leaves the cursor on row 2.
    EXPECT_EQ(session.screen_row(1), "ART");
    EXPECT_EQ(session.call.screen().cursor_row(), 2);
}

// An erase-display with parameter 2 gains a home after it, so two in a row give clear, home,
// clear, home. Erase-display with no parameter or 0, and erase-line with parameter 2, must pass
// unchanged: neither the digit nor the letter alone may bring the home.
INSTANTIATE_TEST_SUITE_P(
    Files, ClearsInScreenFiles,
    ::testing::Values(
        ClearCase{"ColourClearInTheMiddle", "COLOR", "OLD\r\n\x1b[2JART\r\n",
                  "OLD\r\n\x1b[2J\x1b[HART\r\n"},
        ClearCase{"ColourClearsOneAfterTheOther", "COLOR", "\x1b[2J\x1b[2JART\r\n",
                  "\x1b[2J\x1b[H\x1b[2J\x1b[HART\r\n"},
        ClearCase{"ColourOtherErasesStay", "COLOR", "X\x1b[J\x1b[0J\x1b[2JART\r\n\x1b[2K",
                  "X\x1b[J\x1b[0J\x1b[2J\x1b[HART\r\n\x1b[2K"},
        ClearCase{"PlainFileGoesAsItIs", "MONO", "OLD\r\n\x1b[2JART\r\n", "OLD\r\n\x1b[2JART\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ScreenFiles, ColourCallerGetsTheAnsiFormAfterAClearScreen) {
    ScreenCall session("COLOR");
    session.game.write("screen2.ans", "\x1b[1;33mART");
    session.type("");
    show_screen(session.call, screens::instructions);
    // Seventeen bytes are 4 for the clear, 3 for the home, 7 for the colour and 3 for ART. Nothing
    // needs flushing here, because waiting at the pause has already sent it.
    EXPECT_EQ(session.received().substr(0, 17), "\x1b[2J\x1b[H\x1b[1;33mART");
    // The local console's ANSI driver showed it in yellow.
    EXPECT_EQ(session.screen_row(1).substr(0, 3), "ART");
    EXPECT_EQ(session.call.screen().cell(1, 1).attribute,
              pc_attribute(pc_colour::yellow, pc_colour::black));
}

TEST(ScreenFiles, EmptyFileStillClearsAndPauses) {
    ScreenCall session("COLOR");
    session.game.write("SCREEN9.ANS", "");
    session.type("");
    show_screen(session.call, screens::officers_club);
    EXPECT_EQ(without_ansi(session.received_once_sent()), std::string(pause_prompt) + "\r\n");
    EXPECT_EQ(session.received().substr(0, 7), "\x1b[2J\x1b[H");
}

TEST(ScreenFiles, WithoutPauseAfterThereIsNoPause) {
    ScreenCall session("MONO");
    session.call.screen_file_name = "SCREEN4.ASC";
    show_screen_file(session.call);
    EXPECT_EQ(session.received_once_sent(), "<SCREEN4.ASC>");
}

TEST(ScreenFiles, NamesAreFoundWithoutRegardToCase) {
    ScreenCall session("MONO");
    // The rename changes letter case alone, so on a case-sensitive file system the exact name no
    // longer exists and the lookup has to match it loosely.
    std::filesystem::rename(session.game.file("SCREEN4.ASC"), session.game.file("screen4.asc"));
    session.call.screen_file_name = "SCREEN4.ASC";
    show_screen_file(session.call);
    EXPECT_EQ(session.received_once_sent(), "<SCREEN4.ASC>");
}

TEST(ScreenFiles, MissingAndOversizedFilesAreRunTimeErrors) {
    ScreenCall session("MONO");
    std::filesystem::remove(session.game.file("SCREEN4.ASC"));
    session.call.screen_file_name = "SCREEN4.ASC";
    try {
        show_screen_file(session.call);
        FAIL() << "a missing screen file must fail";
    } catch (const DoorError& error) {
        EXPECT_EQ(error.number(), 53);
    }
    // Writing the file again makes it exist, so the second failure comes from its size. One byte
    // over the limit is the smallest length that must be refused.
    session.game.write("SCREEN4.ASC", std::string(screen_file_size_limit + 1, 'x'));
    try {
        show_screen_file(session.call);
        FAIL() << "an oversized screen file must fail";
    } catch (const DoorError& error) {
        EXPECT_EQ(error.number(), 14);
    }
}

class TextFilePages : public ::testing::TestWithParam<int> {};

TEST_P(TextFilePages, PausesAfterEveryTwentyLinesAndAtTheEnd) {
    ScreenCall session("MONO");
    const int records = GetParam();
    std::vector<TextFileRecord> lines;
    for (int i = 1; i <= records; ++i) {
        lines.push_back({"LINE " + std::to_string(i), i % 2 == 0 ? "12" : "15"});
    }
    session.game.write("SANDMYRE.NEW", text_records_file_text(lines));
    // Queues one answer for the end and one per full page: 21 records get 2 and 41 get 3. Exactly
    // 20 get 2 although one pause comes, and the spare stays unread.
    for (int i = 0; i <= records / 20; ++i) {
        session.type("");
    }
    show_text_file(session.call, "SANDMYRE.NEW", MissingTextFile::shows_empty);
    const std::string text = without_ansi(session.received_once_sent());
    // A pause falls between pages, not after a full last page: 20 gives 19 / 20 = 0, 21 gives 1
    // and 41 gives 2. The closing pause is added below.
    const int pauses_inside = records > 0 ? (records - 1) / 20 : 0;
    EXPECT_EQ(count_of(text, pause_prompt), static_cast<std::size_t>(pauses_inside + 1));
    for (int i = 1; i <= records; ++i) {
        EXPECT_NE(text.find("LINE " + std::to_string(i) + "\r\n"), std::string::npos) << i;
    }
    if (records > 20) {
        // The 21st line opens a fresh page.
        EXPECT_NE(text.find(std::string(pause_prompt) + "\r\nLINE 21\r\n"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(RecordCounts, TextFilePages, ::testing::Values(0, 20, 21, 41),
                         [](const auto& test_case) {
                             return std::to_string(test_case.param) + "Records";
                         });

TEST(TextFiles, ColourCodesChooseRedOrWhiteAndAnyOtherShowsAnEmptyLine) {
    ScreenCall session("COLOR");
    session.game.write("MAIL.TXT",
                       "\"RED, WITH A COMMA\",\"12\"\r\n\"WHITE\",\"15\"\r\n\"GONE\",\"7\"\r\n");
    session.type("");
    show_text_file(session.call, "MAIL.TXT", MissingTextFile::shows_empty);
    // Code 12 gives bright red and 15 bright white; code 7 drops the text GONE but keeps its line
    // end. The comma inside the quotes stays part of the text.
    EXPECT_EQ(session.received_once_sent(),
              "\x1b[2J\x1b[H\x1b[1;31;40mRED, WITH A COMMA\r\n\x1b[1;37;40mWHITE\r\n\r\n"
              "\x1b[1;37;40m                         Press [\x1b[1;31;40mENTER"
              "\x1b[1;37;40m] to continue...\r\n");
}

TEST(TextFiles, MissingNewsShowsAnEmptyPageButMissingInstructionsAreAnError) {
    ScreenCall session("MONO");
    session.type("");
    show_text_file(session.call, "SANDMYRE.NEW", MissingTextFile::shows_empty);
    EXPECT_EQ(without_ansi(session.received_once_sent()), std::string(pause_prompt) + "\r\n");
    // Removed first so that the name is missing whatever the session set up. No answer is queued,
    // since the call must throw before it reaches a pause.
    std::filesystem::remove(session.game.file("SANDMYRE.TXT"));
    EXPECT_THROW(show_text_file(session.call, "SANDMYRE.TXT", MissingTextFile::is_an_error),
                 DoorError);
}

}  // namespace
}  // namespace sandmyre::testing
