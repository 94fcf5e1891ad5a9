// trim: the news and the public messages cut down to the last days, an event or a posting kept or
// dropped whole, and the file replaced atomically under the lock that the doors append under.
// The file is read a record at a time and what is kept is copied as it stands, so that a file
// of any size is trimmed in the memory of a record and a piece. A trim that would leave a file
// with nothing is asked about first, or needs --yes.
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_source.h"
#include "platform/file_replacement.h"
#include "records/shared_text_file.h"
#include "tool/commands.h"
#include "tool/text_events.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

// Whether a trim from `first_day` keeps the record: the groups dated from that day on, and those
// without a date, which cannot be told old, are kept; `keeping` carries the decision made at an
// event's first record to the rest of it.
bool keeps(const EventRecord& event, long first_day, bool& keeping) {
    if (event.starts_event) {
        const std::optional<long> day = day_number(event.date);
        keeping = !day || *day >= first_day;
    }
    return keeping;
}

// The file is replaced only once something is dropped.
class Trim {
  public:
    Trim(FileSystem& file_system, ByteSource& now, const std::filesystem::path& file)
        : file_system_(file_system), now_(now), file_(file) {}

    // Reads the file through and says what it is to hold, if anything was dropped.
    std::optional<FileReplacement> run(TextFileKind kind, long first_day) {
        TextEventReader events(now_, kind);
        bool keeping = true;
        while (const std::optional<EventRecord> event = events.next()) {
            ++records_;
            if (keeps(*event, first_day, keeping)) {
                kept_until_ = event->read.end;
            } else {
                drop(event->read);
            }
        }
        if (next_) {
            kept_until_ = std::numeric_limits<std::uint64_t>::max();  // what follows the records
            copy_kept();
        }
        return std::move(next_);
    }

    std::size_t records() const { return records_; }
    std::size_t dropped() const { return dropped_; }

  private:
    // What was kept since the last drop goes to the new file before the dropped bytes are
    // passed over.
    void drop(const SourcedTextRecord& read) {
        if (!next_) {
            next_.emplace(file_system_, file_);
        }
        copy_kept();
        kept_from_ = kept_until_ = read.end;
        ++dropped_;
    }

    void copy_kept() {
        copy_bytes(now_, kept_from_, kept_until_,
                   [this](std::string_view piece) { next_->write(piece); });
    }

    FileSystem& file_system_;
    ByteSource& now_;
    std::filesystem::path file_;
    std::optional<FileReplacement> next_;
    std::uint64_t kept_from_ = 0;  // the kept bytes not yet copied: [kept_from_, kept_until_)
    std::uint64_t kept_until_ = 0;
    std::size_t records_ = 0;
    std::size_t dropped_ = 0;
};

// One file to trim, and the days of it to keep.
struct FileTrim {
    const SharedTextFile& file;
    TextFileKind kind;
    long days;

    long first_day(CommandContext& context) const {
        return *day_number(date_text(context.clock.local_time())) - days + 1;
    }
};

// Decided on the file as it is under its lock, so that an event a door appends meanwhile is
// either in what is read or waits for the new file; says how many records went.
void trim_file(CommandContext& context, const FileTrim& order) {
    const long first_day = order.first_day(context);
    std::size_t records = 0;
    std::size_t dropped = 0;
    rewrite_text_file(context.directory, order.file,
                      [&](ByteSource& now, const std::filesystem::path& file) {
                          Trim trim(context.directory.file_system(), now, file);
                          std::optional<FileReplacement> next = trim.run(order.kind, first_day);
                          records = trim.records();
                          dropped = trim.dropped();
                          return next;
                      });
    context.output << order.file.name << ": " << dropped << " of " << records
                   << " records dropped\n";
}

// True when the trim would leave the file as it is now with no record, where it has some.
bool would_empty(CommandContext& context, const FileTrim& order, std::size_t& records) {
    FileBytes bytes = text_file_bytes(context.directory, order.file.name);
    TextEventReader events(bytes, order.kind);
    const long first_day = order.first_day(context);
    bool keeping = true;
    records = 0;
    bool any_kept = false;
    while (const std::optional<EventRecord> event = events.next()) {
        ++records;
        any_kept = keeps(*event, first_day, keeping) || any_kept;
    }
    return records > 0 && !any_kept;
}

// True when the trim may go on: it leaves the file something, or the sysop says it may empty it.
// He is asked away from the lock the doors append under, which a trim holds only to replace the
// file.
bool may_trim(CommandContext& context, const FileTrim& order) {
    std::size_t records = 0;
    if (!would_empty(context, order, records)) {
        return true;
    }
    const std::string emptying = std::string(order.file.name) + " would be emptied: its " +
                                 std::to_string(records) + " records are all older than " +
                                 std::to_string(order.days) + " days";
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
    std::vector<FileTrim> orders;
    if (news_days) {
        orders.push_back({news_file, TextFileKind::news, *news_days});
    }
    if (messages_days) {
        orders.push_back({message_file, TextFileKind::messages, *messages_days});
    }
    // Both files are asked about before either is trimmed.
    for (const FileTrim& order : orders) {
        if (!may_empty && !may_trim(context, order)) {
            return 1;
        }
    }
    for (const FileTrim& order : orders) {
        trim_file(context, order);
    }
    return 0;
}

}  // namespace sandmyre
