// trim: the news and the public messages cut down to the last days, an event or a posting kept or
// dropped whole, and the file replaced atomically.
#include <string>

#include "tool/commands.h"
#include "tool/game_files.h"
#include "tool/text_events.h"

namespace sandmyre {

namespace {

// Keeps the groups dated from `first_day` on, and those without a date, which cannot be told
// old; says how many records went.
void trim_file(CommandContext& context, std::string_view name, TextFileKind kind, long days) {
    const TextRecordsFile file = read_text_file(context.directory, name);
    const long today = *day_number(date_text(context.clock.local_time()));
    const long first_day = today - days + 1;
    std::string kept;
    std::size_t dropped = 0;
    for (const TextEvent& event : text_events(file.records, kind)) {
        const std::optional<long> day = day_number(event.date);
        const bool keep = !day || *day >= first_day;
        for (std::size_t at = event.first; at < event.first + event.count; ++at) {
            if (keep) {
                kept += file.records[at].source;
            } else {
                ++dropped;
            }
        }
    }
    if (dropped > 0) {
        replace_text_file(context.directory, name, kept + file.tail);
    }
    context.output << name << ": " << dropped << " of " << file.records.size()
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
        trim_file(context, news_file_name, TextFileKind::news, *news_days);
    }
    if (messages_days) {
        trim_file(context, message_file_name, TextFileKind::messages, *messages_days);
    }
    return 0;
}

}  // namespace sandmyre
