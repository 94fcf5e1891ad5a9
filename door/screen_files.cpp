// show_screen_file, show_screen and show_text_file.
#include "door/screen_files.h"

#include <string>

#include "door/caller_output.h"
#include "door/input.h"
#include "door/output.h"
#include "platform/files.h"
#include "records/text_records.h"

namespace sandmyre {

namespace {

constexpr int page_lines = 20;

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

void show_text_file(Call& call, std::string_view file_name, MissingTextFile if_missing) {
    clear_screen(call);
    std::string bytes;
    if (if_missing == MissingTextFile::is_an_error || call.files.exists(file_name)) {
        bytes = call.files.read(file_name, text_file_size_limit);
    }
    int page_line = 0;
    for (const TextFileRecord& record : read_text_records(bytes)) {
        page_line += 1;
        if (page_line == page_lines + 1) {
            wait_for_enter(call);
            clear_screen(call);
            page_line = 1;
        }
        if (record.colour_code == red_code) {
            print_in_colour(call, record.text, Colour::red);
        } else if (record.colour_code == white_code) {
            print_in_colour(call, record.text, Colour::white);
        }
        print_line(call);
    }
    wait_for_enter(call);
}

}  // namespace sandmyre
