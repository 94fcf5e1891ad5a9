// A screen file of any bytes through the local console's ANSI driver: the cursor stays on the
// screen and nothing is written over the status bar below the text window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ansi_interpreter.h"
#include "platform/screen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    ScreenModel screen;
    screen.move_cursor(24, 1);
    screen.write("STATUS BAR");
    screen.set_window(1, 23);
    AnsiInterpreter ansi(screen);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Fed in two pieces, so that sequences cut between calls are exercised too.
    ansi.feed(bytes.substr(0, size / 2));
    ansi.feed(bytes.substr(size / 2));
    if (screen.cursor_row() < 1 || screen.cursor_row() > 23 || screen.cursor_column() < 1 ||
        screen.cursor_column() > screen_columns ||
        screen.row_text(24).substr(0, 10) != "STATUS BAR") {
        std::abort();
    }
    return 0;
}
