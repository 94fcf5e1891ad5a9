// trim: the news and the public messages cut down to the last days, an event or a posting kept or
// dropped whole, and the file replaced atomically under the lock that the doors append under.
// The file is read a record at a time and what is kept is copied as it stands, so that a file
// of any size is trimmed in the memory of a record and a piece.
#include <optional>
#include <string>

#include "platform/byte_source.h"
#include "platform/file_replacement.h"
#include "records/shared_text_file.h"
#include "tool/commands.h"
#include "tool/text_events.h"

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

// Decided on the file as it is under its lock, so that an event a door appends meanwhile is
// either in what is read or waits for the new file; says how many records went.
void trim_file(CommandContext& context, const SharedTextFile& shared, TextFileKind kind,
               long days) {
    const long today = *day_number(date_text(context.clock.local_time()));
    const long first_day = today - days + 1;
    std::size_t records = 0;
    std::size_t dropped = 0;
    rewrite_text_file(context.directory, shared,
                      [&](ByteSource& now, const std::filesystem::path& file) {
                          Trim trim(context.directory.file_system(), now, file);
                          std::optional<FileReplacement> next = trim.run(kind, first_day);
                          records = trim.records();
                          dropped = trim.dropped();
                          return next;
                      });
    context.output << shared.name << ": " << dropped << " of " << records << " records dropped\n";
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
