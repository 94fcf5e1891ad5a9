// A terminal of any size, as today's terminal emulators show what a program writes: UTF-8 text
// that wraps at the last column, line feeds (LF and IND) that scroll at the last row or at the
// foot of a scroll region, cursor positions clamped to the screen, moves to the right, SGR
// renditions, clearing, cursor visibility and the alternate screen.
// What a program must never make it do (wrap the text of its full-screen picture, position off
// the screen, send a sequence it does not know) is noted as a fault, so that a test can see the
// picture garbled where a real terminal would only show it so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace sandmyre::testing {

class SizedTerminal {
  public:
    explicit SizedTerminal(TerminalSize size = {});

    // Bytes may arrive in pieces; a sequence or a character split between two calls is kept.
    void feed(std::string_view bytes);
    // The window is resized: what fits stays where it was, the rest is cut off.
    void resize(TerminalSize size);

    TerminalSize size() const { return size_; }
    // A row as UTF-8 text, trailing blanks removed; rows count from 1.
    std::string row(int number) const;
    // Every row, each ended by a line feed.
    std::string text() const;
    // The SGR parameters a cell was written with ("0;37;40" for a cell never written).
    const std::string& rendition(int row, int column) const;
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    bool cursor_visible() const { return cursor_visible_; }
    // The rows line feeds scroll at the foot of: the whole terminal unless a region is set.
    int scroll_top() const { return scroll_top_; }
    int scroll_bottom() const { return scroll_bottom_; }
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    struct Cell {
        std::string glyph = " ";
        std::string rendition = "0;37;40";
    };
    using Grid = std::vector<Cell>;

    Cell& at(int row, int column);
    const Cell& at(int row, int column) const;
    void put(std::string glyph);
    void line_feed();
    void set_scroll_region(std::string_view parameters);
    void run_sequence(std::string_view parameters, char final_byte);
    void place_cursor(std::string_view parameters, const std::string& described);
    void erase(std::string_view parameters, char final_byte);
    void fault(std::string what);

    TerminalSize size_;
    Grid main_;
    Grid alternate_;
    bool on_alternate_ = false;
    std::string pending_;  // an incomplete sequence or UTF-8 character
    std::string rendition_ = "0;37;40";
    int cursor_row_ = 1;
    int cursor_column_ = 1;
    bool wrap_pending_ = false;
    bool cursor_visible_ = true;
    int scroll_top_ = 1;
    int scroll_bottom_;
    std::vector<std::string> faults_;
};

}  // namespace sandmyre::testing
