// The tool's console: CP437 out as UTF-8 with ANSI colours, lines in as CP437, and the rules by
// which a typed line is one value or is asked for again.
#include "tool/tool_console.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/cp437.h"
#include "platform/screen_model.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// A reply typed at the console may be set off by tabs as well.
constexpr std::string_view blanks = " \t";

// The value of a number reply, or nothing when the text is not one number within the kind's range.
std::optional<double> number_of(std::string_view text, InputKind kind) {
    if (text.empty()) {
        return 0.0;
    }
    if (!is_number_text(text)) {
        return std::nullopt;
    }
    double value = read_number(text);
    if (kind == InputKind::whole_number) {
        value = round_half_even(value);
        if (value < INT16_MIN || value > INT16_MAX) {
            return std::nullopt;
        }
        return value + 0.0;  // no minus zero
    }
    if (std::fabs(value) > FLT_MAX) {
        return std::nullopt;
    }
    return value;
}

// The reply a typed line makes, or nothing when it must be typed again.
std::optional<ConsoleReply> reply_of(std::string_view line, InputKind kind) {
    std::string_view text = without_blanks(line, blanks);
    if (!text.empty() && text.front() == '"') {
        // Quotes keep blanks and commas; an unclosed quote runs to the line end.
        const std::size_t closing = text.find('"', 1);
        if (closing != std::string_view::npos &&
            !without_blanks(text.substr(closing + 1), blanks).empty()) {
            return std::nullopt;
        }
        if (kind != InputKind::text) {
            return std::nullopt;
        }
        return ConsoleReply{
            std::string(text.substr(
                1, closing == std::string_view::npos ? std::string_view::npos : closing - 1)),
            0};
    }
    if (text.find(',') != std::string_view::npos) {
        return std::nullopt;
    }
    if (kind == InputKind::text) {
        return ConsoleReply{std::string(text), 0};
    }
    const std::optional<double> number = number_of(text, kind);
    if (!number) {
        return std::nullopt;
    }
    return ConsoleReply{std::string(text), *number};
}

// The length of the UTF-8 sequence a byte starts, or 0 when it starts none.
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

char cp437_of(std::string_view character) {
    for (int byte = 1; byte < 256; ++byte) {
        if (cp437_to_utf8(static_cast<std::uint8_t>(byte)) == character) {
            return static_cast<char>(byte);
        }
    }
    return '?';
}

}  // namespace

std::string cp437_of_utf8(std::string_view typed) {
    std::string text;
    std::size_t at = 0;
    while (at < typed.size()) {
        const std::size_t length = sequence_length(static_cast<unsigned char>(typed[at]));
        bool whole = length != 0 && at + length <= typed.size();
        for (std::size_t next = 1; whole && next < length; ++next) {
            whole = (static_cast<unsigned char>(typed[at + next]) & 0xC0) == 0x80;
        }
        if (whole) {
            text += cp437_of(typed.substr(at, length));
            at += length;
        } else {
            text += typed[at++];
        }
    }
    return text;
}

bool is_letter(std::string_view reply, char capital) {
    return reply.size() == 1 && (reply[0] == capital || reply[0] == capital - 'A' + 'a');
}

std::optional<ConsoleReply> read_reply(std::string_view typed, InputKind kind) {
    return reply_of(cp437_of_utf8(typed), kind);
}

std::string pc_colour_sequence(int pc_colour) {
    return std::string("\x1b[") + (pc_colour >= 8 ? '1' : '0') + ";3" +
           static_cast<char>('0' + ansi_colour_of_pc(pc_colour)) + ";40m";
}

ToolConsole::ToolConsole(std::istream& input, std::ostream& output)
    : input_(input), output_(output) {}

void ToolConsole::write(std::string_view text) {
    output_ << cp437_text_to_utf8(harmless_text(text));
}

void ToolConsole::print(std::string_view text) {
    write(text);
    output_ << '\n';
}

void ToolConsole::empty_line() {
    output_ << '\n';
}

void ToolConsole::set_colour(int pc_colour) {
    output_ << pc_colour_sequence(pc_colour);
}

void ToolConsole::clear_screen() {
    output_ << "\x1b[2J\x1b[H";
}

void ToolConsole::reset_colour() {
    output_ << "\x1b[0m" << std::flush;
}

ConsoleReply ToolConsole::console_input(std::string_view prompt, InputKind kind,
                                        bool question_mark) {
    for (;;) {
        write(prompt);
        if (question_mark) {
            output_ << "? ";
        }
        output_.flush();
        std::string line;
        if (!std::getline(input_, line)) {
            throw InputEnded{};
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (std::optional<ConsoleReply> reply = read_reply(line, kind)) {
            return *std::move(reply);
        }
        print("Redo from start");
    }
}

}  // namespace sandmyre
