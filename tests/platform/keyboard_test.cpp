// The key decoder as a table of terminal bytes and the PC keys they make, and standard input
// that reaches its end.
#include "platform/keyboard.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/platform/replaced_stream.h"

namespace sandmyre {
namespace {

// Turns chunks of terminal bytes into keys and compares them with tables, once as the sysop's
// terminal and once as the caller's line. Each chunk is one feed to a fresh decoder, so the tables
// also fix what happens when a sequence is cut between two reads. Decoded keys and sysop key
// presses are drained separately and reduced to plain values that can be compared and printed. The
// last test puts a pipe on standard input and follows bytes through the keyboard object, where
// they count only after receive().
struct Typed {
    bool special;
    int code;
    friend bool operator==(const Typed&, const Typed&) = default;
};

Typed character(int code) {
    return {false, code};
}
Typed special(int scan) {
    return {true, scan};
}

// GoogleTest prints the keys of a failed comparison through this, so it shows kinds and codes
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Typed& key) {
    return out << (key.special ? "special " : "character ") << key.code;
}

// One row of a table. The strings in `chunks` are fed one by one, and `sysop_keys` left out means
// that no press may be counted.
struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<Typed> keys;
    int sysop_keys = 0;
};

// Expected of the sysop's terminal. An ESC that ends a chunk is a key at once, so "\x1b" then "[A"
// gives 27, '[' and 'A', while a chunk cut after "\x1b[" waits for its rest. Function keys run
// from 59 for F1, but the VT numbers have a gap: 15~ is 63 and 17~ is 64. A dropped sequence is
// swallowed up to its final byte, so "\x1bOxz" leaves only 'z'; a control code inside one drops
// the part so far and still counts itself.
const Case cases[] = {
    {"letters", {"aQ"}, {character('a'), character('Q')}},
    {"Enter is CR", {"\r"}, {character(13)}},
    {"Delete is Backspace", {"\x7f"}, {character(8)}},
    {"bytes 128 to 255 pass as they are", {"\x80\xff"}, {character(128), character(255)}},
    {"up", {"\x1b[A"}, {special(scan_code::up)}},
    {"down", {"\x1b[B"}, {special(scan_code::down)}},
    {"right", {"\x1b[C"}, {special(scan_code::right)}},
    {"left", {"\x1b[D"}, {special(scan_code::left)}},
    {"application cursor keys",
     {"\x1bOA\x1bOD"},
     {special(scan_code::up), special(scan_code::left)}},
    {"home and end",
     {"\x1b[H\x1b[F\x1bOH\x1bOF"},
     {special(scan_code::home), special(scan_code::end), special(scan_code::home),
      special(scan_code::end)}},
    {"VT home and end",
     {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
     {special(scan_code::home), special(scan_code::end), special(scan_code::home),
      special(scan_code::end)}},
    {"insert, delete, page up and down",
     {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
     {special(scan_code::insert), special(scan_code::del), special(scan_code::page_up),
      special(scan_code::page_down)}},
    {"F1 to F4 in the SS3 form",
     {"\x1bOP\x1bOQ\x1bOR\x1bOS"},
     {special(59), special(60), special(61), special(62)}},
    {"F1 to F9 in the VT form",
     {"\x1b[11~\x1b[15~\x1b[17~\x1b[20~"},
     {special(59), special(63), special(64), special(67)}},
    {"F11 and F12", {"\x1b[23~\x1b[24~"}, {special(scan_code::f11), special(scan_code::f12)}},
    {"Linux console F1 and F5", {"\x1b[[A\x1b[[E"}, {special(59), special(63)}},
    {"modified keys", {"\x1b[1;5A\x1b[3;2~"}, {special(scan_code::up), special(scan_code::del)}},
    {"F10 is the sysop's key and no key", {"a\x1b[21~b"}, {character('a'), character('b')}, 1},
    {"two F10 presses", {"\x1b[21~\x1b[21~"}, {}, 2},
    {"Alt-R is the sysop's key too, in either case",
     {"a\x1br\x1bRb"},
     {character('a'), character('b')},
     2},
    {"unknown sequences are dropped", {"\x1b[99~\x1b[Z\x1b[?1;2c\x1bOxz"}, {character('z')}},
    {"Escape and a letter (Alt)", {"\x1bx"}, {character(27), character('x')}},
    {"a lone Escape at the end of a chunk is a key", {"a\x1b"}, {character('a'), character(27)}},
    {"a lone Escape then the rest",
     {"\x1b", "[A"},
     {character(27), character('['), character('A')}},
    {"a sequence split after its introducer", {"\x1b[", "A"}, {special(scan_code::up)}},
    {"F10 split in three", {"\x1b[", "2", "1~"}, {}, 1},
    {"SS3 split", {"\x1bO", "P"}, {special(59)}},
    {"a control code breaks a sequence", {"\x1b[1\rq"}, {character(13), character('q')}},
    {"an overlong sequence is dropped whole",
     {"\x1b[" + std::string(100, '1') + "~z"},
     {character('z')}},
    {"an overlong sequence across chunks",
     {"\x1b[" + std::string(20, '1'), "1111~z"},
     {character('z')}},
};

// The caller's bytes: a sequence may be cut anywhere, even right after its ESC, and F10 is his
// key, not the sysop's.
const Case caller_cases[] = {
    {"Delete erases like Backspace",
     {"ab\x7f\b"},
     {character('a'), character('b'), character(8), character(8)}},
    {"a lone ESC at the end of a chunk waits", {"a\x1b"}, {character('a')}},
    {"an arrow key split after its ESC", {"\x1b", "[A"}, {special(scan_code::up)}},
    {"a modified arrow key byte by byte",
     {"\x1b", "[", "1", ";", "5", "D"},
     {special(scan_code::left)}},
    {"SS3 split after its ESC", {"\x1b", "O", "P"}, {special(59)}},
    {"Escape and then a letter", {"\x1b", "x"}, {character(27), character('x')}},
    {"two ESCs, then a sequence",
     {"\x1b", "\x1b", "[B"},
     {character(27), special(scan_code::down)}},
    {"F10 is a special key and not the sysop's", {"\x1b[2", "1~"}, {special(scan_code::f10)}},
    {"Alt-R is Escape and a letter", {"\x1br"}, {character(27), character('r')}},
    {"an overlong sequence across chunks is dropped whole",
     {"\x1b", "[" + std::string(20, '1'), "1111~z"},
     {character('z')}},
};

struct Decoded {
    std::vector<Typed> keys;
    int sysop_keys = 0;
};

// Feeds all the chunks before taking any key, so the decoder has to queue its keys. Nothing is
// flushed at the end: an ESC still waiting for its next byte yields no key.
Decoded decode(KeySource source, const std::vector<std::string>& chunks) {
    KeyDecoder decoder(source);
    for (const std::string& chunk : chunks) {
        decoder.feed(chunk);
    }
    Decoded decoded;
    while (std::optional<Key> key = decoder.next_key()) {
        decoded.keys.push_back({key->kind == Key::Kind::special, key->code});
    }
    // Each call takes one press, so two F10 presses in a chunk count as 2, not as a single flag.
    while (decoder.take_sysop_key()) {
        ++decoded.sysop_keys;
    }
    return decoded;
}

TEST(KeyDecoder, MakesThePcKeysOfEachCase) {
    for (const Case& test : cases) {
        const Decoded decoded = decode(KeySource::sysop_terminal, test.chunks);
        EXPECT_EQ(decoded.keys, test.keys) << test.name;
        EXPECT_EQ(decoded.sysop_keys, test.sysop_keys) << test.name;
    }
}

TEST(KeyDecoder, MakesThePcKeysOfTheCallersBytes) {
    for (const Case& test : caller_cases) {
        const Decoded decoded = decode(KeySource::caller_line, test.chunks);
        EXPECT_EQ(decoded.keys, test.keys) << test.name;
        // No row of this table sets a count, so this checks that F10 and Alt-R from the caller add
        // no sysop press.
        EXPECT_EQ(decoded.sysop_keys, test.sysop_keys) << test.name;
    }
}

TEST(KeyDecoder, TheCallersBytesGiveTheSameKeysHoweverTheyAreSplit) {
    // Holds plain letters, all the sequence forms and a bare ESC right before another sequence.
    // Its 23 bytes make 10 keys, and the cuts from 1 to 22 leave neither half empty.
    const std::string typed = "go\x1b[A\x7f\x1bOQ\x1b[3;2~x\x1b\x1b[21~\r";
    const Decoded whole = decode(KeySource::caller_line, {typed});
    for (std::size_t cut = 1; cut < typed.size(); ++cut) {
        EXPECT_EQ(decode(KeySource::caller_line, {typed.substr(0, cut), typed.substr(cut)}).keys,
                  whole.keys)
            << "cut at " << cut;
    }
    std::vector<std::string> bytes;
    for (const char byte : typed) {
        bytes.emplace_back(1, byte);
    }
    EXPECT_EQ(decode(KeySource::caller_line, bytes).keys, whole.keys);
    // The comparisons above would also pass if every split were wrong in the same way, so the
    // whole list is spelled out too.
    const std::vector<Typed> keys = {character('g'), character('o'), special(scan_code::up),
                                     character(8),   special(60),    special(scan_code::del),
                                     character('x'), character(27),  special(scan_code::f10),
                                     character(13)};
    EXPECT_EQ(whole.keys, keys);
}

TEST(KeyDecoder, TheTerminalsEraseCharacterIsBackspaceToo) {
    // The erase character given here adds to Delete and does not replace it: 0x08 and 0x7f both
    // come out as 8.
    KeyDecoder decoder(KeySource::sysop_terminal, 0x08);
    decoder.feed("\x08\x7f");
    EXPECT_EQ(decoder.next_key()->code, 8);
    EXPECT_EQ(decoder.next_key()->code, 8);

    // With 0x17 as the erase character that byte becomes 8 as well, so the conversion follows the
    // constructor's argument.
    KeyDecoder control_h_terminal(KeySource::sysop_terminal, 0x17);
    control_h_terminal.feed("\x17");
    EXPECT_EQ(control_h_terminal.next_key()->code, 8);
}

// Puts a pipe where standard input was for the life of the test.
class PipeOnStandardInput : public ::testing::Test {
  protected:
    PipeOnStandardInput() {
        int ends[2] = {-1, -1};
        if (::pipe(ends) == 0) {
            reader_ = testing::above_standard_streams(ends[0]);
            writer_ = testing::above_standard_streams(ends[1]);
        }
        input_.emplace(STDIN_FILENO, reader_);
    }
    // Standard input is put back before the pipe's ends are closed.
    ~PipeOnStandardInput() override {
        input_.reset();
        ::close(reader_);
        close_writer();
    }
    // The ASSERT macros return from the function they are in, which a constructor does not allow,
    // so a pipe that could not be made is reported here.
    void SetUp() override {
        ASSERT_GE(reader_, 0);
        ASSERT_GE(writer_, 0);
    }
    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void close_writer() {
        if (writer_ >= 0) {
            ::close(writer_);
            // Keeps the destructor from closing the number again after a test has closed the
            // writer itself.
            writer_ = -1;
        }
    }

  private:
    int reader_ = -1;
    int writer_ = -1;
    // Optional so that it can start once the pipe exists and end before the destructor's closes.
    std::optional<testing::ReplacedStream> input_;
};

TEST_F(PipeOnStandardInput, ReadsWithoutWaitingOnlyWhenToldAndFallsSilentAtTheEnd) {
    TerminalKeyboard keyboard(127);
    EXPECT_EQ(keyboard.poll_descriptor(), STDIN_FILENO);
    keyboard.receive();  // nothing typed yet: no wait, no key
    EXPECT_FALSE(keyboard.read_key());

    type("q\x1b[21~");
    // Typed, but not taken in before the door's wait ends.
    EXPECT_FALSE(keyboard.sysop_key_pressed());
    EXPECT_FALSE(keyboard.read_key());
    keyboard.receive();
    EXPECT_TRUE(keyboard.sysop_key_pressed());
    // The first look used up the one press.
    EXPECT_FALSE(keyboard.sysop_key_pressed());
    std::optional<Key> key = keyboard.read_key();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->code, 'q');

    close_writer();
    keyboard.receive();
    EXPECT_FALSE(keyboard.read_key());
    // With the writer gone poll() would report the pipe on every wait, so the keyboard gives -1,
    // which poll() skips.
    EXPECT_EQ(keyboard.poll_descriptor(), -1);
    keyboard.receive();
    EXPECT_FALSE(keyboard.read_key());
    EXPECT_FALSE(keyboard.sysop_key_pressed());
}

}  // namespace
}  // namespace sandmyre
