// scores, news and messages: the rankings and the two colour-coded files as bulletins for a BBS,
// a web page or a script.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/byte_source.h"
#include "platform/file_replacement.h"
#include "platform/screen_model.h"
#include "records/armies.h"
#include "records/game_title.h"
#include "records/rankings.h"
#include "records/shared_text_file.h"
#include "records/text.h"
#include "records/text_events.h"
#include "tool/commands.h"
#include "tool/game_files.h"
#include "tool/html_page.h"
#include "tool/json_text.h"
#include "tool/league_scores.h"
#include "tool/text_bulletin.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

// Makes bulletins of the sorted roster and of the news and message files, in one of four formats,
// to standard output or a file. Each command first takes its options out of the arguments and has
// the leftovers refused, and only then reads the game's files or opens the output. The rankings
// are built as one text and handed over whole, while news and messages go record by record from
// the reader through a writer of the format into BulletinOutput. Nothing is complete until that
// output's finish() has run, which sends the last piece and puts the new file in place.
enum class BulletinFormat { ansi, ascii, html, json };

// Without the option the format is ascii. The names are compared exactly, so HTML in capitals is
// refused like any unknown word.
BulletinFormat take_format(Arguments& arguments) {
    const std::optional<std::string> format = arguments.take_value("--format");
    if (!format || *format == "ascii") {
        return BulletinFormat::ascii;
    }
    if (*format == "ansi") {
        return BulletinFormat::ansi;
    }
    if (*format == "html") {
        return BulletinFormat::html;
    }
    if (*format == "json") {
        return BulletinFormat::json;
    }
    throw UsageError{"--format is ansi, ascii, html or json, not '" + *format + "'"};
}

// Meant for the two text formats alone: whatever is not ansi comes out as ascii, so html and json
// must be dealt with before this is asked.
TextStyle text_style_of(BulletinFormat format) {
    return format == BulletinFormat::ansi ? TextStyle::ansi : TextStyle::ascii;
}

std::string made_at(CommandContext& context) {
    const LocalTime now = context.clock.local_time();
    return date_text(now) + " at " + time_text(now);
}

// 1,048,576 bytes, the limit given to the read of the file that --config names, of which one line
// is wanted.
constexpr std::size_t configuration_size_limit = std::size_t{1024} * 1024;

// The BBS's name a web page shows: --bbs NAME, or the first line of the door configuration that
// --config FILE names (the name the door gives the caller as he leaves); none without either.
std::string take_board_name(Arguments& arguments, CommandContext& context, BulletinFormat format) {
    // Both options are taken before either is judged, so that the errors below can speak of the
    // two together.
    const std::optional<std::string> named = arguments.take_value("--bbs");
    const std::optional<std::string> configuration = arguments.take_value("--config");
    if (!named && !configuration) {
        return {};
    }
    // Refused and not ignored, so that a caller does not wait for a name that the other formats
    // have no place for.
    if (format != BulletinFormat::html) {
        throw UsageError{"--bbs and --config name the BBS on the web page, --format html"};
    }
    if (named && configuration) {
        throw UsageError{"--bbs and --config both name the BBS; give one of them"};
    }
    if (named) {
        return cp437_of_utf8(*named);  // typed in UTF-8, shown as the game's texts are
    }
    const std::vector<std::string> lines =
        split_lines(context.directory.read(*configuration, configuration_size_limit));
    // A configuration without lines gives an empty name, the same as neither option.
    return lines.empty() ? std::string() : lines.front();
}

// Standard output, or the file named, replaced as a whole once it is written, so that no reader
// sees half of it. Written in pieces of a few KiB, however long the bulletin.
class BulletinOutput {
  public:
    // Without a file the text goes to standard output. An empty name, as --output= gives, is a
    // mistake in the command line and not a wish for standard output.
    BulletinOutput(CommandContext& context, const std::optional<std::string>& file)
        : context_(context) {
        if (file) {
            if (file->empty()) {
                throw UsageError{"--output wants a file name"};
            }
            file_.emplace(context.directory.file_system(), *file);
        }
    }

    // Gathers text until at least read_piece_size bytes are held and then sends them all, so the
    // many small writes of the event writers become few large ones. A single long text goes out in
    // one piece.
    void write(std::string_view text) {
        held_ += text;
        if (held_.size() >= read_piece_size) {
            send();
        }
    }

    // Has to be called once all is written: the tail shorter than a piece is still held, and the
    // named file is replaced only by the commit. It is not left to a destructor, so a bulletin
    // that fails halfway by an exception never reaches the commit.
    void finish() {
        send();
        if (file_) {
            file_->commit();
        }
    }

  private:
    // Leaves the state of standard output unchecked; run_command flushes it and looks at it once
    // the command returns.
    void send() {
        if (file_) {
            file_->write(held_);
        } else {
            context_.output << held_;
        }
        // Without this the next piece would repeat the text already sent.
        held_.clear();
    }

    CommandContext& context_;
    // Empty when the bulletin goes to standard output.
    std::optional<FileReplacement> file_;
    // Text accepted by write() and not sent yet.
    std::string held_;
};

// For a bulletin that is already one finished text, as the rankings are.
void deliver(CommandContext& context, const std::optional<std::string>& output,
             const std::string& text) {
    BulletinOutput bulletin(context, output);
    bulletin.write(text);
    bulletin.finish();
}

// Puts both the label and the content into the page as they come, so text from the roster must
// have gone through html_text first. The label is also given as the cell's data-label, where a
// style sheet can reach it.
std::string table_cell(std::string_view label, const std::string& html, bool number = false) {
    return std::string("<td") + (number ? " class=\"number\"" : "") + " data-label=\"" +
           std::string(label) + "\">" + html + "</td>";
}

// One row for each soldier in the order of the roster, which must be sorted by now, since the
// place is only the position. The league's standings follow the table when there is a league.
std::string scores_html(const PlayerRoster& roster, const PageHead& head,
                        const std::optional<league::LeagueView>& league) {
    std::string body =
        "<table>\n<thead><tr><th>#</th><th>Soldier</th><th>Army</th><th>Mission level</th>"
        "<th>Money</th><th>Last played</th></tr></thead>\n<tbody>\n";
    for (int place = 1; place <= roster.count(); ++place) {
        // Places count from 1 and entries from 0: place 1 is entries[0].
        const RosterEntry& entry = roster.entries[static_cast<std::size_t>(place - 1)];
        body += "<tr>" + table_cell("Place", std::to_string(place), true) +
                table_cell("Soldier", html_text(entry.alias)) +
                table_cell("Army", html_text(army_name_of(typed_values(entry).army))) +
                table_cell("Mission level", std::to_string(mission_level_of(entry)), true) +
                table_cell("Money", html_text(ranking_money_text(entry)), true) +
                table_cell("Last played", html_text(entry.last_played)) + "</tr>\n";
    }
    body += "</tbody>\n</table>\n";
    if (league) {
        body += league_standings_html(*league);
    }
    return html_page(head, body);
}

// The public ranking: what the L command shows of each soldier and nothing more, neither where he
// sleeps nor how strong he is (`list --json` is the sysop's whole view). A half-made enlistment
// shows no money there, and has no wealth here. On a board in a league, an object of the soldiers
// and the league.
std::string scores_json(const PlayerRoster& roster,
                        const std::optional<league::LeagueView>& league) {
    std::vector<std::string> items;
    for (int place = 1; place <= roster.count(); ++place) {
        const RosterEntry& entry = roster.entries[static_cast<std::size_t>(place - 1)];
        // An empty money text is the sign that the ranking hides the amount; the wealth is then
        // null, not 0, so that a script can tell hidden from poor.
        const bool money_shown = !ranking_money_text(entry).empty();
        items.push_back(json_object({
            {"place", std::to_string(place)},
            {"alias", json_string(entry.alias)},
            {"mission_level", std::to_string(mission_level_of(entry))},
            {"wealth", money_shown ? json_number(wealth_of(entry)) : "null"},
            {"last_played", json_string(entry.last_played)},
        }));
    }
    if (!league) {
        return json_array(items);
    }
    std::string soldiers = json_array(items);
    // Takes one character off the end so that the comma can follow the closing bracket directly.
    // This relies on json_array ending its text with a line end; without one, the bracket itself
    // would go.
    soldiers.pop_back();
    return "{\"soldiers\": " + soldiers + ",\n\"league\": " + league_json(*league) + "}\n";
}

// The heading is an empty line, the title, a rule and the column heads. It is handed over apart
// from the rows, which the paging needs to tell one from the other.
std::string scores_text(const PlayerRoster& roster, TextStyle style) {
    std::vector<BulletinLine> heading = {
        {},
        {{std::string(ranking_title), pc_colour::bright_white}},
        {{std::string(ranking_rule_width, '-'), pc_colour::light_red}},
    };
    for (std::string_view head : ranking_column_heads) {
        heading.push_back({{std::string(head), pc_colour::bright_white}});
    }
    std::vector<BulletinLine> body;
    for (int place = 1; place <= roster.count(); ++place) {
        const RosterEntry& entry = roster.entries[static_cast<std::size_t>(place - 1)];
        body.push_back(
            {{ranking_columns(place, entry) + entry.last_played, pc_colour::bright_white}});
    }
    return paged_bulletin(heading, body, style);
}

// The records of the newest `last` events (all of them without it) of a news or message file,
// read as they are written out: the file is read through once to count its events first.
void for_each_chosen_record(CommandContext& context, std::string_view file_name, TextFileKind kind,
                            std::optional<long> last,
                            const std::function<void(const EventRecord&)>& each) {
    FileBytes bytes = text_file_bytes(context.directory, file_name);
    std::size_t skipped = 0;
    if (last) {
        const std::size_t events = count_events(bytes, kind);
        // With 10 events and --last 3, 7 are skipped and events 8 to 10 are passed on; --last 0
        // skips all 10. With --last 20 the smaller number is 10 and none is skipped; without the
        // min the unsigned subtraction would wrap round to a huge count.
        skipped = events - std::min(events, static_cast<std::size_t>(*last));
    }
    TextEventReader events(bytes, kind);
    std::size_t event = 0;
    while (const std::optional<EventRecord> read = events.next()) {
        // Only a starting record raises the number, so the lines that follow it share its event
        // and are kept or skipped with it.
        event += read->starts_event ? 1 : 0;
        // A record ahead of the first start would have number 0 and is not passed on, even with
        // nothing skipped. The first record a caller sees is therefore one that starts an event,
        // which the JSON writer depends on.
        if (event > skipped) {
            each(*read);
        }
    }
}

// What one events command reads. The file name is only a view, so its text must outlive the run;
// without a number in last, all events are meant, and 0 means none.
struct ChosenEvents {
    std::string_view file_name;
    TextFileKind kind;
    std::optional<long> last;
};

void write_events_text(CommandContext& context, std::string_view title, const ChosenEvents& chosen,
                       TextStyle style, BulletinOutput& output) {
    const std::vector<BulletinLine> heading = {
        {{std::string(game_title) + " " + std::string(title), pc_colour::bright_white}},
        {{std::string(ranking_rule_width, '-'), pc_colour::light_red}},
    };
    // The pages go to the output as they are made, so a long file is never held as one text. The
    // function keeps a reference to output, which must outlive the bulletin.
    PagedBulletin bulletin(heading, style,
                           [&output](std::string_view text) { output.write(text); });
    for_each_chosen_record(context, chosen.file_name, chosen.kind, chosen.last,
                           [&](const EventRecord& read) {
                               const TextFileRecord& record = read.read.record;
                               // As the game shows the file: a record of any other colour is an
                               // empty line.
                               if (record.colour_code == red_code) {
                                   bulletin.add({{record.text, pc_colour::light_red}});
                               } else if (record.colour_code == white_code) {
                                   bulletin.add({{record.text, pc_colour::bright_white}});
                               } else {
                                   bulletin.add({});
                               }
                           });
    // Comes before the output's own finish(), or what the bulletin still has to write would miss
    // the file.
    bulletin.finish();
}

void write_events_html(CommandContext& context, const PageHead& head, const ChosenEvents& chosen,
                       BulletinOutput& output) {
    output.write(html_page_start(head) + "<ol class=\"events\">\n");
    // Whether a list item is open and has to be closed before the next one or at the end.
    bool in_event = false;
    for_each_chosen_record(
        context, chosen.file_name, chosen.kind, chosen.last, [&](const EventRecord& read) {
            if (read.starts_event) {
                // The exchange gives the old value and sets the flag. The first event finds false
                // and only opens an item; each later one finds true and closes the item before it
                // first.
                output.write(std::exchange(in_event, true) ? "</li>\n<li>" : "<li>");
            }
            const TextFileRecord& record = read.read.record;
            // A record of any colour but red and white gives an empty paragraph, which keeps its
            // line as the text bulletin does.
            const bool shown = record.colour_code == red_code || record.colour_code == white_code;
            output.write(std::string("<p") +
                         (record.colour_code == red_code ? " class=\"red\"" : "") + ">" +
                         (shown ? html_text_with_whole_dates(record.text) : "") + "</p>");
        });
    // With no events chosen no item was opened, and the page holds an empty list.
    output.write(std::string(in_event ? "</li>\n" : "") + "</ol>\n" + html_page_end());
}

void write_events_json(CommandContext& context, const ChosenEvents& chosen,
                       BulletinOutput& output) {
    JsonArrayLayout events(JsonArrayLayout::Items::a_line_each);
    // The records of the event now open; empty until the first event starts.
    std::optional<JsonArrayLayout> records;
    for_each_chosen_record(
        context, chosen.file_name, chosen.kind, chosen.last, [&](const EventRecord& read) {
            if (read.starts_event) {
                // The end of an event shows only when the next one starts, so the array and the
                // object before it are closed here.
                if (records) {
                    output.write(records->end() + "}");
                }
                // The object is left open inside its records array, because the records are still
                // to be read. An event without a date has null there.
                output.write(events.before_item() +
                             json_object_start(
                                 {{"date", read.date.empty() ? "null" : json_string(read.date)}},
                                 "records"));
                // A new layout for each event, so that its first record is not preceded by the
                // separator that later ones get.
                records.emplace(JsonArrayLayout::Items::on_one_line);
            }
            const TextFileRecord& record = read.read.record;
            // Needs the layout made above, which is there because the first record passed on
            // always starts an event.
            output.write(records->before_item() +
                         json_object({{"text", json_string(record.text)},
                                      {"colour_code", json_string(record.colour_code)}}));
        });
    // No further start follows the last event, so it is closed here; with no events chosen there
    // is nothing to close.
    if (records) {
        output.write(records->end() + "}");
    }
    output.write(events.end());
}

int events_command(Arguments& arguments, CommandContext& context, std::string_view file_name,
                   TextFileKind kind, std::string_view title) {
    // The lower bound of 0 matters: the number is later turned into an unsigned count. The upper
    // bound fits a long of 32 bits.
    const std::optional<long> last = arguments.take_number("--last", 0, 1'000'000'000);
    const BulletinFormat format = take_format(arguments);
    const std::optional<std::string> file = arguments.take_value("--output");
    const std::string board = take_board_name(arguments, context, format);
    // Stands ahead of the output, so a misspelt option is refused before a replacement file is
    // begun.
    arguments.finish();
    const ChosenEvents chosen{file_name, kind, last};
    BulletinOutput output(context, file);
    switch (format) {
        case BulletinFormat::html:
            write_events_html(context, {title, made_at(context), board}, chosen, output);
            break;
        case BulletinFormat::json:
            write_events_json(context, chosen, output);
            break;
        default:
            write_events_text(context, title, chosen, text_style_of(format), output);
    }
    // Sends what is still held and puts the file in place; reached only when the whole bulletin
    // was written without an exception.
    output.finish();
    return 0;
}

}  // namespace

// Reads the whole roster, sorts it and makes the bulletin as one text. The league's standings go
// into the html and json forms only; the text bulletin shows the soldiers alone.
int scores_command(Arguments& arguments, CommandContext& context) {
    const BulletinFormat format = take_format(arguments);
    const std::optional<std::string> output = arguments.take_value("--output");
    const std::string board = take_board_name(arguments, context, format);
    arguments.finish();
    PlayerRoster roster = player_roster_of(load_roster_text(context.directory));
    // Must come before any of the formats, for each takes a soldier's place from his position in
    // the roster.
    sort_roster(roster);
    // The blanks around the title serve the text screen; the web page wants it without them.
    const std::string heading = trim_both(ranking_title);
    switch (format) {
        case BulletinFormat::html:
            deliver(context, output,
                    scores_html(roster, {heading, made_at(context), board},
                                board_league_view(context.directory)));
            break;
        case BulletinFormat::json:
            deliver(context, output, scores_json(roster, board_league_view(context.directory)));
            break;
        default:
            deliver(context, output, scores_text(roster, text_style_of(format)));
    }
    return 0;
}

int news_command(Arguments& arguments, CommandContext& context) {
    return events_command(arguments, context, news_file_name, TextFileKind::news, "DESERT NEWS");
}

int messages_command(Arguments& arguments, CommandContext& context) {
    return events_command(arguments, context, message_file_name, TextFileKind::messages,
                          "PUBLIC MESSAGE POSTINGS");
}

}  // namespace sandmyre
