// The caller's line for a terminal that speaks UTF-8 instead of the PC's character set: every
// byte the door sends goes out as its CP437 character in UTF-8, and what the caller types comes
// back as CP437.
#pragma once

#include <string>
#include <string_view>

namespace sandmyre {

// The door's bytes for a UTF-8 terminal. The control codes a terminal acts on (NUL, BEL, BS,
// TAB, LF, CR, ESC) pass as they are, so that line breaks, erasing and ANSI sequences, whose
// other bytes are ASCII, keep working; every other byte is its character of the PC's set, the
// glyphs of the other control codes included, as the PC's screen showed them.
std::string utf8_for_caller(std::string_view cp437_bytes);
// True when utf8_for_caller gives the bytes as they are: ASCII and the terminal's control codes.
bool same_for_utf8_caller(std::string_view cp437_bytes);

// What a UTF-8 terminal types, as CP437: ASCII as it is, a character of the PC's set as its byte,
// and anything else dropped, every malformed sequence with it. A character cut between two
// reads is completed by the next; no more than three bytes are ever held back.
class Utf8CallerDecoder {
  public:
    std::string feed(std::string_view utf8_bytes);

  private:
    void begin_sequence(int continuation_bytes, char32_t first_bits, char32_t smallest);
    void end_sequence(std::string& cp437) const;

    char32_t code_point_ = 0;
    int continuation_bytes_left_ = 0;
    char32_t smallest_code_point_ = 0;  // below it the sequence is an overlong form
};

}  // namespace sandmyre
