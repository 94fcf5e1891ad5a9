// The game's text with its colours inline, so that the code of a screen reads as the screen:
//
//   print_markup(call, "{red}                SANDMYRES!!!!! {white}THE TERROR CONTINUES!\n\n");
//   print_markup(call, "{white}YOUR BANK ACCOUNT = ${white}{}\n", number_text(bank));
//
// The markup:
//
//   {blue} {green} {cyan}    the text after it, up to the next colour or the line's end, goes out
//   {red} {yellow} {white}   in that colour (print_in_colour): each opens a colour sequence of its
//                            own, even where the colour stays the same, as the game sends them
//   {}                       the next value, as it stands: a value is never read as markup
//   \n                       the line's end (print_line)
//
// Text before a line's first colour goes out with the line's end, in the colour last used
// (print_line with that text), so it must be followed by a line break. Nothing else is markup,
// and `{` opens a colour or a value, always. A markup is a literal, checked when it is compiled:
// an unknown colour, a `{` not closed, a count of `{}` other than the values given, or text before
// a colour that no line break ends does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "door/call.h"
#include "door/output.h"

namespace sandmyre {

// The place in text_colours of the colour a markup names; text_colours.size() for a name it does
// not know.
constexpr std::size_t markup_colour_place(std::string_view name) {
    std::size_t place = 0;
    while (place < text_colours.size() && text_colours[place].name != name) {
        ++place;
    }
    return place;
}

// True when a markup's name is one of the colours. The check below asks this, not for the colour's
// address: GCC cannot compare that address with null while it compiles the check under the
// undefined-behaviour sanitizer.
constexpr bool names_markup_colour(std::string_view name) {
    return markup_colour_place(name) < text_colours.size();
}

// The colour a markup names; none for a name it does not know.
constexpr const TextColour* markup_colour_named(std::string_view name) {
    const std::size_t place = markup_colour_place(name);
    return place < text_colours.size() ? &text_colours[place] : nullptr;
}

namespace markup_check {

// Not constexpr, so that reaching one while a markup is checked stops the compilation; the
// compiler's message names it.
void unknown_colour();
void brace_not_closed();
void values_not_as_many_as_placeholders();
void text_before_a_colour_needs_a_line_break();

consteval void check(std::string_view markup, std::size_t values) {
    std::size_t placeholders = 0;
    bool coloured = false;    // a colour has opened on this line
    bool plain_text = false;  // text stands before the line's first colour
    for (std::size_t at = 0; at < markup.size(); ++at) {
        const char character = markup[at];
        if (character == '\n') {
            coloured = false;
            plain_text = false;
        } else if (character != '{') {
            plain_text = plain_text || !coloured;
        } else {
            const std::size_t close = markup.find('}', at);
            if (close == std::string_view::npos) {
                brace_not_closed();
            }
            const std::string_view name = markup.substr(at + 1, close - at - 1);
            if (name.empty()) {
                placeholders += 1;
                plain_text = plain_text || !coloured;
            } else if (!names_markup_colour(name)) {
                unknown_colour();
            } else if (plain_text) {
                text_before_a_colour_needs_a_line_break();
            } else {
                coloured = true;
            }
            at = close;
        }
    }
    if (plain_text) {
        text_before_a_colour_needs_a_line_break();
    }
    if (placeholders != values) {
        values_not_as_many_as_placeholders();
    }
}

}  // namespace markup_check

// A markup literal for `values` values, checked as it is compiled.
template <std::size_t values>
class Markup {
  public:
    // Not explicit: a literal becomes a markup where it is passed.
    template <std::size_t size>
    consteval Markup(const char (&text)[size]) : text_(text, size - 1) {
        markup_check::check(text_, values);
    }

    constexpr std::string_view text() const { return text_; }

  private:
    std::string_view text_;
};

// Prints a checked markup with its values.
void print_markup_text(Call& call, std::string_view markup,
                       std::span<const std::string_view> values);

template <typename... Values>
void print_markup(Call& call, Markup<sizeof...(Values)> markup, const Values&... values) {
    const std::array<std::string_view, sizeof...(Values)> texts = {std::string_view(values)...};
    print_markup_text(call, markup.text(), texts);
}

}  // namespace sandmyre
