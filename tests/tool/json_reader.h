// A small JSON reader for the tests, so that what sandtool writes is read back as a program would
// read it. It throws on anything that is not JSON, trailing text included.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sandmyre::testing {

// Turns a JSON text into a tree of JsonValue by recursive descent. read_json gives the text to a
// JsonReader, whose document reads one value and then requires the end of the text, while
// read_value calls itself for members and elements. All steps share one position, at_, which moves
// forward through the text, and errors leave through fail as a std::runtime_error. In the finished
// tree, kind tells which field holds the value and the others keep their defaults.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string string;  // UTF-8
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;

    // Throws for an unknown name instead of adding an empty member as std::map's own operator
    // would, so a misspelt name fails the test. A value that is not an object has no members and
    // throws too.
    const JsonValue& operator[](const std::string& name) const {
        const auto found = object.find(name);
        if (kind != Kind::object || found == object.end()) {
            throw std::runtime_error("no member " + name);
        }
        return found->second;
    }
    // Throws std::out_of_range past the end, which covers values that are not arrays, as their
    // vector is empty.
    const JsonValue& operator[](std::size_t index) const { return array.at(index); }
};

class JsonReader {
  public:
    // Keeps only a view, so the text must outlive the reader. The values it returns own their
    // strings.
    explicit JsonReader(std::string_view text) : text_(text) {}

    JsonValue document() {
        JsonValue value = read_value();
        skip_blanks();
        if (at_ != text_.size()) {
            fail("text after the value");
        }
        return value;
    }

  private:
    // Being noreturn, it lets callers go on without a return of their own. The byte is counted
    // from 0 and may already lie just past the character at fault.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(at_));
    }
    void skip_blanks() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
    }
    // Skips blanks before looking, so callers need not. If the character is absent, nothing but
    // those blanks has been consumed.
    bool take(char wanted) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == wanted) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char wanted) {
        if (!take(wanted)) {
            fail(std::string("no ") + wanted);
        }
    }
    // Does not move on a mismatch, so read_value can try one word after another at the same place.
    bool take_word(std::string_view word) {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    JsonValue read_value() {
        skip_blanks();
        JsonValue value;
        if (at_ >= text_.size()) {
            fail("no value");
        }
        const char first = text_[at_];
        if (first == '{') {
            value.kind = JsonValue::Kind::object;
            ++at_;
            // The empty object is settled first, because the loop requires a name after the brace
            // and after each comma. A trailing comma as in {"a":1,} therefore fails with "no
            // string".
            if (!take('}')) {
                do {
                    // read_string expects to stand on the opening quote and skips nothing itself.
                    skip_blanks();
                    const std::string name = read_string();
                    expect(':');
                    // If a name occurs twice, the later value replaces the earlier one.
                    value.object[name] = read_value();
                } while (take(','));
                expect('}');
            }
        } else if (first == '[') {
            value.kind = JsonValue::Kind::array;
            ++at_;
            if (!take(']')) {
                do {
                    value.array.push_back(read_value());
                } while (take(','));
                expect(']');
            }
        } else if (first == '"') {
            value.kind = JsonValue::Kind::string;
            value.string = read_string();
        } else if (take_word("null")) {
        } else if (take_word("true") || take_word("false")) {
            value.kind = JsonValue::Kind::boolean;
            // Both words end in "e", but only "true" has a "u" before it; "false" has an "s"
            // there.
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
        } else {
            // Whatever matched nothing above is tried as a number, so a stray word ends as "a bad
            // number".
            value.kind = JsonValue::Kind::number;
            value.number = read_number();
        }
        return value;
    }

    std::string read_string() {
        if (at_ >= text_.size() || text_[at_] != '"') {
            fail("no string");
        }
        ++at_;
        std::string text;
        for (;;) {
            if (at_ >= text_.size()) {
                fail("unclosed string");
            }
            const char c = text_[at_++];
            if (c == '"') {
                return text;
            }
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed
            // and would be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("a control character in a string");
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            if (at_ >= text_.size()) {
                fail("unclosed escape");
            }
            const char escaped = text_[at_++];
            // The two strings run in parallel: "n" is at index 5 of the first, and index 5 of the
            // second is the line feed.
            const std::string_view plain = "\"\\/bfnrt";
            const std::string_view meant = "\"\\/\b\f\n\r\t";
            if (const std::size_t which = plain.find(escaped); which != std::string_view::npos) {
                text += meant[which];
            } else if (escaped == 'u' && at_ + 4 <= text_.size()) {
                const auto code = static_cast<char32_t>(
                    std::strtoul(std::string(text_.substr(at_, 4)).c_str(), nullptr, 16));
                at_ += 4;
                append_utf8(text, code);
            } else {
                fail("a bad escape");
            }
        }
    }

    // Four hex digits reach at most 0xFFFF, so three bytes are enough. For 0xE9 the two-byte
    // branch gives 0xC3 and 0xA9.
    static void append_utf8(std::string& text, char32_t code) {
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Collects every character a number may contain and leaves the judgement to strtod, which must
    // use all of them. "1.5e3" gives 1500, while "1-2" fails because strtod stops after the 1.
    double read_number() {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') {
            ++at_;
        }
        while (at_ < text_.size() &&
               std::string_view("0123456789.eE+-").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
        const std::string number(text_.substr(start, at_ - start));
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        // An empty number needs its own test, since strtod then stops at the start, which is also
        // the end.
        if (number.empty() || end != number.c_str() + number.size() || number == "-") {
            fail("a bad number");
        }
        return value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

inline JsonValue read_json(std::string_view text) {
    return JsonReader(text).document();
}

}  // namespace sandmyre::testing
