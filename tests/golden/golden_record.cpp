// Building a golden call's record and comparing it with its recording.
#include "tests/golden/golden_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "records/desert.h"
#include "tests/utf8_text.h"

namespace sandmyre::testing {

namespace {

// One byte in the escaped form, without the line end that follows a LF.
void append_escaped(std::string& text, char byte) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    // A plain char may be signed, and a byte such as 0xB0 would then be negative: it would fail
    // the range test and give a negative index. As an unsigned value it becomes "\xB0", from 0xB0
    // >> 4 = 11 (B) and 0xB0 & 0x0F = 0.
    const auto value = static_cast<std::uint8_t>(byte);
    // The backslash is doubled so that a backslash in the data can't be mistaken for the start of
    // an escape.
    if (byte == '\\') {
        text += "\\\\";
    } else if (byte == '\x1b') {
        text += "\\e";
    } else if (byte == '\r') {
        text += "\\r";
    } else if (byte == '\n') {
        text += "\\n";
    } else if (value >= 0x20 && value < 0x7f) {
        text += byte;
    } else {
        text += "\\x";
        text += hex_digits[value >> 4];
        text += hex_digits[value & 0x0F];
    }
}

std::string quoted(std::string_view bytes) {
    // A LF inside the bytes shows as the two characters \n with no real line break, so a field's
    // value stays on one line of the record.
    std::string text = "\"";
    for (const char byte : bytes) {
        append_escaped(text, byte);
    }
    return text + "\"";
}

std::string two_digits(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

std::string hex_attribute(std::uint8_t attribute) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    // The high four bits are the background and come first: attribute 0x1F gives "1F", background
    // 1 and foreground F.
    return {hex_digits[attribute >> 4], hex_digits[attribute & 0x0F]};
}

using Fields = std::vector<std::pair<std::string_view, std::string>>;

// The record's fields in file order, texts without their padding.
Fields sector_fields(const SectorRecord& record) {
    // The fields come out in the same order and number for each record; desert_changes pairs an
    // old record with a new one by position alone, so a field left out conditionally would shift
    // the pairs.
    Fields fields = {{"sector_no", std::to_string(record.sector_no)},
                     {"last_soldier", quoted(record.last_soldier.trimmed())}};
    // Indexed by the loop over record.paths, so there must be at least as many names here as the
    // record has paths; the occupant names below follow the same rule.
    constexpr std::string_view path_names[] = {"path1", "path2", "path3", "path4"};
    for (std::size_t path = 0; path < record.paths.size(); ++path) {
        fields.emplace_back(path_names[path], std::to_string(record.paths[path]));
    }
    fields.insert(fields.end(), {{"weapon_here", std::to_string(record.weapon_here)},
                                 {"hazard", quoted(record.hazard.trimmed())},
                                 {"money_here", std::to_string(record.money_here)},
                                 {"depot", quoted(record.depot.trimmed())}});
    constexpr std::string_view occupant_names[] = {"occupant1", "occupant2", "occupant3"};
    for (std::size_t slot = 0; slot < record.occupants.size(); ++slot) {
        fields.emplace_back(occupant_names[slot], quoted(record.occupants[slot].trimmed()));
    }
    fields.insert(fields.end(), {{"landmine", quoted(record.landmine.trimmed())},
                                 {"landmine_owner", quoted(record.landmine_owner.trimmed())},
                                 {"industry", quoted(record.industry.trimmed())},
                                 {"industry_owner", quoted(record.industry_owner.trimmed())},
                                 {"guards", std::to_string(record.guards)},
                                 {"guard_owner", quoted(record.guard_owner.trimmed())},
                                 {"guard_army", std::to_string(record.guard_army)}});
    return fields;
}

SectorRecord record_at(std::string_view desert, std::size_t index) {
    // The index counts from 0 and nothing here checks it: the caller must know that a whole record
    // lies at that place.
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(desert.data()) + index * sector_record_size;
    return decode_sector(
        std::span<const std::uint8_t, sector_record_size>(bytes, sector_record_size));
}

// The desert's records that differ, each with the fields that changed; a record that is new
// (the file grew) shows all of its fields.
std::string desert_changes(std::string_view before, std::string_view after) {
    std::string text;
    // Records the file lost by shrinking are not listed one by one, since the loop below walks the
    // new file; this line is what shows the loss.
    if (before.size() != after.size()) {
        text += "   size " + std::to_string(before.size()) + " -> " + std::to_string(after.size()) +
                " bytes\n";
    }
    // Integer division counts whole records, so record_at is not asked for a shorter tail.
    const std::size_t records_before = before.size() / sector_record_size;
    const std::size_t records_after = after.size() / sector_record_size;
    for (std::size_t index = 0; index < records_after; ++index) {
        const std::string_view new_bytes =
            after.substr(index * sector_record_size, sector_record_size);
        // The index is tested first because substr throws when its start lies past the end of the
        // old file. The comparison is of raw bytes, so a record whose bytes differ but whose
        // decoded fields read alike still gets its heading, with no fields under it.
        if (index < records_before &&
            before.substr(index * sector_record_size, sector_record_size) == new_bytes) {
            continue;
        }
        text += "   record " + std::to_string(index + 1) + ":\n";
        const Fields new_fields = sector_fields(record_at(after, index));
        // An empty list marks a record the old file didn't have; the loop below then prints each
        // field's value alone instead of "old -> new".
        const Fields old_fields =
            index < records_before ? sector_fields(record_at(before, index)) : Fields{};
        for (std::size_t field = 0; field < new_fields.size(); ++field) {
            const auto& [name, value] = new_fields[field];
            if (old_fields.empty()) {
                text += "      " + std::string(name) + ": " + value + "\n";
            } else if (old_fields[field].second != value) {
                text += "      " + std::string(name) + ": " + old_fields[field].second + " -> " +
                        value + "\n";
            }
        }
    }
    return text;
}

std::string file_contents(std::string_view bytes) {
    std::string text = escaped(bytes);
    // escaped() breaks the line after each LF, so a file ending in LF needs nothing more. Another
    // file gets a line end here, or the next "-- name" heading would run on from its last line. An
    // empty file stays empty.
    if (!text.empty() && text.back() != '\n') {
        text += "\n";
    }
    return text;
}

bool recording_wanted() {
    const char* value = std::getenv("SANDMYRE_RECORD_GOLDEN");
    // Unset, empty and "0" mean no; other values, even "no", turn recording on.
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

std::string read_whole(const std::filesystem::path& path) {
    // Binary mode keeps CR LF pairs as they are, which a byte-for-byte comparison depends on. A
    // file that can't be opened reads as empty text.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void write_whole(const std::filesystem::path& path, std::string_view bytes) {
    // The directory is made on demand, so the first recording or the first failing record can be
    // written into a tree that lacks it.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string_view> lines_of(std::string_view text) {
    // The lines are views into the text, which must outlive them. A final LF starts no extra empty
    // line: "a\nb\n" gives "a" and "b".
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Where two texts first part: the line (from 1), the column (from 1) and the section it is in.
std::string first_difference(std::string_view recorded, std::string_view now) {
    const std::vector<std::string_view> old_lines = lines_of(recorded);
    const std::vector<std::string_view> new_lines = lines_of(now);
    std::string_view current_section = "(the head)";
    // The loop needs no end condition: it returns at the first differing line or as soon as either
    // text runs out of lines.
    for (std::size_t line = 0;; ++line) {
        const bool old_ended = line >= old_lines.size();
        const bool new_ended = line >= new_lines.size();
        const std::string_view old_line = old_ended ? "" : old_lines[line];
        const std::string_view new_line = new_ended ? "" : new_lines[line];
        if (old_ended || new_ended || old_line != new_line) {
            // The four-iterator form stops at the end of the shorter line: "abc" against "abcd"
            // parts at column 4. Columns count bytes, so a UTF-8 character earlier in the line
            // adds more than one.
            const auto parted =
                std::mismatch(old_line.begin(), old_line.end(), new_line.begin(), new_line.end());
            const auto column = parted.first - old_line.begin() + 1;
            return "first at line " + std::to_string(line + 1) + ", column " +
                   std::to_string(column) + ", in " + std::string(current_section) + ":\n" +
                   "  recorded: " +
                   (old_ended ? "(the recording has ended)" : std::string(old_line)) +
                   "\n  now:      " +
                   (new_ended ? "(the record has ended)" : std::string(new_line)) + "\n";
        }
        // Updated after the comparison, so a heading that itself differs is reported under the
        // section before it. The lines are equal here, so either could be read.
        if (old_line.starts_with("== ")) {
            current_section = old_line;
        }
    }
}

}  // namespace

FileSnapshot snapshot_files(const std::filesystem::path& directory) {
    FileSnapshot files;
    // The walk doesn't go into subdirectories. One is held under a fixed text, so its coming or
    // going shows in file_changes but a change inside it doesn't.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        files[name] = entry.is_regular_file() ? read_whole(entry.path()) : "(not a file)";
    }
    return files;
}

std::string escaped(std::string_view bytes, Encoding encoding) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        // In UTF-8 text a character of several bytes is copied whole and stays readable; a length
        // of 0 or 1, which includes each byte in another encoding, falls through to the byte
        // escape.
        if (const std::size_t length =
                encoding == Encoding::utf8 ? utf8_character_length(bytes, at) : 0;
            length > 1) {
            text += bytes.substr(at, length);
            at += length;
            continue;
        }
        append_escaped(text, bytes[at]);
        // The real line break after the written \n lets a recording be read, and its differences
        // located, line by line: CR LF shows as \r\n and then the line ends.
        if (bytes[at] == '\n') {
            text += '\n';
        }
        ++at;
    }
    return text;
}

std::string screen_text(const ScreenModel& screen) {
    std::string text = "cursor at row " + std::to_string(screen.cursor_row()) + ", column " +
                       std::to_string(screen.cursor_column()) +
                       (screen.cursor_visible() ? ", shown\n" : ", hidden\n");
    for (int row = 1; row <= screen_rows; ++row) {
        std::string characters = screen.row_text(row);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased. Colours of the trimmed cells are still recorded in the runs below.
        characters.erase(characters.find_last_not_of(' ') + 1);
        text += two_digits(row) + "|" + cp437_text_to_utf8(characters) + "\n";
    }
    text += "colours, as runs of PC attributes (background and foreground) * cells:\n";
    for (int row = 1; row <= screen_rows; ++row) {
        text += two_digits(row);
        // The header has no increment because each pass jumps to the end of its run. The inner
        // loop accepts at least the starting cell, so the column moves on: five cells of 07 and
        // then three of 1F give " 07*5 1F*3".
        for (int column = 1; column <= screen_columns;) {
            const std::uint8_t attribute = screen.cell(row, column).attribute;
            int end = column;
            while (end <= screen_columns && screen.cell(row, end).attribute == attribute) {
                ++end;
            }
            text += " " + hex_attribute(attribute) + "*" + std::to_string(end - column);
            column = end;
        }
        text += "\n";
    }
    return text;
}

std::string file_changes(const FileSnapshot& before, const FileSnapshot& after) {
    std::string text;
    std::string unchanged;
    for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == bytes) {
            unchanged += " " + name;
            continue;
        }
        const std::string state = old == before.end() ? "new" : "changed";
        text.append("-- ").append(name).append(", ").append(state);
        // Just the desert with an older copy is shown field by field; a new desert file has
        // nothing to compare with and is written out escaped like other files.
        if (name == desert_file_name && old != before.end()) {
            text.append(", the records that changed:\n").append(desert_changes(old->second, bytes));
        } else {
            text.append(":\n").append(file_contents(bytes));
        }
    }
    // The first loop walks the files that exist afterwards, so removed ones need this second pass
    // over the old snapshot.
    for (const auto& [name, bytes] : before) {
        if (!after.contains(name)) {
            text += "-- " + name + ", removed\n";
        }
    }
    return text + "-- unchanged:" + (unchanged.empty() ? " (none)" : unchanged) + "\n";
}

std::string section(std::string_view title, std::string_view body) {
    // first_difference recognises a section by this "== " at the start of a line, so the two must
    // change together. The line end added below keeps the next section's heading at a line start.
    std::string text = "== " + std::string(title) + "\n" + std::string(body);
    if (!text.ends_with('\n')) {
        text += '\n';
    }
    return text;
}

void expect_golden(std::string_view name, const std::string& record) {
    // The name becomes the file name of both the recording and the failing record, so two calls
    // sharing a name would overwrite each other's.
    const std::string file_name = std::string(name) + ".golden";
    const std::filesystem::path recording =
        std::filesystem::path(SANDMYRE_GOLDEN_DIR) / "recorded" / file_name;
    // While recording, nothing is compared and the test passes whatever the record holds; the
    // differences have to be read in the recordings themselves.
    if (recording_wanted()) {
        write_whole(recording, record);
        return;
    }
    const std::filesystem::path now = std::filesystem::path(SANDMYRE_GOLDEN_ACTUAL_DIR) / file_name;
    // A missing recording fails the test instead of being created silently, and the record is kept
    // where it can be looked at.
    if (!std::filesystem::exists(recording)) {
        write_whole(now, record);
        ADD_FAILURE() << "golden call " << name << " has no recording tests/golden/recorded/"
                      << file_name << "; its record is in " << now.string()
                      << "; record it with SANDMYRE_RECORD_GOLDEN=1 (tests/golden/README.md)";
        return;
    }
    const std::string recorded = read_whole(recording);
    if (recorded == record) {
        // A match clears away the record an earlier failing run may have left. The error_code form
        // keeps a failed removal from throwing and failing a call that matched.
        std::error_code ignored;
        std::filesystem::remove(now, ignored);
        return;
    }
    // Written before the failure is reported, so the path in the message leads to this run's whole
    // record, while the message quotes just the first differing line.
    write_whole(now, record);
    ADD_FAILURE() << "golden call " << name << " differs from tests/golden/recorded/" << file_name
                  << ", " << first_difference(recorded, record)
                  << "The whole record as it is now: " << now.string()
                  << "\nIf the change is intended, re-record it (tests/golden/README.md).";
}

}  // namespace sandmyre::testing
