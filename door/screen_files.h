// Screen files: the full-screen pictures beside the game, each in an ANSI form and a plain form,
// sent unchanged to the caller and through the local console's ANSI driver. And the colour-coded
// text files (instructions, news, messages), shown a page at a time.
#pragma once

#include <cstddef>
#include <string_view>

#include "door/call.h"
#include "records/game_files.h"

namespace sandmyre {

// A screen file is game data held whole in memory while it is sent; anything larger is an error.
inline constexpr std::size_t screen_file_size_limit = std::size_t{1024} * 1024;

// Shows the file named by call.screen_file_name; waits for Enter when pause_after is "Y", and
// then empties pause_after.
void show_screen_file(Call& call);

// The way every caller of show_screen_file chooses the form: the ANSI one when graphics_mode is
// exactly "COLOR", else the plain one, with the pause after it.
void show_screen(Call& call, const ScreenFile& screen);

// What show_text_file does with a file that does not exist: the instructions are installed
// game data, while the news and the messages only exist once something has been written.
enum class MissingTextFile { is_an_error, shows_empty };

// What a caller may do with a listing of the news or the messages beyond paging through it.
struct TextListing {
    // Each page's pause also takes Q, which ends the listing there: a game a year old holds
    // hundreds of pages of news.
    bool can_stop = false;
    // The listing begins at the news of the last this many days (records/text_events.h), and
    // every pause takes A, which shows the whole file from its start; 0 begins at the start.
    int last_days = 0;
};

// Shows a colour-coded text file in pages of 20 lines, each page but the last ended by a pause,
// and the whole by a final pause. The file is read as it is shown, a record at a time, so that a
// file of any size is shown in the memory of a page.
void show_text_file(Call& call, std::string_view file_name, MissingTextFile if_missing,
                    const TextListing& listing = {});

}  // namespace sandmyre
