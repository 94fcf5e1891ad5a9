// How calls end: close_door for each exit reason, the error trap and its log, and a lost carrier.
#include <gtest/gtest.h>

#include "door/close_door.h"
#include "door/error_handler.h"
#include "door/input.h"
#include "door/start_up.h"
#include "tests/file_size_limit.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// A remote call of DUSTY's caller, and the roster as it was before the call.
struct RemoteCall : DoorSession {
    // The roster is written before the snapshot, and the snapshot is read back from USER.DAT
    // rather than built here, so a later comparison covers the file byte for byte.
    RemoteCall() {
        game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 7)});
        remote_caller("JOE CALLER");
        roster_before = game.read("USER.DAT");
    }
    // The raw text of USER.DAT as it stood before the call. A test that expects nothing stored
    // compares the whole file with it.
    std::string roster_before;
};

// The same call through the door's own start-up, its soldier having earned money since.
struct ClosingCall : RemoteCall {
    // Start-up has already run when the test body begins, so the roster is loaded and the line is
    // open. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a
    // constructor.
    ClosingCall() {
        EXPECT_EQ(run_start_up(), exit_status_normal);
        // Changed in memory alone: USER.DAT keeps the old amount until the records are stored, so
        // finding 900 in the file proves that a store took place.
        call.records.soldier.money = 900;
    }
};

// One exit reason with the two effects it may have on the closing. In the table below, a reason
// that offers the scores also stores the records, but not the other way round: no_input and
// carrier_lost store without asking.
struct ClosingCase {
    const char* name;
    ExitReason exit_reason;
    bool stores;
    bool offers_scores;
};

class CloseDoor : public ::testing::TestWithParam<ClosingCase> {};

// Calls close_door directly on a started call, so the exit reason set here is the one thing that
// varies between cases.
TEST_P(CloseDoor, StoresAndOffersByExitReason) {
    ClosingCall session;
    // Queued before the closing starts, because the score question waits for an answer. In the
    // table only game_complete asks it.
    session.type("N");
    session.call.progress.exit_reason = GetParam().exit_reason;
    // close_door ends by throwing CallEnded instead of returning; the session outlives the throw,
    // so the output and the files can be examined afterwards.
    EXPECT_THROW(close_door(session.call), CallEnded);
    const std::string text = session.received_text();
    // Comparing the search result with the flag tests both directions: the text must be there when
    // the flag is true and must be absent when it is false.
    EXPECT_EQ(text.find("Updating Records...") != std::string::npos, GetParam().stores);
    EXPECT_EQ(text.find("Do you wish to see the score's (Y) / N : ") != std::string::npos,
              GetParam().offers_scores);
    if (GetParam().stores) {
        // The roster holds the amount as text with a leading blank, so 900 is compared as " 900".
        EXPECT_EQ(session.game.roster().at(0).money, " 900");
    } else {
        EXPECT_EQ(session.game.read("USER.DAT"), session.roster_before);
    }
    // The farewell and the closed line below are expected for all the reasons in the table,
    // whether or not anything was stored.
    EXPECT_NE(
        text.find("     Closing the Door and Returning to TEST BBS\r\n     Please Wait...\r\n"),
        std::string::npos);
    EXPECT_TRUE(session.platform.line.closed());
}

INSTANTIATE_TEST_SUITE_P(
    ExitReasons, CloseDoor,
    ::testing::Values(ClosingCase{"Failure", ExitReason::failure, false, false},
                      ClosingCase{"NoRoom", ExitReason::no_room, false, false},
                      ClosingCase{"PlayedToday", ExitReason::played_today, false, false},
                      ClosingCase{"GameComplete", ExitReason::game_complete, true, true},
                      ClosingCase{"NoInput", ExitReason::no_input, true, false},
                      ClosingCase{"CarrierLost", ExitReason::carrier_lost, true, false},
                      ClosingCase{"SysopReturn", ExitReason::sysop_return, false, false},
                      ClosingCase{"SoldierAwake", ExitReason::soldier_awake, false, false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Covers both answers to the question that ends in "(Y) / N": Enter alone counts as yes, and a
// small n is taken as N.
TEST(ScoreOffer, AnEmptyAnswerShowsTheScoresAndNDeclines) {
    ClosingCall shown;
    shown.type("");
    shown.type("");  // the pause at the end of the list
    shown.call.progress.exit_reason = ExitReason::game_complete;
    EXPECT_THROW(close_door(shown.call), CallEnded);
    EXPECT_NE(shown.received_text().find("SAND-MYRE STATISTICS"), std::string::npos);

    ClosingCall declined;
    declined.type("n");
    declined.call.progress.exit_reason = ExitReason::game_complete;
    EXPECT_THROW(close_door(declined.call), CallEnded);
    EXPECT_EQ(declined.received_text().find("SAND-MYRE STATISTICS"), std::string::npos);
    // Declining skips the statistics but still gives the caller a goodbye.
    EXPECT_NE(declined.received_text().find("     See you later...\r\n\r\n"), std::string::npos);
}

TEST(ErrorTrap, MissingDoorConfigurationIsErrorFiftyThree) {
    DoorSession session;
    const std::string roster_before = session.game.read("USER.DAT");
    EXPECT_EQ(session.run("NOWHERE.CFG"), 1);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::failure);
    // Error 53 has a line of its own above the two generic ones. Error 62 has none, so in the next
    // test the generic lines stand one row higher.
    EXPECT_EQ(session.screen_row(1), "File not found");
    EXPECT_EQ(session.screen_row(2), "Please notify SYSOP, Program failure in SAND-MYRES!");
    EXPECT_EQ(session.screen_row(3), "Error  53");
    EXPECT_EQ(session.screen_row(5), "     Closing the Door and Returning to");
    // The line the log always had first, as anything that reads the log expects; then what failed.
    EXPECT_EQ(session.game.read("SANDMYRE.Err"),
              "SAND-MYRES! ERROR 53 on 12-22-2026 at 12:00:00\r\n"
              "    NOWHERE.CFG: No such file or directory\r\n");
    EXPECT_EQ(session.call.error_lines,
              std::vector<std::string>{
                  "sandmyre: error 53 (File not found): NOWHERE.CFG: No such file or directory"});
    EXPECT_EQ(session.game.read("USER.DAT"), roster_before);
}

TEST(ErrorTrap, ShortConfigurationIsErrorSixtyTwoWithOnlyTheGenericLines) {
    DoorSession session;
    // Six lines, one fewer than the configuration needs.
    session.game.write("SHORT.CFG", "BBS\r\n2\r\n3\r\nDOOR.SYS\r\n2400\r\n100\r\n");
    // The full path is passed, yet the log is expected to name just SHORT.CFG, since the file lies
    // in the game directory.
    session.run((session.game.path() / "SHORT.CFG").string());
    EXPECT_EQ(session.screen_row(1), "Please notify SYSOP, Program failure in SAND-MYRES!");
    EXPECT_EQ(session.screen_row(2), "Error  62");
    EXPECT_EQ(session.game.read("SANDMYRE.Err"),
              "SAND-MYRES! ERROR 62 on 12-22-2026 at 12:00:00\r\n"
              "    SHORT.CFG: the door configuration needs seven lines\r\n");
}

TEST(ErrorTrap, ErrorsOnDifferentDaysAppendToTheLog) {
    DoorSession first;
    // An entry from the day before, without a detail line. It must survive unchanged, with the new
    // entry after it.
    first.game.write("SANDMYRE.Err", "SAND-MYRES! ERROR 57 on 12-21-2026 at 09:00:00\r\n");
    first.run("NOWHERE.CFG");
    EXPECT_EQ(first.game.read("SANDMYRE.Err"),
              "SAND-MYRES! ERROR 57 on 12-21-2026 at 09:00:00\r\n"
              "SAND-MYRES! ERROR 53 on 12-22-2026 at 12:00:00\r\n"
              "    NOWHERE.CFG: No such file or directory\r\n");
}

TEST(ErrorTrap, UnwritableLogEndsTheCallWithoutLooping) {
    DoorSession session;
    // A directory under the log's name makes opening the log for writing fail, whatever the
    // permissions of the user running the test.
    std::filesystem::create_directory(session.game.file("SANDMYRE.Err"));
    EXPECT_EQ(session.run("NOWHERE.CFG"), 1);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::failure);
    // Finding the text at position 0 with rfind is a prefix test; the system's reason that follows
    // is left open. Rows 1 to 3 belong to error 53, so the log's own failure comes on row 4.
    EXPECT_EQ(session.screen_row(4).rfind("The error log SANDMYRE.Err cannot be written: ", 0), 0u);
    EXPECT_EQ(session.screen_row(6), "     Closing the Door and Returning to");
    // Both failures reach standard error, the log's too, since the log cannot tell of it.
    ASSERT_EQ(session.call.error_lines.size(), 2u);
    EXPECT_EQ(session.call.error_lines[1].rfind(
                  "sandmyre: The error log SANDMYRE.Err cannot be written: ", 0),
              0u);
}

// Any exception that escapes a command reaches the trap, with a number of its own.
TEST(ErrorTrap, AnExceptionOfAnyKindIsErrorFiftyOneWithItsMessage) {
    DoorSession session;
    // The hook stands in for a day's play. Index 99 lies beyond the roster, so at() throws
    // std::out_of_range, which is not a DoorError.
    session.call.hooks.play_day = [](Call& call) {
        static_cast<void>(call.records.roster.entries.at(99));
    };
    EXPECT_EQ(session.run("LOCAL"), 1);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::failure);
    EXPECT_EQ(session.screen_row(1), "Please notify SYSOP, Program failure in SAND-MYRES!");
    EXPECT_EQ(session.screen_row(2), "Error  51");
    const std::string log = session.game.read("SANDMYRE.Err");
    EXPECT_EQ(log.rfind("SAND-MYRES! ERROR 51 on 12-22-2026 at 12:00:00\r\n    ", 0), 0u) << log;
    // The exception's wording belongs to the standard library, so the test looks for one word of
    // it and not for the full message.
    EXPECT_NE(log.find("vector"), std::string::npos) << log;
    ASSERT_EQ(session.call.error_lines.size(), 1u);
    EXPECT_EQ(session.call.error_lines[0].rfind("sandmyre: error 51 (Internal error): ", 0), 0u);
}

TEST(ErrorDetail, NamesAFileOfTheGameFromItsDirectoryAndAnyOtherInFull) {
    DoorSession session;
    const std::string game = session.game.path().string();
    const struct {
        DoorError error;
        std::string detail;
    } cases[] = {
        {DoorError(53, game + "/USER.DAT", "No such file or directory"),
         "USER.DAT: No such file or directory"},
        {DoorError(53, "/var/bbs/node1/DOOR.SYS", "No such file or directory"),
         "/var/bbs/node1/DOOR.SYS: No such file or directory"},
        {DoorError(53, game + "/../DOOR.SYS", "No such file or directory"),
         game + "/../DOOR.SYS: No such file or directory"},
        {DoorError(7, "", "out of memory"), "out of memory"},
    };
    // The third case begins with the game directory's path but leaves it through "..", so it must
    // stay in full; cutting off a matching prefix would give "../DOOR.SYS". The last case has no
    // path, and so no colon before its message.
    for (const auto& [error, detail] : cases) {
        EXPECT_EQ(error_detail(session.call, error), detail);
    }
    // The real door runs in its game directory, ".".
    Call here(session.parts, ".");
    EXPECT_EQ(error_detail(here, DoorError(70, "./USER.DAT", "Permission denied")),
              "USER.DAT: Permission denied");
}

TEST(ErrorReportLine, NamesTheErrorAndKeepsToOneLine) {
    EXPECT_EQ(error_report_line(53, "USER.DAT: No such file or directory"),
              "sandmyre: error 53 (File not found): USER.DAT: No such file or directory");
    EXPECT_EQ(error_report_line(72, "USER.DAT: Input/output error"),
              "sandmyre: error 72 (Disk-media error): USER.DAT: Input/output error");
    EXPECT_EQ(error_report_line(57, "/dev/ttyS0: Input/output error"),
              "sandmyre: error 57 (Comm Port I/O Error): /dev/ttyS0: Input/output error");
    // A report must stay on one line, so the line break inside the detail becomes a blank.
    EXPECT_EQ(error_report_line(51, "two\nlines"),
              "sandmyre: error 51 (Internal error): two lines");
}

TEST(ErrorTrap, MissingDesertEndsTheCallBeforeAnythingIsRead) {
    DoorSession session;
    std::filesystem::remove(session.game.file("SANDMYRE.DAT"));
    session.run("LOCAL");
    EXPECT_EQ(session.screen_row(1), "File not found");
    // Failing to open the desert must not leave a new, empty file in its place.
    EXPECT_FALSE(session.game.exists("SANDMYRE.DAT"));
}

TEST(ErrorTrap, ShortDesertIsErrorSixtyTwo) {
    DoorSession session;
    // Cuts the file to 313 x 999 = 312,687 bytes. The size check at the end shows that the door
    // neither extends nor rewrites a short desert.
    session.game.write("SANDMYRE.DAT",
                       session.game.read("SANDMYRE.DAT").substr(0, std::size_t{313} * 999));
    session.run("LOCAL");
    EXPECT_EQ(session.screen_row(2), "Error  62");
    EXPECT_EQ(session.game.read("SANDMYRE.DAT").size(), 313u * 999);
}

TEST(ErrorTrap, FullDiskWhileTheRecordsAreStoredLeavesTheOldRosterWhole) {
    DoorSession session;
    std::vector<RosterEntry> roster;
    roster.reserve(10);
    for (int i = 0; i < 9; ++i) {
        roster.push_back(
            roster_entry("SOLDIER" + std::to_string(i), "CALLER " + std::to_string(i)));
    }
    // The caller's own soldier comes after nine others, which make the roster too big for the
    // space allowed below.
    roster.push_back(roster_entry("DUSTY", "JOE CALLER", 100, 1));
    session.game.write_roster(roster);
    const std::string roster_before = session.game.read("USER.DAT");
    // Room for the error log and the first sector's record, none for a roster of ten lines.
    constexpr std::size_t room = 500;
    // Guards the test itself: if the roster fitted into 500 bytes, the save could succeed and the
    // checks below would prove nothing.
    ASSERT_GT(roster_before.size(), room);
    session.remote_caller("JOE CALLER");
    for (const char* line : {"", "", "N", "Q", ""}) {
        session.type(line);
    }
    {
        // The limit holds for this block alone. The roster is over 500 bytes, so it had to be
        // written before the limit began.
        FileSizeLimit full_disk(room);
        session.run();
    }
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::failure);
    // The roster is saved before the closing says so: the error comes in its place.
    EXPECT_NE(session.received_text().find("Game Complete...\r\n\r\n"
                                           "Please notify SYSOP, Program failure in SAND-MYRES!\r\n"
                                           "Error  61\r\n"),
              std::string::npos);
    EXPECT_EQ(session.received_text().find("Updating Records..."), std::string::npos);
    // A save that fails partway must leave the previous USER.DAT complete, not cut short or half
    // replaced.
    EXPECT_EQ(session.game.read("USER.DAT"), roster_before);
    EXPECT_NE(session.game.read("SANDMYRE.Err").find("ERROR 61"), std::string::npos);
}

TEST(Carrier, LostBeforeTheRosterIsReadStoresNothing) {
    RemoteCall session;
    // The caller holds XOFF from the first byte, so the door still waits to send its start-up's
    // screen when he hangs up.
    session.platform.line.refuse_output(true);
    session.hang_up();
    // A lost carrier ends the run with the normal status, unlike the trapped errors above, which
    // return 1.
    EXPECT_EQ(session.run(), exit_status_normal);
    // Not carrier_lost, which would store the records: the roster in memory is still empty here,
    // and storing it would wipe out the soldiers in USER.DAT.
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::failure);
    EXPECT_TRUE(session.call.records.roster.entries.empty());
    EXPECT_EQ(session.game.read("USER.DAT"), session.roster_before);
    EXPECT_EQ(session.screen_row(2), "Carrier Dropped !!!");
    EXPECT_TRUE(session.call.setup.local_mode);
}

// The counterpart of the test above: start-up has read the roster, so the hang-up noticed by
// read_line ends the call as carrier_lost and the 900 reaches the file.
TEST(Carrier, LostAfterTheRosterIsReadStoresTheRecords) {
    ClosingCall session;
    session.hang_up();
    EXPECT_THROW(read_line(session.call), CallEnded);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
    EXPECT_EQ(session.game.roster().at(0).money, " 900");
    // With the caller gone there is nobody to answer, so the score question must not appear.
    EXPECT_EQ(session.received_text().find("Do you wish to see"), std::string::npos);
}

}  // namespace
}  // namespace sandmyre::testing
