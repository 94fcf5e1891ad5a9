// scores, news and messages: the rankings and the two colour-coded files as bulletins for a BBS,
// a web page or a script.
#include <optional>
#include <string>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/screen_model.h"
#include "records/armies.h"
#include "records/game_title.h"
#include "records/rankings.h"
#include "records/text.h"
#include "tool/commands.h"
#include "tool/game_files.h"
#include "tool/html_page.h"
#include "tool/json_text.h"
#include "tool/league_scores.h"
#include "tool/text_bulletin.h"
#include "tool/text_events.h"

namespace sandmyre {

namespace {

enum class BulletinFormat { ansi, ascii, html, json };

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

TextStyle text_style_of(BulletinFormat format) {
    return format == BulletinFormat::ansi ? TextStyle::ansi : TextStyle::ascii;
}

std::string made_at(CommandContext& context) {
    const LocalTime now = context.clock.local_time();
    return date_text(now) + " at " + time_text(now);
}

// Standard output, or the file named, replaced as a whole so that no reader sees half of it.
void deliver(CommandContext& context, const std::optional<std::string>& output,
             const std::string& text) {
    if (!output) {
        context.output << text;
        return;
    }
    if (output->empty()) {
        throw UsageError{"--output wants a file name"};
    }
    replace_file(context.directory.file_system(), *output, text);
}

std::string table_cell(std::string_view label, const std::string& html, bool number = false) {
    return std::string("<td") + (number ? " class=\"number\"" : "") + " data-label=\"" +
           std::string(label) + "\">" + html + "</td>";
}

std::string scores_html(const PlayerRoster& roster, std::string_view made,
                        const std::optional<league::LeagueView>& league) {
    std::string body =
        "<table>\n<thead><tr><th>#</th><th>Soldier</th><th>Army</th><th>Mission level</th>"
        "<th>Money</th><th>Last played</th></tr></thead>\n<tbody>\n";
    for (int place = 1; place <= roster.count(); ++place) {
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
    return html_page(trim_both(ranking_title), made, body);
}

// An array of the soldiers; on a board in a league, an object of the soldiers and the league.
std::string scores_json(const PlayerRoster& roster,
                        const std::optional<league::LeagueView>& league) {
    std::vector<std::string> items;
    for (int place = 1; place <= roster.count(); ++place) {
        items.push_back(soldier_json(static_cast<std::size_t>(place),
                                     roster.entries[static_cast<std::size_t>(place - 1)],
                                     RealName::hidden));
    }
    if (!league) {
        return json_array(items);
    }
    std::string soldiers = json_array(items);
    soldiers.pop_back();
    return "{\"soldiers\": " + soldiers + ",\n\"league\": " + league_json(*league) + "}\n";
}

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

// The newest `last` events (all of them without it) of a news or message file.
struct ChosenEvents {
    TextRecordsFile file;
    std::vector<TextEvent> events;
};

ChosenEvents newest_events(CommandContext& context, std::string_view file_name, TextFileKind kind,
                           std::optional<long> last) {
    ChosenEvents chosen{read_text_file(context.directory, file_name), {}};
    chosen.events = text_events(chosen.file.records, kind);
    if (last && static_cast<std::size_t>(*last) < chosen.events.size()) {
        chosen.events.erase(chosen.events.begin(),
                            chosen.events.end() - static_cast<std::ptrdiff_t>(*last));
    }
    return chosen;
}

template <typename EachRecord>
void for_each_record(const ChosenEvents& chosen, const TextEvent& event, EachRecord&& each) {
    for (std::size_t at = event.first; at < event.first + event.count; ++at) {
        each(chosen.file.records[at].record);
    }
}

std::string events_text(std::string_view title, const ChosenEvents& chosen, TextStyle style) {
    const std::vector<BulletinLine> heading = {
        {{std::string(game_title) + " " + std::string(title), pc_colour::bright_white}},
        {{std::string(ranking_rule_width, '-'), pc_colour::light_red}},
    };
    std::vector<BulletinLine> body;
    for (const TextEvent& event : chosen.events) {
        for_each_record(chosen, event, [&body](const TextFileRecord& record) {
            // As the game shows the file: a record of any other colour is an empty line.
            if (record.colour_code == red_code) {
                body.push_back({{record.text, pc_colour::light_red}});
            } else if (record.colour_code == white_code) {
                body.push_back({{record.text, pc_colour::bright_white}});
            } else {
                body.push_back({});
            }
        });
    }
    return paged_bulletin(heading, body, style);
}

std::string events_html(std::string_view title, const ChosenEvents& chosen, std::string_view made) {
    std::string body = "<ol class=\"events\">\n";
    for (const TextEvent& event : chosen.events) {
        body += "<li>";
        for_each_record(chosen, event, [&body](const TextFileRecord& record) {
            const bool shown = record.colour_code == red_code || record.colour_code == white_code;
            body += std::string("<p") + (record.colour_code == red_code ? " class=\"red\"" : "") +
                    ">" + (shown ? html_text(record.text) : "") + "</p>";
        });
        body += "</li>\n";
    }
    body += "</ol>\n";
    return html_page(title, made, body);
}

std::string events_json(const ChosenEvents& chosen) {
    std::vector<std::string> items;
    for (const TextEvent& event : chosen.events) {
        std::vector<std::string> records;
        for_each_record(chosen, event, [&records](const TextFileRecord& record) {
            records.push_back(json_object({{"text", json_string(record.text)},
                                           {"colour_code", json_string(record.colour_code)}}));
        });
        items.push_back(
            json_object({{"date", event.date.empty() ? "null" : json_string(event.date)},
                         {"records", json_inline_array(records)}}));
    }
    return json_array(items);
}

int events_command(Arguments& arguments, CommandContext& context, std::string_view file_name,
                   TextFileKind kind, std::string_view title) {
    const std::optional<long> last = arguments.take_number("--last", 0, 1'000'000'000);
    const BulletinFormat format = take_format(arguments);
    const std::optional<std::string> output = arguments.take_value("--output");
    arguments.finish();
    const ChosenEvents chosen = newest_events(context, file_name, kind, last);
    switch (format) {
        case BulletinFormat::html:
            deliver(context, output, events_html(title, chosen, made_at(context)));
            break;
        case BulletinFormat::json:
            deliver(context, output, events_json(chosen));
            break;
        default:
            deliver(context, output, events_text(title, chosen, text_style_of(format)));
    }
    return 0;
}

}  // namespace

int scores_command(Arguments& arguments, CommandContext& context) {
    const BulletinFormat format = take_format(arguments);
    const std::optional<std::string> output = arguments.take_value("--output");
    arguments.finish();
    PlayerRoster roster = player_roster_of(load_roster_text(context.directory));
    sort_roster(roster);
    switch (format) {
        case BulletinFormat::html:
            deliver(context, output,
                    scores_html(roster, made_at(context), board_league_view(context.directory)));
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
