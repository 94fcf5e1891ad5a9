// trim: the news and the public messages cut down to the last days, an event or a posting kept or
// dropped whole, and the file replaced atomically under the lock that the doors append under. A
// trim that would leave a file with nothing is asked about first, or needs --yes.
#include <string>
#include <vector>

#include "records/shared_text_file.h"
#include "tool/commands.h"
#include "tool/game_files.h"
#include "tool/text_events.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

// What a trim keeps of a file, and how many of its records it drops.
struct Trimmed {
    std::string kept;
    std::size_t dropped = 0;
    std::size_t records = 0;
};

// The groups dated from `first_day` on, and those without a date, which cannot be told old.
Trimmed trimmed(const TextRecordsFile& file, TextFileKind kind, long first_day) {
    Trimmed result;
    result.records = file.records.size();
    for (const TextEvent& event : text_events(file.records, kind)) {
        const std::optional<long> day = day_number(event.date);
        const bool keep = !day || *day >= first_day;
        for (std::size_t at = event.first; at < event.first + event.count; ++at) {
            if (keep) {
                result.kept += file.records[at].source;
            } else {
                ++result.dropped;
            }
        }
    }
    result.kept += file.tail;
    return result;
}

// One file to trim, and the days of it to keep.
struct Trim {
    const SharedTextFile& file;
    TextFileKind kind;
    long days;

    long first_day(CommandContext& context) const {
        return *day_number(date_text(context.clock.local_time())) - days + 1;
    }
};

// Decided on the file as it is under its lock, so that an event a door appends meanwhile is
// either in what is read or waits for the new file; says how many records went.
void trim_file(CommandContext& context, const Trim& trim) {
    const long first_day = trim.first_day(context);
    Trimmed result;
    rewrite_text_records(context.directory, trim.file,
                         [&](const TextRecordsFile& file) -> std::optional<std::string> {
                             result = trimmed(file, trim.kind, first_day);
                             if (result.dropped == 0) {
                                 return std::nullopt;
                             }
                             return result.kept;
                         });
    context.output << trim.file.name << ": " << result.dropped << " of " << result.records
                   << " records dropped\n";
}

// True when the trim may go on: it leaves the file something, or the sysop says it may empty it.
// He is asked on the terminal, away from the lock the doors append under, which a trim holds only
// to replace the file.
bool may_trim(CommandContext& context, const Trim& trim) {
    const TextRecordsFile file = read_text_file(context.directory, trim.file.name);
    const Trimmed result = trimmed(file, trim.kind, trim.first_day(context));
    if (result.records == 0 || result.dropped < result.records) {
        return true;
    }
    const std::string emptying = std::string(trim.file.name) + " would be emptied: its " +
                                 std::to_string(result.records) + " records are all older than " +
                                 std::to_string(trim.days) + " days";
    if (!context.input_is_terminal) {
        context.errors << "sandtool: trim: " << emptying << "; give --yes to empty it\n";
        return false;
    }
    ToolConsole console(context.input, context.output);
    console.print(emptying + ".");
    try {
        if (is_letter(console.console_input("EMPTY IT? (Y OR N) ===>", InputKind::text, true).text,
                      'Y')) {
            return true;
        }
    } catch (const InputEnded&) {
        console.empty_line();
    }
    context.errors << "sandtool: trim: nothing trimmed\n";
    return false;
}

}  // namespace

int trim_command(Arguments& arguments, CommandContext& context) {
    constexpr long most_days = 100'000;
    const std::optional<long> news_days = arguments.take_number("--news-days", 0, most_days);
    const std::optional<long> messages_days =
        arguments.take_number("--messages-days", 0, most_days);
    const bool may_empty = arguments.take_flag("--yes");
    arguments.finish();
    if (!news_days && !messages_days) {
        throw UsageError{"give --news-days N, --messages-days N or both; neither has a default"};
    }
    std::vector<Trim> trims;
    if (news_days) {
        trims.push_back({news_file, TextFileKind::news, *news_days});
    }
    if (messages_days) {
        trims.push_back({message_file, TextFileKind::messages, *messages_days});
    }
    // Both files are asked about before either is trimmed.
    for (const Trim& trim : trims) {
        if (!may_empty && !may_trim(context, trim)) {
            return 1;
        }
    }
    for (const Trim& trim : trims) {
        trim_file(context, trim);
    }
    return 0;
}

}  // namespace sandmyre
