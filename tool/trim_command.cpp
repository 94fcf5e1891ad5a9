// trim: the news and the public messages cut down to the last days, an event or a posting kept or
// dropped whole, and the file replaced atomically under the lock that the doors append under.
#include <string>

#include "records/shared_text_file.h"
#include "tool/commands.h"
#include "tool/game_files.h"
#include "tool/text_events.h"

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

// Decided on the file as it is under its lock, so that an event a door appends meanwhile is
// either in what is read or waits for the new file; says how many records went.
void trim_file(CommandContext& context, const SharedTextFile& shared, TextFileKind kind,
               long days) {
    const long today = *day_number(date_text(context.clock.local_time()));
    const long first_day = today - days + 1;
    Trimmed result;
    rewrite_text_records(context.directory, shared,
                         [&](const TextRecordsFile& file) -> std::optional<std::string> {
                             result = trimmed(file, kind, first_day);
                             if (result.dropped == 0) {
                                 return std::nullopt;
                             }
                             return result.kept;
                         });
    context.output << shared.name << ": " << result.dropped << " of " << result.records
                   << " records dropped\n";
}

}  // namespace

int trim_command(Arguments& arguments, CommandContext& context) {
    constexpr long most_days = 100'000;
    const std::optional<long> news_days = arguments.take_number("--news-days", 0, most_days);
    const std::optional<long> messages_days =
        arguments.take_number("--messages-days", 0, most_days);
    arguments.finish();
    if (!news_days && !messages_days) {
        throw UsageError{"give --news-days N, --messages-days N or both"};
    }
    if (news_days) {
        trim_file(context, news_file, TextFileKind::news, *news_days);
    }
    if (messages_days) {
        trim_file(context, message_file, TextFileKind::messages, *messages_days);
    }
    return 0;
}

}  // namespace sandmyre
