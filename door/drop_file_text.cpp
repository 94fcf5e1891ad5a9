// DropLines, without_control_characters and found_text.
#include "door/drop_file_text.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/keyboard.h"

namespace sandmyre {

namespace {

constexpr unsigned char utf8_c1_lead = 0xC2;
// Enough of a bad value to recognise it in the error log.
constexpr std::size_t shown_text_limit = 32;

bool is_c1_control(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F;
}

}  // namespace

DropLines::DropLines(std::string_view bytes) {
    std::vector<std::string> all = split_lines(bytes);
    const std::size_t kept = std::min(all.size(), stored_lines);
    for (std::size_t i = 0; i < kept; ++i) {
        all[i].resize(std::min(all[i].size(), line_length_limit));
        lines_[i] = std::move(all[i]);
    }
}

std::string without_control_characters(std::string_view text) {
    // Read as the caller's keys are read, a sequence goes whole and an ESC at the end goes too.
    KeyDecoder decoder(KeySource::caller_line);
    decoder.feed(text);
    std::string cleaned;
    while (const std::optional<Key> key = decoder.next_key()) {
        const unsigned char byte = key->code;
        if (key->kind == Key::Kind::special || byte < 32 || byte == 127) {
            continue;
        }
        // Checked against what is kept so far: a pair that the removals above brought together
        // goes as well.
        if (is_c1_control(byte) && !cleaned.empty() &&
            static_cast<unsigned char>(cleaned.back()) == utf8_c1_lead) {
            cleaned.pop_back();
            continue;
        }
        cleaned += static_cast<char>(byte);
    }
    return cleaned;
}

std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string found_text(std::string_view found) {
    const std::string shown = without_control_characters(found.substr(0, shown_text_limit));
    if (!shown.empty()) {
        return "\"" + shown + "\"";
    }
    return found.empty() ? "nothing" : "only control codes";
}

}  // namespace sandmyre
