// The decoder that turns a terminal's bytes into PC keys, for the sysop's terminal and the
// caller's line, and the local keyboard: standard input read without waiting.
#include "platform/keyboard.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/uninterrupted.h"

namespace sandmyre {

namespace {

constexpr char escape = '\x1b';
constexpr std::uint8_t backspace = 8;
// Longer than any key a terminal sends; what grows past it is junk and is dropped.
constexpr std::size_t sequence_limit = 16;
constexpr std::uint8_t no_key = 0;
constexpr std::uint8_t sysop_key = 0xFF;

bool is_parameter_byte(char character) {
    return character >= 0x20 && character <= 0x3F;
}
bool is_final_byte(char character) {
    return character >= 0x40 && character <= 0x7E;
}

// The first number of a parameter text, or -1 when it holds bytes that are not digits or ';'
// (the private replies and reports of some terminals, never a key).
int first_number(std::string_view parameters) {
    int number = 0;
    bool in_first = true;
    for (char character : parameters) {
        if (character == ';') {
            in_first = false;
        } else if (character < '0' || character > '9') {
            return -1;
        } else if (in_first && number < 1000) {
            number = number * 10 + (character - '0');
        }
    }
    return number;
}

// The letter forms, after ESC [ or ESC O.
std::uint8_t scan_of_letter(char final_byte) {
    switch (final_byte) {
        case 'A':
            return scan_code::up;
        case 'B':
            return scan_code::down;
        case 'C':
            return scan_code::right;
        case 'D':
            return scan_code::left;
        case 'H':
            return scan_code::home;
        case 'F':
            return scan_code::end;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return static_cast<std::uint8_t>(scan_code::f1 + (final_byte - 'P'));
        default:
            return no_key;
    }
}

// The VT forms ESC [ n ~.
std::uint8_t scan_of_number(int number) {
    switch (number) {
        case 1:
        case 7:
            return scan_code::home;
        case 2:
            return scan_code::insert;
        case 3:
            return scan_code::del;
        case 4:
        case 8:
            return scan_code::end;
        case 5:
            return scan_code::page_up;
        case 6:
            return scan_code::page_down;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return static_cast<std::uint8_t>(scan_code::f1 + (number - 11));
        case 17:
        case 18:
        case 19:
        case 20:
            return static_cast<std::uint8_t>(scan_code::f1 + 5 + (number - 17));
        case 21:
            return sysop_key;
        case 23:
            return scan_code::f11;
        case 24:
            return scan_code::f12;
        default:
            return no_key;
    }
}

}  // namespace

KeyDecoder::KeyDecoder(KeySource source, std::uint8_t erase_character)
    : source_(source), erase_character_(erase_character) {}

void KeyDecoder::add_key(Key::Kind kind, std::uint8_t code) {
    keys_.push_back(Key{kind, code});
}

void KeyDecoder::add_special_key(std::uint8_t scan) {
    if (scan == sysop_key && source_ == KeySource::sysop_terminal) {
        ++sysop_keys_;
    } else if (scan == sysop_key) {
        add_key(Key::Kind::special, scan_code::f10);
    } else if (scan != no_key) {
        add_key(Key::Kind::special, scan);
    }
}

void KeyDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::size_t position = 0;
    while (position < pending_.size()) {
        const char character = pending_[position];
        const auto code = static_cast<std::uint8_t>(character);
        if (discarding_) {
            discarding_ = is_parameter_byte(character);
            position += is_parameter_byte(character) || is_final_byte(character) ? 1 : 0;
            continue;
        }
        if (character == escape && position + 1 < pending_.size()) {
            std::size_t taken = decode_escape(std::string_view(pending_).substr(position));
            if (taken == 0) {
                break;  // the rest of the sequence comes with the next chunk
            }
            position += taken;
            continue;
        }
        // An ESC that ends the chunk: the Escape key from the sysop's terminal, which sends a
        // sequence whole; from the caller, what follows decides.
        if (character == escape && source_ == KeySource::caller_line) {
            break;
        }
        add_key(Key::Kind::character, code == erase_character_ || code == 127 ? backspace : code);
        ++position;
    }
    pending_.erase(0, position);
}

std::size_t KeyDecoder::decode_escape(std::string_view bytes) {
    const char introducer = bytes[1];
    // Alt-R: the sysop's key on terminals that keep F10 for their menus.
    if (source_ == KeySource::sysop_terminal && (introducer == 'r' || introducer == 'R')) {
        ++sysop_keys_;
        return 2;
    }
    if (introducer != '[' && introducer != 'O') {
        add_key(Key::Kind::character, static_cast<std::uint8_t>(escape));
        return 1;  // Escape, then whatever follows as keys of their own (Alt and a letter)
    }
    std::size_t end = 2;
    if (introducer == '[' && bytes.size() > 2 && bytes[2] == '[') {
        // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
        if (bytes.size() < 4) {
            return 0;
        }
        if (bytes[3] >= 'A' && bytes[3] <= 'E') {
            add_special_key(static_cast<std::uint8_t>(scan_code::f1 + (bytes[3] - 'A')));
        }
        return 4;
    }
    while (end < bytes.size() && is_parameter_byte(bytes[end])) {
        ++end;
        if (end > sequence_limit) {
            discarding_ = true;
            return end;
        }
    }
    if (end == bytes.size()) {
        return 0;
    }
    if (!is_final_byte(bytes[end])) {
        return end;  // broken off by a byte that is a key of its own
    }
    const std::string_view parameters = bytes.substr(2, end - 2);
    const char final_byte = bytes[end];
    if (introducer == '[' && final_byte == '~') {
        add_special_key(scan_of_number(first_number(parameters)));
    } else if (first_number(parameters) >= 0) {
        add_special_key(scan_of_letter(final_byte));
    }
    return end + 1;
}

std::optional<Key> KeyDecoder::next_key() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

bool KeyDecoder::take_sysop_key() {
    if (sysop_keys_ == 0) {
        return false;
    }
    --sysop_keys_;
    return true;
}

TerminalKeyboard::TerminalKeyboard(std::uint8_t erase_character)
    : decoder_(KeySource::sysop_terminal, erase_character) {
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0 || ::fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) < 0) {
        input_closed_ = true;  // no standard input at all
    }
}

void TerminalKeyboard::receive() {
    if (input_closed_) {
        return;
    }
    std::array<char, 256> chunk;
    const ssize_t got =
        uninterrupted([&] { return ::read(STDIN_FILENO, chunk.data(), chunk.size()); });
    if (got > 0) {
        decoder_.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    } else if (got == 0 || errno != EAGAIN) {
        // End of input or a terminal that hung up: reading again would only return at once.
        input_closed_ = true;
    }
}

std::optional<Key> TerminalKeyboard::read_key() {
    return decoder_.next_key();
}

bool TerminalKeyboard::sysop_key_pressed() {
    return decoder_.take_sysop_key();
}

int TerminalKeyboard::poll_descriptor() const {
    return input_closed_ ? -1 : STDIN_FILENO;
}

}  // namespace sandmyre
