// What the game's files hold reaches the caller harmless: a control code that a hand edit, another
// program or the sysop's tool left in an alias, a sector, the news or a message is shown as "?",
// so that it can neither clear the caller's screen, set his window's title, ring his bell nor
// write over what the game showed. Each stored file, each kind of control sequence, for a caller
// with colours and one without.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

struct ControlSequence {
    const char* name;
    std::string stored;
    std::string shown;
    bool needs_line_breaks = false;  // only a file of fixed records can hold it
};

const ControlSequence sequences[] = {
    {"ClearScreen", "\x1b[2J", "?[2J"},
    {"WindowTitle", "\x1b]0;PWN\x07", "?]0;PWN?"},
    {"Bell", "\x07\x07", "??"},
    {"BackspacesOverWhatWasShown", "AB\b\bXY", "AB??XY"},
    {"ShiftOutToAnotherCharacterSet", "\x0e\x0f", "??"},
    {"Delete", "\x7f", "?"},
    {"Nul", std::string("\0", 1), "?"},
    {"Tab", "\t", "?"},
    {"CarriageReturnAndLineFeed", "A\rB\nC", "A?B?C", true},
};

// A stored text planted where it lives, and what the caller types to have it shown.
struct StoredPlace {
    const char* name;
    std::function<void(PlayingCall&, const std::string& text)> plant;
    std::vector<std::string> typed;
    bool fixed_records = false;  // the desert's records hold any byte; lines of text do not
};

const StoredPlace places[] = {
    {"AnAliasInTheRankings",
     [](PlayingCall& session, const std::string& text) {
         session.roster.push_back(roster_entry(text, "BOB CALLER", 20, 5));
     },
     {"L", ""}},
    {"AnOccupantOfTheSector",
     [](PlayingCall& session, const std::string& text) {
         SectorRecord sector = blank_sector(1);
         sector.occupants[1] = text;
         session.game.put_sector(sector);
     },
     {},
     true},
    {"TheNews",
     [](PlayingCall& session, const std::string& text) {
         session.game.write("SANDMYRE.NEW", text_records_file_text({{text, "15"}}));
     },
     {"N", "1", ""}},
    {"AMessage",
     [](PlayingCall& session, const std::string& text) {
         session.game.write("MAIL.TXT", text_records_file_text({{text, "12"}}));
     },
     {"N", "2", ""}},
};

// The caller's bytes without the game's own ANSI sequences: its colours, its clear and home.
std::string without_the_games_sequences(const std::string& received) {
    static const std::regex games_sequence("\x1b\\[[0-9;]*[mJH]");
    return std::regex_replace(received, games_sequence, "");
}

bool holds_control_codes_but_line_breaks(const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        return byte != '\r' && byte != '\n' &&
               (static_cast<unsigned char>(byte) < 0x20 ||
                static_cast<unsigned char>(byte) == 0x7f);
    });
}

struct StoredCase {
    StoredPlace place;
    ControlSequence sequence;
    const char* graphics;
};

// Every place with every sequence its file can hold, for both kinds of caller.
std::vector<StoredCase> stored_cases() {
    std::vector<StoredCase> cases;
    for (const StoredPlace& place : places) {
        for (const ControlSequence& sequence : sequences) {
            if (sequence.needs_line_breaks && !place.fixed_records) {
                continue;
            }
            for (const char* graphics : {"MONO", "COLOR"}) {
                cases.push_back({place, sequence, graphics});
            }
        }
    }
    return cases;
}

class StoredText : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredText, ReachesTheCallerWithEachControlCodeShownAsAQuestionMark) {
    const auto& [place, sequence, graphics] = GetParam();
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1), "100", graphics);
    const std::string stored = "X" + sequence.stored + "X";
    place.plant(session, stored);
    for (const std::string& line : place.typed) {
        session.type(line);
    }
    session.quit();
    EXPECT_EQ(session.play(), 0);
    const std::string received = session.received();
    EXPECT_NE(received.find("X" + sequence.shown + "X"), std::string::npos) << received;
    EXPECT_FALSE(holds_control_codes_but_line_breaks(without_the_games_sequences(received)))
        << received;
}

INSTANTIATE_TEST_SUITE_P(EachFileEachSequence, StoredText, ::testing::ValuesIn(stored_cases()),
                         [](const auto& test_case) {
                             return std::string(test_case.param.place.name) + "_" +
                                    test_case.param.sequence.name + "_" + test_case.param.graphics;
                         });

}  // namespace
}  // namespace sandmyre::testing
