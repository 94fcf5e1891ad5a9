// The check at start-up that the day can be stored: a roster that could not be replaced, a lock
// file of the news or the messages that could not be used, or an error log that could not be
// appended to, ends the call with error 70 before the welcome screen; a disk without room for the
// day's save, with error 61, and a process that could not open the files of a call, with 67.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "door/game_records.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

struct RefusalCase {
    const char* what;
    std::function<void(TestGame&)> set_up;
    // The operation that fails with EACCES: its name, its file and which of them it is.
    std::string operation;
    std::string file;    // relative to the game directory; empty for the directory itself
    int occurrence;      // 0: nothing fails, the set-up alone refuses
    std::string detail;  // what the sysop reads of it
};

// The number of the occurrence-th operation of that name on that path.
std::size_t number_of(const std::vector<FileOperation>& operations, std::string_view name,
                      const std::string& path, int occurrence) {
    for (std::size_t index = 0; index < operations.size(); ++index) {
        if (operations[index].name == name && operations[index].path == path && --occurrence == 0) {
            return index + 1;
        }
    }
    ADD_FAILURE() << "no " << name << " of " << path;
    return 0;
}

// A remote call of DUSTY that hangs up at the welcome screen, had it been shown.
void call_of_dusty(DoorSession& session, const RefusalCase& refusal) {
    session.game.write_roster({roster_entry("DUSTY", "JOE CALLER")});
    session.game.write("SANDMYRE.Err", "");
    refusal.set_up(session.game);
    session.remote_caller("JOE CALLER");
    session.hang_up();
}

TEST(RecordsCheck, ADayThatCouldNotBeStoredIsNotPlayed) {
    const auto nothing = [](TestGame&) {};
    const RefusalCase cases[] = {
        {"the lock file is a directory",
         [](TestGame& game) { std::filesystem::create_directory(game.file("USER.LCK")); }, "", "",
         0, "USER.LCK: cannot be used as a lock file: Is a directory"},
        {"the news's lock file is a directory",
         [](TestGame& game) { std::filesystem::create_directory(game.file("NEWS.LCK")); }, "", "",
         0, "NEWS.LCK: cannot be used as a lock file: Is a directory"},
        {"the messages' lock file may not be opened",
         [](TestGame& game) { game.write("MAIL.LCK", ""); }, "open", "MAIL.LCK", 1,
         "MAIL.LCK: cannot be used as a lock file: Permission denied"},
        {"the roster may not be written", nothing, "open", "USER.DAT", 1,
         "USER.DAT: cannot be written: Permission denied"},
        {"the game directory takes no new file", nothing, "open", "", 1,
         "USER.DAT: cannot be replaced, its directory takes no new file: Permission denied"},
        {"the error log may not be appended to", nothing, "open", "SANDMYRE.Err", 1,
         "SANDMYRE.Err: cannot be appended to: Permission denied"},
    };
    for (const RefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        DoorSession session;
        call_of_dusty(session, refusal);
        if (refusal.occurrence != 0) {
            DoorSession clean;
            call_of_dusty(clean, refusal);
            clean.run();
            const std::string path = refusal.file.empty() ? clean.game.path().string()
                                                          : clean.game.file(refusal.file).string();
            session.platform.files.fail_at(number_of(clean.platform.files.operations(),
                                                     refusal.operation, path, refusal.occurrence),
                                           EACCES);
        }
        const std::string roster_before = session.game.read("USER.DAT");
        session.run();

        const std::string text = session.received_text();
        EXPECT_EQ(text.find("<SCREEN1"), std::string::npos);
        EXPECT_NE(text.find("Permission denied\r\n"
                            "Please notify SYSOP, Program failure in SAND-MYRES!\r\n"
                            "Error  70\r\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("Updating Records"), std::string::npos);
        EXPECT_EQ(session.call.progress.exit_reason, ExitReason::failure);
        EXPECT_EQ(session.game.read("USER.DAT"), roster_before);
        EXPECT_EQ(
            session.call.error_lines,
            std::vector<std::string>{"sandmyre: error 70 (Permission denied): " + refusal.detail});
        const std::string log = session.game.read("SANDMYRE.Err");
        EXPECT_EQ(log.rfind("SAND-MYRES! ERROR 70 on 12-22-2026", 0), 0u) << log;
        EXPECT_NE(log.find("\r\n    " + refusal.detail + "\r\n"), std::string::npos) << log;
    }
}

// What the machine has left, and what the sysop is told of it.
struct ShortCase {
    const char* what;
    std::function<void(FaultyFileSystem&)> short_of;
    int error;
    std::string detail;
};

TEST(RecordsCheck, ADayThereIsNoRoomOrNoDescriptorsToStoreIsNotPlayed) {
    // The roster of one soldier is 89 bytes: four copies of it and the day's news, 65 KiB.
    const ShortCase cases[] = {
        {"a full disk",
         [](FaultyFileSystem& files) { files.report_room(std::uint64_t{64} * 1024, 1000); }, 61,
         "only 64 KiB free on its disk, 65 KiB needed to store the day"},
        {"a disk without inodes", [](FaultyFileSystem& files) { files.report_room(1 << 30, 3); },
         61, "only 3 new files free on its disk, 8 needed to store the day"},
        {"too few descriptors", [](FaultyFileSystem& files) { files.leave_free_descriptors(5); },
         67, "only 5 descriptors free of the"},
    };
    for (const ShortCase& test : cases) {
        SCOPED_TRACE(test.what);
        DoorSession session;
        call_of_dusty(session, {test.what, [](TestGame&) {}, "", "", 0, ""});
        test.short_of(session.platform.files);
        const std::string roster_before = session.game.read("USER.DAT");
        session.run();

        const std::string text = session.received_text();
        EXPECT_EQ(text.find("<SCREEN1"), std::string::npos);
        EXPECT_NE(text.find("Please notify SYSOP, Program failure in SAND-MYRES!\r\n"
                            "Error  " +
                            std::to_string(test.error) + "\r\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(session.call.progress.exit_reason, ExitReason::failure);
        EXPECT_EQ(session.game.read("USER.DAT"), roster_before);
        ASSERT_EQ(session.call.error_lines.size(), 1u);
        EXPECT_NE(session.call.error_lines[0].find(test.detail), std::string::npos)
            << session.call.error_lines[0];
        EXPECT_NE(session.game.read("SANDMYRE.Err").find(test.detail), std::string::npos);
    }
    // With the room asked for and a descriptor more than a call needs, the day is played.
    DoorSession enough;
    call_of_dusty(enough, {"room enough", [](TestGame&) {}, "", "", 0, ""});
    enough.platform.files.report_room(std::uint64_t{65} * 1024, 8);
    enough.platform.files.leave_free_descriptors(descriptors_of_a_call);
    enough.run();
    EXPECT_NE(enough.received_text().find("<SCREEN1"), std::string::npos);
}

}  // namespace
}  // namespace sandmyre::testing
