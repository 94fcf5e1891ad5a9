// The numbers of the door's set-up files read strictly: the configuration's speed, turns and
// minutes, the numbers a drop file gives that the door relies on, and the port files' port and
// IRQ. A bad one ends the call in the error trap before any play, naming the file, the line and
// what stands there; the forms a sysop writes for a number still read.
#include <gtest/gtest.h>

#include "tests/door/drop_file_lines.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

const std::string number_of_a_day = ", not a number from 0 to 32767";

// A remote call whose configuration holds the speed, turns and minutes given; `drop_name` and
// `drop_file` replace the DOOR.SYS when given.
struct SettingCase {
    const char* name;
    std::string speed;
    std::string turns;
    std::string minutes;
    std::string drop_name;
    std::string drop_file;
    std::string port_file;  // PORT3.TXT, none when empty
    std::string detail;     // the error's detail; empty when the call starts
};

class SettingNumbers : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SettingNumbers, AreReadStrictlyBeforeAnyPlay) {
    const SettingCase& setting = GetParam();
    DoorSession session;
    session.remote_caller("JOE CALLER");
    session.game.write(
        "DOOR.CFG", "TEST BBS\r\nx\r\ny\r\n" +
                        (setting.drop_name.empty() ? "DOOR.SYS" : setting.drop_name) + "\r\n" +
                        setting.speed + "\r\n" + setting.turns + "\r\n" + setting.minutes + "\r\n");
    if (!setting.drop_name.empty()) {
        session.game.write(setting.drop_name, setting.drop_file);
    }
    if (!setting.port_file.empty()) {
        session.game.write("PORT3.TXT", setting.port_file);
    }
    session.game.write_roster({roster_entry("DUSTY", "JOE CALLER")});
    const std::string roster = session.game.read("USER.DAT");
    session.hang_up();
    const int status = session.run();
    if (setting.detail.empty()) {
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(session.call.error_lines.empty()) << session.call.error_lines.front();
        return;
    }
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(session.platform.serial_ports.opened().empty());
    EXPECT_EQ(session.game.read("USER.DAT"), roster);
    EXPECT_EQ(
        session.call.error_lines,
        std::vector<std::string>{"sandmyre: error 62 (Input past end of file): " + setting.detail});
    EXPECT_NE(session.game.read("SANDMYRE.Err").find("    " + setting.detail + "\r\n"),
              std::string::npos);
    EXPECT_NE(session.local_screen_text().find("Closing the Door and Returning to TEST BBS"),
              std::string::npos)
        << session.local_screen_text();
}

std::string door32_sys_of_emulation(std::string_view emulation) {
    return drop_lines({{1, "2"}, {2, "5"}, {6, "Joe Caller"}, {10, std::string(emulation)}}, 11);
}

// Laid out by hand: a case's values read best on one line, its error's detail below them.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, SettingNumbers,
    ::testing::Values(
        SettingCase{"PlainNumbers", "2400", "100", "45", "", "", "", ""},
        SettingCase{"BlanksAroundAndAPoint", " 38400 ", "\t100", "45.5 ", "", "", "", ""},
        SettingCase{"NoMinutesAtAll", "2400", "0", "0", "", "", "", ""},
        SettingCase{"TheMostTheGameHolds", "2147483647", "32767", "32767", "", "", "", ""},
        SettingCase{"TurnsInWords", "2400", "lots", "45", "", "", "",
                    "DOOR.CFG: line 6 (the turns of a day) holds \"lots\"" + number_of_a_day},
        SettingCase{"TurnsEmpty", "2400", "", "45", "", "", "",
                    "DOOR.CFG: line 6 (the turns of a day) holds nothing" + number_of_a_day},
        SettingCase{"TurnsNegative", "2400", "-5", "45", "", "", "",
                    "DOOR.CFG: line 6 (the turns of a day) holds \"-5\"" + number_of_a_day},
        SettingCase{"TurnsBeyondAWord", "2400", "40000", "45", "", "", "",
                    "DOOR.CFG: line 6 (the turns of a day) holds \"40000\"" + number_of_a_day},
        SettingCase{"MinutesWithAWordAfter", "2400", "100", "45 minutes", "", "", "",
                    "DOOR.CFG: line 7 (the minutes of a call) holds \"45 minutes\"" +
                        number_of_a_day},
        SettingCase{"MinutesBeyondTheClock", "2400", "100", "99999", "", "", "",
                    "DOOR.CFG: line 7 (the minutes of a call) holds \"99999\"" + number_of_a_day},
        SettingCase{"SpeedInWords", "fast", "100", "45", "", "", "",
                    "DOOR.CFG: line 5 (the connection speed) holds \"fast\", not a number from 0 "
                    "to 2147483647"},
        SettingCase{"SpitfireSpeedInWords", "2400", "100", "45", "SFDOORS.DAT",
                    drop_lines({{1, "7"}, {2, "JOE CALLER"}, {5, "N/A"}, {6, "1"}, {10, "TRUE"}}),
                    "", "SFDOORS.DAT: line 5 (the connection speed) holds \"N/A\", not a number "
                        "from 0 to 2147483647"},
        SettingCase{"Door32EmulationInWords", "2400", "100", "45", "DOOR32.SYS",
                    door32_sys_of_emulation("ANSI"), "",
                    "DOOR32.SYS: line 10 (the emulation) holds \"ANSI\"" + number_of_a_day},
        SettingCase{"Door32EmulationLeftOutIsPlain", "2400", "100", "45", "DOOR32.SYS",
                    drop_lines({{1, "2"}, {2, "5"}, {6, "Joe Caller"}}, 6), "", ""},
        SettingCase{"PortFilePortInWords", "2400", "100", "45", "DOOR.SYS",
                    drop_lines({{1, "COM3:"}, {10, "JOE CALLER"}}), "ttyS9\r\n4\r\n",
                    "PORT3.TXT: line 1 (the port) holds \"ttyS9\", not a number from 0 to 65535, "
                    "or &H0 to &HFFFF"},
        SettingCase{"PortFileIrqInWords", "2400", "100", "45", "DOOR.SYS",
                    drop_lines({{1, "COM3:"}, {10, "JOE CALLER"}}), "&H3E8\r\nfive\r\n",
                    "PORT3.TXT: line 2 (the IRQ) holds \"five\", not a number from 0 to 65535, "
                    "or &H0 to &HFFFF"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });
// clang-format on

}  // namespace
}  // namespace sandmyre::testing
