// The roster, the desert and the colour-coded files, checked. The roster's lines are taken one by
// one, so that a line with a field too few is found where it is rather than where the door's
// reading of fields across lines would run out.
#include "tool/game_check.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "platform/files.h"
#include "records/number_text.h"
#include "records/quoted_fields.h"
#include "records/roster.h"
#include "records/text.h"
#include "records/text_events.h"
#include "records/text_records.h"
#include "tool/sector_fields.h"

namespace sandmyre {

namespace {

// One entry kept in two forms: `entry` has the texts the rules are checked on, cut at a double
// quote where there was one, and `written` still knows what stood beyond that quote. `written`
// runs in the order of roster_fields, so one index serves both.
struct RosterLine {
    std::size_t line = 0;  // from 1
    RosterEntry entry;
    std::vector<WrittenField> written;  // the fields as the line writes them
};

// A line goes into `entries` or into `problems`, and an empty line into neither. Problems here are
// wrong field counts only; roster_aliases relies on that to tell whether the roster could be read
// in full.
struct RosterLines {
    std::vector<RosterLine> entries;  // the lines that hold one entry each
    std::vector<Problem> problems;
};

RosterLines roster_lines(std::string_view bytes) {
    RosterLines read;
    std::size_t number = 0;
    for (const TextLine& line : text_lines(bytes)) {
        // Empty lines are counted too, so that the number reported is the line's place in the
        // file.
        ++number;
        std::vector<WrittenField> fields = written_fields(line.text);
        if (fields.empty()) {
            continue;
        }
        const std::string where = std::string(roster_file_name) + " line " + std::to_string(number);
        if (fields.size() != roster_fields.size()) {
            read.problems.push_back(
                {where, std::to_string(fields.size()) + " fields where an entry has 13"});
            continue;
        }
        RosterLine& entry = read.entries.emplace_back();
        entry.line = number;
        for (std::size_t field = 0; field < fields.size(); ++field) {
            // The table holds pointers to members, so its order alone decides which member of
            // RosterEntry a field lands in.
            entry.entry.*roster_fields[field].text = fields[field].text;
        }
        // Moved only now, because the loop above still reads the texts from `fields`.
        entry.written = std::move(fields);
    }
    return read;
}

// What is wrong with a number field, or nothing.
struct NumberRule {
    std::string RosterEntry::*field;
    std::string_view name;
    bool whole;
    double least;
    double most;
};

// Infinite where doubles are IEEE, so money and bank, with the range -any to any, are refused no
// finite number, negative ones included.
constexpr double any = HUGE_VAL;
constexpr double largest_count = 32767;

// The fields that must hold numbers; both bounds are themselves allowed. Problems are reported in
// this order, after those of the texts and the date.
const NumberRule number_rules[] = {
    {&RosterEntry::money, "money", false, -any, any},
    {&RosterEntry::sector, "sector", true, 1, desert_sectors},
    {&RosterEntry::bank, "bank", false, -any, any},
    {&RosterEntry::landmines, "landmines", true, 0, largest_count},
    {&RosterEntry::mercenaries, "mercenaries", true, 0, largest_count},
    {&RosterEntry::weapon, "weapon", true, 0, weapon_count},
    {&RosterEntry::army, "army", true, 1, 5},
    {&RosterEntry::industries, "industries", true, 0, largest_count},
    {&RosterEntry::patriots, "patriots", true, 0, largest_count},
    {&RosterEntry::gas_masks, "gas_masks", true, 0, largest_count},
};

// Gives the first rule broken and no more: a number at all, then whole, then in range. For army,
// "x" stops at the first test, "2.5" at the second, and "7" at the third, since 7 is above 5.
std::optional<std::string> number_problem(const NumberRule& rule, const std::string& text) {
    // Blanks around the number are forgiven, but the message quotes the text as it was read.
    const std::string value = trim_both(text);
    if (!is_number_text(value)) {
        return std::string(rule.name) + " '" + text + "' is not a number";
    }
    const double number = read_number(value);
    if (rule.whole && number != std::floor(number)) {
        return std::string(rule.name) + number_text(number) + " is not a whole number";
    }
    if (number < rule.least || number > rule.most) {
        return std::string(rule.name) + number_text(number) + " lies outside" +
               number_text(rule.least) + " to" + number_text(rule.most);
    }
    return std::nullopt;
}

// "holds control codes 27, 7" when the text holds any: a hand edit or another program put them
// there, and the game shows each as "?".
std::optional<std::string> control_code_problem(std::string_view field, std::string_view text) {
    if (!holds_control_codes(text)) {
        return std::nullopt;
    }
    std::string codes;
    for (const char character : text) {
        if (is_control_code(character)) {
            // Each occurrence is listed in the order of the text, repeats included. The cast
            // matters where char is signed: a byte above 127 would otherwise be written as a
            // negative number.
            codes +=
                (codes.empty() ? "" : ", ") + std::to_string(static_cast<unsigned char>(character));
        }
    }
    return std::string(field) + " '" + std::string(text) + "' holds control codes " + codes;
}

// Blanks between the closing quote and the comma are no cut; anything else there means that the
// quote stood inside the text.
bool cut_at_a_quote(const WrittenField& field) {
    return !without_blanks(field.beyond_quote).empty();
}

// The whole text of a field cut at a double quote of its own: up to its comma, less the quote
// that closes it.
std::string whole_text(const WrittenField& field) {
    // The quote that ended the reading is put back between the two parts. For "Big "Al" Jones" the
    // text is `Big ` and the rest `Al" Jones"`; joined they give `Big "Al" Jones"`, and dropping
    // the last quote leaves `Big "Al" Jones`. Trailing blanks go first, since they would hide the
    // closing quote.
    std::string whole = trim_trailing(field.text + '"' + std::string(field.beyond_quote));
    if (whole.ends_with('"')) {
        whole.pop_back();
    }
    return whole;
}

// Reports everything wrong within one entry, so a single line can yield several problems.
// Comparing it with other entries is left to check_roster.
void check_entry(const RosterLine& line, std::vector<Problem>& problems) {
    const std::string where = std::string(roster_file_name) + " line " + std::to_string(line.line);
    const RosterEntry& entry = line.entry;
    for (std::size_t field = 0; field < roster_fields.size(); ++field) {
        const std::string_view name = roster_fields[field].name;
        const WrittenField& written = line.written[field];
        if (cut_at_a_quote(written)) {
            problems.push_back(
                {where, std::string(name) + " '" + whole_text(written) +
                            "' holds a double quote, at which the game cuts it to '" +
                            written.text + "'"});
        }
        if (std::optional<std::string> problem = control_code_problem(name, written.text)) {
            problems.push_back({where, *problem});
        }
    }
    // An empty date is accepted; only a text that is there and cannot be read as a day is
    // reported.
    if (!entry.last_played.empty() && !day_number(entry.last_played)) {
        problems.push_back({where, "last_played '" + entry.last_played + "' is not a date"});
    }
    for (const NumberRule& rule : number_rules) {
        if (std::optional<std::string> problem = number_problem(rule, entry.*rule.field)) {
            problems.push_back({where, *problem});
        }
    }
}

void check_roster(const RosterLines& read, std::vector<Problem>& problems) {
    problems.insert(problems.end(), read.problems.begin(), read.problems.end());
    for (std::size_t at = 0; at < read.entries.size(); ++at) {
        const RosterLine& line = read.entries[at];
        check_entry(line, problems);
        const std::string where =
            std::string(roster_file_name) + " line " + std::to_string(line.line);
        for (std::size_t before = 0; before < at; ++before) {
            const RosterLine& earlier = read.entries[before];
            // Empty aliases are not held to be the same. The real names below are compared without
            // regard to case and have no such exception.
            if (!line.entry.alias.empty() && same_alias(line.entry.alias, earlier.entry.alias)) {
                problems.push_back({where, "alias '" + line.entry.alias + "' is also on line " +
                                               std::to_string(earlier.line)});
            }
            if (upper_case(line.entry.real_name) == upper_case(earlier.entry.real_name)) {
                problems.push_back({where, "real_name '" + line.entry.real_name +
                                               "' is also on line " +
                                               std::to_string(earlier.line)});
            }
        }
    }
    // Counts only lines with the right number of fields, and names the file without a line because
    // the problem belongs to no single one.
    if (read.entries.size() > static_cast<std::size_t>(roster_places)) {
        problems.push_back({std::string(roster_file_name), std::to_string(read.entries.size()) +
                                                               " soldiers where the game holds " +
                                                               std::to_string(roster_places)});
    }
}

std::string sector_where(int number) {
    return std::string(desert_file_name) + " sector " + std::to_string(number);
}

bool on_roster(std::string_view name, const RosterAliases& roster) {
    return std::ranges::any_of(roster.aliases,
                               [&](const std::string& alias) { return same_alias(alias, name); });
}

// Whether a name field names a soldier who is gone.
bool gone(const FixedText<30>& name, const RosterAliases& roster) {
    // With a roster that is not usable nobody counts as gone, because the missing alias may stand
    // on the line that could not be read. fix_sector erases property on this answer, so the test
    // has to come first. A blank name means that there is no owner.
    return roster.usable && !name.blank() && !on_roster(trim_both(name.padded()), roster);
}

std::string gone_problem(std::string_view field, const FixedText<30>& name) {
    return std::string(field) + " names " + trim_both(name.padded()) + ", who is not on the roster";
}

void check_sector_texts(const SectorRecord& record, int number, std::vector<Problem>& problems) {
    for (const SectorField& field : sector_fields) {
        // The padding holds no control code: only a text that does is trimmed, for the report.
        if (field.text == nullptr || !holds_control_codes(field.text(record))) {
            continue;
        }
        if (std::optional<std::string> problem =
                control_code_problem(field.name, without_trailing_blanks(field.text(record)))) {
            problems.push_back({sector_where(number), *problem});
        }
    }
}

void check_desert(std::string_view bytes, const RosterAliases& roster,
                  std::vector<Problem>& problems) {
    constexpr std::size_t desert_bytes = sector_record_size * desert_sectors;
    // A wrong size is reported, but the records that can be decoded are still checked.
    if (bytes.size() != desert_bytes) {
        problems.push_back({std::string(desert_file_name),
                            std::to_string(bytes.size()) + " bytes where a desert has " +
                                std::to_string(desert_bytes) + " (1000 records of 313)"});
    }
    std::vector<SectorRecord> sectors = decode_sectors(bytes);
    // Surplus records are dropped, so sector numbers stay within desert_sectors. The minimum keeps
    // resize from adding empty records to a short desert.
    sectors.resize(std::min<std::size_t>(sectors.size(), desert_sectors));
    const int records = static_cast<int>(sectors.size());
    // Indexed by sector number, which starts at 1; place 0 stays unused, hence the one extra.
    std::vector<std::vector<int>> roads(static_cast<std::size_t>(records) + 1);
    for (int number = 1; number <= records; ++number) {
        SectorRecord& record = sectors[static_cast<std::size_t>(number - 1)];
        for (std::size_t path = 0; path < record.paths.size(); ++path) {
            const int to = record.paths[path];
            // Path 0 is no road and passes silently. A path out of range is reported and kept out
            // of `roads`, so the search below does not use it as an index.
            if (to < 0 || to > desert_sectors) {
                problems.push_back(
                    {sector_where(number),
                     "path" + std::to_string(path + 1) + " leads to sector " + std::to_string(to)});
            } else if (to != 0) {
                roads[static_cast<std::size_t>(number)].push_back(to);
            }
        }
        // Has to run before fix_sector, which blanks names in this same record; control codes in a
        // blanked name would go unreported.
        check_sector_texts(record, number, problems);
        // The repair doubles as the check, so what is reported here is what fix_sector would mend.
        // It changes only the decoded copy in `sectors`, not the bytes of the file.
        for (const SectorFix& fix : fix_sector(record, number, roster)) {
            problems.push_back({sector_where(number), fix.problem});
        }
    }
    // Without records `reached` has only place 0, and marking sector 1 below would write past its
    // end.
    if (records == 0) {
        return;
    }
    // A breadth-first search from sector 1, following roads only in the direction they lead. With
    // 1 to 2, 2 to 3 and 4 to 1, sectors 1, 2 and 3 are reached and 4 is reported, although it has
    // a road out. Sectors are marked when they are queued, so each is queued at most once and
    // circular roads end.
    std::vector<bool> reached(roads.size());
    std::deque<int> waiting = {1};
    reached[1] = true;
    while (!waiting.empty()) {
        const int from = waiting.front();
        waiting.pop_front();
        for (int to : roads[static_cast<std::size_t>(from)]) {
            // In a short desert a road may lead to a valid number that has no record; the first
            // test must precede the lookup in `reached`.
            if (to <= records && !reached[static_cast<std::size_t>(to)]) {
                reached[static_cast<std::size_t>(to)] = true;
                waiting.push_back(to);
            }
        }
    }
    for (int number = 1; number <= records; ++number) {
        if (!reached[static_cast<std::size_t>(number)]) {
            problems.push_back({sector_where(number), "no road leads here from sector 1"});
        }
    }
}

}  // namespace

RosterAliases roster_aliases(std::string_view roster_bytes) {
    const RosterLines read = roster_lines(roster_bytes);
    RosterAliases roster;
    for (const RosterLine& line : read.entries) {
        roster.aliases.push_back(line.entry.alias);
    }
    // Only a wrong field count makes the roster unusable; bad numbers or double aliases do not. An
    // empty roster is usable, and then each name in the desert counts as gone.
    roster.usable = read.problems.empty();
    return roster;
}

// Mends the record in place and returns, for each repair, the problem and what was done. Each
// message is built before its field is overwritten, as it quotes the old value. An owner who is
// gone loses the property along with the name, so no guards, landmine or industry are left without
// an owner by the repair.
std::vector<SectorFix> fix_sector(SectorRecord& record, int number, const RosterAliases& roster) {
    std::vector<SectorFix> fixes;
    if (record.sector_no != number) {
        fixes.push_back({"sector_no" + number_text(record.sector_no) + " is out of place",
                         "sector_no set to" + number_text(number)});
        record.sector_no = static_cast<std::int16_t>(number);
    }
    for (std::size_t slot = 0; slot < record.occupants.size(); ++slot) {
        if (gone(record.occupants[slot], roster)) {
            const std::string field = "occupant" + std::to_string(slot + 1);
            fixes.push_back({gone_problem(field, record.occupants[slot]), field + " blanked"});
            record.occupants[slot] = "";
        }
    }
    if (gone(record.guard_owner, roster)) {
        fixes.push_back(
            {gone_problem("guard_owner", record.guard_owner),
             "guard_owner blanked and guards" + number_text(record.guards) + " set to 0"});
        record.guard_owner = "";
        record.guards = 0;
    }
    if (gone(record.landmine_owner, roster)) {
        fixes.push_back({gone_problem("landmine_owner", record.landmine_owner),
                         "landmine_owner blanked and landmine set to NO"});
        record.landmine_owner = "";
        record.landmine = "NO";
    }
    if (gone(record.industry_owner, roster)) {
        fixes.push_back({gone_problem("industry_owner", record.industry_owner),
                         "industry_owner blanked and industry set to NONE"});
        record.industry_owner = "";
        record.industry = "NONE";
    }
    return fixes;
}

// Rewrites only lines that have the right number of fields and at least one cut at a quote. All
// other bytes are copied as they are, including lines with a wrong field count, whose fields
// cannot be matched to names.
RosterRepair repaired_roster(std::string_view bytes) {
    RosterRepair repair;
    std::size_t number = 0;
    std::size_t start = 0;
    for (const TextLine& line : text_lines(bytes)) {
        ++number;
        const std::size_t line_start = start;
        // Each line begins where the one before ended, line break included, so the copied pieces
        // join without gap or overlap.
        start = line.end;
        const std::vector<WrittenField> fields = written_fields(line.text);
        const bool mend =
            fields.size() == roster_fields.size() && std::ranges::any_of(fields, cut_at_a_quote);
        if (!mend) {
            repair.bytes += bytes.substr(line_start, line.end - line_start);
            continue;
        }
        std::vector<std::string> texts;
        for (std::size_t field = 0; field < fields.size(); ++field) {
            // All the fields of a mended line are written anew through quoted_field, but only
            // those that were cut are listed as changes.
            texts.push_back(cut_at_a_quote(fields[field]) ? whole_text(fields[field])
                                                          : fields[field].text);
            if (cut_at_a_quote(fields[field])) {
                repair.changes.push_back(std::string(roster_file_name) + " line " +
                                         std::to_string(number) + ": " +
                                         std::string(roster_fields[field].name) +
                                         " written whole as " + quoted_field(texts.back()));
            }
        }
        std::string mended;
        for (const std::string& text : texts) {
            // The comma depends on `mended` being non-empty, so quoted_field must give at least
            // its quotes for an empty first field.
            mended += (mended.empty() ? "" : ",") + quoted_field(text);
        }
        // The line keeps its own line break.
        const std::size_t text_end = line_start + line.text.size();
        repair.bytes += mended + std::string(bytes.substr(text_end, line.end - text_end));
    }
    // Keeps whatever text_lines leaves after its last line; when nothing is left this adds
    // nothing.
    repair.bytes += bytes.substr(start);
    return repair;
}

std::vector<Problem> check_game(const GameFileBytes& files) {
    std::vector<Problem> problems;
    check_roster(roster_lines(files.roster), problems);
    check_desert(files.desert, roster_aliases(files.roster), problems);
    return problems;
}

// Reads line by line and hands over each problem as it is found, so neither the file nor a list of
// problems is held in memory.
void check_text_file(std::string_view name, ByteSource& bytes,
                     const std::function<void(const Problem&)>& report) {
    LineReader lines(bytes, 0);
    std::size_t number = 0;
    while (const std::optional<SourceLine> line = lines.next()) {
        ++number;
        const std::string where = std::string(name) + " line " + std::to_string(number);
        // The fields of a cut line would be judged on part of its text, so its length is the only
        // thing reported.
        if (line->cut) {
            report({where, "longer than " + std::to_string(longest_line_kept) +
                               " bytes, where a record is one line of text"});
            continue;
        }
        const std::vector<std::string> fields = line_fields(line->text);
        if (fields.empty()) {
            continue;
        }
        // The count is tested first because fields[1] may be read only when there are two. The
        // control code test below needs just fields[0], which exists here, and so runs whatever
        // the count.
        if (fields.size() != 2) {
            report({where, std::to_string(fields.size()) + " fields where a record has 2"});
        } else if (fields[1] != red_code && fields[1] != white_code) {
            report({where, "colour code '" + fields[1] + "' is neither 12 nor 15"});
        }
        if (std::optional<std::string> problem = control_code_problem("text", fields[0])) {
            report({where, *problem});
        }
    }
}

}  // namespace sandmyre
