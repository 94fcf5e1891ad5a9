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
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"
#include "platform/line_reader.h"
#include "records/game_files.h"

namespace sandmyre {

struct TextFileRecord {
    std::string text;
    std::string colour_code;  // "12" red, "15" white

    friend bool operator==(const TextFileRecord&, const TextFileRecord&) = default;
};

inline constexpr std::string_view red_code = "12";
inline constexpr std::string_view white_code = "15";

// The records as lines of the file, double quotes replaced by apostrophes.
std::string text_records_file_text(const std::vector<TextFileRecord>& records);

// A record read from a file, and where its bytes lie: from the end of the record before it (so
// that the lines of blanks before it are its own) to the end of its line break, so that a file
// can be written again with the records it keeps as they were.
struct SourcedTextRecord {
    TextFileRecord record;
    std::uint64_t source_start = 0;
    std::uint64_t end = 0;
    bool cut = false;  // its line was longer than the reader keeps (longest_line_kept)
};

// The records of a colour-coded text file read forward from a position, a line at a time, in the
// memory of a line and a piece of the file (platform/line_reader.h), whatever its size.
class TextRecordReader {
  public:
    explicit TextRecordReader(ByteSource& source, std::uint64_t from = 0,
                              std::size_t longest_kept = longest_line_kept);

    // The next record; nothing at the end of the text.
    std::optional<SourcedTextRecord> next();
    // Where the next record's bytes start: just past the last record read. After the last,
    // what follows it (lines of blanks, a Ctrl-Z and what lies beyond) starts here.
    std::uint64_t position() const { return position_; }

  private:
    LineReader lines_;
    std::uint64_t position_;
};

// Every record of a text in memory.
std::vector<TextFileRecord> read_text_records(std::string_view bytes);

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
