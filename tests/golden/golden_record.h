// The stored form of a golden call, made to be read in a review: the caller's bytes with every
// control byte spelled out, the sysop's 80 x 25 screen with its colours, and what the call did to
// the game's files. And the comparison with the recording, which names the first difference.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/screen_model.h"

namespace sandmyre::testing {

// Every file of a directory by name, with its bytes.
using FileSnapshot = std::map<std::string, std::string>;
FileSnapshot snapshot_files(const std::filesystem::path& directory);

// How the bytes beyond ASCII are meant: the door's are CP437, the tool writes UTF-8.
enum class Encoding { cp437, utf8 };

// Bytes as text that keeps every one of them: printable ASCII as it stands, a backslash doubled,
// ESC as \e, CR as \r, LF as \n followed by the end of a text line, a whole UTF-8 character of
// UTF-8 output as it stands, and any other byte as \xHH.
std::string escaped(std::string_view bytes, Encoding encoding = Encoding::cp437);

// The cursor, each row's characters (CP437 shown as their Unicode characters, trailing blanks
// left out) and each row's colours as runs of PC attributes.
std::string screen_text(const ScreenModel& screen);

// What happened to the files between two snapshots: files that are new or changed shown whole
// (escaped), the desert only as the fields of the records that changed, removed files and the
// names of the unchanged ones.
std::string file_changes(const FileSnapshot& before, const FileSnapshot& after);

// A titled part of a recording.
std::string section(std::string_view title, std::string_view body);

// Compares a call's record with tests/golden/recorded/<name>.golden and reports the first line
// that differs; with SANDMYRE_RECORD_GOLDEN=1 in the environment it writes the recording instead.
void expect_golden(std::string_view name, const std::string& record);

}  // namespace sandmyre::testing
