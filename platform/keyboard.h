// The local keyboard, read without waiting, and the decoder of a terminal's bytes that it shares
// with the caller's line. Keys come as the PC delivered them: one character, or for a special key
// the pair 0 and its scan code. F10, the sysop's key, is an event of its own, and so is Alt-R,
// the same key for terminals that take F10 for their own menus.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace sandmyre {

struct Key {
    enum class Kind { character, special };
    Kind kind = Kind::character;
    std::uint8_t code = 0;  // the character, or the scan code of a special key
};

// PC scan codes of the special keys a terminal sends.
namespace scan_code {
inline constexpr std::uint8_t f1 = 59, f10 = 68, f11 = 133, f12 = 134, home = 71, up = 72,
                              page_up = 73, left = 75, right = 77, end = 79, down = 80,
                              page_down = 81, insert = 82, del = 83;
}

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Takes in what has been typed, without waiting. The door calls it when one of its waits
    // ends, so that keys and F10 are read then and not at every print.
    virtual void receive() = 0;
    // The next key received, or nothing. Never returns F10.
    virtual std::optional<Key> read_key() = 0;
    // True once for every F10 or Alt-R received since the last call.
    virtual bool sysop_key_pressed() = 0;
    // The descriptor to wait on for keys, or -1 when there is none (input closed).
    virtual int poll_descriptor() const = 0;
};

// Where the bytes come from; the two differ only in how they split a key's sequence and in F10.
enum class KeySource {
    // The terminal the door runs on sends a key's sequence in one piece, so an ESC that ends a
    // chunk is the Escape key; ESC [ 2 1 ~ is F10, the sysop's key, and so is ESC r (Alt-R).
    sysop_terminal,
    // The caller's bytes cross a modem or a network and may be split anywhere, so an ESC that
    // ends a chunk waits for what follows; his F10 is a special key like any other.
    caller_line,
};

// Turns the bytes a terminal sends into keys: its erase character and 127 become Backspace (8),
// other escape sequences (CSI and SS3) become special keys or are dropped whole. A sequence cut
// at the end of a chunk waits for the next chunk.
class KeyDecoder {
  public:
    explicit KeyDecoder(KeySource source = KeySource::sysop_terminal,
                        std::uint8_t erase_character = 127);
    void feed(std::string_view bytes);
    std::optional<Key> next_key();
    bool take_sysop_key();

  private:
    // Decodes the escape sequence that `bytes` starts with and returns how many bytes it took, or
    // 0 when the sequence is not complete yet.
    std::size_t decode_escape(std::string_view bytes);
    void add_key(Key::Kind kind, std::uint8_t code);
    void add_special_key(std::uint8_t scan);

    KeySource source_;
    std::uint8_t erase_character_;
    std::string pending_;
    std::deque<Key> keys_;
    int sysop_keys_ = 0;
    // Set while the rest of an overlong sequence is being dropped, chunk after chunk.
    bool discarding_ = false;
};

// Standard input, set non-blocking. When it reaches its end the keyboard stays silent.
class TerminalKeyboard : public Keyboard {
  public:
    explicit TerminalKeyboard(std::uint8_t erase_character);
    void receive() override;
    std::optional<Key> read_key() override;
    bool sysop_key_pressed() override;
    int poll_descriptor() const override;

  private:
    KeyDecoder decoder_;
    bool input_closed_ = false;
};

}  // namespace sandmyre
