// Golden calls: whole scripted calls of the door and runs of sandtool on the fake machine, each
// compared byte for byte with its recording in tests/golden/recorded/. They hold the behaviour
// still while the code underneath is moved; how to re-record is in tests/golden/README.md.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/golden/golden_record.h"
#include "tests/golden/golden_world.h"
#include "tests/support/door_session.h"
#include "tests/support/pty_program.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// Machine paths never reach a recording: the game directory is written <game>.
std::string without_game_path(std::string text, const std::filesystem::path& game) {
    const std::string path = game.string();
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at)) {
        text.replace(at, path.size(), "<game>");
    }
    return text;
}

// A call of the door in the golden world: remote once remote_caller has written DOOR.CFG, which
// the tail "DOOR.CFG" names; the tail "LOCAL" plays at the console.
struct GoldenDoor : DoorSession {
    GoldenDoor() { lay_out_golden_world(game); }

    // Runs the door with the BBS's command tail and makes the record of the call.
    std::string play(std::string_view tail) {
        const FileSnapshot before = snapshot_files(game.path());
        const int status = run(tail);
        std::string ports;
        for (const SerialSettings& opened : platform.serial_ports.opened()) {
            ports += " port " + std::to_string(opened.port) + " (irq " +
                     std::to_string(opened.irq) + ", speed " + std::to_string(opened.speed) +
                     ", handshake " + std::to_string(opened.handshake) + ")";
        }
        const std::string end =
            "exit status " + std::to_string(status) + "\ncaller received " +
            std::to_string(received().size()) +
            " bytes\nserial ports opened:" + (ports.empty() ? " none" : ports) +
            (platform.line.closed() ? "; the line was closed\n" : "\n") +
            "dice: " + std::to_string(platform.random.draws_left()) + " scripted draws left, " +
            std::to_string(platform.random.unscripted_draws()) + " draws not scripted\n" +
            "script: " + std::to_string(platform.input.steps_left()) + " steps left\n" +
            standard_error();
        return without_game_path(
            section("caller received", escaped(received())) +
                section("sysop's screen", screen_text(platform.console.screen())) +
                section("files", file_changes(before, snapshot_files(game.path()))) +
                section("end", end),
            game.path());
    }

    // What the program would write on standard error, when anything.
    std::string standard_error() const {
        std::string lines;
        for (const std::string& line : call.error_lines) {
            lines += "standard error: " + line + "\n";
        }
        return lines;
    }
};

// The returning soldier DUSTY at his command prompt: the welcome screen's pause, the greeting's
// pause and no lotto.
void returning_caller(GoldenDoor& door, std::string_view graphics = "MONO",
                      std::string_view minutes = "60") {
    door.remote_caller("JOE CALLER", graphics, minutes);
    door.type("");
    door.type("");
    door.type("N");
}

// Q, the end-of-day screen's pause, and no scores.
void quit(GoldenDoor& door) {
    door.type("Q");
    door.type("");
    door.type("N");
}

void type_lines(GoldenDoor& door, std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) {
        door.type(line);
    }
}

std::string new_soldier_first_day() {
    GoldenDoor door;
    door.remote_caller("NEW RECRUIT", "COLOR");
    // The welcome, an alias, an army, no lotto.
    type_lines(door, {"", "Y", "ROOKIE", "3", "N"});
    // Help, a pick-up, a move into a landmine and a missile, the pockets, the radar into gas.
    type_lines(door, {"?", "P", "M", "5", "", "O", "D", "10", "Y", ""});
    door.platform.random.will_draw(5, 2);  // the pockets: $20
    door.platform.random.will_draw(2, 2);  // the radar works
    // Statistics, the list, and the end of the day with the scores.
    type_lines(door, {"Y", "L", "", "Q", "", "", ""});
    return door.play("DOOR.CFG");
}

std::string returning_soldier_fights() {
    GoldenDoor door;
    returning_caller(door);
    // BOB in sector 1: a fight to the finish, won in three blows.
    type_lines(door, {"F", "", "Y", "2"});
    for (const int blow : {3, 7, 3}) {
        door.platform.random.will_draw(8, blow);
    }
    door.platform.random.will_draw(5, 2);  // DUSTY loses 2 / 4 of his 5 mercenaries
    door.platform.random.will_draw(3, 2);  // BOB loses 2
    door.platform.random.will_draw(5, 3);  // $2000 for the kill
    // IRONSIDE in sector 3: one blow, then a fight to the finish, lost.
    type_lines(door, {"M", "3", "F", "", "Y", "1", "2"});
    for (const int blow : {8, 8, 4, 8, 4, 8}) {
        door.platform.random.will_draw(8, blow);
    }
    door.platform.random.will_draw(5, 4);   // DUSTY loses 4
    door.platform.random.will_draw(20, 8);  // IRONSIDE 8 / 4
    door.platform.random.will_draw(5, 1);   // $500 for the kill
    quit(door);
    return door.play("DOOR.CFG");
}

std::string take_over() {
    GoldenDoor door;
    returning_caller(door, "COLOR");
    // To the Oil Well in sector 4; one blow, then the rest of the take-over to the finish.
    type_lines(door, {"M", "2", "M", "4", "T", "Y", "1", "2"});
    for (const int blow : {3, 3, 7, 3, 7, 3, 7, 3, 7}) {
        door.platform.random.will_draw(8, blow);
    }
    door.platform.random.will_draw(5, 1);  // DUSTY loses none
    door.platform.random.will_draw(2, 2);  // OILMAN loses both
    door.platform.random.will_draw(5, 5);  // $100 for the kill
    quit(door);
    return door.play("DOOR.CFG");
}

std::string depot() {
    GoldenDoor door;
    returning_caller(door);
    type_lines(door, {"M", "2"});
    // Sell the Bazooka; try a Tank, buy the Bazooka back.
    type_lines(door, {"S", "", "1", "S", "Y", ""});
    type_lines(door, {"S", "", "1", "B", "5", "", "3", ""});
    // Too many landmines, then one; a mercenary, turns, a gas mask.
    type_lines(door, {"S", "", "2", "3", "", "1"});
    type_lines(door, {"S", "", "3", "1"});
    type_lines(door, {"S", "", "4", "2"});
    type_lines(door, {"S", "", "5", "1", "1"});
    quit(door);
    return door.play("DOOR.CFG");
}

std::string bank() {
    GoldenDoor door;
    returning_caller(door, "COLOR");
    type_lines(door, {"W", "D", "1000"});
    type_lines(door, {"W", "W", "999999", "", "100"});
    type_lines(door, {"W", "X", ""});
    quit(door);
    return door.play("DOOR.CFG");
}

std::string local_call() {
    GoldenDoor door;
    // The sysop plays BOSS at the local console: a move, his statistics, and the scores.
    type_lines(door, {"", "", "N", "M", "1", "Y"});
    type_lines(door, {"Q", "", "", ""});
    return door.play("LOCAL");
}

std::string club_and_lotto() {
    GoldenDoor door;
    door.remote_caller("JOE CALLER", "COLOR");
    type_lines(door, {"", "", "Y", "346"});
    for (const int number : {3, 5, 6}) {
        door.platform.random.will_draw(9, number);
    }
    // A won roll, a bet too high, a guess out of range and a lost roll.
    type_lines(door, {"H", "", "100", "4", "Y", "50000", "50", "9", "3", "N"});
    door.platform.random.will_draw(6, 4);
    door.platform.random.will_draw(6, 2);
    door.platform.random.will_draw(6, 5);
    quit(door);
    return door.play("DOOR.CFG");
}

std::string news_and_posting() {
    GoldenDoor door;
    door.game.write("SANDMYRE.NEW",
                    text_records_file_text(
                        {{"12-21-2026 BOB fought OILMAN !!", "12"}, {"BOB RETREATED!", "15"}}));
    returning_caller(door);
    type_lines(door, {"N", "1", ""});
    type_lines(door, {"A", "", "BOB", "MEET ME IN SECTOR 4", "BRING \"FRIENDS\""});
    type_lines(door, {"N", "2", ""});
    quit(door);
    return door.play("DOOR.CFG");
}

std::string sysop_f10() {
    GoldenDoor door;
    returning_caller(door);
    door.press_f10(5s);
    return door.play("DOOR.CFG");
}

std::string time_limit() {
    GoldenDoor door;
    returning_caller(door, "MONO", "2");
    // Nothing is typed until the end-of-day screen after the time limit; then no scores.
    door.type("", 125s);
    door.type("N");
    return door.play("DOOR.CFG");
}

std::string inactivity_limit() {
    GoldenDoor door;
    returning_caller(door, "COLOR");
    return door.play("DOOR.CFG");
}

std::string lost_carrier() {
    GoldenDoor door;
    returning_caller(door);
    type_lines(door, {"M", "2"});
    door.hang_up(1s);
    return door.play("DOOR.CFG");
}

std::string error_trap() {
    GoldenDoor door;
    std::filesystem::remove(door.game.file("SANDMYRE.TXT"));
    returning_caller(door);
    type_lines(door, {"I", ""});
    return door.play("DOOR.CFG");
}

std::string played_today() {
    GoldenDoor door;
    std::vector<RosterEntry> roster = door.game.roster();
    roster.at(1).last_played = "12-22-2026";
    door.game.write_roster(roster);
    door.remote_caller("JOE CALLER");
    type_lines(door, {"", "", ""});
    return door.play("DOOR.CFG");
}

std::string no_room() {
    GoldenDoor door;
    std::vector<RosterEntry> roster = door.game.roster();
    while (roster.size() < roster_places) {
        const std::string number = std::to_string(roster.size());
        roster.push_back(roster_entry("SOLDIER " + number, "CALLER " + number));
    }
    door.game.write_roster(roster);
    door.remote_caller("NEW RECRUIT");
    door.type("");
    return door.play("DOOR.CFG");
}

// sandtool in the golden world with these lines typed.
std::string tool_run(std::string_view typed) {
    TestGame game;
    lay_out_golden_world(game);
    const FileSnapshot before = snapshot_files(game.path());
    std::istringstream input{std::string(typed)};
    std::ostringstream output;
    std::ostringstream errors;
    ToolConsole console(input, output);
    const int status = run_tool(console, GameDirectory(game.path(), posix_file_system()), errors);
    // The sysop's terminal starts each new line at its first column.
    std::string shown;
    for (const char byte : output.str()) {
        shown += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    }
    TerminalScreen screen;
    screen.feed(shown);
    const std::string end =
        "exit status " + std::to_string(status) + "\nsandtool wrote " +
        std::to_string(output.str().size()) + " bytes\nstandard error: " +
        (errors.str().empty() ? "(nothing)\n" : escaped(errors.str(), Encoding::utf8));
    return without_game_path(
        section("sandtool wrote", escaped(output.str(), Encoding::utf8)) +
            section("sysop's screen", screen_text(screen.model())) +
            section("files", file_changes(before, snapshot_files(game.path()))) +
            section("end", end),
        game.path());
}

std::string sandtool_deletion() {
    // The player editor: the list, OILMAN (fourth) chosen and deleted, then the end.
    return tool_run("\n2\n?\n\n4\ny\n\ne\n3\n");
}

std::string sandtool_sector_edit() {
    // The desert editor: sector 4's guards and their owner, then the end from its menu.
    return tool_run("\n1\n\n2\n4\n12\n6\ny\n13\nBOSS\nn\n3\n");
}

struct GoldenCall {
    const char* name;
    std::string (*play)();
};

const GoldenCall golden_calls[] = {
    {"new_soldier_first_day", new_soldier_first_day},
    {"returning_soldier_fights", returning_soldier_fights},
    {"take_over", take_over},
    {"depot", depot},
    {"bank", bank},
    {"local_call", local_call},
    {"club_and_lotto", club_and_lotto},
    {"news_and_posting", news_and_posting},
    {"sysop_f10", sysop_f10},
    {"time_limit", time_limit},
    {"inactivity_limit", inactivity_limit},
    {"lost_carrier", lost_carrier},
    {"error_trap", error_trap},
    {"played_today", played_today},
    {"no_room", no_room},
    {"sandtool_deletion", sandtool_deletion},
    {"sandtool_sector_edit", sandtool_sector_edit},
};

// The call's name in the test's output.
void PrintTo(const GoldenCall& call, std::ostream* out) {
    *out << call.name;
}

class GoldenCalls : public ::testing::TestWithParam<GoldenCall> {};

TEST_P(GoldenCalls, MatchTheirRecordings) {
    expect_golden(GetParam().name, GetParam().play());
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenCalls, ::testing::ValuesIn(golden_calls),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
