// The game's files, in one table: the screens in their ANSI and plain forms, the instructions
// (together the game data, installed beside the programs and copied into every new game) and the
// records the programs share. The door shows the screens by it, sandinit lays out a game from it,
// the install rule installs the game data it names (data/CMakeLists.txt reads the names between
// the two marks below), and the tests hold the data directory, the installed tree and sandinit's
// work against it.
//
// The programs make a few files of their own as they go, each named where it is made: the locks
// USER.LCK (records/roster_file.h), NEWS.LCK and MAIL.LCK (records/shared_text_file.h), and the
// door's error log SANDMYRE.Err (door/error_handler.h).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sandmyre {

// A screen: a full-screen picture in two forms, the ANSI one for a caller whose terminal shows
// ANSI colour and the plain one for the others, spelt as the game asks for them.
struct ScreenFile {
    std::string_view ansi;
    std::string_view plain;
};

// -- The game data, from here to its end: data/CMakeLists.txt installs each name quoted between.

// The screens by what shows them.
namespace screens {
inline constexpr ScreenFile welcome = {"SCREEN1.ANS", "SCREEN1.ASC"};        // the call's start
inline constexpr ScreenFile instructions = {"screen2.ans", "screen2.asc"};   // I, before the text
inline constexpr ScreenFile fight = {"screen3.ans", "screen3.asc"};          // F
inline constexpr ScreenFile missile = {"SCREEN4.ANS", "SCREEN4.ASC"};        // a S.C.U.D. attack
inline constexpr ScreenFile game_complete = {"screen5.ans", "screen5.asc"};  // Q, the time limit
inline constexpr ScreenFile gas = {"SCREEN6.ANS", "SCREEN6.ASC"};            // a gas attack
inline constexpr ScreenFile depot = {"SCREEN7.ANS", "SCREEN7.ASC"};          // S at a depot
inline constexpr ScreenFile message = {"SCREEN8.ANS", "SCREEN8.ASC"};        // A, before posting
inline constexpr ScreenFile officers_club = {"SCREEN9.ANS", "SCREEN9.ASC"};  // H
}  // namespace screens

// The colour-coded instructions the I command shows (records/text_records.h).
inline constexpr std::string_view instructions_file_name = "SANDMYRE.TXT";

// -- The end of the game data.

// The screens by number, 1 to 9.
inline constexpr std::array<ScreenFile, 9> screen_files = {
    screens::welcome, screens::instructions,  screens::fight,
    screens::missile, screens::game_complete, screens::gas,
    screens::depot,   screens::message,       screens::officers_club,
};

// Every file of the game data: each screen's two forms in the order of their numbers, then the
// instructions.
inline constexpr std::array<std::string_view, 2 * screen_files.size() + 1> game_data_files = [] {
    std::array<std::string_view, 2 * screen_files.size() + 1> names{};
    std::size_t at = 0;
    for (const ScreenFile& screen : screen_files) {
        names[at++] = screen.ansi;
        names[at++] = screen.plain;
    }
    names[at] = instructions_file_name;
    return names;
}();

// The records the programs share: the desert (records/desert.h), the roster (records/roster.h),
// the news and the public messages (records/text_records.h). sandinit lays out the first two; the
// others exist once something has been written.
inline constexpr std::string_view desert_file_name = "SANDMYRE.DAT";
inline constexpr std::string_view roster_file_name = "USER.DAT";
inline constexpr std::string_view news_file_name = "SANDMYRE.NEW";
inline constexpr std::string_view message_file_name = "MAIL.TXT";

inline constexpr std::array<std::string_view, 4> game_record_files = {
    desert_file_name, roster_file_name, news_file_name, message_file_name};

}  // namespace sandmyre
