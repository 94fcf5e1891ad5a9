// print_markup_text: a checked markup taken apart into the output operations it stands for.
#include "door/markup.h"

#include <cassert>
#include <optional>
#include <string>

namespace sandmyre {

namespace {

// The piece of a line that is being gathered: its text, and its colour once one has opened.
class Piece {
  public:
    explicit Piece(Call& call) : call_(call) {}

    void add(std::string_view text) { text_ += text; }

    // A new colour ends the piece before it.
    void open(Colour colour) {
        show_coloured();
        colour_ = colour;
    }

    // A line's end alone is print_line as it stands, which leaves the output line as it is.
    void end_line() {
        show_coloured();
        if (text_.empty()) {
            print_line(call_);
            return;
        }
        print_line(call_, text_);
        text_.clear();
    }

    void end() { show_coloured(); }

  private:
    void show_coloured() {
        if (colour_) {
            print_in_colour(call_, text_, *colour_);
            text_.clear();
            colour_.reset();
        }
    }

    Call& call_;
    std::string text_;
    std::optional<Colour> colour_;
};

}  // namespace

void print_markup_text(Call& call, std::string_view markup,
                       std::span<const std::string_view> values) {
    Piece piece(call);
    std::size_t next_value = 0;
    while (!markup.empty()) {
        const std::size_t special = markup.find_first_of("{\n");
        piece.add(markup.substr(0, special));
        if (special == std::string_view::npos) {
            break;
        }
        if (markup[special] == '\n') {
            piece.end_line();
            markup.remove_prefix(special + 1);
            continue;
        }
        const std::size_t close = markup.find('}', special);
        const std::string_view name = markup.substr(special + 1, close - special - 1);
        if (name.empty()) {
            piece.add(values[next_value++]);
        } else {
            const TextColour* colour = markup_colour_named(name);
            assert(colour != nullptr);  // the markup was checked as it was compiled
            piece.open(colour->colour);
        }
        markup.remove_prefix(close + 1);
    }
    piece.end();
}

}  // namespace sandmyre
