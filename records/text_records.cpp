// The colour-coded text files as bytes, and every record the game writes into the news and the
// message file.
#include "records/text_records.h"

#include <initializer_list>
#include <utility>

#include "records/number_text.h"
#include "records/quoted_fields.h"

namespace sandmyre {

namespace {

// The text is taken by value and moved into the record, so a line built by joined() is not copied
// again.
TextFileRecord white(std::string text) {
    return {std::move(text), std::string(white_code)};
}
TextFileRecord red(std::string text) {
    return {std::move(text), std::string(red_code)};
}

// Nothing is put between the parts, so callers carry the blanks inside their literals. The parts
// are views: what they show must live until the call returns, which a temporary in the braces
// does.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text += part;
    }
    return text;
}

// The two lines on the mercenaries that every battle's outcome reports.
void add_losses(std::vector<TextFileRecord>& records, std::string_view alias,
                std::string_view opponent, int own_loss, int opponent_loss) {
    // The order is fixed: the alias with own_loss, then the opponent with opponent_loss, whoever
    // won.
    records.push_back(
        white(joined({alias, " LOST ", number_text(own_loss), " MERCENARY SOLDIERS!"})));
    records.push_back(
        white(joined({opponent, " LOST ", number_text(opponent_loss), " MERCENARY SOLDIERS!"})));
}

// A battle won: its headline, the losses of both sides, and the loser out for the day.
std::vector<TextFileRecord> battle_won_news(std::string headline, std::string_view alias,
                                            std::string_view loser, int own_loss,
                                            int opponent_loss) {
    // None of these records carries a date, so a reader of events counts them with the dated
    // record before them. They belong directly after the news that opened the battle.
    std::vector<TextFileRecord> records = {white(std::move(headline))};
    add_losses(records, alias, loser, own_loss, opponent_loss);
    records.push_back(white(joined({loser, " is killed for the day!"})));
    return records;
}

}  // namespace

std::string text_records_file_text(const std::vector<TextFileRecord>& records) {
    std::string text;
    for (const TextFileRecord& record : records) {
        // The last record gets its CR LF too, so the result can be appended to a file and followed
        // by more records. No records give an empty text.
        text += quoted_field(record.text) + "," + quoted_field(record.colour_code) + "\r\n";
    }
    return text;
}

TextRecordReader::TextRecordReader(ByteSource& source, std::uint64_t from, std::size_t longest_kept)
    : lines_(source, from, longest_kept), position_(from) {}

std::optional<SourcedTextRecord> TextRecordReader::next() {
    while (const std::optional<SourceLine> line = lines_.next()) {
        std::vector<std::string> fields = line_fields(line->text);
        // position_ stays where it was, so the skipped line falls to the next record. With a blank
        // line in bytes 0 to 1 and a record's line ending at 20, that record has source_start 0
        // and end 20.
        if (fields.empty()) {
            continue;
        }
        SourcedTextRecord read;
        read.record.text = std::move(fields[0]);
        // A missing second field leaves the colour code empty, and a third or later one is
        // dropped.
        if (fields.size() > 1) {
            read.record.colour_code = std::move(fields[1]);
        }
        // The old position becomes this record's start and the line's end the new position, so
        // successive records adjoin without gap or overlap.
        read.source_start = std::exchange(position_, line->end);
        read.end = line->end;
        read.cut = line->cut;
        return read;
    }
    // position_ is not moved past trailing blank lines, so a caller can still find and keep them.
    return std::nullopt;
}

std::vector<TextFileRecord> read_text_records(std::string_view bytes) {
    MemoryBytes source(bytes);
    // The cut flag is dropped below, so the reader is given no practical limit on line length.
    TextRecordReader reader(source, 0, any_line_length);
    std::vector<TextFileRecord> records;
    while (std::optional<SourcedTextRecord> read = reader.next()) {
        records.push_back(std::move(read->record));
    }
    return records;
}

std::vector<TextFileRecord> landmine_news(std::string_view date, std::string_view alias,
                                          std::string_view owner) {
    // The turns are wording only; nothing is deducted here.
    return {white(joined({date, "  ", alias, " WAS BLOWN UP BY A LANDMINE SET BY ", owner,
                          " AND LOST 25 TURNS!!!"}))};
}

std::vector<TextFileRecord> hazard_news(std::string_view date, std::string_view alias,
                                        std::string_view hazard_name) {
    return {red(joined(
        {date, "  ", alias, " ENCOUNTERED A ", hazard_name, " AND LOST MONEY AND 20 TURNS!!!"}))};
}

std::vector<TextFileRecord> fight_news(std::string_view date, std::string_view alias,
                                       std::string_view opponent) {
    return {red(joined({date, " ", alias, " fought ", opponent, " !!"}))};
}

std::vector<TextFileRecord> takeover_news(std::string_view date, std::string_view alias,
                                          std::string_view owner) {
    return {red(joined({date, " ", alias, " attempted a takeover of a ", owner, " Industry!"}))};
}

std::vector<TextFileRecord> retreat_news(std::string_view alias) {
    return {white(joined({alias, " CHICKENED OUT AND RETREATED!"}))};
}

std::vector<TextFileRecord> fight_won_news(std::string_view alias, std::string_view opponent,
                                           double money_taken, int own_loss, int opponent_loss) {
    // The alias is the winner here, so the opponent is passed as the loser and gets the closing
    // line.
    return battle_won_news(joined({alias, " DEFEATED ", opponent, " AND TOOK ",
                                   number_text(money_taken), " DOLLARS!"}),
                           alias, opponent, own_loss, opponent_loss);
}

std::vector<TextFileRecord> takeover_won_news(std::string_view alias, std::string_view owner,
                                              int sector, int own_loss, int opponent_loss) {
    return battle_won_news(
        joined({alias, " TOOK OVER AN ", owner, " INDUSTRY IN SECTOR ", number_text(sector), " !"}),
        alias, owner, own_loss, opponent_loss);
}

std::vector<TextFileRecord> abandoned_takeover_news(std::string_view date, std::string_view alias,
                                                    std::string_view owner, int sector) {
    // Both wordings start with a blank because the alias comes right before them. An empty owner
    // gives "TOOK OVER AN ABANDONED INDUSTRY", without a doubled blank. The record is dated
    // because no battle record comes before it.
    const std::string whose = owner.empty() ? " TOOK OVER AN ABANDONED"
                                            : " TOOK OVER THE ABANDONED " + std::string(owner);
    return {white(
        joined({date, " ", alias, whose, " INDUSTRY IN SECTOR ", number_text(sector), " !"}))};
}

std::vector<TextFileRecord> battle_lost_news(std::string_view alias, std::string_view opponent,
                                             double money_taken, int own_loss, int opponent_loss) {
    // The headline names the opponent first, but the losses below still start with the alias. No
    // line says that anyone was killed.
    std::vector<TextFileRecord> records = {white(joined(
        {opponent, " WHIPPED ", alias, " AND TOOK ", number_text(money_taken), " DOLLARS!"}))};
    add_losses(records, alias, opponent, own_loss, opponent_loss);
    return records;
}

std::vector<TextFileRecord> posting_records(const MessagePosting& posting) {
    // The date must stay last on the TO line, with FROM right after it, since that is how a
    // posting is recognised. The gap is a fixed 22 blanks, not padding to a column: a recipient of
    // 5 letters puts 4 + 5 + 22 = 31 characters before the date. The closing record holds one
    // blank and counts as the fifth.
    return {white(joined({"TO: ", posting.recipient, std::string(22, ' '), posting.date})),
            white(joined({"FROM: : ", posting.sender})), white(posting.first_line),
            white(posting.second_line), white(" ")};
}

}  // namespace sandmyre
