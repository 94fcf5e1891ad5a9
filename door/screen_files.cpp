// show_screen_file, show_screen and show_text_file.
#include "door/screen_files.h"

#include <fcntl.h>

#include <cstdint>
#include <optional>
#include <string>

#include "door/caller_output.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "platform/byte_source.h"
#include "platform/files.h"
#include "platform/open_file.h"
#include "records/text_events.h"
#include "records/text_records.h"

namespace sandmyre {

namespace {

constexpr int page_lines = 20;

// Every record takes one line: in its colour, or empty for a code that is neither.
void show_record(Call& call, const TextFileRecord& record) {
    if (record.colour_code == red_code) {
        print_in_colour(call, record.text, Colour::red);
    } else if (record.colour_code == white_code) {
        print_in_colour(call, record.text, Colour::white);
    }
    print_line(call);
}

// Shows a page from its first record on; the record that begins the next page, if any.
std::optional<SourcedTextRecord> show_page(Call& call, TextRecordReader& records,
                                           const TextFileRecord& first) {
    show_record(call, first);
    for (int line = 2; line <= page_lines; ++line) {
        const std::optional<SourcedTextRecord> read = records.next();
        if (!read) {
            return std::nullopt;
        }
        show_record(call, read->record);
    }
    return records.next();
}

enum class PauseAnswer { go_on, stop, whole_file };

// The pause after a page (`more` records follow) or after the last, with the keys the listing
// takes there, each shown in red as ENTER is.
PauseAnswer listing_pause(Call& call, const TextListing& listing, bool more,
                          bool whole_file_offered) {
    const bool can_stop = more && listing.can_stop;
    if (can_stop && whole_file_offered) {
        print_markup(call,
                     "{white}        Press [{red}ENTER{white}] to continue, [{red}Q{white}] to "
                     "quit reading, [{red}A{white}] for all the news...");
    } else if (can_stop) {
        print_markup(call,
                     "{white}                         Press [{red}ENTER{white}] to continue, "
                     "[{red}Q{white}] to quit reading...");
    } else if (whole_file_offered) {
        print_markup(call,
                     "{white}                Press [{red}ENTER{white}] to continue, "
                     "[{red}A{white}] for all the news...");
    } else {
        wait_for_enter(call);
        return PauseAnswer::go_on;
    }
    read_line(call);
    if (can_stop && call.line.input_line == "Q") {
        return PauseAnswer::stop;
    }
    if (whole_file_offered && call.line.input_line == "A") {
        return PauseAnswer::whole_file;
    }
    return PauseAnswer::go_on;
}

}  // namespace

void show_screen_file(Call& call) {
    clear_screen(call);
    const std::string bytes = call.files.read(call.screen_file_name, screen_file_size_limit);
    call.platform.console.ansi().feed(bytes);
    // A plain caller's terminal takes no ANSI: his file goes byte for byte.
    transmit(call, ansi_output_on(call) ? with_homing_clears(bytes) : bytes);
    if (call.pause_after == "Y") {
        wait_for_enter(call);
        call.pause_after.clear();
    }
}

void show_screen(Call& call, const ScreenFile& screen) {
    call.screen_file_name = call.setup.graphics_mode == "COLOR" ? screen.ansi : screen.plain;
    call.pause_after = "Y";
    show_screen_file(call);
}

void show_text_file(Call& call, std::string_view file_name, MissingTextFile if_missing,
                    const TextListing& listing) {
    clear_screen(call);
    FileSystem& file_system = call.files.file_system();
    const std::filesystem::path path = call.files.locate(file_name);
    FileBytes bytes(if_missing == MissingTextFile::is_an_error
                        ? OpenFile::open(file_system, path, O_RDONLY)
                        : open_if_present(file_system, path, O_RDONLY));
    std::uint64_t from =
        listing.last_days > 0 ? recent_news_start(bytes, call.today(), listing.last_days) : 0;
    for (;;) {
        // Read as it is shown, so that no file is too large to show; the record after a page is
        // read before its pause, as the whole file once was.
        TextRecordReader records(bytes, from);
        const bool whole_file_offered = from > 0;
        PauseAnswer answer = PauseAnswer::go_on;
        std::optional<SourcedTextRecord> page = records.next();
        while (page && answer == PauseAnswer::go_on) {
            page = show_page(call, records, page->record);
            if (page) {
                answer = listing_pause(call, listing, true, whole_file_offered);
                if (answer == PauseAnswer::go_on) {
                    clear_screen(call);
                }
            }
        }
        if (answer == PauseAnswer::go_on) {
            answer = listing_pause(call, listing, false, whole_file_offered);
        }
        if (answer != PauseAnswer::whole_file) {
            return;
        }
        clear_screen(call);
        from = 0;
    }
}

}  // namespace sandmyre
