// The 80 x 25 screen model: cells, cursor, text window, scrolling and the pending wrap at
// column 80.
#include "platform/screen_model.h"

#include <algorithm>
#include <cassert>

namespace sandmyre {

namespace {

// Holds the screen as one row-by-row array, so row 2, column 1 is index 80 and row 25, column 80
// is 1999. Text enters through write(), which wraps by way of advance_line(); that scrolls the
// window at its bottom line. Changes of cells end in rows_changed(), which raises the change count
// and stamps the rows with it, while cursor moves raise the count alone. Scrolls are counted apart
// from placings, so a renderer can tell text that moved up from text that is gone.
std::size_t index_of(int row, int column) {
    assert(row >= 1 && row <= screen_rows && column >= 1 && column <= screen_columns);
    return static_cast<std::size_t>(row - 1) * screen_columns +
           static_cast<std::size_t>(column - 1);
}

}  // namespace

ScreenModel::ScreenModel() = default;

const Cell& ScreenModel::cell(int row, int column) const {
    return cells_[index_of(row, column)];
}

Cell& ScreenModel::cell_at(int row, int column) {
    return cells_[index_of(row, column)];
}

std::span<const Cell, screen_columns> ScreenModel::row_cells(int row) const {
    return std::span<const Cell, screen_columns>(&cells_[index_of(row, 1)], screen_columns);
}

std::uint64_t ScreenModel::row_change_count(int row) const {
    assert(row >= 1 && row <= screen_rows);
    return row_change_counts_[static_cast<std::size_t>(row - 1)];
}

std::optional<int> ScreenModel::rows_scrolled_since(ScrollMark mark) const {
    if (mark.placings != placings_) {
        return std::nullopt;
    }
    const std::uint64_t height = static_cast<std::uint64_t>(window_bottom_ - window_top_) + 1;
    return static_cast<int>(std::min(scrolls_ - mark.scrolls, height));
}

// The count must rise before it is stamped, or a renderer that painted at the old count would skip
// these rows.
void ScreenModel::rows_changed(int first, int last) {
    changed();
    std::fill(row_change_counts_.begin() + (first - 1), row_change_counts_.begin() + last,
              change_count_);
}

std::string ScreenModel::row_text(int row) const {
    std::string text;
    text.reserve(screen_columns);
    for (const Cell& cell : row_cells(row)) {
        text.push_back(static_cast<char>(cell.character));
    }
    return text;
}

void ScreenModel::move_cursor(int row, int column) {
    cursor_row_ = std::clamp(row, 1, screen_rows);
    cursor_column_ = std::clamp(column, 1, screen_columns);
    wrap_pending_ = false;
    changed();
}

void ScreenModel::show_cursor(bool visible) {
    if (visible != cursor_visible_) {
        cursor_visible_ = visible;
        changed();
    }
}

std::uint8_t ScreenModel::attribute_under_cursor() const {
    return cell(cursor_row_, cursor_column_).attribute;
}

void ScreenModel::set_window(int top, int bottom) {
    window_top_ = std::clamp(top, 1, screen_rows);
    // A bottom above the top gives a window of one line: 20 and 10 become 20 to 20.
    window_bottom_ = std::clamp(bottom, window_top_, screen_rows);
    ++placings_;
    move_cursor(window_top_, 1);
}

void ScreenModel::advance_line() {
    if (cursor_row_ == window_bottom_) {
        scroll_window();
    } else if (cursor_row_ < screen_rows) {
        ++cursor_row_;
    }
}

void ScreenModel::write(std::string_view text) {
    if (text.empty()) {
        return;
    }
    int first_row = cursor_row_;
    for (char character : text) {
        if (wrap_pending_) {
            wrap_pending_ = false;
            cursor_column_ = 1;
            advance_line();
        }
        cell_at(cursor_row_, cursor_column_) =
            Cell{static_cast<std::uint8_t>(character), attribute_};
        if (cursor_column_ < screen_columns) {
            ++cursor_column_;
        } else {
            wrap_pending_ = true;
        }
    }
    // A scroll on the way has marked the window already; the rows written since are these.
    rows_changed(first_row, cursor_row_);
}

void ScreenModel::line_break() {
    wrap_pending_ = false;
    cursor_column_ = 1;
    advance_line();
    changed();
}

void ScreenModel::carriage_return() {
    wrap_pending_ = false;
    cursor_column_ = 1;
    changed();
}

// Does not stamp the row: each caller follows with rows_changed().
void ScreenModel::blank_row(int row, int first_column) {
    auto* const first = cells_.begin() + static_cast<std::ptrdiff_t>(index_of(row, first_column));
    std::fill(first, first + (screen_columns - first_column + 1), Cell{' ', attribute_});
}

void ScreenModel::scroll_window() {
    auto* first = cells_.begin() + static_cast<std::ptrdiff_t>(index_of(window_top_, 1));
    auto* last = cells_.begin() + static_cast<std::ptrdiff_t>(index_of(window_bottom_, 1));
    // The ranges overlap, which std::copy allows because the target starts before the source. A
    // window of one line copies nothing and is just blanked.
    std::copy(first + screen_columns, last + screen_columns, first);
    blank_row(window_bottom_, 1);
    ++scrolls_;
    rows_changed(window_top_, window_bottom_);
}

void ScreenModel::clear_window() {
    for (int row = window_top_; row <= window_bottom_; ++row) {
        blank_row(row, 1);
    }
    ++placings_;
    rows_changed(window_top_, window_bottom_);
    move_cursor(window_top_, 1);
}

void ScreenModel::clear_to_end_of_line() {
    // With a wrap pending the cursor is at column 80, so just that cell is blanked, and the next
    // character is written there instead of on the next line.
    blank_row(cursor_row_, cursor_column_);
    wrap_pending_ = false;
    rows_changed(cursor_row_, cursor_row_);
}

}  // namespace sandmyre
