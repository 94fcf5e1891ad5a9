// The colour-coded text files: the news SANDMYRE.NEW, the public messages MAIL.TXT and the
// instructions SANDMYRE.TXT.
//
// A sequence of records, one line each, no header, count or end marker:
//
//   "text","colour"CR LF
//
// where colour is "12" (show in red) or "15" (show in white). A comma inside the text needs no
// escape; a double quote cannot be carried, so the writer stores an apostrophe in its place.
// Reading a line: a field that begins with a double quote runs to the next double quote and the
// comma after it separates the fields; a field without quotes runs to the next comma or the line
// end, without leading and trailing blanks. A line with one field has an empty colour code; what
// follows a second field is ignored; a line of blanks is no record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/game_files.h"

namespace sandmyre {

// News and messages grow without end; nothing need hold more of them than this.
inline constexpr std::size_t text_file_size_limit = std::size_t{64} * 1024 * 1024;

struct TextFileRecord {
    std::string text;
    std::string colour_code;  // "12" red, "15" white

    friend bool operator==(const TextFileRecord&, const TextFileRecord&) = default;
};

inline constexpr std::string_view red_code = "12";
inline constexpr std::string_view white_code = "15";

// The records as lines of the file, double quotes replaced by apostrophes.
std::string text_records_file_text(const std::vector<TextFileRecord>& records);
std::vector<TextFileRecord> read_text_records(std::string_view bytes);

// A record with the bytes of the file it was read from: its line, its line break and the lines of
// blanks before it, so that a file can be written again with the records it keeps as they were.
struct SourcedTextRecord {
    TextFileRecord record;
    std::string source;
};
struct TextRecordsFile {
    std::vector<SourcedTextRecord> records;
    std::string tail;  // what follows the last record
};
TextRecordsFile read_sourced_text_records(std::string_view bytes);

// The news, one function per event; `date` is MM-DD-YYYY, names are aliases without trailing
// blanks, amounts and counts are put in number_text form here.
std::vector<TextFileRecord> landmine_news(std::string_view date, std::string_view alias,
                                          std::string_view owner);
// `hazard_name` is "GAS ATTACK" or "SCUD".
std::vector<TextFileRecord> hazard_news(std::string_view date, std::string_view alias,
                                        std::string_view hazard_name);
std::vector<TextFileRecord> fight_news(std::string_view date, std::string_view alias,
                                       std::string_view opponent);
std::vector<TextFileRecord> takeover_news(std::string_view date, std::string_view alias,
                                          std::string_view owner);
std::vector<TextFileRecord> retreat_news(std::string_view alias);
std::vector<TextFileRecord> fight_won_news(std::string_view alias, std::string_view opponent,
                                           double money_taken, int own_loss, int opponent_loss);
std::vector<TextFileRecord> takeover_won_news(std::string_view alias, std::string_view owner,
                                              int sector, int own_loss, int opponent_loss);
// An enterprise taken without a battle, its owner gone from the war; `owner` is empty when the
// enterprise named none.
std::vector<TextFileRecord> abandoned_takeover_news(std::string_view date, std::string_view alias,
                                                    std::string_view owner, int sector);
std::vector<TextFileRecord> battle_lost_news(std::string_view alias, std::string_view opponent,
                                             double money_taken, int own_loss, int opponent_loss);

// The five records of a public message: TO with the date, FROM, two lines, a separating blank.
struct MessagePosting {
    std::string recipient;
    std::string date;
    std::string sender;
    std::string first_line;
    std::string second_line;
};
std::vector<TextFileRecord> posting_records(const MessagePosting& posting);

}  // namespace sandmyre
