// A screen model as the tests read it: a row without its trailing blanks, and all the rows so.
#pragma once

#include <string>

#include "platform/screen_model.h"
#include "records/text.h"

namespace sandmyre::testing {

inline std::string trimmed_row(const ScreenModel& screen, int row) {
    return trim_trailing(screen.row_text(row));
}

// Every row, each ended by a line feed.
inline std::string screen_text(const ScreenModel& screen) {
    std::string text;
    for (int row = 1; row <= screen_rows; ++row) {
        text += trimmed_row(screen, row) + "\n";
    }
    return text;
}

}  // namespace sandmyre::testing
