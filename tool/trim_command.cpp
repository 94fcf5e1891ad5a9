// trim: the news and the public messages cut down to the last days, an event or a posting kept or
// dropped whole, and the file replaced atomically under the lock that the doors append under.
// The file is read a record at a time and what is kept is copied as it stands, so that a file
// of any size is trimmed in the memory of a record and a piece. A trim that would leave a file
// with nothing leaves it as it is, and asks whether to empty it, or needs --yes.
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_source.h"
#include "platform/file_replacement.h"
#include "records/shared_text_file.h"
#include "records/text_events.h"
#include "tool/commands.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

// The groups dated from `first_day` on, and those without a date, which cannot be told old, are
// kept; the file is replaced only once something is dropped.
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
            if (event->starts_event) {
                const std::optional<long> day = day_number(event->date);
                keeping = !day || *day >= first_day;
            }
            if (keeping) {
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
};

// How a file's trim went: how many records it had, and how many went; or that it would have left
// the file with nothing, which was not allowed, and nothing went.
struct TrimDone {
    std::size_t records = 0;
    std::size_t dropped = 0;
    bool would_empty = false;
};

// Decided on the file as it is under its lock, so that an event a door appends meanwhile is
// either in what is read or waits for the new file.
TrimDone trim_file(CommandContext& context, const FileTrim& order, bool may_empty) {
    const long first_day = first_of_last_days(date_text(context.clock.local_time()), order.days);
    TrimDone done;
    rewrite_text_file(context.directory, order.file,
                      [&](ByteSource& now, const std::filesystem::path& file) {
                          Trim trim(context.directory.file_system(), now, file);
                          std::optional<FileReplacement> next = trim.run(order.kind, first_day);
                          done.records = trim.records();
                          done.dropped = trim.dropped();
                          if (!may_empty && done.records > 0 && done.dropped == done.records) {
                              done = {done.records, 0, true};
                              next.reset();
                          }
                          return next;
                      });
    if (!done.would_empty) {
        context.output << order.file.name << ": " << done.dropped << " of " << done.records
                       << " records dropped\n";
    }
    return done;
}

// True when the sysop says the file may be emptied. He is asked away from the lock the doors
// append under, which a trim holds only while it reads and replaces the file.
bool may_empty_file(CommandContext& context, const FileTrim& order, std::size_t records) {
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
    context.errors << "sandtool: trim: " << order.file.name << " left as it is\n";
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
    int status = 0;
    for (const FileTrim& order : orders) {
        const TrimDone done = trim_file(context, order, may_empty);
        if (done.would_empty) {
            if (may_empty_file(context, order, done.records)) {
                trim_file(context, order, true);
            } else {
                status = 1;
            }
        }
    }
    return status;
}

}  // namespace sandmyre
