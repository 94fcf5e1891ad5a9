// Tokens, fields and the filter for shown texts.
#include "league/league_text.h"

#include <charconv>

#include "records/text.h"

namespace sandmyre::league {

namespace {

// Turns any bytes into tokens that hold no blank or line end, splits lines into such fields, and
// strips texts for display. token_of and text_of_token are exact inverses: a text has one token
// and a token one text, and other spellings are refused. The league's files rely on this, since
// equal contents then give equal bytes. shown_text works apart from the tokens and uses the past_
// helpers to jump over terminal sequences.
constexpr char escape = '\x1b';
constexpr char bell = '\x07';
constexpr std::string_view hex_digits = "0123456789ABCDEF";

// True for 0x21 to 0x7e except '%', which opens an escape. Writing and reading both use this test,
// which keeps them in step.
bool stands_as_itself(unsigned char byte) {
    return byte > 0x20 && byte < 0x7f && byte != '%';
}

// Only capital digits count, so "%0a" is refused where "%0A" reads.
int hex_value(char digit) {
    const std::size_t found = hex_digits.find(digit);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

// A control sequence, from just after ESC [: parameters and intermediates, then one final byte
// from '@' to '~'. Where it ends, just past it.
std::size_t past_control_sequence(std::string_view text, std::size_t next) {
    for (; next < text.size(); ++next) {
        const auto byte = static_cast<unsigned char>(text[next]);
        if (byte >= 0x40 && byte <= 0x7e) {
            return next + 1;
        }
        // This byte cannot belong to the sequence, so it is left for the caller to judge; it may
        // be the ESC of a new sequence.
        if (byte < 0x20 || byte > 0x3f) {
            return next;
        }
    }
    return next;
}

// An operating system command, from just after ESC ]: it runs to BEL or to ESC backslash.
std::size_t past_operating_system_command(std::string_view text, std::size_t next) {
    for (; next < text.size(); ++next) {
        if (text[next] == bell) {
            return next + 1;
        }
        if (text[next] == escape) {
            // An ESC without a backslash starts a sequence of its own, so the position returned is
            // that ESC. A command that never ends swallows the rest of the text.
            return next + 1 < text.size() && text[next + 1] == '\\' ? next + 2 : next;
        }
    }
    return next;
}

// Where the escape sequence that starts at `at` (an ESC) ends: just past it.
std::size_t past_escape_sequence(std::string_view text, std::size_t at) {
    const std::size_t next = at + 1;
    if (next >= text.size()) {
        return next;
    }
    if (text[next] == '[') {
        return past_control_sequence(text, next + 1);
    }
    if (text[next] == ']') {
        return past_operating_system_command(text, next + 1);
    }
    // Any other sequence counts as two bytes, the ESC and the one after it.
    return next + 1;
}

}  // namespace

std::string token_of(std::string_view text) {
    // An empty field would vanish between two blanks, so empty text gets a lone '%'. It cannot be
    // mistaken for a percent sign, which is written "%25".
    if (text.empty()) {
        return "%";
    }
    std::string token;
    token.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (stands_as_itself(byte)) {
            token += character;
        } else {
            token += '%';
            token += hex_digits[byte >> 4];
            token += hex_digits[byte & 0x0f];
        }
    }
    return token;
}

std::optional<std::string> text_of_token(std::string_view token) {
    if (token == "%") {
        return std::string();
    }
    if (token.empty()) {
        return std::nullopt;
    }
    std::string text;
    text.reserve(token.size());
    for (std::size_t at = 0; at < token.size(); ++at) {
        const auto byte = static_cast<unsigned char>(token[at]);
        if (byte == '%') {
            // Both digits must be there: in "%4" the second is missing, and the token is refused.
            if (at + 2 >= token.size()) {
                return std::nullopt;
            }
            const int high = hex_value(token[at + 1]);
            const int low = hex_value(token[at + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            const auto decoded = static_cast<unsigned char>(high * 16 + low);
            // One text, one token: a byte that stands as itself is never escaped.
            if (stands_as_itself(decoded)) {
                return std::nullopt;
            }
            text += static_cast<char>(decoded);
            at += 2;
        } else if (stands_as_itself(byte)) {
            text += static_cast<char>(byte);
        } else {
            return std::nullopt;
        }
    }
    return text;
}

// Fields are parted by exactly one blank. A leading, trailing or doubled blank makes an empty
// field and refuses the line, as does an empty line. The views point into `line`, which must
// outlive them.
std::optional<std::vector<std::string_view>> line_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        const std::string_view field = line.substr(start, blank - start);
        if (field.empty()) {
            return std::nullopt;
        }
        fields.push_back(field);
        if (blank == std::string_view::npos) {
            return fields;
        }
        start = blank + 1;
    }
}

std::optional<std::uint64_t> whole_number_field(std::string_view field) {
    // Leading zeros are refused, so "7" reads and "07" does not; each number has one spelling.
    if (field.empty() || (field.size() > 1 && field.front() == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Catches signs, stray characters after the digits and values too large for 64 bits.
    if (error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

// The limit counts bytes kept, not bytes read: ESC [31m before "Red" costs nothing, and the result
// is "Red". Control codes outside a sequence are dropped one by one.
std::string shown_text(std::string_view text, std::size_t limit) {
    std::string shown;
    for (std::size_t at = 0; at < text.size() && shown.size() < limit;) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == static_cast<unsigned char>(escape)) {
            at = past_escape_sequence(text, at);
        } else {
            if (!is_control_code(static_cast<char>(byte))) {
                shown += static_cast<char>(byte);
            }
            ++at;
        }
    }
    return shown;
}

}  // namespace sandmyre::league
